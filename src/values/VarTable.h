#pragma once
// The variables of a running program by name.
//
// Every name gets a slot once (the compiler resolves names to slots before a
// run) and keeps it for the life of the table, so compiled code reaches a
// variable by its entry, never by hashing. As a dictionary the table behaves
// as a map from name to variable: lookup, insertion, replacement and removal.
// Storing a variable under a name gives it a new generation, so that links
// made to the variable it replaced read as absent. An alias entry names the
// variable of another entry and never owns it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "values/Variable.h"

namespace tundrix {

class TVarTable {
 public:
  using Slot = uint32_t;
  static constexpr Slot noSlot = TVarLink::noSlot;

  enum class State : uint8_t { empty, owned, alias };

  // The place of one name. Entries never move once made, so compiled code
  // keeps pointers to them; everything else about them is the table's.
  // What every assignment reads and writes comes first.
  struct Entry {
    State state = State::empty;
    Slot slot = noSlot;
    // Counts the variables the entry has owned: a link names one of them.
    // It only ever grows, so a link to an earlier variable never matches.
    uint64_t generation = 0;
    TVariable var;
    TVarLink aliasOf;  // while an alias
    TText name;
  };

  TVarTable() = default;
  TVarTable(const TVarTable&) = delete;
  TVarTable& operator=(const TVarTable&) = delete;

  // The slot of a name, registered on first use. Registering adds no entry.
  Slot slotOf(TTextView name);
  // The slot of a registered name, or noSlot.
  Slot findSlot(TTextView name) const;
  TTextView nameOf(Slot slot) const { return entry(slot).name; }
  size_t slotCount() const { return slotCount_; }
  // The entry of a name, registered on first use.
  Entry* entryOf(TTextView name) { return &entry(slotOf(name)); }
  Entry* entryOf(Slot slot) { return slot < slotCount_ ? &entry(slot) : nullptr; }

  // The variable under the name (an alias is followed), or nullptr when the
  // name holds no variable or an alias whose variable is gone.
  TVariable* at(Entry* e) {
    if (e->state == State::owned) return &e->var;
    if (e->state == State::alias) return follow(e->aliasOf);
    return nullptr;
  }
  TVariable* at(Slot slot) { return slot < slotCount_ ? at(&entry(slot)) : nullptr; }
  TVariable* find(TTextView name) { return at(findSlot(name)); }
  bool contains(Slot slot) const;

  // Stores `v` under the name, destroying what the name held before. The
  // stored variable is a new object: links to the old one read as absent.
  TVariable& put(Slot slot, TVariable v);
  TVariable& put(TTextView name, TVariable v) { return put(slotOf(name), std::move(v)); }

  // As put() of a new scalar variable holding `value` with the given sender,
  // without building one: the hot path of assignments and results.
  template <typename Value>
  TVariable& putScalar(Entry* e, Value&& value, TVarLink sender = {}) {
    TVariable& var = own(e);
    var.becomeScalar(std::forward<Value>(value));
    var.sender = sender;
    return var;
  }
  template <typename Value>
  TVariable& putScalar(Slot slot, Value&& value, TVarLink sender = {}) {
    return putScalar(&entry(slot), std::forward<Value>(value), sender);
  }
  // As putScalar() of a number into an entry that is empty or holds a plain
  // scalar (TVariable::isPlainScalar); false, with nothing changed, in every
  // other case. An alias is the caller's to rule out.
  [[gnu::always_inline]] bool putNumber(Entry* e, TNumber number, TVarLink sender) {
    if (!e->var.isPlainScalar()) return false;
    TVariable& var = own(e);
    var.takeNumber(number);
    var.sender = sender;
    return true;
  }
  // The same for an integer or a boolean, without building a value at all;
  // an alias under the name is replaced, as by putScalar().
  [[gnu::always_inline]] bool putIntegerIfPlain(Entry* e, int64_t value) {
    if (!e->var.isPlainScalar()) return false;
    TVariable& var = own(e);
    var.group = groupInteger;
    var.d1 = value;
    var.sender = TVarLink();
    return true;
  }
  [[gnu::always_inline]] bool putBooleanIfPlain(Entry* e, bool value) {
    if (!e->var.isPlainScalar()) return false;
    TVariable& var = own(e);
    var.group = groupBoolean;
    var.d1 = 0;
    var.d0 = value;
    var.sender = TVarLink();
    return true;
  }
  // The same for a number, without building a value at all.
  void putInteger(Entry* e, int64_t value) { own(e).becomeInteger(value); }
  void putBoolean(Entry* e, bool value) { own(e).becomeBoolean(value); }
  void putReal(Entry* e, double value) { own(e).becomeReal(value); }

