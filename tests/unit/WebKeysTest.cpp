// The browser's keys as the machine's keys: letters by what they type, the
// rest by their place, and the keys the page keeps for itself.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hosts/web/WebKeys.h"
#include "platform/Platform.h"

namespace tundrix::web {
namespace {

struct KeyCase {
  const char* code;
  const char* key;
  std::optional<int> expected;
};

TEST(WebKeys, EachBrowserKeyIsTheMachinesKey) {
  const KeyCase cases[] = {
      {"KeyA", "a", vk::letterA},
      {"KeyA", "A", vk::letterA},                 // with Shift or Caps Lock
      {"KeyQ", "a", vk::letterA},                 // AZERTY: the key that types A
      {"KeyZ", "y", vk::letterA + ('Y' - 'A')},   // QWERTZ
      {"KeyF", "\xd0\xb0", vk::letterA + ('F' - 'A')},  // Cyrillic: the US place
      {"KeyE", "\xc2\xb4", vk::letterA + ('E' - 'A')},  // a dead key
      {"Digit0", "0", vk::digit0},
      {"Digit1", "&", vk::digit0 + 1},            // AZERTY's number row
      {"Digit9", "(", vk::digit0 + 9},
      {"Numpad1", "1", std::nullopt},             // the window has no keypad digits either
      {"NumpadEnter", "Enter", vk::enter},
      {"Enter", "Enter", vk::enter},
      {"ShiftRight", "Shift", vk::shift},
      {"ControlLeft", "Control", vk::control},
      {"AltRight", "AltGraph", vk::alt},
      {"Escape", "Escape", vk::escape},
      {"Space", " ", vk::space},
      {"Backspace", "Backspace", vk::backspace},
      {"Tab", "Tab", vk::tab},
      {"Delete", "Delete", vk::del},
      {"Insert", "Insert", vk::insert},
      {"ArrowLeft", "ArrowLeft", vk::left},
      {"PageDown", "PageDown", vk::pageDown},
      {"PrintScreen", "PrintScreen", vk::printScreen},
      {"Semicolon", "\xc3\xb1", vk::oem1},        // Spanish: the US place
      {"Quote", "'", vk::oem7},
      {"Backquote", "`", vk::oem3},
      {"BracketRight", "]", vk::oem6},
      {"F1", "F1", vk::f1},
      {"F5", "F5", vk::f5},
      {"F12", "F12", vk::f1 + 11},
      {"F8", "F8", std::nullopt},
      {"F9", "F9", std::nullopt},
      {"F11", "F11", std::nullopt},
      {"MetaLeft", "Meta", std::nullopt},
      {"IntlBackslash", "<", vk::oem102},          // German: < > |
      {"", "Unidentified", std::nullopt},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(virtualKeyOf(c.code, c.key), c.expected) << c.code << " typing '" << c.key << "'";
  }
}

TEST(WebKeys, AKeyTypesWhatTheLayoutNamesItsCharacter) {
  constexpr std::optional<uint8_t> table = std::nullopt;
  constexpr std::optional<uint8_t> nothing = TPlatform::typesNothing;
  const struct {
    const char* code;
    const char* key;
    bool control, alt, meta;
    std::optional<uint8_t> expected;
  } cases[] = {
      {"Digit2", "\"", false, false, false, '"'},        // German Shift+2
      {"Digit7", "{", false, false, false, '{'},          // German AltGr+7 (Linux)
      {"Digit7", "{", true, true, false, '{'},            // ... where AltGr is Ctrl and Alt
      {"KeyQ", "@", false, false, false, '@'},            // German AltGr+Q
      {"Semicolon", ";", false, false, false, ';'},
      {"Semicolon", ":", false, false, false, ':'},
      {"BracketLeft", "{", false, false, false, '{'},     // US Shift+[
      {"IntlBackslash", "<", false, false, false, '<'},
      {"Space", " ", false, false, false, ' '},
      {"Space", "^", false, false, false, '^'},           // after a dead key
      {"Equal", "Dead", false, false, false, nothing},    // German dead acute
      {"Semicolon", "\xc3\xb6", false, false, false, nothing},  // German o umlaut
      {"KeyE", "\xe2\x82\xac", true, true, false, nothing},    // AltGr+E: the euro sign
      {"KeyF", "\xd0\xb0", false, false, false, table},  // Cyrillic: the Latin letter of the place
      {"KeyA", "a", false, false, false, table},          // letters: the key table
      {"KeyA", "A", false, false, false, table},
      {"KeyV", "v", true, false, false, table},           // Ctrl+V
      {"KeyA", "a", false, true, false, table},           // Alt+A
      {"Digit2", "@", false, false, true, table},         // Meta
      {"Enter", "Enter", false, false, false, table},
      {"ShiftLeft", "Shift", false, false, false, table},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layoutCharacterOf(c.code, c.key, c.control, c.alt, c.meta), c.expected) << c.code << " '" << c.key << "'";
  }
}

TEST(WebKeys, ThePageKeepsFullScreenAndTheWindowsOwnKeys) {
  EXPECT_EQ(pageKeyOf("F11", false), TPageKey::fullscreen);
  EXPECT_EQ(pageKeyOf("Enter", true), TPageKey::fullscreen);
  EXPECT_EQ(pageKeyOf("NumpadEnter", true), TPageKey::fullscreen);
  EXPECT_EQ(pageKeyOf("Enter", false), TPageKey::none);
  EXPECT_EQ(pageKeyOf("F8", false), TPageKey::unused);
  EXPECT_EQ(pageKeyOf("F9", true), TPageKey::unused);
  EXPECT_EQ(pageKeyOf("KeyA", true), TPageKey::none);
}

}  // namespace
}  // namespace tundrix::web
