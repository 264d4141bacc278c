/*
 * Converts, compares and joins scalar values and manages the memory of array elements. A variable
 * first resolves to one scalar through current(), and the conversions then branch on that scalar's
 * group. Reals become text through realText(), while text becomes a number only after getType()
 * accepts its form, with -1 for a failure. Array elements sit either in zeroed cells of one number
 * group or in general values, and the old store is released before a new one is filled.
 */
#include "values/Variable.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "values/MemoryBudget.h"
#include "values/RealText.h"

namespace tundrix {

namespace {

constexpr size_t longestNumberForm = 12;

// The 5th decimal is the finest digit a real text ever shows.
constexpr int decimalsShown = 5;
// Reals are shown with 15 significant digits at the most.
constexpr int significantDigits = 15;

// Expects a decimal point in the text, since the zeros of a plain "100" would go too. "2.50000"
// becomes "2.5", and "2.00000" shrinks to "2." and gets one zero back.
void stripTrailingZeros(std::string& fixed) {
  while (!fixed.empty() && fixed.back() == '0') fixed.pop_back();
  if (!fixed.empty() && fixed.back() == '.') fixed.push_back('0');
}

// Digits of |x| rounded to 15 significant digits, and the decimal exponent
// of the first one: |x| ~ d.dddddddddddddd x 10^exponent.
struct SignificantDigits {
  std::string digits;  // exactly 15 digits
  int exponent = 0;
};

SignificantDigits significantDigitsOf(double magnitude) {
  // One digit stands before the point, so 14 decimals make 15 digits: 1234.5 gives the digits
  // 123450000000000 and exponent 3.
  const std::string scientific = formatReal(magnitude, TRealForm::scientific, significantDigits - 1);
  const std::string_view text(scientific);
  const size_t e = text.find('e');
  SignificantDigits result;
  for (const char c : text.substr(0, e)) {
    if (c != '.') result.digits.push_back(c);
  }
  const std::string_view exponent = text.substr(e + 1);
  // from_chars reads a minus sign but rejects a plus, so a plus is skipped.
  const size_t digitsFrom = exponent.front() == '+' ? 1 : 0;
  std::from_chars(exponent.data() + digitsFrom, exponent.data() + exponent.size(), result.exponent);
  return result;
}

// Magnitudes from 10^15 on: first digit, the further significant digits
// without trailing zeros, then E and the exponent.
std::string scientificForm(const SignificantDigits& sig) {
  std::string digits = sig.digits;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out(1, digits[0]);
  // A lone digit takes no point: 10^15 gives "1E15", 1.5 x 10^20 gives "1.5E20".
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1, std::string::npos);
  }
  out += 'E';
  out += std::to_string(sig.exponent);
  return out;
}

// Fixed-point form of 15 significant digits whose first digit stands at
// 10^exponent, with exponent from 9 to 14: the 15th digit is then at or
// above the 5th decimal, and the decimals below it are zeros.
std::string fixedFromSignificant(const SignificantDigits& sig) {
  const size_t integerDigits = static_cast<size_t>(sig.exponent) + 1;
  std::string out = sig.digits.substr(0, integerDigits);
  out += '.';
  out.append(sig.digits, integerDigits, std::string::npos);
  // For 12345678901.25 the exponent 10 puts 11 digits before the point and "2500" after it; one
  // zero fills up the 5 decimals.
  out.resize(integerDigits + 1 + decimalsShown, '0');
  return out;
}

std::string realText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

  const double magnitude = std::fabs(value);
  // The form is chosen by the exponent after rounding: 999999999999999.9 rounds up to 10^15 and so
  // is shown as "1E15".
  const SignificantDigits sig = significantDigitsOf(magnitude);
  std::string text;
  if (sig.exponent >= significantDigits) {
    text = scientificForm(sig);
  } else {
    // From exponent 9 on, 10 integer digits and 5 decimals use up all 15 digits; plain fixed
    // formatting of larger numbers would show more than that.
    if (sig.exponent >= significantDigits - 1 - decimalsShown) {
      text = fixedFromSignificant(sig);
    } else {
      text = formatReal(magnitude, TRealForm::fixed, decimalsShown);
    }
    stripTrailingZeros(text);
    // The sign is added last, so -0.000001, which rounds to zero, leaves here without one.
    if (text == "0.0") return text;  // never "-0.0"
  }
  return value < 0 ? "-" + text : text;
}

// Nearest integer, ties to even; reals beyond the 64-bit range saturate and
// not-a-number gives 0.
int64_t roundToInt(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);
  constexpr double twoTo63 = 9223372036854775808.0;
  // 2^63 is exact as a double but one above the largest integer, hence >= here and < below, where
  // -2^63 itself still fits. Casting a value outside the range would be undefined.
  if (rounded >= twoTo63) return std::numeric_limits<int64_t>::max();
  if (rounded < -twoTo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(rounded);
}