  // Removes the entry; the variable is destroyed unless the entry is an alias.
  // Returns whether there was an entry.
  bool remove(Entry* e);
  bool remove(Slot slot) { return slot < slotCount_ && remove(&entry(slot)); }
  bool remove(TTextView name) { return remove(findSlot(name)); }

  // Makes the entry an alias of the variable that `target` links to.
  void alias(Slot slot, TVarLink target);
  bool isAlias(Slot slot) const { return slot < slotCount_ && entry(slot).state == State::alias; }

  // The variable a link names, or nullptr when it has been replaced or removed.
  TVariable* follow(const TVarLink& link) {
    if (link.slot >= slotCount_) return nullptr;
    Entry& e = entry(link.slot);
    if (e.state != State::owned || e.generation != link.generation) return nullptr;
    return &e.var;
  }
  // A link to the variable under the name (for an alias, to the variable it
  // names); empty when there is none.
  TVarLink linkTo(const Entry* e) {
    if (e->state == State::owned) return TVarLink{e->slot, e->generation};
    if (e->state == State::alias && follow(e->aliasOf) != nullptr) return e->aliasOf;
    return TVarLink();
  }
  TVarLink linkTo(Slot slot) { return slot < slotCount_ ? linkTo(&entry(slot)) : TVarLink(); }
  // A scalar copy of the current value of the variable under the name, with
  // the link to that variable as its sender; for a name that holds one.
  TVariable copyOf(Entry* e) { return at(e)->copyvar(linkTo(e)); }
  TVariable copyOf(TTextView name) { return copyOf(entryOf(name)); }

  // Number of entries, aliases included.
  size_t size() const { return entries_; }
  bool empty() const { return entries_ == 0; }

  // Destroys every variable and removes every entry. Names keep their slots.
  void clear();

 private:
  static constexpr uint32_t chunkBits = 6;
  static constexpr uint32_t chunkSize = 1u << chunkBits;

  // Entries live in fixed chunks so that adding a name never moves them.
  Entry& entry(Slot slot) { return chunks_[slot >> chunkBits][slot & (chunkSize - 1)]; }
  const Entry& entry(Slot slot) const { return chunks_[slot >> chunkBits][slot & (chunkSize - 1)]; }
  void release(Entry& e);

  // The entry's variable as a new object: owned, a new generation, no alias.
  [[gnu::always_inline]] TVariable& own(Entry* e) {
    if (e->state != State::owned) {
      if (e->state == State::empty) ++entries_;
      e->aliasOf = TVarLink();
      e->state = State::owned;
    }
    ++e->generation;
    return e->var;
  }

  struct NameHash {
    using is_transparent = void;
    size_t operator()(TTextView name) const noexcept { return std::hash<TTextView>{}(name); }
  };

  std::vector<std::unique_ptr<Entry[]>> chunks_;
  std::unordered_map<TText, Slot, NameHash, std::equal_to<>> slotsByName_;
  uint32_t slotCount_ = 0;
  size_t entries_ = 0;
};

using TVarRef = TVarTable::Entry*;

}  // namespace tundrix
