/*
 * Edits one row of typed text that the caller owns as `s` and hands in on each call; the cursor,
 * the history and the queued paste are kept here. Edit keys move `at_` or swap in an earlier line,
 * then input() takes the typed characters and draws. A paste of several lines goes through a queue
 * that nextPastedLine() empties, and takeRefusal() answers only after that.
 */
#include "editor/CommandLine.h"

#include <algorithm>
#include <utility>

#include "editor/PastedText.h"

namespace tundrix {

namespace {

// Blanks the cells of the cursor row from column `from` to `to`, both included.
void blankCells(TFullscreen& fs, size_t from, size_t to) {
  for (size_t x = from; x <= to && x < static_cast<size_t>(textColumns); ++x) {
    fs.drawMapLetter(static_cast<int32_t>(x), fs.cursorY, 32, fs.defaultColor1, fs.defaultColor2);
  }
}

}  // namespace

void TCommandLine::editKey(const TKeyEvent& key, TFullscreen& fs, TText& s) {
  // `s` can change between calls, so the cursor is brought back into it before it serves as an
  // index.
  at_ = std::min(at_, s.size());
  switch (key.key) {
    case vk::left:
      if (at_ > 0) --at_;
      break;
    case vk::right:
      if (at_ < s.size()) ++at_;
      break;
    case vk::home: at_ = 0; break;
    case vk::end: at_ = s.size(); break;
    case vk::del:
      if (at_ < s.size()) {
        s.erase(at_, 1);
        blankCells(fs, s.size(), s.size() + 1);
      }
      break;
    case vk::up:
      if (browsing_ > 0 && browsing_ <= history_.size()) {
        if (browsing_ == history_.size()) draft_ = s;
        --browsing_;
        replaceLine(fs, s, history_[browsing_]);
      }
      break;
    case vk::down:
      if (browsing_ < history_.size()) {
        ++browsing_;
        replaceLine(fs, s, browsing_ == history_.size() ? std::exchange(draft_, TText()) : history_[browsing_]);
      }
      break;
    default: break;
  }
}

void TCommandLine::replaceLine(TFullscreen& fs, TText& s, TText line) {
  blankCells(fs, 0, s.size());
  s = std::move(line);
  at_ = s.size();
}

void TCommandLine::remember(const TText& line) {
  // Done before the early return, so that a blank or repeated line also ends browsing and drops
  // the draft.
  browsing_ = history_.size();
  draft_.clear();
  at_ = 0;
  if (trimSpaces(line).empty() || (!history_.empty() && history_.back() == line)) return;
  history_.push_back(line);
  if (history_.size() > historySize) history_.pop_front();
  browsing_ = history_.size();
}

bool TCommandLine::input(TFullscreen& fs, TText& s) {
  if (at_ < s.size()) return inputInside(fs, s);
  const bool entered = fs.textInput(s);
  at_ = entered ? 0 : s.size();
  return entered;
}

bool TCommandLine::inputInside(TFullscreen& fs, TText& s) {
  const size_t drawn = s.size();
  bool entered = false;
  // Enter stops the loop without reading another key, so characters behind it stay queued for the
  // next line.
  for (uint8_t ch = fs.keyPress(); ch != 0 && !entered; ch = entered ? 0 : fs.keyPress()) {
    if (ch == 8) {
      if (at_ > 0) s.erase(--at_, 1);
    } else if (ch == 13) {
      entered = true;
    } else if (TFullscreen::typable(ch) && s.size() < longestLine) {
      s.insert(at_++, 1, static_cast<char16_t>(ch));
    }
  }
  fs.drawMapLetter(0, fs.cursorY, s);
  // Covers what the longer line left behind: 10 characters cut to 8 blanks cells 8 to 10.
  blankCells(fs, s.size(), std::max(drawn, s.size()));
  if (!entered) {
    fs.cursorX = static_cast<int32_t>(at_);
    fs.cursorShowInside();
    return false;
  }
  at_ = 0;
  fs.cursorX = 0;
  fs.nextInputRow();
  fs.cursorShow();
  return true;
}

void TCommandLine::paste(TTextView text, TFullscreen& fs, TText& s) {
  TPastedText pasted = splitPastedText(text);
  if (pasted.lines.empty()) return;
  at_ = std::min(at_, s.size());
  // With 30 characters typed, a piece of 9 fits the limit of 39; one of 10 takes the queue
  // instead.
  if (pasted.singleFragment() && !pasted.foreignLine && s.size() + pasted.lines.front().size() <= longestLine) {
    s.insert(at_, pasted.lines.front());
    at_ += pasted.lines.front().size();
    return;
  }
  refusedLine_ = pasted.foreignLine;
  if (refusedLine_) pasted.lines.resize(*refusedLine_);
  blankCells(fs, 0, s.size());
  if (pasted.lines.empty()) {
    // The refusal is answered below the row, as a line entered there would be.
    fs.cursorX = 0;
    fs.nextInputRow();
  } else {
    // With the cursor between A and B, pasting X and Y as two lines queues AXB, then Y.
    pasted.lines.front() = s.substr(0, at_) + pasted.lines.front() + s.substr(at_);
    s.clear();
    at_ = 0;
  }
  pasted_.insert(pasted_.end(), std::make_move_iterator(pasted.lines.begin()),
                 std::make_move_iterator(pasted.lines.end()));
}

std::optional<TText> TCommandLine::nextPastedLine() {
  if (pasted_.empty()) return std::nullopt;
  TText line = std::move(pasted_.front());
  pasted_.pop_front();
  return line;
}

std::optional<size_t> TCommandLine::takeRefusal() {
  // The lines ahead of the refused one are entered first; the exchange then reports it once.
  if (!pasted_.empty()) return std::nullopt;
  return std::exchange(refusedLine_, std::nullopt);
}

}  // namespace tundrix
