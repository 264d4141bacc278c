#pragma once
// The editor with hands on its keyboard: keys held for a tick and let go for
// a tick, text typed key by key, and a short notation for the editing keys.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "EditorFixture.h"
#include "hosts/headless/Script.h"

namespace tundrix::testing {

template <class Platform = FakePlatform>
class TypingFixture : public EditorFixture<Platform> {
 protected:
  using EditorFixture<Platform>::platform;
  using EditorFixture<Platform>::tick;

  // Holds `keys` for a tick, then lets them go for a tick.
  void press(std::set<int> keys) {
    platform.held = std::move(keys);
    tick();
    platform.held.clear();
    tick();
  }

  // Types `script`: its characters, and {L} Left, {R} Right, {U} Up,
  // {N} Down, {H} Home, {E} End, {D} Delete, {B} Backspace, {C} Enter,
  // {X} Escape.
  void play(std::string_view script) {
    static const std::map<char, int> named = {
        {'L', vk::left}, {'R', vk::right}, {'U', vk::up},        {'N', vk::down},  {'H', vk::home},
        {'E', vk::end},  {'D', vk::del},   {'B', vk::backspace}, {'C', vk::enter}, {'X', vk::escape},
    };
    for (size_t i = 0; i < script.size(); ++i) {
      if (script[i] == '{') {
        press({named.at(script[i + 1])});
        i += 2;
        continue;
      }
      const std::optional<TKeyStroke> stroke = keyStrokeFor(script[i]);
      ASSERT_TRUE(stroke) << script[i];
      // Shift goes down first and comes up last, as a person types.
      platform.held = {stroke->key};
      if (stroke->shifted) platform.held.insert(vk::shift);
      tick();
      platform.held.erase(stroke->key);
      tick();
      platform.held.clear();
    }
  }
};

}  // namespace tundrix::testing
