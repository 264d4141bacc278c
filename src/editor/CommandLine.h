#pragma once
// The command line's editing beyond typing at its end: a cursor inside the
// line, the last 50 lines entered (Up and Down), and text pasted from the
// clipboard, whose lines are entered one after another as if typed.

#include <cstddef>
#include <deque>
#include <optional>

#include "screen/EditKeys.h"
#include "screen/Fullscreen320.h"
#include "values/Text.h"

namespace tundrix {

class TCommandLine {
 public:
  static constexpr size_t historySize = 50;
  static constexpr size_t longestLine = 39;

  // Left, Right, Home, End, Delete, Up and Down on the line being typed `s`.
  void editKey(const TKeyEvent& key, TFullscreen& fs, TText& s);
  // Takes the typed characters into `s` at the cursor, and draws the line
  // and the cursor; true when Enter was taken. With the cursor at the end
  // this is the screen's own line editor, unchanged.
  bool input(TFullscreen& fs, TText& s);
  // A line was entered by typing.
  void remember(const TText& line);

  // Text from the clipboard. A piece without a line end that fits joins `s`
  // at the cursor; anything else is entered line by line, the first line
  // joined with `s`.
  void paste(TTextView text, TFullscreen& fs, TText& s);
  bool pasting() const { return !pasted_.empty() || refusedLine_.has_value(); }
  std::optional<TText> nextPastedLine();
  // The rest of a paste is dropped.
  void dropPaste() {
    pasted_.clear();
    refusedLine_.reset();
  }
  // The pasted line that was refused, once its turn has come (counted from 0).
  std::optional<size_t> takeRefusal();

  size_t cursor() const { return at_; }
  const std::deque<TText>& history() const { return history_; }

 private:
  bool inputInside(TFullscreen& fs, TText& s);
  void replaceLine(TFullscreen& fs, TText& s, TText line);

  size_t at_ = 0;  // the cursor's place in the line
  std::deque<TText> history_;
  size_t browsing_ = 0;  // the history line shown; history_.size() is the line being typed
  TText draft_;          // the line being typed, kept while browsing
  std::deque<TText> pasted_;
  std::optional<size_t> refusedLine_;
};

}  // namespace tundrix
