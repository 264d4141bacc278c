/*
 * Turns a character of text into the virtual key and Shift state that type it on the machine's US
 * keyboard. The character is first reduced to its plain form, then tested as a letter, digit,
 * space or line break, and last looked up in two tables of shifted digits and punctuation. The
 * first match wins, and a character without one gives nullopt.
 */
#include "platform/TypedKeys.h"

#include <array>

#include "platform/Platform.h"

namespace tundrix {

namespace {

struct TKeyCharacters {
  int key;
  char plain;
  char shifted;
};

// The keys besides letters and digits that type a character, as on a US
// keyboard.
constexpr std::array<TKeyCharacters, 11> punctuation = {{
    {vk::oem1, ';', ':'},
    {vk::oemPlus, '=', '+'},
    {vk::oemComma, ',', '<'},
    {vk::oemMinus, '-', '_'},
    {vk::oemPeriod, '.', '>'},
    {vk::oem2, '/', '?'},
    {vk::oem3, '`', '~'},
    {vk::oem4, '[', '{'},
    {vk::oem5, '\\', '|'},
    {vk::oem6, ']', '}'},
    {vk::oem7, '\'', '"'},
}};

// The position is the digit: '!' at index 1 is Shift with 1, and ')' at index 0 is Shift with 0.
constexpr char shiftedDigits[] = ")!@#$%^&*(";

}  // namespace

// Phones put typographic quotes where plain ones were typed.
char32_t plainCharacter(char32_t character) {
  switch (character) {
    case U'\u2018':
    case U'\u2019': return U'\'';
    case U'\u201C':
    case U'\u201D': return U'"';
    default: return character;
  }
}

std::optional<TTypedKey> typedKeyOf(char32_t character) {
  const char32_t c = plainCharacter(character);
  if (c >= U'A' && c <= U'Z') return TTypedKey{vk::letterA + static_cast<int>(c - U'A'), false};
  if (c >= U'a' && c <= U'z') return TTypedKey{vk::letterA + static_cast<int>(c - U'a'), false};
  if (c >= U'0' && c <= U'9') return TTypedKey{vk::digit0 + static_cast<int>(c - U'0'), false};
  if (c == U' ') return TTypedKey{vk::space, false};
  if (c == U'\n' || c == U'\r') return TTypedKey{vk::enter, false};
  // Stops at 10, before the string's closing null, so that character 0 matches no digit key.
  for (int digit = 0; digit < 10; ++digit) {
    if (c == static_cast<char32_t>(shiftedDigits[digit])) return TTypedKey{vk::digit0 + digit, true};
  }
  for (const TKeyCharacters& keyCharacters : punctuation) {
    if (c == static_cast<char32_t>(keyCharacters.plain)) return TTypedKey{keyCharacters.key, false};
    if (c == static_cast<char32_t>(keyCharacters.shifted)) return TTypedKey{keyCharacters.key, true};
  }
  return std::nullopt;
}

}  // namespace tundrix
