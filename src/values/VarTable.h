#pragma once
// The variables of a running program by name.
//
// Every name gets a slot once (the compiler resolves names to slots before a
// run) and keeps it for the life of the table, so compiled code reaches a
// variable by index, never by hashing. As a dictionary the table behaves as a
// map from name to variable: lookup, insertion, replacement and removal.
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

  TVarTable() = default;
  TVarTable(const TVarTable&) = delete;
  TVarTable& operator=(const TVarTable&) = delete;

  // The slot of a name, registered on first use. Registering adds no entry.
  Slot slotOf(TTextView name);
  // The slot of a registered name, or noSlot.
  Slot findSlot(TTextView name) const;
  TTextView nameOf(Slot slot) const { return entry(slot).name; }
  size_t slotCount() const { return slotCount_; }

  // The variable under the slot's name (an alias is followed), or nullptr
  // when the name holds no variable or an alias whose variable is gone.
  TVariable* at(Slot slot) {
    if (slot >= slotCount_) return nullptr;
    Entry& e = entry(slot);
    if (e.state == State::owned) return &e.var;
    if (e.state == State::alias) return follow(e.aliasOf);
    return nullptr;
  }
  TVariable* find(TTextView name) { return at(findSlot(name)); }
  bool contains(Slot slot) const;

  // Stores `v` under the slot's name, destroying what the name held before.
  // `slot` comes from slotOf.
  // The stored variable is a new object: links to the old one read as absent.
  TVariable& put(Slot slot, TVariable v);
  TVariable& put(TTextView name, TVariable v) { return put(slotOf(name), std::move(v)); }

  // As put() of a new scalar variable holding `value` with the given sender,
  // without building one: the hot path of assignments and results.
  template <typename Value>
  TVariable& putScalar(Slot slot, Value&& value, TVarLink sender = {}) {
    Entry& e = entry(slot);
    if (e.state != State::owned) {
      if (e.state == State::empty) ++entries_;
      e.aliasOf = TVarLink();
      e.state = State::owned;
    }
    e.var.becomeScalar(std::forward<Value>(value));
    e.var.sender = sender;
    e.generation = ++lastGeneration_;
    e.var.self_.link = TVarLink{slot, e.generation};
    return e.var;
  }

  // Removes the entry; the variable is destroyed unless the entry is an alias.
  // Returns whether there was an entry.
  bool remove(Slot slot);
  bool remove(TTextView name);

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
  // A link to the variable under the slot's name (for an alias, to the
  // variable it names); empty when there is none.
  TVarLink linkTo(Slot slot);

  // Number of entries, aliases included.
  size_t size() const { return entries_; }
  bool empty() const { return entries_ == 0; }

  // Destroys every variable and removes every entry. Names keep their slots.
  void clear();

 private:
  enum class State : uint8_t { empty, owned, alias };

  struct Entry {
    TText name;
    TVariable var;
    uint64_t generation = 0;  // of `var` while owned
    TVarLink aliasOf;         // while an alias
    State state = State::empty;
  };

  static constexpr uint32_t chunkBits = 6;
  static constexpr uint32_t chunkSize = 1u << chunkBits;

  // Entries live in fixed chunks so that adding a name never moves them.
  Entry& entry(Slot slot) { return chunks_[slot >> chunkBits][slot & (chunkSize - 1)]; }
  const Entry& entry(Slot slot) const { return chunks_[slot >> chunkBits][slot & (chunkSize - 1)]; }
  void release(Entry& e);

  std::vector<std::unique_ptr<Entry[]>> chunks_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(TTextView name) const noexcept { return std::hash<TTextView>{}(name); }
  };

  std::unordered_map<TText, Slot, NameHash, std::equal_to<>> slotsByName_;
  uint32_t slotCount_ = 0;
  size_t entries_ = 0;
  uint64_t lastGeneration_ = 0;
};

}  // namespace tundrix
