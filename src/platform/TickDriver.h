#pragma once
// What a host that runs the machine from its own clock shares with the
// others: the ticks it owes by that clock, and the keys it hears of as
// events while the machine reads their states once a tick.

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>

namespace tundrix {

// The ticks a host owes the machine: one for every `interval` of the host's
// clock, counted on a fixed grid so that they do not drift. `Time` is that
// clock's reading: milliseconds as a double (a browser page's clock), or a
// std::chrono time point.
//
// The hosts fall behind in different ways and keep each its own rule for it:
// - the browser page counts once a frame, with the most it may owe
//   (count(now, mostOwed)), and runs what is owed: a frame after a long pause
//   runs that most, and the ticks beyond it are dropped;
// - the window sleeps until the next tick is due, runs it, then says so
//   (tickRan); more than a few ticks behind, it drops them all and starts the
//   grid again from then, the next tick due at once.
template <typename Time>
class TTickDriver {
 public:
  using Duration = decltype(Time{} - Time{});

  explicit TTickDriver(Duration interval) : interval_(interval) {}

  // Adds the time since the last count to what is owed. The first count,
  // and the first after forgetClock, adds nothing: they start the clock.
  void count(Time now) {
    if (counting_) owed_ += now - countedUntil_;
    countFrom(now);
  }
  // The same, what is owed kept from nothing to `mostOwed`.
  void count(Time now, Duration mostOwed) {
    if (counting_) owed_ = std::clamp(owed_ + (now - countedUntil_), Duration{}, mostOwed);
    countFrom(now);
  }
  // Takes one tick from what is owed; false when less than a tick is owed.
  bool takeTick() {
    if (owed_ < interval_) return false;
    owed_ -= interval_;
    return true;
  }
  // The tick the host waited for has run: it is taken from what is owed by
  // `now`. Once the next tick is more than `mostBehind` ticks overdue, the
  // grid starts again from `now`: the next tick is due at once.
  void tickRan(Time now, int mostBehind) {
    count(now);
    takeTick();
    if (owed_ - interval_ > mostBehind * interval_) owed_ = interval_;
  }
  // Time counted that has not yet made a tick.
  Duration owed() const { return owed_; }
  // When the next tick is due on the grid; the clock must have started.
  Time nextDue() const { return countedUntil_ + (interval_ - owed_); }
  // The host's clock stopped for a while (a page hidden): the next count
  // adds nothing, and what was owed stays owed.
  void forgetClock() { counting_ = false; }

 private:
  void countFrom(Time now) {
    countedUntil_ = now;
    counting_ = true;
  }

  Duration interval_;
  Duration owed_{};
  // Where the clock was last read, once it has been (`counting_`).
  Time countedUntil_{};
  bool counting_ = false;
};

// The key states of a host that hears of keys as presses and releases while
// the machine reads them once a tick: a key pressed and let go before a tick
// read it is still held for that tick, and up after it (a key tapped faster
// than a tick still counts). Keys are virtual-key numbers; others are never
// held.
class TKeyLatch {
 public:
  void press(int key);
  void release(int key);
  // A tick has read the keys: those let go since the last one are up now.
  void polled();
  // No key stays held (the keyboard went elsewhere).
  void releaseAll();
  bool held(int key) const;
  // Some key is held, or was pressed since the last tick.
  bool anyHeld() const;

 private:
  static constexpr int keyCount = 256;
  static bool valid(int key) { return key >= 0 && key < keyCount; }

  std::array<bool, keyCount> held_{};
  // Pressed since the last tick; and of those, let go again.
  std::array<bool, keyCount> unread_{};
  std::array<bool, keyCount> releaseAfterTick_{};
};


// The keys of a host that hears of keys as events between ticks, handed to
// the ticks in the order they were heard, so that a burst of keys (an
// on-screen keyboard, dictation, a key tapped twice within a tick) is seen
// as the same keys typed one by one. Before each tick the events are taken
// in order until the next one would be a second press in that tick, or
// anything but the letting go of the key just pressed, or the press of a key
// the last tick saw held (which must first be seen up). A key pressed and let
// go before a tick read it is held for that tick, as TKeyLatch keeps it.
class TOrderedKeyLatch {
 public:
  // A press of a key already held, or a release of a key that is up (by the
  // events heard so far), is no event. `typed` is what the key types by the
  // user's layout (TPlatform::layoutCharacter), from the tick that sees the
  // press on for as long as it is held.
  void press(int key, std::optional<uint8_t> typed = std::nullopt);
  void release(int key);
  // A tick is about to read the keys: the events it sees are taken.
  void beforeTick();
  // A tick has read the keys.
  void polled();
  // No key stays held, and the events not yet taken are dropped.
  void releaseAll();
  bool held(int key) const { return latch_.held(key); }
  std::optional<uint8_t> typed(int key) const {
    return held(key) ? typed_[static_cast<size_t>(key)] : std::nullopt;
  }
  // Some key is held, or heard and not yet taken.
  bool anyHeld() const { return latch_.anyHeld() || !events_.empty(); }

 private:
  struct TEvent {
    int key;
    bool press;
    std::optional<uint8_t> typed;
  };
  static constexpr int keyCount = 256;
  static bool valid(int key) { return key >= 0 && key < keyCount; }

  TKeyLatch latch_;
  std::deque<TEvent> events_;
  // Each key as the events heard so far leave it, and as the last tick saw it.
  std::array<bool, keyCount> heard_{};
  std::array<bool, keyCount> seenHeld_{};
  std::array<std::optional<uint8_t>, keyCount> typed_{};
};

}  // namespace tundrix
