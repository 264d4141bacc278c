// The tick driver the hosts share: the ticks owed by a browser page's frames,
// the window's fixed grid of ticks, and the latch that keeps a tapped key
// held until a tick has read it.

#include "platform/TickDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tundrix {
namespace {

constexpr double tickMs = 15;

// ---------------------------------------------------------------- the page's frames

// A frame at `now` (the page's clock, in milliseconds) and the ticks it runs;
// `forgetFirst` stands for a page that was hidden before the frame.
struct TFrame {
  double now;
  int ticks;
  bool forgetFirst = false;
};

struct TFramesCase {
  const char* name;
  std::vector<TFrame> frames;
};

TEST(TickDriverFrames, AFrameRunsTheTicksOwedUpToItsMostAndKeepsTheRest) {
  constexpr double mostOwed = 4 * tickMs;
  const TFramesCase cases[] = {
      {"the first frame starts the clock", {{1000, 0}, {1015, 1}}},
      {"frames a little apart keep the remainder", {{0, 0}, {16.5, 1}, {33, 1}, {49.5, 1}, {66, 1}, {81, 1}}},
      {"frames faster than the ticks", {{0, 0}, {8, 0}, {16, 1}, {24, 0}, {32, 1}}},
      {"late frames run several ticks", {{0, 0}, {40, 2}, {80, 3}, {90, 1}}},
      {"four ticks late is not yet clamped", {{0, 0}, {60, 4}, {75, 1}}},
      {"a frame after a long pause runs at most four", {{0, 0}, {20, 1}, {5000, 4}, {5014, 0}, {5015, 1}}},
      {"a clock that goes back owes nothing", {{0, 0}, {20, 1}, {10, 0}, {24, 0}, {25, 1}}},
      {"a hidden page's time is not owed, its remainder is", {{0, 0}, {20, 1}, {90000, 0, true}, {90009, 0},
                                                              {90010, 1}}},
  };
  for (const TFramesCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTickDriver<double> driver(tickMs);
    for (const TFrame& frame : c.frames) {
      SCOPED_TRACE(frame.now);
      if (frame.forgetFirst) driver.forgetClock();
      driver.count(frame.now, mostOwed);
      int ticks = 0;
      while (driver.takeTick()) ++ticks;
      EXPECT_EQ(ticks, frame.ticks);
      EXPECT_GE(driver.owed(), 0);
      EXPECT_LT(driver.owed(), tickMs);
    }
  }
}

// ---------------------------------------------------------------- the window's grid

using TClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int largestLag = 4;

constexpr TClock::time_point origin{};

// The window's loop on a clock of its own: it sleeps until the next tick is
// due (or not at all when it is late), and the tick takes `cost`. When each
// tick after the first is due, in milliseconds of that clock.
std::vector<int64_t> windowDues(const std::vector<int64_t>& costs) {
  TTickDriver<TClock::time_point> driver(milliseconds(static_cast<int64_t>(tickMs)));
  TClock::time_point now = origin;
  driver.count(now);
  std::vector<int64_t> dues;
  for (const int64_t cost : costs) {
    now = std::max(now, driver.nextDue()) + milliseconds(cost);
    driver.tickRan(now, largestLag);
    dues.push_back(std::chrono::duration_cast<milliseconds>(driver.nextDue() - origin).count());
  }
  return dues;
}

struct TGridCase {
  const char* name;
  std::vector<int64_t> costs;  // milliseconds each tick takes
  std::vector<int64_t> dues;   // when each next tick is due
};

TEST(TickDriverGrid, TicksStayOnTheGridUnlessMoreThanFourBehind) {
  const TGridCase cases[] = {
      {"quick ticks", {1, 3, 0, 14}, {30, 45, 60, 75}},
      {"a late tick is caught up on the grid", {40, 1, 1, 1, 1}, {30, 45, 60, 75, 90}},
      {"four ticks behind still catches up", {75, 1}, {30, 45}},
      {"further behind, the grid starts again", {76, 1, 1}, {91, 106, 121}},
      {"a long stall, then ticks from its end", {5000, 2, 2}, {5015, 5030, 5045}},
  };
  for (const TGridCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(windowDues(c.costs), c.dues);
  }
}

TEST(TickDriverGrid, TicksOnTheGridDoNotDrift) {
  const std::vector<int64_t> costs(100000, 7);
  EXPECT_EQ(windowDues(costs).back(), 15 * (100000 + 1));
}

// ---------------------------------------------------------------- the key latch

// Events on one key: 'p' press, 'r' release, 'x' every key let go (the page
// lost the keyboard), '|' a tick reads the key. The key as each tick saw it.
std::string ticksSaw(const std::string& events) {
  constexpr int key = 65;
  TKeyLatch latch;
  std::string seen;
  for (const char event : events) {
    switch (event) {
      case 'p': latch.press(key); break;
      case 'r': latch.release(key); break;
      case 'x': latch.releaseAll(); break;
      default:
        EXPECT_EQ(latch.anyHeld(), latch.held(key));
        seen += latch.held(key) ? 'H' : '.';
        latch.polled();
        break;
    }
  }
  return seen;
}

struct TLatchCase {
  const char* name;
  const char* events;
  const char* seen;
};

TEST(TickDriverKeyLatch, ATappedKeyIsHeldForExactlyOneTick) {
  const TLatchCase cases[] = {
      {"a key tapped between ticks", "pr||", "H."},
      {"a key held stays held", "p|||", "HHH"},
      {"a key let go after a tick saw it is up at once", "p|r|", "H."},
      {"a key held across ticks, let go between two", "p||r||", "HH.."},
      {"tapped twice between ticks", "prpr||", "H."},
      {"tapped, then pressed again", "prp||", "HH"},
      {"tapped, then every key let go", "prx|", "."},
      {"held, then every key let go", "p|x|", "H."},
      {"nothing pressed", "||", ".."},
  };
  for (const TLatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ticksSaw(c.events), c.seen);
  }
}

TEST(TickDriverKeyLatch, KeysAreLatchedEachOnItsOwn) {
  TKeyLatch latch;
  latch.press(16);
  latch.press(65);
  latch.release(65);
  latch.polled();
  EXPECT_TRUE(latch.held(16));
  EXPECT_FALSE(latch.held(65));
  EXPECT_TRUE(latch.anyHeld());
  // Numbers outside the virtual keys are never held.
  for (const int key : {-1, 256, 1000}) {
    latch.press(key);
    EXPECT_FALSE(latch.held(key)) << key;
  }
  latch.release(16);
  EXPECT_FALSE(latch.anyHeld());
}

}  // namespace
}  // namespace tundrix
