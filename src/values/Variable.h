#pragma once
// The one run-time value type of the language: a boolean, an integer, a real,
// a text, or an array holder whose elements are scalars of their own.

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "values/SharedText.h"
#include "values/Text.h"

namespace tundrix {

// Value groups, as stored in `group`.
enum : int32_t { groupBoolean = 0, groupInteger = 1, groupReal = 2, groupText = 3 };

// A link to a variable that lives in a variable table. It never owns: the
// generation tells whether the variable it names still exists, so a link to a
// variable that was replaced or removed reads as absent (TVarTable::follow).
struct TVarLink {
  static constexpr uint32_t noSlot = std::numeric_limits<uint32_t>::max();

  uint32_t slot = noSlot;
  uint64_t generation = 0;

  bool empty() const { return slot == noSlot; }
  friend bool operator==(const TVarLink&, const TVarLink&) = default;
};

// A boolean, integer or real as its group and the 8 bytes of its field: a
// number on its way from one variable to another.
struct TNumber {
  int32_t group = groupInteger;
  uint64_t bits = 0;
};

enum class TArithmetic { add, subtract, multiply, divide };

// Integer arithmetic wraps around in 64 bits; division truncates, and
// division by 0 gives 0.
template <TArithmetic op>
constexpr int64_t integerArithmetic(int64_t x, int64_t y) {
  const auto ux = static_cast<uint64_t>(x);
  const auto uy = static_cast<uint64_t>(y);
  if constexpr (op == TArithmetic::add) return static_cast<int64_t>(ux + uy);
  if constexpr (op == TArithmetic::subtract) return static_cast<int64_t>(ux - uy);
  if constexpr (op == TArithmetic::multiply) return static_cast<int64_t>(ux * uy);
  if constexpr (op == TArithmetic::divide) {
    if (y == 0) return 0;
    if (y == -1) return static_cast<int64_t>(0 - ux);  // wraps for the smallest value
    return x / y;
  }
}

// Real arithmetic; division by 0.0 gives 0.0.
template <TArithmetic op>
constexpr double realArithmetic(double x, double y) {
  if constexpr (op == TArithmetic::add) return x + y;
  if constexpr (op == TArithmetic::subtract) return x - y;
  if constexpr (op == TArithmetic::multiply) return x * y;
  if constexpr (op == TArithmetic::divide) return y == 0.0 ? 0.0 : x / y;
}

// One scalar value: its group and 8 bytes, which hold the number or, for a
// text, the pointer to its shared characters. Only the field of its group
// is meaningful; a text's field is alive only while the group is text.
class TValue {
 public:
  int32_t group = groupBoolean;
  union {
    bool d0;
    int64_t d1;
    double d2;
    TSharedText d3;
  };

  TValue() noexcept { d1 = 0; }
  explicit TValue(bool b) : group(groupBoolean) { d1 = 0; d0 = b; }
  explicit TValue(int i) : TValue(int64_t{i}) {}
  explicit TValue(int64_t i) : group(groupInteger) { d1 = i; }
  explicit TValue(double d) : group(groupReal) { d2 = d; }
  explicit TValue(TTextView s) : group(groupText), d3(s) {}
  explicit TValue(const TText& s) : TValue(TTextView(s)) {}
  explicit TValue(const char16_t* s) : TValue(TTextView(s)) {}
  explicit TValue(TSharedText s) : group(groupText), d3(std::move(s)) {}

  TValue(const TValue& other) noexcept : group(other.group) { copyField(other); }
  TValue(TValue&& other) noexcept : group(other.group) { takeField(other); }
  TValue& operator=(const TValue& other) noexcept {
    if (this != &other) {
      if (group == groupText && other.group == groupText) {
        d3 = other.d3;
      } else {
        dropText();
        group = other.group;
        copyField(other);
      }
    }
    return *this;
  }
  TValue& operator=(TValue&& other) noexcept {
    if (this != &other) {
      dropText();
      group = other.group;
      takeField(other);
    }
    return *this;
  }
  ~TValue() { dropText(); }

