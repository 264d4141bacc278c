#pragma once
// Reading the text layer in tests: a row as text, and which cells and rows
// are drawn in reversed colours (bars, cursors, chosen entries).

#include <string>
#include <vector>

#include "editor/FullScreenMode.h"
#include "screen/Fullscreen320.h"

namespace tundrix::testing {

// Row y without its trailing spaces; '?' stands for a glyph outside
// printable ASCII.
inline std::string screenRow(const TFullscreen& screen, int y) {
  std::string text;
  for (int x = 0; x < textColumns; ++x) {
    const uint8_t b = screen.mapLetter[static_cast<size_t>(x + textColumns * y)].b;
    text.push_back(b >= 32 && b <= 126 ? static_cast<char>(b) : '?');
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The cell has the background colour on the text colour.
inline bool reversedCell(const TFullscreen& screen, int x, int y) {
  const TLetter& cell = screen.mapLetter[static_cast<size_t>(x + textColumns * y)];
  return cell.c == screen.defaultColor2 && cell.bck == screen.defaultColor1;
}

// The content rows shown reversed from edge to edge (a chosen entry); a row
// reversed only in part counts as -1.
inline std::vector<int> reversedContentRows(const TFullscreen& screen) {
  std::vector<int> rows;
  for (int y = 1; y <= contentRows; ++y) {
    int cells = 0;
    for (int x = 0; x < textColumns; ++x) cells += reversedCell(screen, x, y) ? 1 : 0;
    if (cells == textColumns) rows.push_back(y);
    if (cells != 0 && cells != textColumns) rows.push_back(-1);
  }
  return rows;
}

}  // namespace tundrix::testing
