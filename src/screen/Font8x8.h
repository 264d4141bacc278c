#pragma once
// The built-in 8 x 8 font: the glyph patterns that a screen reset loads.

#include <array>
#include <cstdint>

namespace tundrix {

struct TBuiltinGlyph {
  uint8_t code;
  const char* pattern;  // 64 characters, 8 rows of 8, 'X' lit
};

extern const std::array<TBuiltinGlyph, 69> builtinFont;

}  // namespace tundrix
