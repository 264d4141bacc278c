// Keys heard as events and handed to the ticks in order: the ordered latch
// that lets every tick see at most one new press, and the keys that type the
// characters of a text (a phone's keyboard, dictation).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/TickDriver.h"
#include "platform/TypedKeys.h"
#include "screen/Fullscreen320.h"

namespace tundrix {
namespace {

// ---------------------------------------------------------------- the ordered latch

// Events heard by the host: 'A' to 'E' press that letter's key, 'a' to 'e'
// release it, '+' and '-' press and release Shift, 'x' every key let go,
// '|' a tick. What each tick saw held: its letters, '^' for Shift.
std::vector<std::string> ticksSaw(const std::string& events) {
  TOrderedKeyLatch keys;
  std::vector<std::string> seen;
  for (const char event : events) {
    if (event >= 'A' && event <= 'E') {
      keys.press(event);
    } else if (event >= 'a' && event <= 'e') {
      keys.release(event - 'a' + 'A');
    } else if (event == '+') {
      keys.press(vk::shift);
    } else if (event == '-') {
      keys.release(vk::shift);
    } else if (event == 'x') {
      keys.releaseAll();
    } else {
      keys.beforeTick();
      std::string held = keys.held(vk::shift) ? "^" : "";
      for (int key = 'A'; key <= 'E'; ++key) {
        if (keys.held(key)) held += static_cast<char>(key);
      }
      seen.push_back(held);
      keys.polled();
    }
  }
  return seen;
}

struct TOrderCase {
  const char* name;
  const char* events;
  std::vector<std::string> seen;
};

TEST(OrderedKeyLatch, EveryTickSeesAtMostOnePressInTheOrderOfTheEvents) {
  const TOrderCase cases[] = {
      {"a burst of taps, one a tick, in order", "AaBbCc||||", {"A", "B", "C", ""}},
      {"a burst out of the keys' order", "CcAaBb|||", {"C", "A", "B"}},
      {"a key tapped twice is seen up between", "AaAa|||", {"A", "", "A"}},
      {"a key tapped three times", "AaAaAa|||||", {"A", "", "A", "", "A"}},
      {"Shift and two letters", "+AaBb-||||", {"^", "^A", "^B", ""}},
      {"a shifted letter, then a plain one", "+Aa-Bb|||", {"^", "^A", "B"}},
      {"a key held across ticks", "A||a|", {"A", "A", ""}},
      {"a press while a key is held", "A|Bb|a|", {"A", "AB", ""}},
      {"a key let go, another pressed in the same tick", "A|aB|b|", {"A", "B", ""}},
      {"a press waits for a release after it", "A|Ba||", {"A", "AB", "B"}},
      {"several keys let go in one tick", "A|B|ab|", {"A", "AB", ""}},
      {"let go and pressed again within a tick", "A|aA||", {"A", "", "A"}},
      {"a tap heard after the tick that saw it", "Aa|Aa|", {"A", ""}},
      {"nothing heard", "||", {"", ""}},
  };
  for (const TOrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ticksSaw(c.events), c.seen);
  }
}

TEST(OrderedKeyLatch, EveryKeyLetGoDropsTheEventsNotYetSeen) {
  const TOrderCase cases[] = {
      {"a burst dropped before any tick", "AaBbx||", {"", ""}},
      {"dropped halfway", "AaBbCc|x||", {"A", "", ""}},
      {"a held key let go", "A|+x|", {"A", ""}},
      {"keys heard after it count", "AaxBb||", {"B", ""}},
  };
  for (const TOrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ticksSaw(c.events), c.seen);
  }
}

TEST(OrderedKeyLatch, SomeKeyIsHeldWhileEventsWait) {
  TOrderedKeyLatch keys;
  EXPECT_FALSE(keys.anyHeld());
  keys.press('A');
  keys.release('A');
  keys.press('B');
  keys.release('B');
  EXPECT_TRUE(keys.anyHeld()) << "heard, not yet seen";
  for (int tick = 0; tick < 2; ++tick) {
    keys.beforeTick();
    EXPECT_TRUE(keys.anyHeld()) << tick;
    keys.polled();
  }
  EXPECT_FALSE(keys.anyHeld());
  // Numbers outside the virtual keys are never held, and hold nothing up.
  keys.press(-1);
  keys.press(256);
  keys.press('C');
  keys.beforeTick();
  EXPECT_TRUE(keys.held('C'));
  EXPECT_FALSE(keys.held(-1));
  EXPECT_FALSE(keys.held(256));
}

