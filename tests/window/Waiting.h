#pragma once
// Waiting for a state of the display, never for a fixed time: a condition is
// checked again every few milliseconds until it holds or a deadline passes.

#include <chrono>
#include <thread>

namespace tundrix::driver {

using TClock = std::chrono::steady_clock;

// While a key is down the display is read as often as can be, to let the key
// go soon after the program saw it; other waits leave the processor to the
// program and the X server.
constexpr auto keyDownPoll = std::chrono::milliseconds(1);
constexpr auto calmPoll = std::chrono::milliseconds(20);

// Calls `reached` until it is true (then true) or the deadline has passed
// (then false); it is called at least once.
template <typename TReached>
bool waitFor(TClock::time_point deadline, std::chrono::milliseconds interval, TReached reached) {
  for (;;) {
    if (reached()) return true;
    if (TClock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

}  // namespace tundrix::driver
