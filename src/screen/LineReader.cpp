/*
 * Reads a line over many calls: after begin() fixes the start cell, each take() applies the
 * waiting edit keys, then the queued characters, scrolls if needed and redraws. Places are kept as
 * indexes into the line, and cellOf() turns them into screen cells counted from start_, so
 * wrapping never touches the text. Once take() returns true, takeLine() hands the text over and
 * ends the reading.
 */
#include "screen/LineReader.h"

#include <algorithm>
#include <utility>

namespace tundrix {

namespace {

constexpr int32_t textMode = 0;

}  // namespace

void TLineReader::begin(TFullscreen& fs, size_t limit) {
  line_.clear();
  at_ = 0;
  limit_ = std::min(limit, longestLine);
  start_ = fs.cursorY * textColumns + fs.cursorX;
  keys_.ignoreHeldKeys();
  reading_ = true;
}

TLineReader::TCell TLineReader::cellOf(size_t at) const {
  const int32_t cell = start_ + static_cast<int32_t>(at);
  return {cell % textColumns, cell / textColumns};
}

bool TLineReader::take(TFullscreen& fs) {
  // The length before this tick's edits, so that draw() can blank the cells a shortened line no
  // longer covers.
  const size_t drawn = line_.size();
  keys_.poll(TEditKeys::lineKeys());
  while (const std::optional<TKeyEvent> key = keys_.next()) editKey(key->key);
  fs.dropQueuedWithControl();
  const bool entered = takeCharacters(fs);
  keepOnScreen(fs);
  draw(fs, drawn);
  if (!entered) {
    placeCursor(fs, at_);
    if (fs.displayMode != textMode) return false;
    if (at_ < line_.size()) {
      fs.cursorShowInside();
    } else {
      fs.cursorShow();
    }
    return false;
  }
  placeCursor(fs, line_.size());
  // A line that exactly filled its last row has already put the cursor in column 0 of the row
  // below, and another step would leave a blank row. An empty line still needs the step.
  if (line_.empty() || fs.cursorX > 0) fs.txprintnext();
  return true;
}

void TLineReader::editKey(int key) {
  switch (key) {
    case vk::left:
      if (at_ > 0) --at_;
      break;
    case vk::right:
      if (at_ < line_.size()) ++at_;
      break;
    case vk::home: at_ = 0; break;
    case vk::end: at_ = line_.size(); break;
    case vk::del:
      if (at_ < line_.size()) line_.erase(at_, 1);
      break;
    default: break;
  }
}

bool TLineReader::takeCharacters(TFullscreen& fs) {
  for (uint8_t ch = fs.keyPress(); ch != 0; ch = fs.keyPress()) {
    if (ch == 13) return true;
    if (ch == 8) {
      if (at_ > 0) line_.erase(--at_, 1);
    } else if (TFullscreen::typable(ch) && line_.size() < limit_) {
      // Once the line is full, further characters are still taken from the queue but dropped.
      line_.insert(at_++, 1, static_cast<char16_t>(ch));
    }
  }
  return false;
}

void TLineReader::keepOnScreen(TFullscreen& fs) {
  while (cellOf(line_.size()).y >= textRows) {
    fs.scrollMapLetter();
    // The start follows the text up one row, so that each index still names the cell its character
    // is in.
    start_ -= textColumns;
  }
}

// The line from its start, and blanks where a longer one was; the cell
// after the line is blanked too, taking away a cursor drawn there.
void TLineReader::draw(TFullscreen& fs, size_t drawnBefore) {
  if (fs.displayMode != textMode) return;
  for (size_t at = 0; at <= std::max(drawnBefore, line_.size()); ++at) {
    const TCell cell = cellOf(at);
    const char16_t shown = at < line_.size() ? line_[at] : u' ';
    fs.drawMapLetter(cell.x, cell.y, TTextView(&shown, 1));
  }
}

void TLineReader::placeCursor(TFullscreen& fs, size_t at) {
  const TCell cell = cellOf(at);
  fs.cursorX = cell.x;
  fs.cursorY = std::min(cell.y, textRows - 1);
}

TText TLineReader::takeLine() {
  reading_ = false;
  at_ = 0;
  return std::exchange(line_, TText());
}

void TLineReader::abandon(TFullscreen& fs) {
  if (!reading_) return;
  draw(fs, line_.size());
  placeCursor(fs, line_.size());
  reading_ = false;
}

}  // namespace tundrix
