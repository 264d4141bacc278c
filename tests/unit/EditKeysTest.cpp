// The editing keys' own queue: the press and the repeat from the 37th poll,
// keys held when a mode opens, the queue's bound, Shift and Control.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "FakePlatform.h"
#include "platform/Platform.h"
#include "screen/EditKeys.h"

namespace tundrix {
namespace {

using testing::FakePlatform;

// Each test drives one key queue over the fake platform: poll() replaces the keys held and makes
// one read of them, and drain() takes the queued events out through next(), oldest first. Events
// wait in the queue across polls, so a test drains before it checks a later poll by itself. What
// is known about each key also lasts from poll to poll, which is why an empty poll stands between
// two presses of the same key.
class EditKeysTest : public ::testing::Test {
 protected:
  void poll(std::set<int> held, std::span<const int> keys = TEditKeys::modeKeys()) {
    platform.held = std::move(held);
    keys_.poll(keys);
  }

  std::vector<TKeyEvent> drain() {
    std::vector<TKeyEvent> events;
    while (const std::optional<TKeyEvent> event = keys_.next()) events.push_back(*event);
    return events;
  }

  std::vector<int> drainedKeys() {
    std::vector<int> keys;
    for (const TKeyEvent& event : drain()) keys.push_back(event.key);
    return keys;
  }

