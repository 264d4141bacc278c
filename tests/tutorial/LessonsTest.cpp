// The course built into the program. Every lesson must be well formed, and
// its example, typed line by line at the command line and run, must print
// exactly the lesson's OUTPUT: a lesson can never teach something the system
// does not do. The steps under KEYS (keys the example reads) are carried out
// after RUN. Each example runs on a fresh machine whose documents folder
// starts empty, as on a first start: the program folder it makes holds the
// example programs and PICTURE.bmp, nothing else.
//
// The parser of the lesson files is tested on small texts below.

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "editor/Lessons.h"

namespace tundrix {
namespace {

// Ties each built-in lesson to what the machine really prints. A parameterized fixture takes a
// lesson's index, checks its form, then turns its example and keys into a script, runs it headless
// and compares the program's screen output with the lesson's own. The parser tests need no
// machine: they hand small texts to parseLesson and compare the problem it reports, where an empty
// string means accepted. Rows are narrowed to plain strings throughout so that failures print
// readably.
constexpr size_t fewestLessons = 14;

std::vector<std::string> narrowed(const std::vector<TText>& rows) {
  std::vector<std::string> out;
  for (const TText& row : rows) out.push_back(narrow(row));
  return out;
}

// Index 0 gives "lesson_01" and index 9 gives "lesson_10". The result serves both as the
// googletest parameter name, which must be unique and hold only letters, digits and underscores,
// and as the name handed to the headless run.
std::string lessonName(size_t index) {
  const std::string number = std::to_string(index + 1);
  return "lesson_" + std::string(number.size() < 2 ? "0" : "") + number;
}

// The screen's font shows printable ASCII; the files must hold nothing else.
std::string unprintableRow(const TLesson& lesson) {
  // Title, pages, example and output go into one list so that a single loop checks them. The keys
  // are left out, since they are script steps and not rows for the screen.
  std::vector<TText> rows = {lesson.title};
  for (const std::vector<TText>& page : lesson.pages) rows.insert(rows.end(), page.begin(), page.end());
  rows.insert(rows.end(), lesson.example.begin(), lesson.example.end());
  rows.insert(rows.end(), lesson.output.begin(), lesson.output.end());
  for (const TText& row : rows) {
    for (const char16_t c : row) {
      // Space (32) and tilde (126) are both allowed. The whole row is returned, not the character,
      // so that the failure message shows where to look in the lesson.
      if (c < 32 || c > 126) return narrow(row);
    }
  }
  return {};
}

// The search is case-sensitive and goes row by row, so a word split over two rows is not found.
bool mentions(const std::vector<TText>& rows, const std::string& word) {
  for (const TText& row : rows) {
    if (narrow(row).find(word) != std::string::npos) return true;
  }
  return false;
}

class BuiltinLesson : public ::testing::TestWithParam<size_t> {
 protected:
  // The parameter is only an index; the lesson is looked up afresh at each call.
  const TLesson& lesson() const { return builtinLessons()[GetParam()]; }
};

TEST_P(BuiltinLesson, IsWellFormed) {
  EXPECT_EQ(lesson().problem, "");
  EXPECT_EQ(unprintableRow(lesson()), "") << "a row with a character the screen cannot show";
  // This has to be an ASSERT: the next line calls back(), which is undefined on an empty vector.
  ASSERT_FALSE(lesson().pages.empty());
  EXPECT_TRUE(mentions(lesson().pages.back(), "F5")) << "the last page invites the reader to run the example";
}

TEST_P(BuiltinLesson, ExampleShowsTheLessonsOutput) {
  // A lesson with a problem may lack its example or output, so the test stops here before it
  // builds a script from them.
  ASSERT_EQ(lesson().problem, "");
  const std::string script = headlessrun::programScript(narrowed(lesson().example), lesson().keys);
  const headlessrun::TRunResult result = headlessrun::runScript(script, lessonName(GetParam()));
  // A run that failed is reported by its own problem, before its partial output could show up as a
  // misleading mismatch.
  ASSERT_EQ(result.problem, "");
  const std::string actual = headlessrun::joined(headlessrun::programOutput(result.screen));
  const std::string expected = headlessrun::joined(narrowed(lesson().output));
  EXPECT_EQ(actual, expected) << "the example of \"" << narrow(lesson().title) << "\" prints\n"
                              << actual << "where the lesson says\n"
                              << expected;
}

// The range runs from 0 up to but not including the number of lessons, so a lesson added to the
// course gets both tests without a change here.
INSTANTIATE_TEST_SUITE_P(Course, BuiltinLesson, ::testing::Range<size_t>(0, builtinLessons().size()),
                         [](const ::testing::TestParamInfo<size_t>& index) { return lessonName(index.param); });

TEST(BuiltinLessons, MakeACourseOfDistinctLessons) {
  const std::vector<TLesson>& lessons = builtinLessons();
  // This is a lower bound: adding lessons passes, while losing some, which would also silently
  // shrink the parameterized suite, fails.
  EXPECT_GE(lessons.size(), fewestLessons);
  std::set<TText> titles;
  for (const TLesson& lesson : lessons) {
    // insert() reports false in second when the title is already in the set. EXPECT lets the loop
    // go on, so each repeated title is named.
    EXPECT_TRUE(titles.insert(lesson.title).second) << "two lessons called " << narrow(lesson.title);
  }
}

// ------------------------------------------------------------ the parser

std::string repeated(const std::string& row, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += row;
  return text;
}

// A lesson whose pages and example are given; the rest is well formed.
std::string lessonWith(const std::string& pages, const std::string& example = "0 PRINTLINE 1\n") {
  // The pieces are simply joined, so pages must bring its own PAGE line, and both arguments must
  // end with a newline or the next section word would run into their last row. OUTPUT stays "1"
  // whatever the example prints, because parsing does not run it.
  return "TITLE T\n" + pages + "EXAMPLE\n" + example + "OUTPUT\n1\n";
}

struct TParserCase {
  std::string name;
  std::string text;
  std::string problem;  // empty: the lesson is accepted
};

// googletest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const TParserCase& parserCase, std::ostream* out) { *out << parserCase.name; }

// Eight words of four letters and their spaces fill a row: 39 columns.
const std::string paragraphRow = "word word word word word word word word\n";

class LessonParser : public ::testing::TestWithParam<TParserCase> {};

TEST_P(LessonParser, AcceptsOrNamesTheProblem) {
  EXPECT_EQ(parseLesson(GetParam().text).problem, GetParam().problem);
}

// Limits are tested in pairs, the last accepted size and the first refused one. For the example
// line, the number, PRINTLINE, two spaces and the opening quote take 13 columns, so 25 letters and
// the closing quote make 39, and 26 letters make 40. Ten paragraphs with a blank line after each
// and one more paragraph give 10 * 2 + 1 = 21 rows. The two spaces that mark a literal row do not
// count towards its 40.
INSTANTIATE_TEST_SUITE_P(
    Texts, LessonParser,
    ::testing::Values(
        TParserCase{"NoTitle", "PAGE\nWords.\nEXAMPLE\n0 PRINTLINE 1\nOUTPUT\n1\n", "no TITLE"},
        TParserCase{"NoPage", "TITLE T\nEXAMPLE\n0 PRINTLINE 1\nOUTPUT\n1\n", "no PAGE"},
        TParserCase{"NoExample", "TITLE T\nPAGE\nWords.\nOUTPUT\n1\n", "no EXAMPLE"},
        TParserCase{"TextOutsideASection", "TITLE T\nstray\nPAGE\nWords.\nEXAMPLE\n0 PRINTLINE 1\nOUTPUT\n1\n",
                    "text outside a section: stray"},
        TParserCase{"PageOfTwentyRows", lessonWith("PAGE\n" + repeated("  row\n", 20)), ""},
        TParserCase{"PageOfTwentyOneRows", lessonWith("PAGE\n" + repeated("  row\n", 21)),
                    "page 1 has more than 20 rows"},
        TParserCase{"WrappedParagraphOfTwentyOneRows",
                    lessonWith("PAGE\nWords.\nPAGE\n" + repeated(paragraphRow, 21)), "page 2 has more than 20 rows"},
        TParserCase{"BlankLinesBetweenParagraphsCount",
                    lessonWith("PAGE\n" + repeated("Words.\n\n", 10) + "Words.\n"), "page 1 has more than 20 rows"},
        TParserCase{"LiteralRowOfForty", lessonWith("PAGE\n  " + repeated("x", 40) + "\n"), ""},
        TParserCase{"LiteralRowOfFortyOne", lessonWith("PAGE\n  " + repeated("x", 41) + "\n"),
                    "page 1 has a row wider than 40 characters"},
        TParserCase{"ExampleLineWithoutItsNumber", lessonWith("PAGE\nWords.\n", "PRINTLINE 1\n"),
                    "example line 0 does not begin with its number"},
        TParserCase{"ExampleNumberRunIntoTheLine", lessonWith("PAGE\nWords.\n", "0PRINTLINE 1\n"),
                    "example line 0 does not begin with its number"},
        TParserCase{"ExampleNumbersWithAGap", lessonWith("PAGE\nWords.\n", "0 X = 1\n2 PRINTLINE X\n"),
                    "example line 1 does not begin with its number"},
        TParserCase{"ExampleLineOf39", lessonWith("PAGE\nWords.\n", "0 PRINTLINE \"" + repeated("A", 25) + "\"\n"),
                    ""},
        TParserCase{"ExampleLineOf40", lessonWith("PAGE\nWords.\n", "0 PRINTLINE \"" + repeated("A", 26) + "\"\n"),
                    "example line 0 is longer than 39 characters"}),
    [](const ::testing::TestParamInfo<TParserCase>& parserCase) { return parserCase.param.name; });

TEST(LessonParserReading, SplitsALessonIntoItsParts) {
  // The text mixes CR LF and LF line ends on purpose; neither may leave a trace in the parts.
  const TLesson lesson = parseLesson(
      "TITLE First steps\r\n"
      "PAGE\r\n"
      "A paragraph that is long enough to be\r\n"
      "wrapped onto a second row.   \r\n"
      "\r\n"
      "  0 PRINTLINE \"HI\"\r\n"
      "PAGE\n"
      "Second page.\n"
      "EXAMPLE\n"
      "0 printline \"hi\"\n"
      "KEYS\n"
      "key A\n"
      "OUTPUT\n"
      "HI\n"
      "\n"
      "THERE\n"
      "\n");
  EXPECT_EQ(lesson.problem, "");
  EXPECT_EQ(narrow(lesson.title), "FIRST STEPS");
  ASSERT_EQ(lesson.pages.size(), 2u);
  // The first source line has 37 characters, so "wrapped" would need 45 and goes to the next row.
  // Trailing spaces vanish, the blank line stays as a row, and the indented row loses its two
  // marking spaces but is not joined to the paragraph.
  EXPECT_EQ(narrowed(lesson.pages[0]), (std::vector<std::string>{"A paragraph that is long enough to be",
                                                                  "wrapped onto a second row.", "",
                                                                  "0 PRINTLINE \"HI\""}));
  EXPECT_EQ(narrowed(lesson.pages[1]), std::vector<std::string>{"Second page."});
  EXPECT_EQ(narrowed(lesson.example), std::vector<std::string>{"0 PRINTLINE \"HI\""}) << "typed lines are capitals";
  // Unlike the title and the example, key steps keep their lower case.
  EXPECT_EQ(lesson.keys, std::vector<std::string>{"key A"});
  // A blank row inside the output is kept, the one at the end is dropped.
  EXPECT_EQ(narrowed(lesson.output), (std::vector<std::string>{"HI", "", "THERE"}));
}

TEST(LessonParserReading, WrapsWordsAndCutsAWordLongerThanARow) {
  // "one two" takes 7 of 8 columns once the double space has become one; "three" would need 13.
  EXPECT_EQ(narrowed(wrapWords(u"one  two three", 8)), (std::vector<std::string>{"one two", "three"}));
  // The long word starts on a row of its own instead of filling up the row of "ab", and is then
  // cut into 4, 4 and 2 letters.
  EXPECT_EQ(narrowed(wrapWords(u"ab " + TText(10, u'x'), 4)), (std::vector<std::string>{"ab", "xxxx", "xxxx", "xx"}));
  // Nothing but spaces gives no rows at all, not one empty row.
  EXPECT_TRUE(wrapWords(u"   ", 40).empty());
}

}  // namespace
}  // namespace tundrix
