/*
 * Registers names under consecutive slots and empties or replaces what their entries hold.
 * Emptying leaves the generation as it is: links to the entry then fail on its state, and once
 * own() refills it, on the raised generation.
 */
#include "values/VarTable.h"

namespace tundrix {

TVarTable::Slot TVarTable::slotOf(TTextView name) {
  const Slot known = findSlot(name);
  if (known != noSlot) return known;
  const Slot slot = slotCount_;
  // Each chunk holds 64 entries, so slots 0 and 64 need a new one while slot 65 finds its chunk
  // there.
  if ((slot & (chunkSize - 1)) == 0) chunks_.push_back(std::make_unique<Entry[]>(chunkSize));
  Entry& e = entry(slot);
  e.name = TText(name);
  e.slot = slot;
  slotsByName_.emplace(TText(name), slot);
  ++slotCount_;
  return slot;
}

TVarTable::Slot TVarTable::findSlot(TTextView name) const {
  const auto found = slotsByName_.find(name);
  return found == slotsByName_.end() ? noSlot : found->second;
}

bool TVarTable::contains(Slot slot) const {
  return slot < slotCount_ && entry(slot).state != State::empty;
}

void TVarTable::release(Entry& e) {
  if (e.state == State::empty) return;
  if (e.state == State::owned) e.var = TVariable();
  e.aliasOf = TVarLink();
  e.state = State::empty;
  --entries_;
}

TVariable& TVarTable::put(Slot slot, TVariable v) {
  Entry* e = &entry(slot);
  e->var = std::move(v);
  own(e);
  return e->var;
}

bool TVarTable::remove(Entry* e) {
  if (e->state == State::empty) return false;
  release(*e);
  return true;
}

void TVarTable::alias(Slot slot, TVarLink target) {
  Entry& e = entry(slot);
  // Counts the old entry out before the new one is counted in, so replacing leaves entries_
  // unchanged.
  release(e);
  e.aliasOf = target;
  e.state = State::alias;
  ++entries_;
}

void TVarTable::clear() {
  for (Slot slot = 0; slot < slotCount_; ++slot) release(entry(slot));
}

}  // namespace tundrix