// ---------------------------------------------------------------- the keys of a text

// What a key types by the layout goes with its press, in order: a key
// pressed twice within a tick types each character in a tick of its own,
// once a tick has seen it up in between.
TEST(OrderedKeyLatch, WhatAKeyTypesGoesWithItsPress) {
  TOrderedKeyLatch keys;
  keys.press('2', '"');
  keys.release('2');
  keys.press('2', '@');
  keys.release('2');
  keys.press('Q');
  std::vector<std::optional<uint8_t>> typedByTwo;
  for (int tick = 0; tick < 4; ++tick) {
    keys.beforeTick();
    typedByTwo.push_back(keys.typed('2'));
    keys.polled();
  }
  EXPECT_EQ(typedByTwo, (std::vector<std::optional<uint8_t>>{'"', std::nullopt, '@', std::nullopt}));
  EXPECT_TRUE(keys.held('Q'));
  EXPECT_EQ(keys.typed('Q'), std::nullopt) << "a key heard without a character is the key table's";
}

struct TTypedCase {
  char32_t character;
  std::optional<TTypedKey> key;
};

TEST(TypedKeys, ACharacterIsTypedByItsKeyOnAUsKeyboardLettersAsCapitals) {
  const TTypedCase cases[] = {
      {U'A', TTypedKey{'A', false}},       {U'a', TTypedKey{'A', false}},       {U'z', TTypedKey{'Z', false}},
      {U'0', TTypedKey{'0', false}},       {U'9', TTypedKey{'9', false}},       {U'!', TTypedKey{'1', true}},
      {U'(', TTypedKey{'9', true}},        {U')', TTypedKey{'0', true}},        {U' ', TTypedKey{vk::space, false}},
      {U'"', TTypedKey{vk::oem7, true}},   {U'\'', TTypedKey{vk::oem7, false}}, {U'=', TTypedKey{vk::oemPlus, false}},
      {U'+', TTypedKey{vk::oemPlus, true}}, {U'[', TTypedKey{vk::oem4, false}}, {U'|', TTypedKey{vk::oem5, true}},
      {U';', TTypedKey{vk::oem1, false}},   {U':', TTypedKey{vk::oem1, true}},   {U'{', TTypedKey{vk::oem4, true}},
      {U'}', TTypedKey{vk::oem6, true}},
      {U'\n', TTypedKey{vk::enter, false}}, {U'\r', TTypedKey{vk::enter, false}},
      // Typographic quotes, as phones type them.
      {U'\u201C', TTypedKey{vk::oem7, true}}, {U'\u201D', TTypedKey{vk::oem7, true}},
      {U'\u2019', TTypedKey{vk::oem7, false}},
      // No key of the machine types these.
      {U'\x7f', std::nullopt}, {U'\t', std::nullopt}, {U'\u00E9', std::nullopt}, {U'\U0001F600', std::nullopt}, {0, std::nullopt},
  };
  for (const TTypedCase& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.character));
    EXPECT_EQ(typedKeyOf(c.character), c.key);
  }
}

char32_t capital(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

// Every printable character has its key, and the key types exactly it: by
// the key table, or (the braces, on the brackets' keys) as the layout's
// character the host hands it.
TEST(TypedKeys, EveryPrintableCharacterHasTheKeyThatTypesIt) {
  for (char32_t c = 32; c < 127; ++c) {
    SCOPED_TRACE(static_cast<char>(c));
    const std::optional<TTypedKey> typed = typedKeyOf(c);
    ASSERT_TRUE(typed.has_value());
    const uint8_t ofTable = TFullscreen::keyCharacter(typed->key, typed->shift);
    if (c == U'{' || c == U'}') {
      EXPECT_EQ(ofTable, c == U'{' ? '[' : ']');
    } else {
      EXPECT_EQ(ofTable, capital(c));
    }
    EXPECT_EQ(plainCharacter(c), c);
  }
  EXPECT_EQ(plainCharacter(U'\u201C'), U'"');
  EXPECT_EQ(plainCharacter(U'\u2018'), U'\'');
}

}  // namespace
}  // namespace tundrix
