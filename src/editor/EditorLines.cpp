// The program's lines at the command line: numbered lines, DELETE, INSERT
// and the listing.

#include <optional>
#include <string>

#include "editor/Editor.h"

namespace tundrix {

namespace {

const char16_t* const requiresNumber = u"Requires a valid line number.";
const char16_t* const outOfRange = u"Line number out of range.";
const char16_t* const maximumLines = u"Maximum lines reached.";

bool allDigits(TTextView text) {
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// The number after DELETE or INSERT (`skipped` characters: the word and the
// one after it), when it has digits only. No digits at all name no line.
std::optional<TText> digitsAfter(size_t skipped, const TText& line) {
  TText digits = trimSpaces(TEditorSystem::skip(skipped, line));
  if (!allDigits(digits)) return std::nullopt;
  return digits;
}

}  // namespace

TText TEditorSystem::lineNumber(TTextView line) {
  if (line.empty()) return TText();
  return trimSpaces(line.substr(0, line.find(u' ')));
}

void TEditorSystem::invalidLineNumber() { printBetweenBlankRows(u"Invalid line number."); }

void TEditorSystem::addLine(TTextView line) {
  const TText number = lineNumber(line);
  const size_t space = line.find(u' ');
  const TText text = space == TTextView::npos ? TText() : trimSpaces(line.substr(space + 1));
  if (TVariable::getType(number) != 1) {
    invalidLineNumber();
    return;
  }
  const int64_t n = TVariable::unStringInt(number);
  if (n < 0) {
    invalidLineNumber();
    return;
  }
  if (!store.put(n, text)) printBetweenBlankRows(maximumLines);
}

void TEditorSystem::commandDelete(const TText& line) {
  const std::optional<TText> e = digitsAfter(7, line);
  if (!e) {
    printBetweenBlankRows(requiresNumber);
  } else if (!store.remove(TVariable::unStringInt(*e))) {
    printBetweenBlankRows(outOfRange);
  } else {
    printBetweenBlankRows(u"Line " + *e + u" deleted.");
  }
}

void TEditorSystem::commandInsert(const TText& line) {
  const std::optional<TText> e = digitsAfter(6, line);
  if (!e) {
    printBetweenBlankRows(requiresNumber);
    return;
  }
  switch (store.insertEmpty(TVariable::unStringInt(*e))) {
    case TProgramStore::TInsert::full: printBetweenBlankRows(maximumLines); break;
    case TProgramStore::TInsert::outOfRange: printBetweenBlankRows(outOfRange); break;
    case TProgramStore::TInsert::inserted: printBetweenBlankRows(u"Line " + *e + u" inserted."); break;
  }
}

void TEditorSystem::commandList(const TText& line) {
  blankRow();
  listnow = -1;
  if (line.size() < 5) {
    listnow = 0;
  } else {
    const TText e = trimSpaces(skip(5, line));
    if (TVariable::getType(e) == 1) {
      int64_t n = TVariable::unStringInt(e);
      if (n < 0) n = 0;
      if (n < store.count()) {
        listnow = static_cast<int32_t>(n);
      } else {
        print(outOfRange);
      }
    } else {
      print(requiresNumber);
    }
  }
  if (listnow > 0) blankRow();
  if (store.empty() || listnow == -1) {
    print(u"No Program to List.");
    if (store.empty() && autosaveExists()) fs->txprintlnwrap(u"LOAD AUTOSAVE BRINGS BACK YOUR LAST PROGRAM.");
    blankRow();
    return;
  }
  prgListing = true;
  spaceReleasePending_ = false;
}

void TEditorSystem::printListedLine() {
  const auto width = static_cast<size_t>(decimalWidth(store.count() - 1));
  print(zeroPadded(listnow, width) + u" " + store.line(listnow));
}

// Ticks that arrive while waiting do nothing: the editor is busy. Where the
// platform does not wait inside a tick, the ticks until Space is let go do
// nothing instead.
bool TEditorSystem::spaceLetGo() {
  if (platform_.waitsInsideTick()) {
    while (platform_.keyHeld(vk::space) && !platform_.closeRequested()) platform_.processMessages();
    return true;
  }
  spaceReleasePending_ = platform_.keyHeld(vk::space) && !platform_.closeRequested();
  return !spaceReleasePending_;
}

}  // namespace tundrix
