#pragma once
// The built-in help pages and the news page, printed on the console.

#include <vector>

#include "screen/Fullscreen320.h"
#include "values/Text.h"

namespace tundrix {

// One step of a page: a plain line (txprintln, cut at the right edge, so at
// most 40 characters), a word-wrapped paragraph (txprintlnwrap) or an empty
// line (txprintnext).
struct THelpStep {
  enum Kind { line, paragraph, empty } kind;
  TText text;
};
using THelpPage = std::vector<THelpStep>;

// The page HELP prints for a topic word: the index for the empty word, the
// topic's page for a word that equals a topic exactly (case and all), and the
// not-found page for any other word.
const THelpPage& helpPage(TTextView word);

// Every topic word that has a page, in the order they are compared.
std::vector<TText> helpTopics();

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
