#pragma once
// Texts of the language are sequences of 16-bit code units. These helpers
// move between them and the byte strings of the host (one byte per unit).

#include <cstdint>
#include <string>
#include <string_view>

namespace tundrix {

using TText = std::u16string;
using TTextView = std::u16string_view;

// Each byte becomes the code unit of the same value (ISO-8859-1).
TText widen(std::string_view bytes);

// Each code unit up to 255 becomes that byte; a larger unit becomes '?'.
std::string narrow(TTextView text);

// The code units of a UTF-8 text (the desktop's clipboard): a malformed
// sequence gives U+FFFD, a character beyond U+FFFF a surrogate pair, and a
// line's end (CR LF, or a lone CR) an LF.
TText textFromUtf8(std::string_view utf8);

// The text with every line's end (CR LF, a lone CR or LF) an LF.
TText withLfLineEnds(TTextView text);

// The UTF-8 of a text; a lone surrogate becomes U+FFFD.
std::string utf8FromText(TTextView text);

// The decimal digits of a number, with a leading '-' when negative.
TText decimal(int64_t value);
// How many characters decimal(value) has.
int32_t decimalWidth(int64_t value);

// Whether `text` begins with `prefix`.
inline bool beginsWith(TTextView text, TTextView prefix) { return text.substr(0, prefix.size()) == prefix; }

// The decimal digits of a number of at least `width` digits, with leading
// zeros (as LIST shows line numbers).
TText zeroPadded(int64_t value, size_t width);

// Without its leading and trailing spaces (code 32 only).
TText trimSpaces(TTextView text);

// With a to z turned into A to Z; every other character stays.
TText upperCase(TText text);

}  // namespace tundrix
