#pragma once
// The browser's keys as the machine's: a KeyboardEvent's `code` names the
// key's place on the keyboard, its `key` what the key types on the current
// layout. Letters follow the layout (the key that types A is A), every other
// key its place on a US keyboard, as in the window.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tundrix::web {

// The machine's key (a virtual-key number) for a browser key, or nothing for
// a key the machine has no use for or that the page keeps for itself.
std::optional<int> virtualKeyOf(std::string_view code, std::string_view key);

// What a key going down types by the layout (`key`, as the event names it),
// as TPlatform::layoutCharacter tells it: a printable ASCII character; a
// letter, a key's name (Enter, Shift) or a key pressed with Ctrl, Alt or
// Meta is the key table's (nothing); a dead key or a character the font has
// not types nothing. AltGr, which some systems report as Ctrl and Alt
// together, types. A letter of another alphabet on a letter's place types
// the Latin letter of that place.
std::optional<uint8_t> layoutCharacterOf(std::string_view code, std::string_view key, bool control, bool alt,
                                         bool meta);

// The keys the page keeps for itself: F11 and Alt+Enter switch full screen.
// F8 and F9 (the window's screenshot and recording keys) are never the
// program's either.
enum class TPageKey { none, fullscreen, unused };
TPageKey pageKeyOf(std::string_view code, bool altHeld);

}  // namespace tundrix::web
