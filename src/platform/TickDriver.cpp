/*
 * Keeps key states steady between ticks, so that a tap shorter than a tick is still seen.
 * TOrderedKeyLatch queues events and feeds them to a TKeyLatch. Each tick calls beforeTick, reads
 * the keys, then calls polled.
 */
#include "platform/TickDriver.h"

#include <utility>

namespace tundrix {

void TKeyLatch::press(int key) {
  if (!valid(key)) return;
  const auto index = static_cast<size_t>(key);
  held_[index] = true;
  unread_[index] = true;
  // A new press cancels a release still waiting, so the key stays down past the tick.
  releaseAfterTick_[index] = false;
}

void TKeyLatch::release(int key) {
  if (!valid(key)) return;
  const auto index = static_cast<size_t>(key);
  if (unread_[index]) {
    releaseAfterTick_[index] = true;
  } else {
    held_[index] = false;
  }
}

void TKeyLatch::polled() {
  for (size_t index = 0; index < held_.size(); ++index) {
    if (releaseAfterTick_[index]) held_[index] = false;
  }
  unread_.fill(false);
  releaseAfterTick_.fill(false);
}

void TKeyLatch::releaseAll() {
  held_.fill(false);
  unread_.fill(false);
  releaseAfterTick_.fill(false);
}

bool TKeyLatch::held(int key) const { return valid(key) && held_[static_cast<size_t>(key)]; }

bool TKeyLatch::anyHeld() const { return std::find(held_.begin(), held_.end(), true) != held_.end(); }

void TOrderedKeyLatch::press(int key, std::optional<uint8_t> typed) {
  // Repeated presses of a held key end here, as heard_ is already true.
  if (!valid(key) || std::exchange(heard_[static_cast<size_t>(key)], true)) return;
  events_.push_back({key, true, typed});
}

void TOrderedKeyLatch::release(int key) {
  if (!valid(key) || !std::exchange(heard_[static_cast<size_t>(key)], false)) return;
  events_.push_back({key, false, std::nullopt});
}

void TOrderedKeyLatch::beforeTick() {
  std::optional<int> pressed;
  while (!events_.empty()) {
    const TEvent event = events_.front();
    // With A down, A up, B down queued, this tick takes A's two events and leaves B for the next.
    if (pressed && (event.press || event.key != *pressed)) return;
    if (event.press && seenHeld_[static_cast<size_t>(event.key)]) return;
    events_.pop_front();
    if (event.press) {
      latch_.press(event.key);
      typed_[static_cast<size_t>(event.key)] = event.typed;
      pressed = event.key;
    } else {
      latch_.release(event.key);
    }
  }
}

void TOrderedKeyLatch::polled() {
  // Recorded before latch_.polled() lets go of tapped keys, so a tap counts as seen held and its
  // next press waits a tick.
  for (int key = 0; key < keyCount; ++key) seenHeld_[static_cast<size_t>(key)] = latch_.held(key);
  latch_.polled();
}

void TOrderedKeyLatch::releaseAll() {
  latch_.releaseAll();
  events_.clear();
  heard_.fill(false);
}

}  // namespace tundrix
