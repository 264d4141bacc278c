// LENGTH, GETCHAR, SETCHAR, VALUE, CONVERT, PARSE and REPLACE, run one at a
// time on a program data of their own; and a replaced glyph across a run and RESET.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "FakePlatform.h"
#include "instructions/Instructions.h"

namespace tundrix {
namespace {

// Each test puts variables into the fixture's program data, runs one instruction made for its
// kind, and reads the outcome back from RESULT, from the run error or from the screen's font.
// Variables and the run error outlive a run, so one instruction can follow another on the same
// data, and a test that provokes an error clears it before the next run. The PARSE tests add a
// reader for the PIECES array. The last test goes through the editor instead, with a whole program
// carried on by ticks.
constexpr int32_t lineNumber = 7;
// Adding this to a number leaves its low 32 bits as they were, so it shows whether an instruction
// looks at the whole integer: beyond32Bits + 1 cut to 32 bits would be 1.
constexpr int64_t beyond32Bits = int64_t{1} << 32;

const TText rowOfDots(8, u'.');

class TextInstructionsTest : public ::testing::Test {
 protected:
  // The reference is to the stored variable, so a test can dimension it or pick its element in
  // place; the tests finish with it before they put another variable.
  TVariable& set(const char16_t* name, TVariable value) { return data.vars.put(name, std::move(value)); }
  // Null when there is no such variable, hence the ASSERT_NE before most uses.
  const TVariable* var(const char16_t* name) { return data.vars.find(name); }

  // Runs one instruction of the kind; the run error it leaves.
  std::string run(TKind kind) {
    // The instruction is new for each call but works on the shared data. The run error is not
    // cleared here: one left by an earlier run comes back as if it were this run's.
    std::unique_ptr<TInstruction> instruction = makeSimpleInstruction(kind, lineNumber, data, fs);
    instruction->run();
    return narrow(data.runerror);
  }

  // RESULT's group and text form; fails the test when there is none.
  std::pair<int32_t, std::string> result() {
    const TVariable* found = var(u"RESULT");
    if (found == nullptr) {
      // The ASSERT macros need a function that returns void, so this records the failure and
      // returns group -1, which matches no expected result, rather than going on to read a null
      // pointer.
      ADD_FAILURE() << "no RESULT";
      return {-1, ""};
    }
    EXPECT_FALSE(found->dim);
    return {found->getGroup(), narrow(found->toStr())};
  }

  // ROWS made an array of the given elements, and ARRAY a copy of it.
  void rowsBehindArray(const std::vector<TText>& rows) {
    // REPLACE reaches the rows through the link that ARRAY keeps to ROWS. Putting ROWS anew breaks
    // an older link, so ROWS is put and filled first and ARRAY is copied from it last.
    TVariable& array = set(u"ROWS", TVariable(int64_t{0}));
    array.dimArrayZero(static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) array.a.set(i, TValue(rows[i]));
    set(u"ARRAY", data.vars.copyOf(u"ROWS"));
  }

