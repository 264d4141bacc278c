#pragma once
// The text cells of the full-screen picture: the 320 x 180 screen scaled by
// 4, so its 40 x 22 cells of 8 x 8 pixels are 32 x 32 on the display, from
// the left edge and 8 pixels down (a strip of 8 pixels stays above and below).

#include <string>
#include <vector>

#include "Picture.h"

namespace tundrix::driver {

constexpr int cellSide = 32;
constexpr int textTop = 8;
constexpr int textColumns = 40;
constexpr int textRows = 22;
constexpr TArea fullScreen{0, 0, 1280, 720};
constexpr TArea stripAbove{0, 0, fullScreen.width, textTop};
constexpr TArea stripBelow{0, textTop + textRows * cellSide, fullScreen.width, textTop};

struct TCell {
  int row = 0;
  int column = 0;

  bool operator==(const TCell&) const = default;
};

// A difference in the strips above and below the text is told as this cell.
constexpr TCell outsideText{-1, -1};

TArea cellArea(const TCell& cell);
// From the first cell to the last, both in one row.
TArea cellsArea(const TCell& first, const TCell& last);
std::string describe(const TCell& cell);
std::string describe(const std::vector<TCell>& cells);

// The cells where `shown` and `reference` (both of the full screen) differ,
// row by row, `outsideText` first.
std::vector<TCell> differingCells(const TPicture& shown, const TPicture& reference);

// Whether `cell` of `shown` looks like the cursor, glyph '_': the glyph's
// lowest pixel row in one colour, the seven above it in another.
bool showsCursor(const TPicture& shown, const TCell& cell);

}  // namespace tundrix::driver
