#include "values/VarTable.h"

namespace tundrix {

TVarTable::Slot TVarTable::slotOf(TTextView name) {
  const Slot known = findSlot(name);
  if (known != noSlot) return known;
  const Slot slot = slotCount_;
  if ((slot & (chunkSize - 1)) == 0) chunks_.push_back(std::make_unique<Entry[]>(chunkSize));
  entry(slot).name = TText(name);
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
  e.generation = 0;
  e.state = State::empty;
  --entries_;
}

TVariable& TVarTable::put(Slot slot, TVariable v) {
  Entry& e = entry(slot);
  if (e.state == State::empty) ++entries_;
  e.var = std::move(v);
  e.aliasOf = TVarLink();
  e.generation = ++lastGeneration_;
  e.state = State::owned;
  e.var.self_.link = TVarLink{slot, e.generation};
  return e.var;
}

bool TVarTable::remove(Slot slot) {
  if (!contains(slot)) return false;
  release(entry(slot));
  return true;
}

bool TVarTable::remove(TTextView name) { return remove(findSlot(name)); }

void TVarTable::alias(Slot slot, TVarLink target) {
  Entry& e = entry(slot);
  release(e);
  e.aliasOf = target;
  e.state = State::alias;
  ++entries_;
}

TVarLink TVarTable::linkTo(Slot slot) {
  if (slot >= slotCount_) return TVarLink();
  const Entry& e = entry(slot);
  if (e.state == State::owned) return TVarLink{slot, e.generation};
  if (e.state == State::alias && follow(e.aliasOf) != nullptr) return e.aliasOf;
  return TVarLink();
}

void TVarTable::clear() {
  for (Slot slot = 0; slot < slotCount_; ++slot) release(entry(slot));
}

}  // namespace tundrix