  TText toStr() const;
  // Inline for an integer, the common case of pixels, colours and counts.
  int64_t toInt() const { return group == groupInteger ? d1 : convertedToInt(); }
  double toReal() const;
  bool toBoolean() const;

  bool equalto(const TValue& v2) const;
  bool lesser(const TValue& v2) const;
  bool greater(const TValue& v2) const { return v2.lesser(*this); }

  TValue add(const TValue& v2) const { return arithmetic<TArithmetic::add>(v2); }
  TValue subtract(const TValue& v2) const { return arithmetic<TArithmetic::subtract>(v2); }
  TValue multiply(const TValue& v2) const { return arithmetic<TArithmetic::multiply>(v2); }
  TValue divide(const TValue& v2) const { return arithmetic<TArithmetic::divide>(v2); }

  // Text joins the two texts; a real makes the result real; else integers.
  template <TArithmetic op>
  TValue arithmetic(const TValue& v2) const {
    if (group == groupText || v2.group == groupText) [[unlikely]] return joinedWith(v2);
    if (group == groupReal || v2.group == groupReal) return TValue(realArithmetic<op>(toReal(), v2.toReal()));
    return TValue(integerArithmetic<op>(toInt(), v2.toInt()));
  }

 private:
  // Ends the text's part in the field, if the value holds a text; the group
  // is then the caller's to set.
  void dropText() noexcept {
    if (group == groupText) [[unlikely]] {
      d3.~TSharedText();
      d1 = 0;
    }
  }
  int64_t convertedToInt() const;
  // The two text forms joined: what arithmetic with a text gives.
  [[gnu::noinline]] TValue joinedWith(const TValue& v2) const;
  void copyField(const TValue& other) noexcept {
    if (other.group == groupText) [[unlikely]] {
      new (&d3) TSharedText(other.d3);
    } else {
      d1 = other.d1;
    }
  }
  // A text moves its pointer and leaves an empty text behind.
  void takeField(TValue& other) noexcept {
    d1 = other.d1;
    if (other.group == groupText) other.d1 = 0;
  }
};

static_assert(sizeof(TValue) == 16);

// How an array keeps its elements: plain cells while every element is of one
// number group (8 bytes an integer or a real, a byte a boolean), general
// values once any element is of another group. The change is made once, on
// the first such element, and keeps every element's value and group.
enum class TElementStore : uint8_t { general, integers, reals, booleans };

// The elements of an array holder. Read element by element (a value each,
// to keep), written element by element; a refill or a release gives the old
// elements' memory back at once. How they are kept never shows in what they
// read as.
class TElements {
 public:
  TElements() = default;
  TElements(const TElements& other) { copyFrom(other); }
  TElements& operator=(const TElements& other) {
    if (this != &other) replaceWith(other);
    return *this;
  }
  TElements(TElements&& other) noexcept { takeFrom(other); }
  TElements& operator=(TElements&& other) noexcept {
    if (this != &other) {
      release();
      takeFrom(other);
    }
    return *this;
  }
  ~TElements() {
    if (holdsMemory()) [[unlikely]] freeMemory();
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  TElementStore store() const { return store_; }
  TValue operator[](size_t i) const { return store_ == TElementStore::general ? values_[i] : cellValue(i); }
  TValue back() const { return (*this)[size_ - 1]; }
  // The element as a value that stays valid until the next element() of
  // these elements or any change to them: for a read used at once.
  const TValue& element(size_t i) const {
    if (store_ == TElementStore::general) return values_[i];
    readCell(i, scratch_);
    return scratch_;
  }
  // The element as an integer, as a pixel or a colour is read.
  int64_t integerAt(size_t i) const {
    return store_ == TElementStore::integers ? integers()[i] : (*this)[i].toInt();
  }

  void set(size_t i, const TValue& value) {
    if (store_ == TElementStore::general || !writeCell(i, value)) [[unlikely]] setGeneral(i, value);
  }
  void set(size_t i, TValue&& value) {
    if (store_ == TElementStore::general || !writeCell(i, value)) [[unlikely]] setGeneral(i, std::move(value));
  }
  void setInteger(size_t i, int64_t value) {
    if (store_ == TElementStore::integers) [[likely]] {
      integers()[i] = value;
    } else {
      set(i, TValue(value));
    }
  }
  // `count` copies of `element`.
  void refill(size_t count, const TValue& element);
  // The values given, in their order.
  void refill(const std::vector<TValue>& values);
  // One text element a line.
  void refillWithTexts(std::vector<TText>&& lines);
  void release() {
    if (holdsMemory()) [[unlikely]] freeMemory();
    size_ = 0;
    store_ = TElementStore::general;
  }
  // Becomes a copy of `other`, the old elements released first so that only
  // one of the two is held at a time.
  void replaceWith(const TElements& other);
  bool holdsMemory() const { return cells_ != nullptr || values_.data() != nullptr; }
  // The bytes the elements take, not counting what their texts hold.
  size_t bytesHeld() const;

  class const_iterator {
   public:
    const_iterator(const TElements& elements, size_t i) : elements_(&elements), i_(i) {}
    TValue operator*() const { return (*elements_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    const TElements* elements_;
    size_t i_;
  };
  const_iterator begin() const { return {*this, 0}; }
  const_iterator end() const { return {*this, size()}; }

 private:
  int64_t* integers() const { return static_cast<int64_t*>(cells_); }
  double* reals() const { return static_cast<double*>(cells_); }
  uint8_t* booleans() const { return static_cast<uint8_t*>(cells_); }

  void readCell(size_t i, TValue& value) const {
    switch (store_) {
      case TElementStore::integers:
        value.group = groupInteger;
        value.d1 = integers()[i];
        break;
      case TElementStore::reals:
        value.group = groupReal;
        value.d2 = reals()[i];
        break;
      default:
        value.group = groupBoolean;
        value.d1 = 0;
        value.d0 = booleans()[i] != 0;
        break;
    }
  }
  TValue cellValue(size_t i) const {
    TValue value;
    readCell(i, value);
    return value;
  }
  // Stores a number of the cells' own group; false for any other value.
  bool writeCell(size_t i, const TValue& value) {
    switch (store_) {
      case TElementStore::integers:
        if (value.group != groupInteger) return false;
        integers()[i] = value.d1;
        return true;
      case TElementStore::reals:
        if (value.group != groupReal) return false;
        reals()[i] = value.d2;
        return true;
      default:
        if (value.group != groupBoolean) return false;
        booleans()[i] = value.d0 ? 1 : 0;
        return true;
    }
  }
  template <typename Value>
  void setGeneral(size_t i, Value&& value) {
    if (store_ != TElementStore::general) becomeGeneral();
    values_[i] = std::forward<Value>(value);
  }
  void freeMemory() noexcept;
  // Turns the cells into general values, every element keeping its value.
  void becomeGeneral();
  void copyFrom(const TElements& other);
  void takeFrom(TElements& other) noexcept {
    cells_ = std::exchange(other.cells_, nullptr);
    size_ = std::exchange(other.size_, 0);
    values_ = std::move(other.values_);
    store_ = std::exchange(other.store_, TElementStore::general);
  }
  // Zeroed cells for `count` elements of the store given.
  void allocateCells(TElementStore store, size_t count);
  static size_t cellBytes(TElementStore store) { return store == TElementStore::booleans ? 1 : 8; }

  void* cells_ = nullptr;
  size_t size_ = 0;
  std::vector<TValue> values_;  // while general
  mutable TValue scratch_;      // what element() hands out for a cell
  TElementStore store_ = TElementStore::general;
};

// A scalar variable or an array holder. The scalar fields are inherited
// privately so that a holder can never be mistaken for its current value:
// everything that reads a value goes through current().
class TVariable : private TValue {
 public:
  using TValue::group;
  using TValue::d0;
  using TValue::d1;  // for an array holder: the index of the current element
  using TValue::d2;
  using TValue::d3;
  bool dim = false;
  TVarLink sender;  // the variable this one was copied from

  // The elements of an array holder: last, so that the fields every
  // assignment reads and writes share as few cache lines as they can.
  TElements a;

  TVariable() = default;
  explicit TVariable(bool b) : TValue(b) {}
  explicit TVariable(int i) : TValue(i) {}
  explicit TVariable(int64_t i) : TValue(i) {}
  explicit TVariable(double d) : TValue(d) {}
  explicit TVariable(TText s) : TValue(std::move(s)) {}
  explicit TVariable(const char16_t* s) : TValue(s) {}
  explicit TVariable(TValue v) : TValue(std::move(v)) {}

  // An array holder's own group stays what it was, but its field is its
  // index: a holder whose group is text holds no text (see ownsText()).
  TVariable(const TVariable& other) : TValue(), dim(other.dim), sender(other.sender), a(other.a) { copyField(other); }
  TVariable(TVariable&& other) noexcept : TValue(), dim(other.dim), sender(other.sender), a(std::move(other.a)) {
    copyField(other);
  }
  TVariable& operator=(const TVariable& other) {
    if (this != &other) {
      assignField(other);
      a = other.a;
    }
    return *this;
  }
  TVariable& operator=(TVariable&& other) noexcept {
    if (this != &other) {
      assignField(other);
      a = std::move(other.a);
    }
    return *this;
  }
  ~TVariable() { dropOwnText(); }

  // Number recognition: 1 integer form, 2 real form, -1 no number.
  static int32_t getType(TTextView s);
  static int64_t unStringInt(TTextView s);
  static double unStringFloat(TTextView s);

  // The current value: the variable itself, or for an array its element at
  // index d1. An array with no element there reads as a fresh integer 0.
  const TValue& current() const {
    if (!dim) return *this;
    if (d1 >= 0 && static_cast<uint64_t>(d1) < a.size()) return a.element(static_cast<size_t>(d1));
    return noElement();
  }
  // True when the variable is an array whose current index names an element.
  bool hasCurrentElement() const {
    return dim && d1 >= 0 && static_cast<uint64_t>(d1) < a.size();
  }

  int32_t getGroup() const { return current().group; }
  TText toStr() const { return current().toStr(); }
  int64_t toInt() const { return current().toInt(); }
  double toReal() const { return current().toReal(); }
  bool toBoolean() const {
    const TValue& v = current();
    return v.group == groupBoolean ? v.d0 : v.toBoolean();
  }
  bool toNot() const { return !toBoolean(); }
  bool toAnd(const TVariable& v2) const { return toBoolean() && v2.toBoolean(); }
  bool toOr(const TVariable& v2) const { return toBoolean() || v2.toBoolean(); }
  bool equalto(const TVariable& v2) const { return current().equalto(v2.current()); }
  bool lesser(const TVariable& v2) const { return current().lesser(v2.current()); }
  bool greater(const TVariable& v2) const { return current().greater(v2.current()); }

  TVariable add(const TVariable& v2) const { return TVariable(current().add(v2.current())); }
  TVariable subtract(const TVariable& v2) const { return TVariable(current().subtract(v2.current())); }
  TVariable multiply(const TVariable& v2) const { return TVariable(current().multiply(v2.current())); }
  TVariable divide(const TVariable& v2) const { return TVariable(current().divide(v2.current())); }

  // A new scalar holding the current value, with `self` (the link to this
  // variable, TVarTable::linkTo) as its sender.
  TVariable copyvar(TVarLink self) const;
  // Becomes a scalar holding `value`, its elements released: what storing a
  // new variable does, without building one.
  void becomeScalar(const TValue& value) {
    if (value.group == groupText) [[unlikely]] {
      becomeText(value);
      return;
    }
    setNumber(value);
    releaseElements();
  }
  void becomeScalar(TValue&& value) {
    if (value.group == groupText) [[unlikely]] {
      becomeText(std::move(value));
      return;
    }
    setNumber(value);
    releaseElements();
  }
  // Whether the variable is a scalar that holds no text: storing a number in
  // it then frees nothing. (Only an array holder has elements: everything
  // that gives a variable elements makes it one, and everything that makes
  // it a scalar again lets them go.)
  bool isPlainScalar() const { return !dim && (group != groupText || d3.empty()); }
  // Takes the group and value of a number; for a plain scalar (see above).
  void takeNumber(TNumber number) {
    group = number.group;
    std::memcpy(&d1, &number.bits, sizeof d1);
  }
  // The scalar's number; for a scalar that holds no text.
  TNumber number() const {
    TNumber n{group, 0};
    std::memcpy(&n.bits, &d1, sizeof d1);  // the whole of the number's field
    return n;
  }
  void becomeInteger(int64_t value) {
    dropOwnText();
    group = groupInteger;
    d1 = value;
    becomeNumber();
  }
  void becomeBoolean(bool value) {
    dropOwnText();
    group = groupBoolean;
    d1 = 0;
    d0 = value;
    becomeNumber();
  }
  void becomeReal(double value) {
    dropOwnText();
    group = groupReal;
    d2 = value;
    becomeNumber();
  }
  // Holds an integer from now on, keeping its links: a loop counter's step.
  void holdInteger(int64_t value) {
    dropOwnText();
    group = groupInteger;
    d1 = value;
  }
  // Becomes an array holder at index 0, its elements as they are. The
  // holder keeps its group; its field holds the index, so a text it held is
  // let go.
  void becomeArrayHolder() {
    const int32_t ownGroup = group;
    dropOwnText();
    group = ownGroup;
    d1 = 0;
    dim = true;
  }
  // Whether the variable's field holds a text of its own: a text scalar.
  bool ownsText() const { return group == groupText && !dim; }
  // Becomes an array of `count` copies of the current value (count < 0 counts as 0).
  void dimArray(int32_t count);
  // Becomes an array of `count` integer zeros (count < 0 counts as 0).
  void dimArrayZero(int32_t count);

 private:
  friend class TVarTable;

  static const TValue& noElement();
  // Lets the variable's own text go, if it holds one, leaving a number's
  // field; the group is then the caller's to set.
  void dropOwnText() noexcept {
    if (group == groupText) [[unlikely]] {
      if (!dim) d3.~TSharedText();
      group = groupInteger;
      d1 = 0;
    }
  }
  // Takes the group and field of `other` into a field that holds no text.
  void copyField(const TVariable& other) noexcept {
    group = other.group;
    if (other.ownsText()) [[unlikely]] {
      new (&d3) TSharedText(other.d3);
    } else {
      std::memcpy(&d1, &other.d1, sizeof d1);  // a number, or a holder's index
    }
  }
  // For `other` not this variable.
  void assignField(const TVariable& other) noexcept {
    dropOwnText();
    copyField(other);
    dim = other.dim;
    sender = other.sender;
  }
  void becomeText(const TValue& value);
  void becomeText(TValue&& value);
  void replaceElements(int32_t count, const TValue& element);
  void releaseElements() {
    dim = false;
    a.release();
  }
  // The group and value of a boolean, integer or real; the text is released.
  void setNumber(const TValue& value) {
    dropOwnText();
    group = value.group;
    std::memcpy(&d1, &value.d1, sizeof d1);  // the whole of the number's field
  }
  void becomeNumber() {
    releaseElements();
    sender = TVarLink();
  }
};

}  // namespace tundrix