bool isText(const TValue& v) { return v.group == groupText; }

}  // namespace

// ---------------------------------------------------------------- TValue

TText TValue::toStr() const {
  switch (group) {
    case groupBoolean: return d0 ? u"TRUE" : u"FALSE";
    case groupInteger: {
      // The longest 64-bit integer takes 20 characters with its sign. to_chars writes no
      // terminator, so the length comes from the returned pointer.
      char buffer[24];
      const auto written = std::to_chars(buffer, buffer + sizeof buffer, d1);
      return widen(std::string_view(buffer, static_cast<size_t>(written.ptr - buffer)));
    }
    case groupReal: return widen(realText(d2));
    default: return d3.text();
  }
}

int64_t TValue::convertedToInt() const {
  switch (group) {
    case groupBoolean: return d0 ? 1 : 0;
    case groupInteger: return d1;
    case groupReal: return roundToInt(d2);
    default: return TVariable::unStringInt(d3);
  }
}

// Reached from all four operators once either side is a text: 2 multiplied by the text "3" gives
// "23".
TValue TValue::joinedWith(const TValue& v2) const { return TValue(toStr() + v2.toStr()); }

double TValue::toReal() const {
  switch (group) {
    case groupBoolean: return d0 ? 1.0 : 0.0;
    case groupInteger: return static_cast<double>(d1);
    case groupReal: return d2;
    default: return TVariable::unStringFloat(d3);
  }
}

bool TValue::toBoolean() const {
  switch (group) {
    case groupBoolean: return d0;
    case groupInteger: return d1 != 0;
    case groupReal: return d2 != 0.0;
    // Only the length counts, so the texts "0" and "FALSE" are both true.
    default: return !d3.empty();
  }
}

// One text operand makes this a comparison of text forms: integer 1 equals real 1.0, but the text
// "1" does not, as the real reads "1.0".
bool TValue::equalto(const TValue& v2) const {
  if (isText(*this) || isText(v2)) return toStr() == v2.toStr();
  return toReal() == v2.toReal();
}

// With a text on either side the order is by characters, so integer 10 is less than the text "9".
bool TValue::lesser(const TValue& v2) const {
  // char16_t compares as an unsigned code unit.
  if (isText(*this) || isText(v2)) return toStr() < v2.toStr();
  return toReal() < v2.toReal();
}


// ---------------------------------------------------------------- TVariable

int32_t TVariable::getType(TTextView s) {
  if (s.empty() || s.size() > longestNumberForm || s == u"-") return -1;
  int points = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c == u'.') {
      ++points;
    } else if (c == u'-') {
      if (i != 0) return -1;
    } else if (c < u'0' || c > u'9') {
      return -1;
    }
  }
  if (points > 1) return -1;
  return points == 1 ? 2 : 1;
}

int64_t TVariable::unStringInt(TTextView s) {
  // Only the integer form passes: the text "2.5" gives -1 here, though unStringFloat() accepts its
  // form.
  if (getType(s) != 1) return -1;
  const std::string ascii = narrow(s);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // The value is parsed in 32 bits, so "2147483648" passes getType() but overflows and gives -1.
  if (error != std::errc() || end != ascii.data() + ascii.size()) return -1;
  return value;
}

double TVariable::unStringFloat(TTextView s) {
  if (getType(s) == -1) return -1.0;
  const std::string ascii = narrow(s);
  return parseReal(ascii).value_or(-1.0);
}

// current() returns a reference, so the zero for a missing element has to outlive the call.
const TValue& TVariable::noElement() {
  static const TValue zero(int64_t{0});
  return zero;
}

void TVariable::becomeText(const TValue& value) {
  TValue text = value;  // before anything changes: `value` may be one of our elements
  becomeText(std::move(text));
}

void TVariable::becomeText(TValue&& value) {
  // A holder whose group is text has its index in the field. dropOwnText() turns that group into
  // integer; otherwise the assignment below would destroy the index as if it were a text.
  if (dim) dropOwnText();
  TValue::operator=(std::move(value));
  releaseElements();
}

// Flattens an array holder: with index 2 the copy is a scalar holding element 2, without the other
// elements.
TVariable TVariable::copyvar(TVarLink self) const {
  TVariable copy(current());
  copy.sender = self;
  return copy;
}

// `element` must not be stored in `a`, because refill() releases the old elements before it reads
// the argument.
void TVariable::replaceElements(int32_t count, const TValue& element) {
  a.refill(static_cast<size_t>(count < 0 ? 0 : count), element);
}

