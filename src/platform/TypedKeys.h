#pragma once
// The key that types a character, for a host that hears of text rather than
// of keys (a phone's on-screen keyboard, dictation): the machine's keyboard
// is a US one, and its letters are capitals whichever case the text has.

#include <optional>

namespace tundrix {

struct TTypedKey {
  int key = 0;  // a virtual-key number
  bool shift = false;
  friend bool operator==(const TTypedKey&, const TTypedKey&) = default;
};

// The key (and whether Shift is held with it) that makes the machine type
// `character`, a Unicode code point; nothing for a character no key types.
// Line breaks are Enter; typographic quotes are typed as the plain ones.
std::optional<TTypedKey> typedKeyOf(char32_t character);

}  // namespace tundrix
