/*
 * Translates a browser's key event, given as the key's place (`code`) and what it types (`key`),
 * into the machine's terms. One function picks the virtual key, another the character the layout
 * puts on it, and a third picks out keys meant for the page. They share no state, and the first
 * two follow the same rule for letters, so a letter key is settled by its virtual key alone.
 */
#include "hosts/web/WebKeys.h"

#include <array>
#include <utility>

#include "platform/Platform.h"

namespace tundrix::web {

namespace {

// The array's size must equal the number of entries: a spare slot would hold an empty place, which
// an empty code would match. F8, F9 and F11 are absent, and pageKeyOf answers for them.
constexpr std::array<std::pair<std::string_view, int>, 44> keysByPlace = {{
    {"Backspace", vk::backspace},  {"Tab", vk::tab},           {"Enter", vk::enter},
    {"NumpadEnter", vk::enter},    {"ShiftLeft", vk::shift},   {"ShiftRight", vk::shift},
    {"AltLeft", vk::alt},          {"AltRight", vk::alt},      {"ControlLeft", vk::control},
    {"ControlRight", vk::control}, {"Escape", vk::escape},     {"Space", vk::space},
    {"PrintScreen", vk::printScreen}, {"Delete", vk::del},     {"Insert", vk::insert},
    {"ArrowUp", vk::up},           {"ArrowDown", vk::down},    {"ArrowLeft", vk::left},
    {"ArrowRight", vk::right},     {"Home", vk::home},         {"End", vk::end},
    {"PageUp", vk::pageUp},        {"PageDown", vk::pageDown}, {"Semicolon", vk::oem1},
    {"Equal", vk::oemPlus},        {"Comma", vk::oemComma},    {"Minus", vk::oemMinus},
    {"Period", vk::oemPeriod},     {"Slash", vk::oem2},        {"Backquote", vk::oem3},
    {"BracketLeft", vk::oem4},     {"Backslash", vk::oem5},    {"BracketRight", vk::oem6},
    {"Quote", vk::oem7},           {"F1", vk::f1},             {"F2", vk::f1 + 1},
    {"F3", vk::f1 + 2},            {"F4", vk::f1 + 3},         {"F5", vk::f1 + 4},
    {"F6", vk::f1 + 5},            {"F7", vk::f1 + 6},         {"F10", vk::f1 + 9},
    {"F12", vk::f1 + 11},          {"IntlBackslash", vk::oem102},
}};

// "KeyA" to "KeyZ", "Digit0" to "Digit9": the character after the prefix.
std::optional<char> placeCharacter(std::string_view code, std::string_view prefix, char first, char last) {
  if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return std::nullopt;
  const char c = code.back();
  if (c < first || c > last) return std::nullopt;
  return c;
}

// A key that types one Latin letter: the letter, upper case.
std::optional<char> typedLetter(std::string_view key) {
  if (key.size() != 1) return std::nullopt;
  const char c = key.front();
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c;
  return std::nullopt;
}

}  // namespace

// The typed letter goes first so that letters follow the user's layout: code "KeyQ" with key "a"
// gives the key for A. Digits go by place instead, so "Digit5" gives digit0 + 5 whatever the
// layout types there.
std::optional<int> virtualKeyOf(std::string_view code, std::string_view key) {
  if (const std::optional<char> letter = typedLetter(key)) return vk::letterA + (*letter - 'A');
  // A layout whose letters are not Latin (Cyrillic, Greek) keeps the US places.
  if (const std::optional<char> letter = placeCharacter(code, "Key", 'A', 'Z')) return vk::letterA + (*letter - 'A');
  if (const std::optional<char> digit = placeCharacter(code, "Digit", '0', '9')) return vk::digit0 + (*digit - '0');
  for (const auto& [place, virtualKey] : keysByPlace) {
    if (place == code) return virtualKey;
  }
  return std::nullopt;
}

std::optional<uint8_t> layoutCharacterOf(std::string_view code, std::string_view key, bool control, bool alt,
                                         bool meta) {
  const bool altGr = control && alt;
  // Control and Alt together count as AltGr, which types characters on many layouts; either one
  // alone makes a shortcut, with no character to report.
  if (meta || ((control || alt) && !altGr)) return std::nullopt;
  if (key.size() == 1 && key.front() >= ' ' && key.front() <= '~') {
    // Letters are left to virtualKeyOf, which already follows the layout for them.
    if (typedLetter(key)) return std::nullopt;
    return static_cast<uint8_t>(key.front());
  }
  if (key == "Dead") return TPlatform::typesNothing;
  // Names of keys are ASCII words; a character beyond ASCII is UTF-8.
  const bool character = !key.empty() && static_cast<unsigned char>(key.front()) >= 0x80;
  if (!character) return std::nullopt;
  // A Cyrillic letter on a "Key" place has a virtual key by its US place, so it is not silenced
  // here. With AltGr the same place can type a sign such as the euro, and that falls through to
  // typesNothing.
  if (placeCharacter(code, "Key", 'A', 'Z') && !altGr) return std::nullopt;
  return TPlatform::typesNothing;
}

// Alt with Enter is also a known key to virtualKeyOf, which is not told about Alt; only this
// answer sets the combination apart.
TPageKey pageKeyOf(std::string_view code, bool altHeld) {
  if (code == "F11" || (altHeld && (code == "Enter" || code == "NumpadEnter"))) return TPageKey::fullscreen;
  if (code == "F8" || code == "F9") return TPageKey::unused;
  return TPageKey::none;
}

}  // namespace tundrix::web