// ---------------------------------------------------------------- TElements

namespace {

// The store that keeps elements of the value's group as cells.
TElementStore cellStoreFor(const TValue& value) {
  switch (value.group) {
    case groupInteger: return TElementStore::integers;
    case groupReal: return TElementStore::reals;
    case groupBoolean: return TElementStore::booleans;
    default: return TElementStore::general;
  }
}

// Whether every value is of one group that cells can keep.
bool keptInCells(const std::vector<TValue>& values) {
  // An empty list stays general, and the test also keeps front() from being called on it.
  if (values.empty() || cellStoreFor(values.front()) == TElementStore::general) return false;
  const int32_t group = values.front().group;
  for (const TValue& value : values) {
    // Numbers are not widened to fit: an integer beside a real makes the whole array general, and
    // each keeps its group.
    if (value.group != group) return false;
  }
  return true;
}

}  // namespace

// Frees nothing itself, so the elements must already be released. For a count of 0 cells_ stays
// null.
void TElements::allocateCells(TElementStore store, size_t count) {
  store_ = store;
  size_ = count;
  if (count > 0) cells_ = memory::allocateZeroed(count * cellBytes(store));
}

void TElements::freeMemory() noexcept {
  memory::releaseZeroed(cells_);
  cells_ = nullptr;
  // clear() would keep the capacity; swapping with an empty vector gives the memory back.
  std::vector<TValue>().swap(values_);
}

void TElements::refill(size_t count, const TValue& element) {
  // Release the old elements first so that a smaller array gives memory back.
  release();
  const TElementStore store = cellStoreFor(element);
  if (store == TElementStore::general) {
    values_.assign(count, element);
    size_ = count;
    return;
  }
  allocateCells(store, count);
  // The cells start as zeros: a zero (an integer 0, a real +0.0, FALSE) needs
  // no writing.
  uint64_t bits = 0;
  // The raw bits are tested rather than the number, since -0.0 equals zero yet has its sign bit
  // set and must be written.
  std::memcpy(&bits, &element.d1, sizeof bits);
  if (store == TElementStore::booleans) bits = element.d0 ? 1 : 0;
  if (bits == 0) return;
  // The store was picked from this element's group, so writeCell() cannot refuse it.
  for (size_t i = 0; i < count; ++i) writeCell(i, element);
}

void TElements::refill(const std::vector<TValue>& values) {
  release();
  if (!keptInCells(values)) {
    values_ = values;
    size_ = values.size();
    return;
  }
  allocateCells(cellStoreFor(values.front()), values.size());
  for (size_t i = 0; i < values.size(); ++i) writeCell(i, values[i]);
}

void TElements::refillWithTexts(std::vector<TText>&& lines) {
  release();
  values_.reserve(lines.size());
  for (TText& line : lines) values_.emplace_back(std::move(line));
  // release() has already made the store general; size_ must match values_ there, as size() reads
  // only size_.
  size_ = values_.size();
}

void TElements::replaceWith(const TElements& other) {
  // Releasing first would destroy the source if both were the same object.
  if (&other == this) return;
  release();
  copyFrom(other);
}

void TElements::copyFrom(const TElements& other) {
  if (other.store_ == TElementStore::general) {
    values_ = other.values_;
    size_ = other.size_;
    return;
  }
  allocateCells(other.store_, other.size_);
  // With no elements both pointers are null, which memcpy must not be given even for 0 bytes.
  if (size_ > 0) std::memcpy(cells_, other.cells_, size_ * cellBytes(store_));
}

void TElements::becomeGeneral() {
  std::vector<TValue> values;
  values.reserve(size_);
  // The values are read out before release() frees the cells and resets size_, which is why the
  // count is saved too. Both stores exist for a moment.
  for (size_t i = 0; i < size_; ++i) values.push_back(cellValue(i));
  const size_t count = size_;
  release();
  values_ = std::move(values);
  size_ = count;
}

size_t TElements::bytesHeld() const {
  // Spare capacity counts as well. 1000 elements take at least 16000 bytes here, against 8000 as
  // integer cells or 1000 as boolean cells.
  if (store_ == TElementStore::general) return values_.capacity() * sizeof(TValue);
  return size_ * cellBytes(store_);
}

void TVariable::dimArray(int32_t count) {
  // A copy is needed, as current() may refer to an element that replaceElements() is about to
  // free. On an existing array, the element at the current index fills the new one and the index
  // returns to 0.
  const TValue element = current();
  replaceElements(count, element);
  becomeArrayHolder();
}

void TVariable::dimArrayZero(int32_t count) {
  replaceElements(count, TValue(int64_t{0}));
  becomeArrayHolder();
}

}  // namespace tundrix
