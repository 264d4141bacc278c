#include "Typist.h"

#include <X11/keysym.h>

#include <algorithm>

#include "Waiting.h"

namespace tundrix::driver {

namespace {

// Letters of either case show the same glyph; both are typed without Shift.
unsigned long keysymOf(char character) {
  const auto code = static_cast<unsigned char>(character);
  return code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code;
}

}  // namespace

std::string TTypist::unfit(const std::string& text) {
  for (const char character : text) {
    if (character < ' ' || character > '~') return "TEXT may hold printable ASCII characters only";
    if (character != ' ' && !x_.typing(keysymOf(character))) return std::string("no key types '") + character + "'";
  }
  if (text.empty() || text.front() == ' ' || text.back() == ' ' || text.find("  ") != std::string::npos) {
    return "TEXT may not be empty, start or end with a space or hold two spaces in a row";
  }
  return {};
}

std::string TTypist::waited() const { return std::to_string(patience_.count()) + " s"; }

bool TTypist::fail(const std::string& message) {
  failure_ = message;
  return false;
}

bool TTypist::type(const std::string& text, const TPicture& reference, const std::optional<TArea>& rows) {
  if (!findStart(text, reference, rows)) return false;
  lastChord_.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ' && !typeCharacter(text, i, reference)) return false;
  }
  return true;
}

// Waits until the display differs from the picture after typing only in one
// row, from the first differing cell (where TEXT starts) to the cell after TEXT.
bool TTypist::findStart(const std::string& text, const TPicture& reference, const std::optional<TArea>& rows) {
  std::vector<TCell> cells;
  const bool ready = waitFor(deadline(), calmPoll, [&] {
    cells = differingCells(x_.grab(fullScreen), reference);
    if (rows) std::erase_if(cells, [&](const TCell& cell) { return cell == outsideText || !rows->contains(cellArea(cell)); });
    if (cells.empty() || cells.front() == outsideText) return false;
    const TCell first = cells.front();
    const int cursorColumn = first.column + static_cast<int>(text.size());
    if (cursorColumn >= textColumns) return false;
    return std::all_of(cells.begin(), cells.end(),
                       [&](const TCell& cell) { return cell.row == first.row && cell.column <= cursorColumn; });
  });
  if (!ready && cells.empty()) return fail("the display already shows what typing \"" + text + "\" should show");
  if (!ready) {
    return fail("after " + waited() + " the display is not ready for typing \"" + text +
                "\": the cells where it differs from the picture after typing are not " +
                std::to_string(text.size() + 1) + " cells of one row: " + describe(cells));
  }
  start_ = cells.front();
  cursor_ = start_;
  return true;
}

// The keys for the character at `index`: a space is typed together with the
// character after it (a space changes only the blinking cursor, so it is held
// until that character shows); Shift and AltGr where the layout needs them.
// A dead key the character needs is in `deadKeys`, tapped before.
TTypist::TKeys TTypist::chordFor(const std::string& text, size_t index, TKeys& deadKeys) {
  TKeys keys;
  if (index > 0 && text[index - 1] == ' ') keys.push_back(XK_space);
  const std::optional<TXSession::TTyping> typing = x_.typing(keysymOf(text[index]));
  if (!typing) return keys;
  deadKeys = typing->deadKeys;
  keys.insert(keys.end(), typing->keys.begin(), typing->keys.end());
  return keys;
}

// Whether the keys of the last character must be seen up before `keys` go
// down: a key pressed again (by any of its characters: ':' after ';') would
// not count as a new press. Shift and AltGr may change between characters:
// what a key typed at its press (the text of the layout) is what it types.
bool TTypist::mustSeeRelease(const TKeys& keys, const TKeys& deadKeys) const {
  const auto again = [&](unsigned long key) {
    if (key == XK_Shift_L || key == XK_ISO_Level3_Shift) return false;
    const unsigned int keycode = x_.keycodeOf(key);
    return std::any_of(lastChord_.begin(), lastChord_.end(),
                       [&](unsigned long last) { return x_.keycodeOf(last) == keycode; });
  };
  return std::any_of(keys.begin(), keys.end(), again) || std::any_of(deadKeys.begin(), deadKeys.end(), again);
}

