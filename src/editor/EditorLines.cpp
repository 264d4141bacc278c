// The program line store: numbered lines, DELETE, INSERT and the listing.

#include <string>

#include "editor/Editor.h"

namespace tundrix {

namespace {

bool allDigits(TTextView text) {
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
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
  int64_t n = TVariable::unStringInt(number);
  if (n < 0) {
    invalidLineNumber();
    return;
  }
  if (n >= data->lines) {
    if (data->lines >= TProgramData::maxLines) {
      printBetweenBlankRows(u"Maximum lines reached.");
      return;
    }
    n = data->lines;
    ++data->lines;
  }
  data->source[static_cast<size_t>(n)] = text;
}

void TEditorSystem::commandDelete(const TText& line) {
  blankRow();
  const TText e = trimSpaces(skip(7, line));
  if (allDigits(e)) {
    const int64_t n = TVariable::unStringInt(e);
    if (n >= data->lines || n < 0) {
      print(u"Line number out of range.");
    } else {
      auto& source = data->source;
      for (auto i = static_cast<size_t>(n); i + 1 < static_cast<size_t>(data->lines); ++i) source[i] = std::move(source[i + 1]);
      --data->lines;
      print(u"Line " + e + u" deleted.");
    }
  } else {
    print(u"Requires a valid line number.");
  }
  blankRow();
}

void TEditorSystem::commandInsert(const TText& line) {
  blankRow();
  const TText e = trimSpaces(skip(6, line));
  if (allDigits(e)) {
    const int64_t n = TVariable::unStringInt(e);
    if (data->lines >= longestLoad) {
      print(u"Maximum lines reached.");
    } else if (n >= data->lines || n < 0) {
      print(u"Line number out of range.");
    } else {
      auto& source = data->source;
      for (auto i = static_cast<size_t>(data->lines); i > static_cast<size_t>(n); --i) source[i] = std::move(source[i - 1]);
      source[static_cast<size_t>(n)].clear();
      ++data->lines;
      print(u"Line " + e + u" inserted.");
    }
  } else {
    print(u"Requires a valid line number.");
  }
  blankRow();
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
      if (n < data->lines) {
        listnow = static_cast<int32_t>(n);
      } else {
        print(u"Line number out of range.");
      }
    } else {
      print(u"Requires a valid line number.");
    }
  }
  if (listnow > 0) blankRow();
  if (data->lines < 1 || listnow == -1) {
    print(u"No Program to List.");
    blankRow();
    return;
  }
  prgListing = true;
  spaceReleasePending_ = false;
}

void TEditorSystem::printListedLine() {
  const size_t width = decimal(data->lines - 1).size();
  print(zeroPadded(listnow, width) + u" " + data->source[static_cast<size_t>(listnow)]);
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
