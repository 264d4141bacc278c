#pragma once
// The lessons of the course, read from the text files built into the
// program. A lesson file:
//
//   TITLE Your first program
//   PAGE
//   Words of a paragraph, on as many lines as you like; an empty line
//   ends the paragraph. Paragraphs are wrapped at 40 columns.
//     A line that begins with two spaces is shown as it stands (a program).
//   PAGE
//   ...
//   EXAMPLE
//   0 PRINTLINE "HELLO"
//   KEYS
//   key A                (optional: what the course's test presses after RUN)
//   OUTPUT
//   HELLO                (what the example prints below "RUNNING...")
//
// The example's lines are typed lines: numbered from 0, at most 39
// characters. A page holds at most 20 rows once wrapped.

#include <string>
#include <string_view>
#include <vector>

#include "values/Text.h"

namespace tundrix {

struct TLesson {
  TText title;
  std::vector<std::vector<TText>> pages;  // rows of at most 40 characters
  std::vector<TText> example;
  std::vector<std::string> keys;
  std::vector<TText> output;
  std::string problem;  // empty, or what is wrong with the lesson's file
};

constexpr size_t lessonPageRows = 20;

TLesson parseLesson(std::string_view text);
// The lessons built into the program, in the order of their file names.
const std::vector<TLesson>& builtinLessons();
// A paragraph's words in rows of at most `width` characters; a word longer
// than a row is cut.
std::vector<TText> wrapWords(TTextView paragraph, size_t width);

}  // namespace tundrix
