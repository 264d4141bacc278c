#pragma once
// The keys of the command line's editing and of the full-screen modes: the
// arrows, Home, End, Page Up/Down, Insert, Delete, the function keys and the
// Control combinations, read with the keyboard's own repeat rule (an action
// at the press, and again at every poll from the 37th one held). They come
// in a queue of their own: a running program's key queue never sees them.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "platform/Platform.h"

namespace tundrix {

// A key held acts at the press and again at every poll from this one on: the
// keyboard's repeat, for a running program's key queue and for these keys.
inline constexpr int32_t repeatFromPoll = 37;

struct TKeyEvent {
  constexpr TKeyEvent() = default;
  constexpr TKeyEvent(int key_, bool shift_ = false, bool control_ = false,  // a key alone is an event
                      std::optional<uint8_t> character_ = std::nullopt)
      : key(key_), shift(shift_), control(control_), character(character_) {}

  int key = 0;  // a virtual-key number
  bool shift = false;
  bool control = false;
  // What the key typed when it was read (0 for none): the user's layout
  // decides where the platform knows it, else the key table with `shift`.
  // An event made without a reading is typed by the key table.
  std::optional<uint8_t> character;
  friend bool operator==(const TKeyEvent&, const TKeyEvent&) = default;
};

class TEditKeys {
 public:
  // The keys of the command line's editing.
  static std::span<const int> lineKeys();
  // Every key a full-screen mode reads: the typing keys of the key table,
  // Escape, and the editing keys.
  static std::span<const int> modeKeys();

  explicit TEditKeys(TPlatform& platform) : platform_(platform) {}

  // Samples `keys` once; a key that is pressed, or repeats, joins the queue.
  void poll(std::span<const int> keys);
  std::optional<TKeyEvent> next();
  // Keys held now give nothing until they have been released: the key that
  // opened a mode (Enter of the command) does not act inside it.
  void ignoreHeldKeys();
  void clear() { queue_.clear(); }

 private:
  static constexpr size_t capacity = 16;
  TPlatform& platform_;
  std::array<int32_t, 256> heldFor_{};  // polls the key has been held; -1 ignored until released
  std::deque<TKeyEvent> queue_;
};

}  // namespace tundrix
