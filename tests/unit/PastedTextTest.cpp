// Clipboard text cut into lines: line ends, tabs, and the first line that a
// Latin-1 font and file cannot hold.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/PastedText.h"
#include "values/Text.h"

namespace tundrix {
namespace {

// Checks how pasted text is split, which plain characters replace typographic ones, and how a line
// that does not fit Latin-1 is reported. Most tests pass a table of texts through splitPastedText
// and compare the lines, the flag for a closing line end and the index of the first foreign line.
// A line end closes a line and does not open another, so a lone one gives one empty line and empty
// text gives none. Tabs become single spaces, and spaces at either end of a line stay.
TEST(PastedText, TextIsCutIntoLinesAtEachLineEnd) {
  const struct {
    const char16_t* text;
    std::vector<std::u16string> lines;
    bool endsWithLineEnd;
  } cases[] = {
      {u"", {}, false},
      {u"PRINT 1", {u"PRINT 1"}, false},
      {u"PRINT 1\n", {u"PRINT 1"}, true},
      {u"\n", {u""}, true},
      {u"A\nB", {u"A", u"B"}, false},
      {u"A\nB\n", {u"A", u"B"}, true},
      {u"A\n\nB\n\n", {u"A", u"", u"B", u""}, true},
      {u"\tX = 1\t\n", {u" X = 1 "}, true},
      {u"  lower case  ", {u"  lower case  "}, false},
      {u"\u00e9\u00ff\n", {u"\u00e9\u00ff"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    const TPastedText pasted = splitPastedText(c.text);
    EXPECT_EQ(pasted.lines, c.lines);
    EXPECT_EQ(pasted.endsWithLineEnd, c.endsWithLineEnd);
    EXPECT_EQ(pasted.foreignLine, std::nullopt);
  }
}

// What a word processor puts in as one types becomes the characters typed.
TEST(PastedText, TypographicCharactersBecomeTheirPlainOnes) {
  // Replacements can change the length: an ellipsis becomes three dots, while soft hyphens,
  // zero-width characters and the byte order mark vanish.
  const struct {
    const char16_t* text;
    const char16_t* line;
  } cases[] = {
      {u"\u2018A\u2019 \u201aB\u201b \u2032 \u02bc", u"'A' 'B' ' '"},
      {u"\u201cA\u201d \u201eB\u201f \u2033", u"\"A\" \"B\" \""},
      {u"1\u20102\u20113\u20124\u20135\u20146\u20157\u22128", u"1-2-3-4-5-6-7-8"},
      {u"WAIT\u2026", u"WAIT..."},
      {u"A\u00a0B\u2000C\u2005D\u200aE\u202fF\u205fG\u3000H", u"A B C D E F G H"},
      {u"\ufeffPRI\u00adNT\u200b\u200c\u200d\u2060 1", u"PRINT 1"},
      {u"\u00ab\u00e9\u00bb \u00b4", u"\u00ab\u00e9\u00bb \u00b4"},  // Latin-1 stays as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    const TPastedText pasted = splitPastedText(c.text);
    EXPECT_EQ(pasted.lines, std::vector<std::u16string>{c.line});
    // The replacement has to come before the Latin-1 check, or the curly quotes would make the
    // line foreign.
    EXPECT_EQ(pasted.foreignLine, std::nullopt);
  }
}

// The last separator closes C and adds no empty fourth line, just as a final newline would.
TEST(PastedText, ALineOrParagraphSeparatorEndsALine) {
  const TPastedText pasted = splitPastedText(u"A\u2028B\u2029C\u2029");
  EXPECT_EQ(pasted.lines, (std::vector<std::u16string>{u"A", u"B", u"C"}));
  EXPECT_TRUE(pasted.endsWithLineEnd);
}

TEST(PastedText, OnlyOneLineWithoutALineEndIsAFragment) {
  EXPECT_TRUE(splitPastedText(u"AB").singleFragment());
  // The tab has become a space by then, which still counts as a fragment; empty text does not,
  // having no line at all.
  EXPECT_TRUE(splitPastedText(u"\t").singleFragment());
  EXPECT_FALSE(splitPastedText(u"AB\n").singleFragment());
  EXPECT_FALSE(splitPastedText(u"A\nB").singleFragment());
  EXPECT_FALSE(splitPastedText(u"").singleFragment());
}

TEST(PastedText, TheFirstLineWithACharacterAboveLatin1IsNamed) {
  const struct {
    const char16_t* text;
    std::optional<size_t> foreignLine;
  } cases[] = {
      {u"\u0100", 0},
      {u"A\n\u20ac 1\nB\u0101\n", 1},
      {u"A\nB\nC \u4e2d", 2},
      {u"\u00ff\n\u00ff\n", std::nullopt},
      {u"\u201cA\u201d\n\u2022 B\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    const TPastedText pasted = splitPastedText(c.text);
    EXPECT_EQ(pasted.foreignLine, c.foreignLine);
  }
  EXPECT_EQ(splitPastedText(u"A\n\u20ac 1\nB").lines[1], u"\u20ac 1") << "the lines themselves are kept";
}

TEST(PastedText, TheRefusalNamesTheLineCountedFromOne) {
  EXPECT_EQ(foreignLineMessage(0), u"PASTED LINE 1 IS NOT LATIN-1.");
  EXPECT_EQ(foreignLineMessage(41), u"PASTED LINE 42 IS NOT LATIN-1.");
}

}  // namespace
}  // namespace tundrix
