/*
 * Edits the stored program in place on a full screen of text. Each key goes through press, either
 * to an open prompt or to a cursor move or an edit; each draw then paints the title bar, the
 * visible lines and the key bar. Edits of whole lines go through replace and edits inside one line
 * through replaceLine, and both record undo steps and set the changed mark. Cursor moves end in
 * moveTo, which keeps the cursor inside the text and the view around it. The marks beside the
 * lines come from a check that draw repeats once typing has paused.
 */
#include "editor/FullScreenEditor.h"

#include <algorithm>
#include <utility>

#include "editor/PastedText.h"

namespace tundrix {

namespace {

constexpr size_t longestFind = 30;
constexpr size_t longestLineNumber = 5;

const TText noText;

char16_t upperCased(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// A character the keyboard types in a mode, or 0.
char16_t typedCharacter(const TKeyEvent& key) {
  const uint8_t ch = key.character.value_or(TFullscreen::keyCharacter(key.key, key.shift));
  return ch >= 32 ? upperCased(ch) : 0;
}

bool hasSpaceAtAnEnd(const TText& line) { return !line.empty() && (line.front() == u' ' || line.back() == u' '); }

// `notice` in rows of whole words that fit the title bar (a longer word is
// cut); a pieceBreak starts a new row.
std::vector<TText> piecesOf(TTextView notice) {
  std::vector<TText> pieces;
  // The <= lets the loop run once more for an empty stretch at the end, so at least one piece
  // comes back even for an empty notice; pieceOf divides by that number.
  for (size_t start = 0; start <= notice.size();) {
    const size_t end = std::min(notice.find(TFullScreenEditor::pieceBreak, start), notice.size());
    TText piece;
    for (const TText& word : TFullscreen::wrap(notice.substr(start, end - start))) {
      if (!piece.empty() && piece.size() + 1 + word.size() > static_cast<size_t>(textColumns)) {
        pieces.push_back(std::move(piece));
        piece.clear();
      }
      if (!piece.empty()) piece += u' ';
      piece += word;
    }
    pieces.push_back(std::move(piece));
    start = end + 1;
  }
  return pieces;
}

}  // namespace

TFullScreenEditor::TFullScreenEditor(TFullscreen& fs, TPlatform& platform, TProgramStore& program, TText name,
                                     int32_t line, TText notice, TProgramCheck check)
    : fs_(fs),
      platform_(platform),
      program_(program),
      name_(std::move(name)),
      message_(std::move(notice)),
      check_(std::move(check)) {
  moveTo(std::clamp(line, 0, lastLine()), 0);
  recheck();
}

// Runs whichever key closed the editor. Spaces at the ends of a line are allowed while it is being
// typed and go here, straight in the store with no undo step.
void TFullScreenEditor::leaving() {
  for (int32_t i = 0; i < program_.count(); ++i) {
    const TText& line = program_.line(i);
    if (hasSpaceAtAnEnd(line)) program_.replace(i, keptForm(line));
  }
}

TText TFullScreenEditor::keptForm(const TText& line) const { return trimSpaces(line); }

void TFullScreenEditor::afterLeaving(TModeHost& host) {
  if (runAfter_) host.runProgram();
}

// ---------------------------------------------------------------- lines

int32_t TFullScreenEditor::lastPosition(const TProgramStore& program) {
  // While there is room, the cursor may also stand on an empty row one past the last line, where
  // typing adds a line: 12 lines, 0 to 11, give 12. A full program has no such row and gives its
  // last line.
  return program.count() < TProgramStore::maxLines ? program.count() : program.count() - 1;
}

int32_t TFullScreenEditor::lastLine() const { return lastPosition(program_); }

// The empty row after the last line reads as an empty line. The result is a reference into the
// store, so callers take what they need from it before they change the program.
const TText& TFullScreenEditor::text(int32_t line) const {
  return line < program_.count() ? program_.line(line) : noText;
}

int32_t TFullScreenEditor::numberWidth() const {
  return decimalWidth(std::max(program_.count() - 1, 0));
}

// Puts `lines` in the place of `count` lines from `first`; a count of 0 inserts and an empty list
// deletes. When the store refuses, the title shows the message, and false lets a caller leave the
// cursor where it is.
bool TFullScreenEditor::replace(int32_t first, int32_t count, std::vector<TText> lines, bool record) {
  const auto added = static_cast<int32_t>(lines.size());
  std::vector<TText> before;
  if (!program_.splice(first, count, std::move(lines), record ? &before : nullptr)) {
    message_ = fullMessage;
    return false;
  }
  if (record) remember(first, std::move(before), added);
  moveFindings(first, count, added);
  changed_ = true;
  return true;
}

void TFullScreenEditor::remember(int32_t first, std::vector<TText> before, int32_t added) {
  // The cursor is stored as it was before the change, since callers move it afterwards; undo puts
  // it back there. The oldest step goes when there are more than undoSteps.
  undo_.push_back(TUndoStep{first, std::move(before), added, line_, column_});
  if (undo_.size() > undoSteps) undo_.pop_front();
}

// The cursor's line gets `newText`; typing in a row groups into one undo step.
// On the empty row after the last line, the text is a new line.
void TFullScreenEditor::replaceLine(TText newText) {
  if (line_ >= program_.count()) {
    std::vector<TText> lines;  // not a braced list, which would copy the text
    lines.push_back(std::move(newText));
    replace(line_, 0, std::move(lines));
    return;
  }
  TText old = program_.replace(line_, std::move(newText));
  changed_ = true;
  // Typing ABC records one step, at A, with the line as it was before all three, so one undo takes
  // back the group. press ends the group at any key that types nothing.
  if (typingGroup_) return;
  std::vector<TText> before;
  before.push_back(std::move(old));
  remember(line_, std::move(before), 1);
}

// ---------------------------------------------------------------- the marks

namespace {

bool before(const TFinding& finding, int32_t line) { return finding.line < line; }

}  // namespace

void TFullScreenEditor::moveFindings(int32_t first, int32_t count, int32_t added) {
  const auto gone = std::lower_bound(findings_.begin(), findings_.end(), first, before);
  const auto below = findings_.erase(gone, std::lower_bound(gone, findings_.end(), first + count, before));
  if (added == count) return;
  for (auto finding = below; finding != findings_.end(); ++finding) finding->line += added - count;
}

// Called from each draw. A new revision restarts the count, so the check, which goes through the
// whole program, waits until recheckAfterTicks draws have passed without a change.
void TFullScreenEditor::recheckWhenQuiet() {
  const uint64_t revision = program_.revision();
  if (revision == checkedRevision_) return;
  if (revision != seenRevision_) {
    seenRevision_ = revision;
    quietTicks_ = 0;
    return;
  }
  if (++quietTicks_ >= recheckAfterTicks) recheck();
}

// The lines are checked as they are kept once the editor is left.
void TFullScreenEditor::recheck() {
  checkedRevision_ = seenRevision_ = program_.revision();
  if (!check_) return;
  const std::span<const TText> lines = program_.lines();
  if (std::none_of(lines.begin(), lines.end(), hasSpaceAtAnEnd)) {
    findings_ = check_(lines);
    return;
  }
  std::vector<TText> kept;
  kept.reserve(lines.size());
  for (const TText& line : lines) kept.push_back(keptForm(line));
  findings_ = check_(kept);
}

bool TFullScreenEditor::hasFinding(int32_t line) const {
  const auto at = std::lower_bound(findings_.begin(), findings_.end(), line, before);
  return at != findings_.end() && at->line == line;
}

TText TFullScreenEditor::findingsOf(int32_t line) const {
  TText notice;
  for (auto at = std::lower_bound(findings_.begin(), findings_.end(), line, before);
       at != findings_.end() && at->line == line; ++at) {
    if (!notice.empty()) notice += pieceBreak;
    notice += at->message;
  }
  return notice;
}

// A new notice starts at its first piece.
TText TFullScreenEditor::pieceOf(const TText& notice) {
  // Each call counts one tick. With 3 pieces, ticks 0 to ticksPerPiece - 1 show the first, the
  // next as many the second, and after the third it starts over.
  if (notice != shownNotice_) {
    shownNotice_ = notice;
    pieces_ = piecesOf(notice);
    noticeTicks_ = 0;
  }
  const size_t piece = static_cast<size_t>(noticeTicks_ / ticksPerPiece) % pieces_.size();
  noticeTicks_ = (noticeTicks_ + 1) % (ticksPerPiece * static_cast<int32_t>(pieces_.size()));
  return pieces_[piece];
}

// ---------------------------------------------------------------- the cursor

void TFullScreenEditor::moveTo(int32_t line, int32_t column) {
  line_ = std::clamp(line, 0, std::max(lastLine(), 0));
  column_ = std::clamp(column, 0, static_cast<int32_t>(text(line_).size()));
  goalColumn_ = column_;
  keepCursorInView();
}

// moveTo shortens the column to the line it lands on and takes that as the new goal, so the goal
// is put back: from column 20 down through a line of 5 characters and on to a long one, the cursor
// is at 20, 5 and 20 again.
void TFullScreenEditor::moveVertically(int32_t lines) {
  const int32_t goal = goalColumn_;
  moveTo(line_ + lines, goal);
  goalColumn_ = goal;
}

void TFullScreenEditor::keepCursorInView() {
  top_ = std::min(top_, std::max(lastLine() - contentRows + 1, 0));  // no empty rows when lines went
  top_ = topShowing(top_, line_);
  // Worked out anew each time, since the number column grows with the program. With a width of 50
  // and the cursor at column 60, left_ becomes 11 and the cursor takes the last cell.
  const int32_t width = textColumns - textLeft();
  if (column_ < left_) left_ = column_;
  if (column_ >= left_ + width) left_ = column_ - width + 1;
}

// ---------------------------------------------------------------- keys

TModeNext TFullScreenEditor::press(const TKeyEvent& key) {
  message_.clear();
  if (prompt_ != TPrompt::none) {
    promptKey(key);
    return TModeNext::stay;
  }
  const bool typing = !key.control && typedCharacter(key) != 0;
  if (!typing) typingGroup_ = false;
  // A mark survives Shift with Up or Down, which extends it, and Control with C or X, which need
  // it; any other key that gets here drops it.
  const bool keepsMark = (key.shift && (key.key == vk::up || key.key == vk::down)) ||
                         (key.control && (key.key == 'C' || key.key == 'X'));
  if (!keepsMark) markAnchor_.reset();
  if (key.control) {
    controlKey(key);
    return TModeNext::stay;
  }
  return plainKey(key);
}

TModeNext TFullScreenEditor::plainKey(const TKeyEvent& key) {
  switch (key.key) {
    // Nothing is taken back on Escape: the edits are already in the store.
    case vk::escape: return TModeNext::leave;
    case vk::f5:
      runAfter_ = true;
      return TModeNext::leave;
    case vk::f3: findText_.empty() ? openPrompt(TPrompt::find) : find(); break;
    case vk::up: key.shift ? mark(-1) : moveVertically(-1); break;
    case vk::down: key.shift ? mark(1) : moveVertically(1); break;
    case vk::pageUp:
      top_ = std::max(top_ - contentRows, 0);
      moveVertically(-contentRows);
      break;
    case vk::pageDown:
      top_ = std::min(top_ + contentRows, std::max(lastLine() - contentRows + 1, 0));
      moveVertically(contentRows);
      break;
    case vk::left:
      if (column_ > 0) {
        moveTo(line_, column_ - 1);
      } else if (line_ > 0) {
        moveTo(line_ - 1, static_cast<int32_t>(text(line_ - 1).size()));
      }
      break;
    case vk::right:
      if (column_ < static_cast<int32_t>(text(line_).size())) {
        moveTo(line_, column_ + 1);
      } else if (line_ < lastLine()) {
        moveTo(line_ + 1, 0);
      }
      break;
    case vk::home: moveTo(line_, 0); break;
    case vk::end: moveTo(line_, static_cast<int32_t>(text(line_).size())); break;
    case vk::insert: overwrite_ = !overwrite_; break;
    case vk::del: deleteForward(); break;
    case vk::backspace: backspace(); break;
    case vk::enter: splitLine(); break;
    default:
      if (const char16_t c = typedCharacter(key); c != 0) typeCharacter(c);
      break;
  }
  return TModeNext::stay;
}

void TFullScreenEditor::controlKey(const TKeyEvent& key) {
  switch (key.key) {
    case vk::home: moveTo(0, 0); break;
    case vk::end: moveTo(std::max(program_.count() - 1, 0), 0); break;
    case 'C': copyLines(); break;
    case 'X': cutLines(); break;
    case 'V': paste(); break;
    case 'Y': deleteLine(); break;
    case 'Z': undo(); break;
    case 'F': openPrompt(TPrompt::find); break;
    case 'G': openPrompt(TPrompt::line); break;
    default: break;
  }
}

// ---------------------------------------------------------------- editing

void TFullScreenEditor::typeCharacter(char16_t c) {
  TText changed = text(line_);
  const auto at = static_cast<size_t>(column_);
  if (overwrite_ && at < changed.size()) {
    changed[at] = c;
  } else {
    changed.insert(at, 1, c);
  }
  const int32_t line = line_;
  replaceLine(std::move(changed));
  typingGroup_ = true;
  moveTo(line, column_ + 1);
}

void TFullScreenEditor::splitLine() {
  const TText& whole = text(line_);
  const auto at = static_cast<size_t>(column_);
  const bool onLastPosition = line_ >= program_.count();
  std::vector<TText> parts{whole.substr(0, at)};
  if (!onLastPosition) parts.push_back(whole.substr(at));
  if (replace(line_, onLastPosition ? 0 : 1, std::move(parts))) moveTo(line_ + 1, 0);
}

void TFullScreenEditor::backspace() {
  if (column_ > 0) {
    TText changed = text(line_);
    changed.erase(static_cast<size_t>(column_) - 1, 1);
    const int32_t column = column_ - 1;
    replaceLine(std::move(changed));
    moveTo(line_, column);
  } else if (line_ > 0 && line_ < program_.count()) {
    const TText& previous = text(line_ - 1);
    // Taken before replace, after which `previous` may no longer be valid. The cursor lands where
    // the two lines meet.
    const auto joint = static_cast<int32_t>(previous.size());
    if (replace(line_ - 1, 2, {previous + text(line_)})) moveTo(line_ - 1, joint);
  } else if (line_ > 0) {
    moveTo(line_ - 1, static_cast<int32_t>(text(line_ - 1).size()));
  }
}

void TFullScreenEditor::deleteForward() {
  if (line_ >= program_.count()) return;
  const TText& current = text(line_);
  if (column_ < static_cast<int32_t>(current.size())) {
    TText changed = current;
    changed.erase(static_cast<size_t>(column_), 1);
    replaceLine(std::move(changed));
  } else if (line_ + 1 < program_.count()) {
    replace(line_, 2, {current + text(line_ + 1)});
  }
  moveTo(line_, column_);
}

void TFullScreenEditor::deleteLine() {
  if (line_ >= program_.count()) return;
  replace(line_, 1, {});
  moveTo(line_, 0);
}

void TFullScreenEditor::mark(int32_t lines) {
  if (program_.empty()) return;
  if (!markAnchor_) markAnchor_ = std::min(line_, program_.count() - 1);
  moveVertically(lines);
}

// The marked lines from top to bottom, whichever way the mark grew, cut to real lines: with 10
// lines, an anchor at 7 and the cursor on the empty row 10 give 7 to 9. Without a mark it is the
// cursor's row, which may be the empty one, so callers compare the first line with the count.
std::pair<int32_t, int32_t> TFullScreenEditor::chosenLines() const {
  if (!markAnchor_ || program_.empty()) return {line_, line_};
  const int32_t last = program_.count() - 1;
  return {std::min({*markAnchor_, line_, last}), std::min(std::max(*markAnchor_, line_), last)};
}

void TFullScreenEditor::copyLines() {
  const auto [first, last] = chosenLines();
  if (first >= program_.count()) return;
  TText copied;
  for (int32_t i = first; i <= last; ++i) copied += text(i) + u"\n";
  platform_.setClipboardText(copied);
}

void TFullScreenEditor::cutLines() {
  const auto [first, last] = chosenLines();
  if (first >= program_.count()) return;
  // copyLines asks chosenLines again, so the mark may be dropped only after it.
  copyLines();
  markAnchor_.reset();
  replace(first, last - first + 1, {});
  moveTo(first, 0);
}

void TFullScreenEditor::paste() {
  TPastedText pasted = splitPastedText(platform_.clipboardText());
  if (pasted.lines.empty()) return;
  if (pasted.foreignLine) {
    message_ = foreignLineMessage(*pasted.foreignLine);
    return;
  }
  if (pasted.singleFragment()) {
    TText changed = text(line_);
    const TText inserted = upperCase(pasted.lines.front());
    changed.insert(static_cast<size_t>(column_), inserted);
    const int32_t line = line_;
    const int32_t column = column_ + static_cast<int32_t>(inserted.size());
    typingGroup_ = false;
    replaceLine(std::move(changed));
    moveTo(line, column);
    return;
  }
  for (TText& line : pasted.lines) line = upperCase(trimSpaces(line));
  const auto count = static_cast<int32_t>(pasted.lines.size());
  if (replace(line_, 0, std::move(pasted.lines))) moveTo(line_ + count, 0);
}

void TFullScreenEditor::undo() {
  if (undo_.empty()) return;
  TUndoStep step = std::move(undo_.back());
  undo_.pop_back();
  // Not recorded, so a further undo goes on to the step before instead of reversing this one.
  replace(step.first, step.afterCount, std::move(step.before), false);
  moveTo(step.line, step.column);
}

// ---------------------------------------------------------------- find and go to

void TFullScreenEditor::openPrompt(TPrompt prompt) {
  prompt_ = prompt;
  promptText_.clear();
}

void TFullScreenEditor::promptKey(const TKeyEvent& key) {
  if (key.control) return;
  const size_t longest = prompt_ == TPrompt::find ? longestFind : longestLineNumber;
  switch (key.key) {
    case vk::escape: prompt_ = TPrompt::none; return;
    case vk::backspace:
      if (!promptText_.empty()) promptText_.pop_back();
      return;
    case vk::enter: {
      const TPrompt answered = std::exchange(prompt_, TPrompt::none);
      if (promptText_.empty()) return;
      if (answered == TPrompt::find) {
        findText_ = promptText_;
        find();
      } else {
        goToLine();
      }
      return;
    }
    default: break;
  }
  const char16_t c = typedCharacter(key);
  const bool accepted = prompt_ == TPrompt::find ? c != 0 : (c >= u'0' && c <= u'9');
  if (accepted && promptText_.size() < longest) promptText_.push_back(c);
}

// From just after the cursor to the end, then from the start round to the
// cursor. From the empty row after the last line, from the start.
void TFullScreenEditor::find() {
  const int32_t lines = program_.count();
  const bool onALine = line_ < lines;
  const int32_t start = onALine ? line_ : 0;
  const int32_t steps = onALine ? lines : lines - 1;  // on a line, it comes round once more
  for (int32_t step = 0; step <= steps; ++step) {
    const int32_t line = (start + step) % lines;
    const size_t from = step == 0 && onALine ? static_cast<size_t>(column_) + 1 : 0;
    const size_t found = from > text(line).size() ? TText::npos : text(line).find(findText_, from);
    if (found == TText::npos) continue;
    moveTo(line, static_cast<int32_t>(found));
    return;
  }
  message_ = u"NOT FOUND: " + findText_;
}

void TFullScreenEditor::goToLine() {
  int32_t line = 0;
  for (const char16_t digit : promptText_) line = line * 10 + (digit - u'0');
  moveTo(line, 0);
}

// ---------------------------------------------------------------- drawing

// A message, or else the cursor's line's finding, takes the place of the
// name and the cursor's place.
TText TFullScreenEditor::title() {
  if (prompt_ == TPrompt::find) return u"FIND: " + promptText_;
  if (prompt_ == TPrompt::line) return u"GO TO LINE: " + promptText_;
  const TText notice = message_.empty() ? findingsOf(line_) : message_;
  if (!notice.empty()) return pieceOf(notice);
  // Forgetting the last notice makes the same one start again at its first piece when it returns.
  shownNotice_.clear();
  TText where = u"LINE " + decimal(line_) + u"/" + decimal(program_.count()) + u" COL " + decimal(column_ + 1);
  if (overwrite_) where += u" OVR";
  if (changed_) where += u" *";
  const TText name = name_.empty() ? TText(u"NEW PROGRAM") : name_;
  const size_t room = textColumns - where.size() - 1;
  TText bar = name.substr(0, room);
  bar.resize(room + 1, u' ');
  return bar + where;
}

void TFullScreenEditor::draw() {
  recheckWhenQuiet();
  const TText bar = title();
  drawBar(fs_, titleRow, bar);
  drawContent();
  drawBar(fs_, keyBarRow, keyBar);
  if (prompt_ != TPrompt::none) reverseCell(fs_, static_cast<int32_t>(bar.size()), titleRow);
}

void TFullScreenEditor::drawContent() {
  const int32_t width = numberWidth();
  const int32_t left = textLeft();
  const auto [markFirst, markLast] = chosenLines();
  for (int32_t row = 0; row < contentRows; ++row) {
    const int32_t line = top_ + row;
    const int32_t y = row + 1;
    if (line >= program_.count()) {
      drawRow(fs_, y, u"");
      continue;
    }
    const TText& whole = text(line);
    const TTextView shown = static_cast<size_t>(left_) < whole.size() ? TTextView(whole).substr(static_cast<size_t>(left_)) : TTextView();
    const bool found = hasFinding(line);
    drawRow(fs_, y, zeroPadded(line, static_cast<size_t>(width)) + (found ? markGlyph : u' ') +
                        TText(shown.substr(0, static_cast<size_t>(textColumns - left))));
    if (found) reverseCell(fs_, width, y);
    // chosenLines gives the cursor's line when nothing is marked, so the anchor has to be tested
    // as well.
    if (markAnchor_ && line >= markFirst && line <= markLast) {
      reverseRow(fs_, y);
    }
  }
  if (prompt_ == TPrompt::none) reverseCell(fs_, left + column_ - left_, line_ - top_ + 1);
}

}  // namespace tundrix
