#pragma once
// The built-in help pages and the news page, printed on the console.

#include "screen/Fullscreen320.h"
#include "values/Text.h"

namespace tundrix {

class THelpSystem {
 public:
  explicit THelpSystem(TFullscreen& fullscreen) : fs(&fullscreen) {}

  TFullscreen* fs;

  // `topic` is the whole command line; its first four characters (the word
  // HELP) are dropped and the rest, trimmed, names the topic.
  void help(TTextView topic);
  void news();
};

}  // namespace tundrix
