/*
 * Turns the embedded lesson texts into lessons, one line at a time, with the last section heading
 * deciding where a line goes. Page lines pass through a builder that joins and wraps paragraphs
 * but keeps indented lines as they are. Parsing never stops at a mistake: the lesson is returned
 * with its problem text set, and the later checks run only while that text is empty.
 */
#include "editor/Lessons.h"

#include <algorithm>
#include <utility>

#include "resources/Embedded.h"
#include "screen/Fullscreen320.h"

namespace tundrix {

namespace {

constexpr size_t longestTypedLine = 39;

enum class TSection { none, page, example, keys, output };

// A line of nothing but spaces becomes empty here, so it ends a paragraph just as an empty line
// does.
std::string_view withoutEndSpaces(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

// Builds the rows of a page from its paragraphs and its literal lines.
class TPageBuilder {
 public:
  void add(std::string_view line) {
    // The pending paragraph is flushed first, so that it stays above the literal line; only the
    // two marking spaces are dropped and deeper indentation survives.
    if (line.starts_with("  ")) {
      endParagraph();
      rows_.push_back(widen(line.substr(2)));
    } else if (line.empty()) {
      endParagraph();
      // Several empty lines in a row give one blank row, and a page never starts with one.
      if (!rows_.empty() && !rows_.back().empty()) rows_.emplace_back();
    } else {
      if (!paragraph_.empty()) paragraph_ += u' ';
      paragraph_ += widen(line);
    }
  }
  std::vector<TText> finish() {
    endParagraph();
    while (!rows_.empty() && rows_.back().empty()) rows_.pop_back();
    // Moving the rows out leaves the builder empty, so the same one serves the next page.
    return std::move(rows_);
  }

 private:
  void endParagraph() {
    if (paragraph_.empty()) return;
    for (TText& row : wrapWords(paragraph_, textColumns)) rows_.push_back(std::move(row));
    paragraph_.clear();
  }
  std::vector<TText> rows_;
  TText paragraph_;
};

std::string checkExample(const TLesson& lesson) {
  for (size_t i = 0; i < lesson.example.size(); ++i) {
    const TText& line = lesson.example[i];
    const TText number = decimal(static_cast<int64_t>(i));
    if (!beginsWith(line, number + u" ")) return "example line " + narrow(number) + " does not begin with its number";
    if (line.size() > longestTypedLine) return "example line " + narrow(number) + " is longer than 39 characters";
  }
  return "";
}

}  // namespace

std::vector<TText> wrapWords(TTextView paragraph, size_t width) {
  std::vector<TText> rows;
  TText row;
  size_t at = 0;
  while (at < paragraph.size()) {
    // For the last word find gives npos, which min turns into the paragraph's length.
    const size_t wordEnd = std::min(paragraph.find(u' ', at), paragraph.size());
    TTextView word = paragraph.substr(at, wordEnd - at);
    at = wordEnd + 1;
    if (word.empty()) continue;
    // The 1 is the space before the word: at width 10, a row of 5 takes a word of 4 but not one of
    // 5.
    if (!row.empty() && row.size() + 1 + word.size() > width) rows.push_back(std::exchange(row, TText()));
    // The row is already empty when a word is this long. At width 4, "abcdefghij" gives "abcd" and
    // "efgh", and "ij" starts the next row.
    while (word.size() > width) {
      rows.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (!row.empty()) row += u' ';
    row += word;
  }
  if (!row.empty()) rows.push_back(std::move(row));
  return rows;
}

TLesson parseLesson(std::string_view text) {
  TLesson lesson;
  TSection section = TSection::none;
  TPageBuilder page;
  // Has to run before the section changes, and once more after the last line, or the final page of
  // a text that ends in one would be lost.
  const auto endPage = [&] {
    if (section == TSection::page) lesson.pages.push_back(page.finish());
  };
  for (const std::string_view raw : embeddedLines(text)) {
    const std::string_view line = withoutEndSpaces(raw);
    // Only the first title counts; a later TITLE line is treated as text of its section.
    if (line.starts_with("TITLE ") && lesson.title.empty()) {
      lesson.title = upperCase(widen(line.substr(6)));
    } else if (line == "PAGE" || line == "EXAMPLE" || line == "KEYS" || line == "OUTPUT") {
      endPage();
      section = line == "PAGE" ? TSection::page
                : line == "EXAMPLE" ? TSection::example
                : line == "KEYS"    ? TSection::keys
                                    : TSection::output;
    } else if (section == TSection::page) {
      page.add(line);
    } else if (section == TSection::example && !line.empty()) {
      lesson.example.push_back(upperCase(widen(line)));
    } else if (section == TSection::keys && !line.empty()) {
      lesson.keys.emplace_back(line);
    } else if (section == TSection::output) {
      // Empty lines are kept here because they are part of what is printed; those at the end are
      // dropped after the loop.
      lesson.output.push_back(widen(line));
    } else if (!line.empty()) {
      lesson.problem = "text outside a section: " + std::string(line);
    }
  }
  endPage();
  while (!lesson.output.empty() && lesson.output.back().empty()) lesson.output.pop_back();
  if (lesson.problem.empty() && lesson.title.empty()) lesson.problem = "no TITLE";
  if (lesson.problem.empty() && lesson.pages.empty()) lesson.problem = "no PAGE";
  for (size_t i = 0; i < lesson.pages.size() && lesson.problem.empty(); ++i) {
    const std::vector<TText>& rows = lesson.pages[i];
    // Wrapped rows always fit, so only a literal line can be too wide.
    const bool wide = std::any_of(rows.begin(), rows.end(), [](const TText& row) { return row.size() > textColumns; });
    if (rows.size() > lessonPageRows) lesson.problem = "page " + std::to_string(i + 1) + " has more than 20 rows";
    if (wide) lesson.problem = "page " + std::to_string(i + 1) + " has a row wider than 40 characters";
  }
  if (lesson.problem.empty() && lesson.example.empty()) lesson.problem = "no EXAMPLE";
  if (lesson.problem.empty()) lesson.problem = checkExample(lesson);
  return lesson;
}

const std::vector<TLesson>& builtinLessons() {
  // Parsed on the first call and kept, so the returned reference stays valid for later calls.
  static const std::vector<TLesson> lessons = [] {
    std::vector<TLesson> parsed;
    for (const TEmbeddedFile& file : lessonFiles()) parsed.push_back(parseLesson(file.bytes));
    return parsed;
  }();
  return lessons;
}

}  // namespace tundrix
