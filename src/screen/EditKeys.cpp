/*
 * Samples key states into a bounded queue of key events with its own repeat. A poll advances one
 * counter per key, and a press or a repeat queues an event that next() hands out oldest first. The
 * counters are shared by whichever lists of keys are polled, so ignoreHeldKeys marks all codes and
 * not just those of one list.
 */
#include "screen/EditKeys.h"

#include "screen/Fullscreen320.h"

namespace tundrix {

namespace {

constexpr int32_t ignoredUntilReleased = -1;

constexpr int editingKeys[] = {
    vk::pageUp, vk::pageDown, vk::end, vk::home, vk::left, vk::up, vk::right, vk::down, vk::insert, vk::del,
};

constexpr int allModeKeys[] = {
    vk::backspace, vk::tab, vk::enter, vk::escape, vk::space,
    vk::pageUp, vk::pageDown, vk::end, vk::home, vk::left, vk::up, vk::right, vk::down, vk::insert, vk::del,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
    65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77,
    78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90,
    vk::f1, vk::f1 + 1, vk::f1 + 2, vk::f1 + 3, vk::f1 + 4, vk::f1 + 5,
    vk::f1 + 6, vk::f1 + 7, vk::f1 + 8, vk::f1 + 9, vk::f1 + 10, vk::f1 + 11,
    vk::oem1, vk::oemPlus, vk::oemComma, vk::oemMinus, vk::oemPeriod, vk::oem2, vk::oem3,
    vk::oem4, vk::oem5, vk::oem6, vk::oem7, vk::oem102,
};

}  // namespace

std::span<const int> TEditKeys::lineKeys() { return editingKeys; }

std::span<const int> TEditKeys::modeKeys() { return allModeKeys; }

void TEditKeys::poll(std::span<const int> keys) {
  if (!platform_.deviceReady()) return;
  const bool shift = platform_.keyHeld(vk::shift);
  const bool control = platform_.keyHeld(vk::control);
  for (const int key : keys) {
    // 0 is up and n is the nth poll held; the index needs key codes below 256.
    int32_t& heldFor = heldFor_[static_cast<uint8_t>(key)];
    if (!platform_.keyHeld(key)) {
      heldFor = 0;
      continue;
    }
    if (heldFor == ignoredUntilReleased) continue;
    // Counting goes on while the queue is full, so a press that finds 16 events waiting is
    // dropped, and the key acts next from its 37th poll on.
    ++heldFor;
    if ((heldFor == 1 || heldFor >= repeatFromPoll) && queue_.size() < capacity) {
      queue_.push_back(TKeyEvent{key, shift, control, TFullscreen::typedCharacter(platform_, key, shift)});
    }
  }
}

std::optional<TKeyEvent> TEditKeys::next() {
  if (queue_.empty()) return std::nullopt;
  const TKeyEvent event = queue_.front();
  queue_.pop_front();
  return event;
}

void TEditKeys::ignoreHeldKeys() {
  queue_.clear();
  // A key let go while another list of keys was read still counts as held.
  for (int key = 1; key < 256; ++key) {
    heldFor_[static_cast<size_t>(key)] = platform_.keyHeld(key) ? ignoredUntilReleased : 0;
  }
}

}  // namespace tundrix
