#include "platform/TickDriver.h"

namespace tundrix {

void TKeyLatch::press(int key) {
  if (!valid(key)) return;
  const auto index = static_cast<size_t>(key);
  held_[index] = true;
  unread_[index] = true;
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

}  // namespace tundrix