// The cursor blinks after the last typed character: its second change after
// the keys went up comes from a tick whose poll came after they went up (the
// first may come from a tick that polled before).
bool TTypist::releaseSeen(const TCell& cursor) {
  const TArea area = cellArea(cursor);
  TPicture last = x_.grab(area);
  for (int change = 1; change <= 2; ++change) {
    const bool changed = waitFor(deadline(), calmPoll, [&] {
      TPicture now = x_.grab(area);
      if (differingPixels(now, last) == 0) return false;
      last = std::move(now);
      return true;
    });
    if (!changed) {
      return fail("a key typed again must first be seen up, which shows when the cursor at " + describe(cursor) +
                  " blinks twice; it did not blink within " + waited());
    }
  }
  return true;
}

// Holds `keys` until `area` of the display shows what `reference` shows
// there; the number of pixels that still differ.
int64_t TTypist::holdUntilShown(const TKeys& keys, const TArea& area, const TPicture& reference) {
  int64_t differing = -1;
  const TKeysHeld held(x_, keys);
  waitFor(deadline(), keyDownPoll, [&] {
    differing = differingPixels(x_.grab(area), reference, area);
    return differing == 0;
  });
  return differing;
}

bool TTypist::typeCharacter(const std::string& text, size_t index, const TPicture& reference) {
  TKeys deadKeys;
  const TKeys keys = chordFor(text, index, deadKeys);
  const bool afterSpace = keys.front() == XK_space;
  const TCell cell{start_.row, start_.column + static_cast<int>(index)};
  if (mustSeeRelease(keys, deadKeys) && !releaseSeen(cursor_)) return false;
  // The input method composes the dead key with the next: the program sees
  // the character only with that key.
  if (!deadKeys.empty()) {
    const TKeysHeld tapped(x_, deadKeys);
  }

  const int64_t differing = holdUntilShown(keys, cellsArea(cursor_, cell), reference);
  lastChord_ = keys;
  lastChord_.insert(lastChord_.end(), deadKeys.begin(), deadKeys.end());
  if (differing != 0) {
    const std::string typed = afterSpace ? text.substr(index - 1, 2) : text.substr(index, 1);
    const std::string cells =
        afterSpace ? "the cells " + describe(cursor_) + " and " + describe(cell) : "the cell " + describe(cell);
    return fail("the keys of \"" + typed + "\" were held for " + waited() + " and " + cells +
                " still differ from the picture after typing in " + std::to_string(differing) + " pixels");
  }
  cursor_ = TCell{cell.row, cell.column + 1};
  return true;
}

// The editor's cursor blinks (shown for 24 ticks, dark for 48). Enter is
// pressed while it shows and held until the display changes anywhere else:
// output, a scroll, the cursor on the next row, the window gone. When the
// cursor goes dark first, Enter may or may not have been seen (the tick that
// took it may have drawn the next row's cursor dark): it is let go, and what
// shows next tells: the cursor where it was (not seen: again) or a change
// anywhere else. A program's cursor that stands still serves as well.
bool TTypist::enter() {
  const TClock::time_point end = TClock::now() + patience_;
  for (bool seen = false; !seen;) {
    if (!enterOnce(end, seen)) return false;
  }
  return true;
}

bool TTypist::enterOnce(TClock::time_point end, bool& seen) {
  TPicture before;
  const auto cursorShows = [&] {
    if (!showsCursor(x_.grab(cellArea(cursor_)), cursor_)) return false;
    before = x_.grab(fullScreen);
    return showsCursor(before, cursor_);
  };
  if (!waitFor(end, calmPoll, cursorShows)) {
    return fail("no cursor showed at " + describe(cursor_) + " after the typed text within " + waited());
  }
  const auto changedElsewhere = [&](const TPicture& now) {
    return differingPixels(now, before) > differingPixels(now, before, cellArea(cursor_));
  };
  const auto seenOrDark = [&] {
    const TPicture now = x_.grab(fullScreen);
    seen = changedElsewhere(now);
    return seen || !showsCursor(now, cursor_);
  };
  const auto seenOrBack = [&] {
    const TPicture now = x_.grab(fullScreen);
    seen = changedElsewhere(now);
    return seen || showsCursor(now, cursor_);
  };
  bool held = false;
  {
    const TKeysHeld enterHeld(x_, {XK_Return});
    held = waitFor(end, keyDownPoll, seenOrDark);
  }
  if (!held) return fail("Enter was held until the deadline and the display changed nowhere but the cursor");
  if (seen) return true;
  if (!waitFor(end, calmPoll, seenOrBack)) {
    return fail("after Enter, neither did the cursor show again at " + describe(cursor_) +
                " nor did the display change anywhere else within " + waited());
  }
  return true;
}

}  // namespace tundrix::driver
