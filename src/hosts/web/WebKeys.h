#pragma once
// The browser's keys as the machine's: a KeyboardEvent's `code` names the
// key's place on the keyboard, its `key` what the key types on the current
// layout. Letters follow the layout (the key that types A is A), every other
// key its place on a US keyboard, as in the window.

#include <optional>
#include <string_view>

namespace tundrix::web {

// The machine's key (a virtual-key number) for a browser key, or nothing for
// a key the machine has no use for or that the page keeps for itself.
std::optional<int> virtualKeyOf(std::string_view code, std::string_view key);

// The keys the page keeps for itself: F11 and Alt+Enter switch full screen.
// F8 and F9 (the window's screenshot and recording keys) are never the
// program's either.
enum class TPageKey { none, fullscreen, unused };
TPageKey pageKeyOf(std::string_view code, bool altHeld);

}  // namespace tundrix::web
