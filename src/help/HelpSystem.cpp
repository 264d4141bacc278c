/*
 * Turns help text into pages and prints them. parseHelpFile splits a text into pages and problems
 * without touching the book; THelpBook::read then files each page under its words or in its
 * special slot, adding clashes to the problems. Lookups walk topics_ in the order the words were
 * added. The built-in book is made on first use, and HELP and the news page both print from it.
 */
#include "help/HelpSystem.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "resources/Embedded.h"

namespace tundrix {

namespace {

// Indexed by TSpecial, so the names must stay in the order of that enum, one for each value before
// specialPages.
constexpr const char* specialNames[THelpBook::specialPages] = {"INDEX", "NOTFOUND", "NEWS"};

// A page as a file gives it: the words that lead to it, or which of the
// pages without a word it is.
struct TPageText {
  size_t line;  // of its heading
  std::optional<THelpBook::TSpecial> special;
  std::vector<TText> words;
  THelpPage page;
};

struct TFileText {
  std::vector<TPageText> pages;
  std::vector<std::pair<size_t, std::string>> problems;  // line, what is wrong
};

// A line's spaces at its end are not part of it.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines = embeddedLines(text);
  // A line of spaces alone becomes empty here, so it counts as an empty row and not as a line with
  // a wrong indent.
  for (std::string_view& line : lines) {
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  }
  return lines;
}

std::vector<TText> wordsOf(std::string_view text) {
  std::vector<TText> words;
  while (!text.empty()) {
    // Without a further space, find gives npos and min turns that into the rest of the text. Two
    // spaces in a row give an end of 0, which adds no word: " IF  ENDIF" yields IF and ENDIF.
    const size_t end = std::min(text.find(' '), text.size());
    if (end > 0) words.push_back(widen(text.substr(0, end)));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return words;
}

// The page a heading line begins, or nothing for any other line.
std::optional<TPageText> headingOf(std::string_view line, size_t number) {
  // The space in the test keeps a line such as "TOPICS" from being a heading. A bare TOPIC still
  // begins a page, with no words, and parseHelpFile reports it.
  if (line == "TOPIC" || line.starts_with("TOPIC ")) return TPageText{number, {}, wordsOf(line.substr(5)), {}};
  for (int special = 0; special < THelpBook::specialPages; ++special) {
    if (line == specialNames[special]) return TPageText{number, THelpBook::TSpecial(special), {}, {}};
  }
  return std::nullopt;
}

THelpStep stepOf(std::string_view line) {
  if (line.empty()) return {THelpStep::empty, {}};
  // Just two spaces are taken off; deeper indents keep the rest, so four spaces print as two.
  if (line.starts_with("  ")) return {THelpStep::line, widen(line.substr(2))};
  return {THelpStep::paragraph, widen(line)};
}

void trimEmptySteps(THelpPage& page) {
  const auto isEmpty = [](const THelpStep& step) { return step.kind == THelpStep::empty; };
  while (!page.empty() && isEmpty(page.back())) page.pop_back();
  page.erase(page.begin(), std::find_if_not(page.begin(), page.end(), isEmpty));
}

TFileText parseHelpFile(std::string_view text) {
  TFileText file;
  // A page is complete only when the next heading or the end of the text is reached, so this runs
  // at both. Before the first page it does nothing.
  const auto endPage = [&] {
    if (file.pages.empty()) return;
    TPageText& last = file.pages.back();
    trimEmptySteps(last.page);
    if (last.page.empty()) file.problems.emplace_back(last.line, "the page has no rows");
  };
  const std::vector<std::string_view> lines = splitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (std::optional<TPageText> heading = headingOf(line, i + 1)) {
      endPage();
      // Checked before the move below, which empties the heading's words.
      if (!heading->special && heading->words.empty()) file.problems.emplace_back(i + 1, "TOPIC names no word");
      file.pages.push_back(std::move(*heading));
    } else if (line.starts_with(' ') && !line.starts_with("  ")) {
      // Such a line is reported and left out of the page.
      file.problems.emplace_back(i + 1, "one space begins the line: two begin a row, none a paragraph");
    } else if (!file.pages.empty()) {
      file.pages.back().page.push_back(stepOf(line));
    } else if (!line.empty()) {
      file.problems.emplace_back(i + 1, "text before the first page");
    }
  }
  endPage();
  return file;
}

void printPage(TFullscreen& fs, const THelpPage& page) {
  for (const THelpStep& step : page) {
    switch (step.kind) {
      case THelpStep::line: fs.txprintln(step.text); break;
      case THelpStep::paragraph: fs.txprintlnwrap(step.text); break;
      case THelpStep::empty: fs.txprintnext(); break;
    }
  }
}

}  // namespace

