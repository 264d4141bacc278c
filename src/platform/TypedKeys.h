#pragma once
// The key that types a character, for a host that hears of text rather than
// of keys (a phone's on-screen keyboard, dictation): the machine's keyboard
// is a US one, and its letters are capitals whichever case the text has.
// The braces are on the keys of the brackets, with Shift, as a US keyboard
// has them; the machine's key table types the brackets there, so a host
// hands the key its character as the layout's (TPlatform::layoutCharacter).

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

// The character a text's character is typed as: typographic quotes as the
// plain ones, everything else as itself.
char32_t plainCharacter(char32_t character);

}  // namespace tundrix