  FakePlatform platform;
  // Members are built in the order they are declared, so the platform must stay above the queue
  // that is built with it.
  TEditKeys keys_{platform};
};

TEST_F(EditKeysTest, AHeldKeyActsAtThePressAndAgainFromThe37thPoll) {
  for (const int key : {vk::up, vk::del, vk::f1 + 11, int{'Q'}}) {
    SCOPED_TRACE(key);
    std::vector<int> pollsWithEvent;
    // Poll 1 is the press, polls 2 to 36 are silent, and from 37 on each poll repeats. Two events
    // in one poll would enter its number twice and fail the comparison.
    for (int n = 1; n <= 40; ++n) {
      poll({key});
      for (const int taken : drainedKeys()) {
        EXPECT_EQ(taken, key);
        pollsWithEvent.push_back(n);
      }
    }
    EXPECT_EQ(pollsWithEvent, (std::vector<int>{1, 37, 38, 39, 40}));
    poll({});
    poll({key});
    EXPECT_EQ(drainedKeys(), std::vector<int>{key}) << "a new press acts at once";
    poll({});
  }
}

TEST_F(EditKeysTest, EachKeyCountsItsOwnPolls) {
  // Left ends one poll short of its repeat. The next poll is its 37th but the first for Right, and
  // the one after is the 38th and the second, so only Left acts there.
  for (int n = 1; n <= 36; ++n) poll({vk::left});
  drain();
  poll({vk::left, vk::right});
  EXPECT_EQ(drainedKeys(), (std::vector<int>{vk::left, vk::right})) << "Left repeats, Right is pressed";
  poll({vk::left, vk::right});
  EXPECT_EQ(drainedKeys(), std::vector<int>{vk::left});
}

TEST_F(EditKeysTest, ShiftAndControlAreTakenFromThePollOfTheEvent) {
  // The expected events give the key, Shift, Control and the character, 0 where there is none. The
  // fake layout is empty, so ':' does not come from it.
  const struct {
    std::set<int> held;
    TKeyEvent event;
  } cases[] = {
      {{vk::down}, {vk::down, false, false, 0}},
      {{vk::shift, vk::down}, {vk::down, true, false, 0}},
      {{vk::control, 'V'}, {'V', false, true, 'V'}},
      {{vk::shift, vk::control, vk::home}, {vk::home, true, true, 0}},
      {{vk::shift, vk::oem1}, {vk::oem1, true, false, ':'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event.key);
    // Down is in two cases running; without this release the second would be a held key, silent at
    // its second poll.
    poll({});
    poll(c.held);
    EXPECT_EQ(drain(), std::vector<TKeyEvent>{c.event});
  }
  poll({});
  poll({vk::shift}, TEditKeys::modeKeys());
  poll({vk::control});
  EXPECT_TRUE(drain().empty()) << "Shift and Control alone are no events";
}

TEST_F(EditKeysTest, OnlyTheKeysAskedForAreRead) {
  poll({'A', vk::enter, vk::up, vk::f1}, TEditKeys::lineKeys());
  EXPECT_EQ(drainedKeys(), std::vector<int>{vk::up});
  // Up is a mode key too, but this is the second poll of its hold, so only the other three are new
  // presses.
  poll({'A', vk::enter, vk::up, vk::f1}, TEditKeys::modeKeys());
  const std::vector<int> taken = drainedKeys();
  EXPECT_EQ(std::set<int>(taken.begin(), taken.end()), (std::set<int>{'A', vk::enter, vk::f1}));
}

TEST_F(EditKeysTest, EveryEditingKeyIsALineKeyAndAModeKey) {
  const std::span<const int> line = TEditKeys::lineKeys();
  const std::span<const int> mode = TEditKeys::modeKeys();
  const std::set<int> lineKeys(line.begin(), line.end());
  const std::set<int> modeKeys(mode.begin(), mode.end());
  const std::set<int> editing = {vk::up,   vk::down,   vk::left,     vk::right,  vk::home,
                                 vk::end,  vk::pageUp, vk::pageDown, vk::insert, vk::del};
  EXPECT_EQ(lineKeys, editing);
  for (const int key : editing) EXPECT_TRUE(modeKeys.count(key)) << key;
  for (int f = 0; f < 12; ++f) EXPECT_TRUE(modeKeys.count(vk::f1 + f)) << "F" << f + 1;
  for (const int key : {vk::escape, vk::enter, vk::backspace, vk::space, int{'A'}, int{'Z'}, int{'0'}, int{'9'},
                        vk::oem7}) {
    EXPECT_TRUE(modeKeys.count(key)) << key;
  }
  EXPECT_EQ(modeKeys.size(), mode.size()) << "no key is read twice";
}

TEST_F(EditKeysTest, KeysHeldWhenAModeOpensWaitUntilReleased) {
  poll({vk::enter});
  keys_.ignoreHeldKeys();
  EXPECT_TRUE(drain().empty()) << "what was queued is dropped";
  // Forty polls go past the 37th, where a repeat would start if the hold were counted.
  for (int n = 1; n <= 40; ++n) poll({vk::enter});
  EXPECT_TRUE(drain().empty()) << "no press and no repeat while it stays held";

  poll({vk::enter, vk::down});
  EXPECT_EQ(drainedKeys(), std::vector<int>{vk::down}) << "a key pressed afterwards acts";
  poll({});
  poll({vk::enter});
  EXPECT_EQ(drainedKeys(), std::vector<int>{vk::enter}) << "released and pressed again, it acts";
}

// A mode is left with Escape (or F5), which the command line does not read:
// the next time a mode opens, that key's first press must act.
TEST_F(EditKeysTest, AKeyLetGoWhileOnlyOtherKeysAreReadActsAtItsNextPress) {
  for (const int key : {vk::escape, vk::f1 + 4}) {
    SCOPED_TRACE(key);
    poll({key});
    EXPECT_EQ(drainedKeys(), std::vector<int>{key});
    // The release falls in a poll that does not read this key. ignoreHeldKeys must still find it
    // up, or the press below would be ignored as an old hold.
    poll({}, TEditKeys::lineKeys());
    keys_.ignoreHeldKeys();
    poll({key});
    EXPECT_EQ(drainedKeys(), std::vector<int>{key});
    poll({});
  }
}

TEST_F(EditKeysTest, TheQueueHoldsSixteenEvents) {
  const std::span<const int> mode = TEditKeys::modeKeys();
  // The set sorts the keys by code, so the order expected below can only come from the key list.
  const std::set<int> many(mode.begin(), mode.begin() + 20);
  poll(many);
  const std::vector<int> taken = drainedKeys();
  EXPECT_EQ(taken, std::vector<int>(mode.begin(), mode.begin() + 16)) << "in the order the keys are read";
  // Keys 17 to 20 found the queue full. They are now in the second poll of their hold and stay
  // silent.
  poll(many);
  EXPECT_TRUE(drain().empty()) << "the dropped keys were pressed all the same: no second press";
}

TEST_F(EditKeysTest, NothingIsReadWhileTheDeviceIsLost) {
  platform.ready = false;
  // A poll without the device must not mark Up as held, or the next poll would not count as its
  // press.
  poll({vk::up});
  EXPECT_TRUE(drain().empty());
  platform.ready = true;
  poll({vk::up});
  EXPECT_EQ(drainedKeys(), std::vector<int>{vk::up}) << "the first poll that sees it is the press";
}

TEST_F(EditKeysTest, ClearDropsWhatIsQueued) {
  poll({vk::up, vk::down});
  keys_.clear();
  EXPECT_TRUE(drain().empty());
}

}  // namespace
}  // namespace tundrix
