/*
 * Maps text cells to display pixels and judges pictures cell by cell. The comparison and the
 * cursor test both take their rectangles from `cellArea`, so they follow one grid. Differences
 * come out as cells in reading order, which `describe` turns into text for messages. Nothing is
 * kept between calls.
 */
#include "TextGrid.h"

#include <algorithm>

namespace tundrix::driver {

namespace {

// One pixel row of the 8 x 8 glyph is four display rows.
constexpr int glyphRowHeight = cellSide / 8;

bool samePixel(const uint8_t* a, const uint8_t* b) { return std::equal(a, a + 3, b); }

// Whether every pixel of `rows` (a part of a cell) has the colour `colour`.
bool allOfColour(const TPicture& shown, const TArea& rows, const uint8_t* colour) {
  for (int y = rows.y; y < rows.y + rows.height; ++y) {
    for (int x = rows.x; x < rows.x + rows.width; ++x) {
      if (!samePixel(shown.at(x, y), colour)) return false;
    }
  }
  return true;
}

}  // namespace

TArea cellArea(const TCell& cell) {
  // Row 21, column 39 gives x 1248, y 680, ending at 1280 and 712.
  return TArea{cell.column * cellSide, textTop + cell.row * cellSide, cellSide, cellSide};
}

TArea cellsArea(const TCell& first, const TCell& last) {
  const TArea area = cellArea(first);
  // Only the row of `first` counts; columns 5 to 6 give a width of 64.
  return TArea{area.x, area.y, (last.column - first.column + 1) * cellSide, cellSide};
}

std::string describe(const TCell& cell) {
  if (cell == outsideText) return "(the strips above and below the text)";
  return "(row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column) + ")";
}

std::string describe(const std::vector<TCell>& cells) {
  constexpr size_t shownCells = 8;
  std::string text;
  for (size_t i = 0; i < cells.size() && i < shownCells; ++i) text += (i > 0 ? ", " : "") + describe(cells[i]);
  if (cells.size() > shownCells) text += " and " + std::to_string(cells.size() - shownCells) + " more";
  return text;
}

std::vector<TCell> differingCells(const TPicture& shown, const TPicture& reference) {
  std::vector<TCell> cells;
  // A picture lacking part of a strip yields -1, which counts as a difference too.
  if (differingPixels(shown, reference, stripAbove) != 0 || differingPixels(shown, reference, stripBelow) != 0) {
    cells.push_back(outsideText);
  }
  for (int row = 0; row < textRows; ++row) {
    for (int column = 0; column < textColumns; ++column) {
      const TCell cell{row, column};
      if (differingPixels(shown, reference, cellArea(cell)) != 0) cells.push_back(cell);
    }
  }
  return cells;
}

bool showsCursor(const TPicture& shown, const TCell& cell) {
  const TArea area = cellArea(cell);
  // `at` needs positions inside the picture, so this comes before any pixel is read.
  if (!shown.area.contains(area)) return false;
  // The upper 28 display rows; the last 4 are the glyph's lowest row.
  const TArea paperRows{area.x, area.y, area.width, area.height - glyphRowHeight};
  const TArea inkRows{area.x, area.y + paperRows.height, area.width, glyphRowHeight};
  const uint8_t* paper = shown.at(paperRows.x, paperRows.y);
  const uint8_t* ink = shown.at(inkRows.x, inkRows.y);
  // Without the first test a blank cell of one colour would pass as the cursor.
  return !samePixel(paper, ink) && allOfColour(shown, paperRows, paper) && allOfColour(shown, inkRows, ink);
}

}  // namespace tundrix::driver
