#pragma once
// Text from the clipboard, cut into the lines that the command line and the
// full-screen editor take in.

#include <cstddef>
#include <optional>
#include <vector>

#include "values/Text.h"

namespace tundrix {

struct TPastedText {
  // No line ends; a tab is a space, and a word processor's quotes, dashes,
  // ellipses and spaces are their plain characters.
  std::vector<TText> lines;
  bool endsWithLineEnd = false;
  // The first line (from 0) with a character outside Latin-1, which the font
  // and the program files cannot hold.
  std::optional<size_t> foreignLine;

  bool singleFragment() const { return lines.size() == 1 && !endsWithLineEnd; }
};

// `text` has LF line ends (as the platform's clipboard gives it).
TPastedText splitPastedText(TTextView text);

// "PASTED LINE n IS NOT LATIN-1.", n counted from 1.
TText foreignLineMessage(size_t line);

}  // namespace tundrix
