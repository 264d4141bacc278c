/*
 * Serves a mode's keys and redraws once per tick, and keeps a copy of the text layer that can be
 * put back later. Rows are cut or padded to the full width, so a shorter text leaves nothing of a
 * longer one behind. Cursors and marked rows are swapped cell colours, so swapping twice undoes
 * the mark.
 */
#include "editor/FullScreenMode.h"

#include <algorithm>

namespace tundrix {

TModeNext TFullScreenMode::tick(TEditKeys& keys) {
  TModeNext next = TModeNext::stay;
  // Once a key leaves the mode, the loop takes no further keys.
  while (next == TModeNext::stay) {
    const std::optional<TKeyEvent> key = keys.next();
    if (!key) break;
    next = press(*key);
  }
  if (next == TModeNext::stay) draw();
  return next;
}

TSavedScreen::TSavedScreen(const TFullscreen& fs)
    : letters_(fs.mapLetter),
      cursorX_(fs.cursorX),
      cursorY_(fs.cursorY),
      cursorCount_(fs.cursorCount),
      cursorMode_(fs.cursorMode),
      displayMode_(fs.displayMode),
      color1_(fs.defaultColor1),
      color2_(fs.defaultColor2),
      offscreen_(fs.offscreen) {}

void TSavedScreen::restore(TFullscreen& fs) const {
  fs.mapLetter = letters_;
  fs.cursorX = cursorX_;
  fs.cursorY = cursorY_;
  fs.cursorCount = cursorCount_;
  fs.cursorMode = cursorMode_;
  fs.displayMode = displayMode_;
  fs.defaultColor1 = color1_;
  fs.defaultColor2 = color2_;
  fs.offscreen = offscreen_;
}

void drawBar(TFullscreen& fs, int32_t row, TTextView text) {
  TText cells(text.substr(0, textColumns));
  cells.resize(textColumns, u' ');
  fs.drawMapLetter(0, row, cells, fs.defaultColor2, fs.defaultColor1);
}

void drawRow(TFullscreen& fs, int32_t row, TTextView text) {
  TText cells(text.substr(0, textColumns));
  cells.resize(textColumns, u' ');
  fs.drawMapLetter(0, row, cells);
}

void reverseCell(TFullscreen& fs, int32_t x, int32_t y) {
  // Without the column check, x = textColumns would hit the first cell of the next row.
  if (x < 0 || x >= textColumns || y < 0 || y >= textRows) return;
  TLetter& cell = fs.mapLetter[static_cast<size_t>(x + textColumns * y)];
  std::swap(cell.c, cell.bck);
}

void reverseRow(TFullscreen& fs, int32_t y) {
  for (int32_t x = 0; x < textColumns; ++x) reverseCell(fs, x, y);
}

// With 20 content rows, top 0 and chosen 25 give 6; top 6 and chosen 3 give 3.
int32_t topShowing(int32_t top, int32_t chosen) { return std::clamp(top, chosen - contentRows + 1, chosen); }

}  // namespace tundrix