  // Members are built in this order and destroyed in reverse: the screen is constructed from the
  // platform, so the platform must come first.
  testing::FakePlatform platform;
  TFullscreen fs{platform};
  TProgramData data;
};

// ---------------------------------------------------------------- LENGTH

struct TLengthCase {
  const char* what;
  TVariable text;
  int64_t length;
};

TEST_F(TextInstructionsTest, LengthCountsTheTextForm) {
  // A number is measured as it is written: -45 counts its sign, 2.0 is three characters long, and
  // false is the five of FALSE.
  const TLengthCase cases[] = {
      {"text", TVariable(u"HELLO"), 5},  {"empty", TVariable(u""), 0},
      {"integer", TVariable(123), 3},    {"negative", TVariable(-45), 3},
      {"real", TVariable(2.0), 3},       {"boolean", TVariable(false), 5},
  };
  for (const TLengthCase& c : cases) {
    SCOPED_TRACE(c.what);
    set(u"TEXT", c.text);
    EXPECT_EQ(run(TKind::kLENGTH), "");
    ASSERT_NE(var(u"RESULT"), nullptr);
    EXPECT_EQ(var(u"RESULT")->getGroup(), groupInteger);
    EXPECT_EQ(var(u"RESULT")->toInt(), c.length);
  }
}

TEST_F(TextInstructionsTest, LengthOfAnArrayMeasuresItsCurrentElement) {
  TVariable& text = set(u"TEXT", TVariable(u"AB"));
  text.dimArray(3);
  text.a.set(1, TValue(u"LONGER"));
  // Element 1 becomes the current one, so the length is the 6 of LONGER and not the 2 of AB.
  text.d1 = 1;
  EXPECT_EQ(run(TKind::kLENGTH), "");
  EXPECT_EQ(var(u"RESULT")->toInt(), 6);
}

// ---------------------------------------------------------------- GETCHAR and SETCHAR

struct TCharCase {
  TVariable text;
  int64_t index;
  std::string got;  // by GETCHAR
  std::string set;  // by SETCHAR with CHAR = XY
};

TEST_F(TextInstructionsTest, GetcharAndSetcharReachOnlyPositionsInsideTheText) {
  // Positions count from 0. Outside the text GETCHAR gives an empty text and SETCHAR gives the
  // text unchanged, neither with a run error. Only the first character of CHAR is used, so 12345
  // at 1 becomes 1X345 and keeps its length.
  const TCharCase cases[] = {
      {TVariable(u"ABC"), 0, "A", "XBC"},
      {TVariable(u"ABC"), 1, "B", "AXC"},
      {TVariable(u"ABC"), 2, "C", "ABX"},
      {TVariable(u"ABC"), 3, "", "ABC"},
      {TVariable(u"ABC"), -1, "", "ABC"},
      {TVariable(u"ABC"), beyond32Bits + 1, "", "ABC"},  // the whole index counts, not its low bits
      {TVariable(u""), 0, "", ""},
      {TVariable(12345), 1, "2", "1X345"},
      {TVariable(true), 0, "T", "XRUE"},
  };
  set(u"CHAR", TVariable(u"XY"));
  for (const TCharCase& c : cases) {
    SCOPED_TRACE(narrow(c.text.toStr()) + " at " + std::to_string(c.index));
    set(u"TEXT", c.text);
    set(u"INDEX", TVariable(c.index));
    EXPECT_EQ(run(TKind::kGETCHAR), "");
    EXPECT_EQ(result(), std::make_pair(int32_t{groupText}, c.got));
    // SETCHAR runs on the same TEXT and INDEX, and its RESULT replaces the one GETCHAR left.
    EXPECT_EQ(run(TKind::kSETCHAR), "");
    EXPECT_EQ(result(), std::make_pair(int32_t{groupText}, c.set));
    EXPECT_EQ(var(u"TEXT")->toStr(), c.text.toStr()) << "TEXT itself is not changed";
  }
}

// GETCHAR reads a text where it is: an array's current element, and a
// character 0, which is a character like any other.
TEST_F(TextInstructionsTest, GetcharReadsTheCurrentElementAndCharacterZero) {
  TVariable& text = set(u"TEXT", TVariable(u"AB"));
  text.dimArray(3);
  // The length is given because a view made from the bare literal would end at the character 0 and
  // lose the Z.
  text.a.set(2, TValue(TTextView(u"X\0Z", 3)));
  text.d1 = 2;
  set(u"INDEX", TVariable(1));
  EXPECT_EQ(run(TKind::kGETCHAR), "");
  ASSERT_NE(var(u"RESULT"), nullptr);
  // Built by count, since a literal holding just a character 0 would read as an empty text.
  EXPECT_EQ(var(u"RESULT")->toStr(), TText(1, u'\0'));
  set(u"INDEX", TVariable(2));
  EXPECT_EQ(run(TKind::kGETCHAR), "");
  EXPECT_EQ(var(u"RESULT")->toStr(), u"Z");
}

TEST_F(TextInstructionsTest, SetcharWithAnEmptyCharLeavesTheText) {
  set(u"TEXT", TVariable(u"ABC"));
  set(u"INDEX", TVariable(1));
  set(u"CHAR", TVariable(u""));
  EXPECT_EQ(run(TKind::kSETCHAR), "");
  EXPECT_EQ(result(), std::make_pair(int32_t{groupText}, std::string("ABC")));
}

TEST_F(TextInstructionsTest, SetcharKeepsACharacterAbove255) {
  set(u"TEXT", TVariable(u"ABC"));
  set(u"INDEX", TVariable(0));
  set(u"CHAR", TVariable(u"\u0416"));
  EXPECT_EQ(run(TKind::kSETCHAR), "");
  // Compared as 16-bit text: result() narrows, and narrowing turns every unit above 255 into a
  // question mark, which would hide a wrong character.
  EXPECT_EQ(var(u"RESULT")->toStr(), u"\u0416BC");
}

// ---------------------------------------------------------------- VALUE

struct TValueCase {
  TVariable text;
  int32_t group;
  std::string value;  // text form
};

TEST_F(TextInstructionsTest, ValueReadsTheValueATextSpells) {
  // The whole text must spell the value: one trailing space makes "TRUE " an integer 0, as does
  // any other text that cannot be read. A variable that already holds a number or a boolean keeps
  // its group and value.
  const TValueCase cases[] = {
      {TVariable(u"true"), groupBoolean, "TRUE"},
      {TVariable(u"tRuE"), groupBoolean, "TRUE"},
      {TVariable(u"False"), groupBoolean, "FALSE"},
      {TVariable(u"42"), groupInteger, "42"},
      {TVariable(u"-7"), groupInteger, "-7"},
      {TVariable(u"2.5"), groupReal, "2.5"},
      {TVariable(u"-.5"), groupReal, "-0.5"},
      {TVariable(u"ABC"), groupInteger, "0"},
      {TVariable(u""), groupInteger, "0"},
      {TVariable(u"1.5.5"), groupInteger, "0"},
      {TVariable(u"TRUE "), groupInteger, "0"},
      {TVariable(u"123456789012"), groupInteger, "-1"},  // a text is read in 32 bits
      {TVariable(int64_t{123456789012}), groupInteger, "123456789012"},
      {TVariable(3.0), groupReal, "3.0"},
      {TVariable(false), groupBoolean, "FALSE"},
  };
  for (const TValueCase& c : cases) {
    SCOPED_TRACE(narrow(c.text.toStr()));
    set(u"TEXT", c.text);
    EXPECT_EQ(run(TKind::kVALUE), "");
    EXPECT_EQ(result(), std::make_pair(c.group, c.value));
  }
}

// ---------------------------------------------------------------- CONVERT

struct TConvertCase {
  const char* what;
  TVariable code;
  int32_t group;
  TText value;  // text form
};

TEST_F(TextInstructionsTest, ConvertTurnsACharacterIntoItsCodeAndBack) {
  // The group of CODE picks the direction: a text gives the code of its first character, anything
  // else gives a character. A number counts by its low 32 bits here, so beyond32Bits + 66 is 66,
  // the letter B, unlike INDEX in GETCHAR.
  const TConvertCase cases[] = {
      {"letter", TVariable(u"A"), groupInteger, u"65"},
      {"first of a text", TVariable(u"AB"), groupInteger, u"65"},
      {"highest", TVariable(u"\u00FF"), groupInteger, u"255"},
      {"code", TVariable(65), groupText, u"A"},
      {"code 0", TVariable(0), groupText, TText(1, u'\0')},
      {"code 255", TVariable(255), groupText, u"\u00FF"},
      {"low 32 bits", TVariable(beyond32Bits + 66), groupText, u"B"},
      {"boolean", TVariable(true), groupText, TText(1, u'\1')},
  };
  for (const TConvertCase& c : cases) {
    SCOPED_TRACE(c.what);
    set(u"CODE", c.code);
    EXPECT_EQ(run(TKind::kCONVERT), "");
    ASSERT_NE(var(u"RESULT"), nullptr);
    EXPECT_EQ(var(u"RESULT")->getGroup(), c.group);
    EXPECT_EQ(var(u"RESULT")->toStr(), c.value);
  }
}

TEST_F(TextInstructionsTest, ConvertAndReplaceRefuseACodeOutside0To255) {
  const std::pair<const char*, TVariable> codes[] = {
      {"256", TVariable(256)},
      {"-1", TVariable(-1)},
      {"-1 in the low 32 bits", TVariable(beyond32Bits - 1)},
      {"character above 255", TVariable(u"\u0100")},
      {"empty text", TVariable(u"")},
  };
  // Eight good rows stand behind ARRAY, so CODE is the only thing REPLACE can refuse.
  rowsBehindArray(std::vector<TText>(8, rowOfDots));
  const TText defaultA = fs.font[65];
  for (const auto& [what, code] : codes) {
    SCOPED_TRACE(what);
    for (const TKind kind : {TKind::kCONVERT, TKind::kREPLACE}) {
      set(u"RESULT", TVariable(u"KEPT"));
      set(u"CODE", code);
      EXPECT_EQ(run(kind), "CODE out of range. Line 7.");
      EXPECT_EQ(narrow(var(u"RESULT")->toStr()), "KEPT");
      // Every case expects the same message, so one left behind would satisfy the next expectation
      // by itself.
      data.runerror.clear();
    }
  }
  EXPECT_EQ(fs.font[65], defaultA);
}

// ---------------------------------------------------------------- PARSE

struct TParse {
  std::u16string text;
  std::optional<std::u16string> separator;  // none: SEPARATOR not declared
  std::vector<std::string> pieces;
};

class ParseTest : public TextInstructionsTest {
 protected:
  // PIECES as texts, checking that RESULT counts them; none when it is gone.
  std::vector<std::string> pieces() {
    // Stays empty when PIECES does not exist, and RESULT must then be 0.
    std::vector<std::string> out;
    if (const TVariable* found = var(u"PIECES")) {
      EXPECT_TRUE(found->dim);
      for (const TValue& element : found->a) {
        EXPECT_EQ(element.group, groupText);
        out.push_back(narrow(element.toStr()));
      }
    }
    EXPECT_EQ(result(), std::make_pair(int32_t{groupInteger}, std::to_string(out.size())));
    return out;
  }
};

TEST_F(ParseTest, PartsTheTextAtEachSeparator) {
  using V = std::vector<std::string>;
  // A single space is the special separator: runs of it count as one and those at the ends are
  // ignored. Any other separator is matched from the left and keeps what lies between, even
  // nothing, so "1,,3," gives four pieces. Two spaces in "A   B" take the first two of the three
  // and leave " B".
  const TParse cases[] = {
      {u"GO NORTH", std::nullopt, V{"GO", "NORTH"}},  // one space when none is given
      {u"  TAKE   THE  LAMP ", std::nullopt, V{"TAKE", "THE", "LAMP"}},  // runs and ends of spaces part nothing
      {u"LAMP", u" ", V{"LAMP"}},
      {u"", std::nullopt, V{}},
      {u"    ", u" ", V{}},
      {u"1,,3,", u",", V{"1", "", "3", ""}},  // other separators keep the empty pieces
      {u",", u",", V{"", ""}},
      {u"", u",", V{}},                       // but an empty text has none
      {u"A::B:C::", u"::", V{"A", "B:C", ""}},  // a longer separator is matched whole
      {u"A  B", u"  ", V{"A", "B"}},
      {u"A   B", u"  ", V{"A", " B"}},         // only one space counts in runs
      {u"abAB", u"b", V{"a", "AB"}},          // letters as written
      {u"CAT", u"", V{"C", "A", "T"}},        // an empty separator gives the characters
      {u"1.5x2.5", u"x", V{"1.5", "2.5"}},  // the pieces stay texts
  };
  for (const TParse& c : cases) {
    SCOPED_TRACE(narrow(c.text) + " by '" + (c.separator ? narrow(*c.separator) : "(none)") + "'");
    // The variables last from case to case, so a case without a separator would otherwise run with
    // an earlier one's.
    data.vars.remove(data.fixed.SEPARATOR);
    set(u"TEXT", TVariable(TText(c.text)));
    if (c.separator) set(u"SEPARATOR", TVariable(TText(*c.separator)));
    EXPECT_EQ(run(TKind::kPARSE), "");
    EXPECT_EQ(pieces(), c.pieces);
  }
}

TEST_F(ParseTest, ReadsNumbersAsTheirTextForm) {
  set(u"TEXT", TVariable(int64_t{10203}));
  set(u"SEPARATOR", TVariable(int64_t{0}));
  EXPECT_EQ(run(TKind::kPARSE), "");
  // Both variables are read as text: 10203 parted at each "0" leaves 1, 2 and 3.
  EXPECT_EQ(pieces(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ParseTest, NoPieceRemovesTheArrayOfAnEarlierParse) {
  set(u"TEXT", TVariable(TText(u"A B")));
  EXPECT_EQ(run(TKind::kPARSE), "");
  ASSERT_EQ(pieces().size(), 2u);
  set(u"TEXT", TVariable(TText(u" ")));
  EXPECT_EQ(run(TKind::kPARSE), "");
  EXPECT_EQ(var(u"PIECES"), nullptr);
  EXPECT_EQ(result(), std::make_pair(int32_t{groupInteger}, std::string("0")));
}

TEST_F(ParseTest, WithoutTextNothingIsParsed) {
  set(u"PIECES", TVariable(int64_t{5}));
  // The error comes before anything is written: no RESULT appears and PIECES keeps its old value.
  EXPECT_EQ(run(TKind::kPARSE), "TEXT not declared. Line 7.");
  EXPECT_EQ(var(u"RESULT"), nullptr);
  ASSERT_NE(var(u"PIECES"), nullptr);
  EXPECT_EQ(var(u"PIECES")->toInt(), 5);
}

// ---------------------------------------------------------------- REPLACE

TEST_F(TextInstructionsTest, ReplaceStoresTheRowsAsThePatternOfTheCode) {
  const std::vector<TText> rows = {u"..XXXX..", u".X....X.", u"X......X", u"XXXXXXXX",
                                   u"X......X", u"X......X", u"X......X", u"........"};
  rowsBehindArray(rows);
  set(u"CODE", TVariable(u"A"));
  EXPECT_EQ(run(TKind::kREPLACE), "");
  TText joined;
  for (const TText& row : rows) joined += row;
  EXPECT_EQ(fs.font[65], joined);
  // The top row is the lowest eight bits of the pattern; its pixels 2 to 5 are set, which are bits
  // 2 to 5.
  EXPECT_EQ(fs.font.bits(65) & 0xFF, 0b00111100u) << "the top row, left pixel in bit 0";
}

TEST_F(TextInstructionsTest, ReplaceFillsAShortPatternWithClearPixels) {
  // The rows are joined before they are filled up, not one by one: 1 + 2 + 1 characters make XXXX,
  // so the last row's X becomes the fourth pixel of the top row, and 60 clear pixels follow.
  const std::vector<TText> rows = {u"X", u"", u"XX", u"", u"", u"", u"", u"X"};
  rowsBehindArray(rows);
  set(u"CODE", TVariable(200));
  EXPECT_EQ(run(TKind::kREPLACE), "");
  EXPECT_EQ(fs.font[200], u"XXXX" + TText(60, u'.'));
  EXPECT_EQ(fs.font.bits(200), 0b1111u);

  rowsBehindArray(std::vector<TText>(8, u""));
  EXPECT_EQ(run(TKind::kREPLACE), "");
  EXPECT_EQ(fs.font[200], TText(64, u'.')) << "eight empty texts make a blank character";
}

TEST_F(TextInstructionsTest, ReplaceJoinsTheTextFormsOfNumbers) {
  TVariable& rows = set(u"ROWS", TVariable(int64_t{0}));
  rows.dimArrayZero(8);
  set(u"ARRAY", data.vars.copyOf(u"ROWS"));
  set(u"CODE", TVariable(1));
  EXPECT_EQ(run(TKind::kREPLACE), "");
  // Each zero contributes the one character "0", giving eight characters, and dots fill the other
  // 56.
  EXPECT_EQ(fs.font[1], TText(8, u'0') + TText(56, u'.'));
}

TEST_F(TextInstructionsTest, ReplaceNeedsAnArrayOfEightBehindArray) {
  const TText defaultA = fs.font[65];
  set(u"CODE", TVariable(65));

  rowsBehindArray(std::vector<TText>(7, u"XXXXXXXX"));
  EXPECT_EQ(run(TKind::kREPLACE), "ARRAY not valid. Line 7.");
  data.runerror.clear();

  rowsBehindArray(std::vector<TText>(9, u"XXXXXXXX"));
  EXPECT_EQ(run(TKind::kREPLACE), "ARRAY not valid. Line 7.");
  data.runerror.clear();

  set(u"ARRAY", TVariable(u"XXXXXXXX"));  // a value with no variable behind it
  EXPECT_EQ(run(TKind::kREPLACE), "ARRAY not valid. Line 7.");
  data.runerror.clear();

  set(u"ROWS", TVariable(u"XXXXXXXX"));
  set(u"ARRAY", data.vars.copyOf(u"ROWS"));
  EXPECT_EQ(run(TKind::kREPLACE), "ARRAY not valid. Line 7.");
  data.runerror.clear();

  // This setup is valid until ROWS is put again below; the new ROWS has eight elements too, so
  // only the broken link can be at fault.
  rowsBehindArray(std::vector<TText>(8, u"XXXXXXXX"));
  set(u"ROWS", TVariable(int64_t{0})).dimArrayZero(8);  // a new variable: the link reads as gone
  EXPECT_EQ(run(TKind::kREPLACE), "ARRAY not valid. Line 7.");

  EXPECT_EQ(fs.font[65], defaultA);
}

TEST_F(TextInstructionsTest, AReplacedGlyphShowsInTextAlreadyOnTheScreen) {
  // The screen cell holds the code 65 and its colours, set before the glyph changes; the pattern
  // is looked up when the letters are drawn.
  fs.mapLetter[0] = TLetter{65, 0xFFFFFF, 0x000000};
  std::vector<TText> rows(8, rowOfDots);
  rows[0] = u"X.......";
  rowsBehindArray(rows);
  set(u"CODE", TVariable(65));
  EXPECT_EQ(run(TKind::kREPLACE), "");
  fs.showMapLetter();
  // Text starts textTop pixel rows down the screen, so (0, 0) is the top left pixel of the first
  // letter.
  const auto pixel = [&](int x, int y) { return fs.pixels()[static_cast<size_t>(x + screenWidth * (textTop + y))]; };
  EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(pixel(1, 0), 0x000000u);
  EXPECT_EQ(pixel(0, 1), 0x000000u);
}

// ---------------------------------------------------------------- missing arguments

struct TMissingCase {
  TKind kind;
  std::vector<const char16_t*> declared;
  std::string message;
};

TEST_F(TextInstructionsTest, AMissingArgumentIsReportedInOrderAndNothingChanges) {
  const TMissingCase cases[] = {
      {TKind::kLENGTH, {}, "TEXT not declared. Line 7."},
      {TKind::kGETCHAR, {}, "TEXT not declared. Line 7."},
      {TKind::kGETCHAR, {u"TEXT"}, "INDEX not declared. Line 7."},
      {TKind::kSETCHAR, {u"INDEX", u"CHAR"}, "TEXT not declared. Line 7."},
      {TKind::kSETCHAR, {u"TEXT", u"CHAR"}, "INDEX not declared. Line 7."},
      {TKind::kSETCHAR, {u"TEXT", u"INDEX"}, "CHAR not declared. Line 7."},
      {TKind::kVALUE, {}, "TEXT not declared. Line 7."},
      {TKind::kCONVERT, {}, "CODE not declared. Line 7."},
      {TKind::kREPLACE, {u"CODE"}, "ARRAY not declared. Line 7."},
      {TKind::kREPLACE, {u"ARRAY"}, "CODE not declared. Line 7."},
  };
  for (const TMissingCase& c : cases) {
    SCOPED_TRACE(c.message);
    data.vars.clear();
    data.runerror.clear();
    set(u"RESULT", TVariable(u"KEPT"));
    // The value 1 is no valid ARRAY, yet REPLACE with only ARRAY reports the missing CODE:
    // presence is checked before validity.
    for (const char16_t* name : c.declared) set(name, TVariable(1));
    EXPECT_EQ(run(c.kind), c.message);
    EXPECT_EQ(narrow(var(u"RESULT")->toStr()), "KEPT");
  }
}

TEST_F(TextInstructionsTest, APendingMessageStaysAndNothingIsDone) {
  set(u"TEXT", TVariable(u"ABC"));
  set(u"INDEX", TVariable(0));
  set(u"CHAR", TVariable(u"X"));
  set(u"CODE", TVariable(65));
  set(u"RESULT", TVariable(u"KEPT"));
  // Everything these five kinds need is declared, so the pending message is all that can hold them
  // back.
  for (const TKind kind : {TKind::kLENGTH, TKind::kGETCHAR, TKind::kSETCHAR, TKind::kVALUE, TKind::kCONVERT}) {
    data.runerror = u"EARLIER.";
    EXPECT_EQ(run(kind), "EARLIER.");
    EXPECT_EQ(narrow(var(u"RESULT")->toStr()), "KEPT");
  }
}

// ---------------------------------------------------------------- in the editor

class ReplaceInTheEditorTest : public testing::EditorFixture<> {};

TEST_F(ReplaceInTheEditorTest, AReplacedGlyphOutlivesTheRunUntilReset) {
  const TText defaultA = screen().font[65];
  // DIM gives ROWS eight elements that each hold the eight X, so the glyph becomes 64 set pixels.
  setProgram({u"ROWS = \"XXXXXXXX\"", u"ARRAY = ROWS", u"RANGE = 8", u"DIM", u"ARRAY = ROWS", u"CODE = 65",
              u"REPLACE"});
  editor->executeLine(u"RUN");
  // RUN only starts the program and the ticks carry it out; the limit of 100 makes a program that
  // never ends fail the next check instead of hanging the test.
  for (int i = 0; i < 100 && editor->prgRunning; ++i) tick();
  ASSERT_FALSE(editor->prgRunning);
  ASSERT_EQ(narrow(editor->data->runerror), "");
  EXPECT_EQ(screen().font[65], TText(64, u'X'));
  editor->executeLine(u"RESET");
  EXPECT_EQ(screen().font[65], defaultA);
}

}  // namespace
}  // namespace tundrix