void THelpBook::read(std::string_view fileName, std::string_view text) {
  const auto at = [&](size_t line) { return std::string(fileName) + " line " + std::to_string(line) + ": "; };
  TFileText file = parseHelpFile(text);
  // A file's parse problems come before its clashes with pages already given. Pages with problems
  // are still added.
  for (const auto& [line, problem] : file.problems) problems.push_back(at(line) + problem);
  for (TPageText& page : file.pages) {
    if (page.special) {
      addSpecial(*page.special, std::move(page.page), at(page.line));
    } else {
      addTopic(page.words, std::move(page.page), at(page.line));
    }
  }
}

void THelpBook::addTopic(const std::vector<TText>& words, THelpPage page, const std::string& at) {
  // Stored before its words, so that all of them share the index pages_.size() - 1: the words of
  // the third page get 2. An index stays valid when pages_ grows, where a pointer might not.
  pages_.push_back(std::move(page));
  for (const TText& word : words) {
    // Also catches a word repeated within one heading, as earlier words of the same page are
    // already in topics_.
    if (std::any_of(topics_.begin(), topics_.end(), [&](const TTopic& t) { return t.word == word; })) {
      problems.push_back(at + narrow(word) + " has a page already");
    } else {
      topics_.push_back({word, pages_.size() - 1});
    }
  }
}

void THelpBook::addSpecial(TSpecial special, THelpPage page, const std::string& at) {
  // A flag of its own is needed because a page that was given may still be empty. The first one
  // given stays.
  if (given_[special]) {
    problems.push_back(at + specialNames[special] + " is given twice");
    return;
  }
  given_[special] = true;
  special_[special] = std::move(page);
}

// The reference points into the book; a later read may move the pages and leave it dangling.
const THelpPage& THelpBook::page(TTextView word) const {
  if (word.empty()) return special_[indexPage];
  for (const TTopic& t : topics_) {
    if (word == t.word) return pages_[t.page];
  }
  return special_[notFoundPage];
}

std::vector<TText> THelpBook::topics() const {
  std::vector<TText> words;
  for (const TTopic& t : topics_) words.push_back(t.word);
  return words;
}

std::vector<std::string> THelpBook::missingPages() const {
  std::vector<std::string> missing;
  for (int special = 0; special < specialPages; ++special) {
    if (!given_[special]) missing.push_back(specialNames[special]);
  }
  return missing;
}

const THelpBook& builtinHelp() {
  // A function's static is initialised once, on the first call, and the lambda lets the finished
  // book be const. Problems found on the way stay in its problems list.
  static const THelpBook book = [] {
    THelpBook read;
    for (const TEmbeddedFile& file : helpFiles()) read.read(file.name, file.bytes);
    return read;
  }();
  return book;
}

const THelpPage& helpPage(TTextView word) { return builtinHelp().page(word); }

std::vector<TText> helpTopics() { return builtinHelp().topics(); }

void THelpSystem::help(TTextView topic) {
  // substr throws when its start lies past the end, so min covers a topic shorter than four
  // characters; the word is then empty and the index is printed.
  const TText word = trimSpaces(topic.substr(std::min<size_t>(4, topic.size())));
  fs->txprintnext();
  printPage(*fs, helpPage(word));
  fs->txprintnext();
}

void THelpSystem::news() {
  fs->txprintnext();
  printPage(*fs, builtinHelp().news());
  fs->txprintnext();
}

}  // namespace tundrix
