#pragma once
// The built-in help pages and the news page, printed on the console. The
// pages are the text files of help/, built into the program; a file holds
// any number of pages:
//
//   TOPIC IF ENDIF       begins a page and names the words that lead to it,
//                        HELP IF and HELP ENDIF; a word has one page
//     IF VALUE           two spaces begin a row, printed as it stands
//     ...                without them (at most 40 characters)
//                        an empty line is an empty row
//   RUNS THE LINES ...   any other line is a paragraph, word-wrapped at 40
//                        columns when printed: one line, however long
//   INDEX                begins the page of HELP alone
//   NOTFOUND             begins the page of a word that has none
//   NEWS                 begins the page BETA prints
//
// Empty lines before a page's first row and after its last only space out
// the file; spaces at the end of a line are dropped.

#include <string>
#include <string_view>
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

// The pages of help files. A fault in a file is noted in `problems` and the
// rest is read: a word given twice keeps its first page, and a page no file
// gives is empty.
class THelpBook {
 public:
  enum TSpecial { indexPage, notFoundPage, newsPage, specialPages };

  // Adds the pages of one file; `fileName` names it in the problems.
  void read(std::string_view fileName, std::string_view text);

  const THelpPage& page(TTextView word) const;
  std::vector<TText> topics() const;
  const THelpPage& news() const { return special_[newsPage]; }
  // The index, not-found and news pages that no file has given.
  std::vector<std::string> missingPages() const;

  std::vector<std::string> problems;

 private:
  struct TTopic {
    TText word;
    size_t page;  // in pages_
  };
  void addTopic(const std::vector<TText>& words, THelpPage page, const std::string& at);
  void addSpecial(TSpecial special, THelpPage page, const std::string& at);

  std::vector<THelpPage> pages_;
  std::vector<TTopic> topics_;
  THelpPage special_[specialPages];
  bool given_[specialPages] = {};
};

// The help files built into the program, read once.
const THelpBook& builtinHelp();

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
