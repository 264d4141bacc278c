// The command line beyond typing at its end: the cursor inside the line,
// the last 50 lines entered, and text pasted with Ctrl+V, all driven
// through the editor's ticks with keys held as a person holds them.

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "TypingFixture.h"

namespace tundrix {
namespace {

using Rows = std::vector<std::string>;
using testing::fileBytes;

// Drives the editor through key presses and checks the text, the cursor and the screen together.
// In the strings given to play, {L} and {R} move by one, {H} and {E} go to the ends, {B} and {D}
// delete before and at the cursor, {C} enters, and {U} and {N} step through the history.
class CommandLineTest : public testing::TypingFixture<> {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up returns from here, before enter uses an editor that may
    // not exist. The CLS then lets each test count its rows from row 0.
    ASSERT_NO_FATAL_FAILURE(TypingFixture::SetUp());
    enter(u"CLS");
  }

  // Only the clipboard's content is faked; the text gets in through the Ctrl+V key press like any
  // other input.
  void paste(const std::u16string& text) {
    platform.clipboardTextHeld = text;
    press({vk::control, 'V'});
  }

  // The row the line is typed on, '#' in the cursor's cell.
  std::string lineShown() {
    std::string shown = row(screen().cursorY);
    const auto x = static_cast<size_t>(screen().cursorX);
    // The row can end before the cursor's cell. For "0 ABC" with the cursor at 5 it is lengthened
    // to six characters, so that the mark lands behind the C.
    if (shown.size() <= x) shown.resize(x + 1, ' ');
    shown[x] = '#';
    return shown;
  }

  // Builds the text that lineShown must return: "AB" gives "A#" for position 1 and "AB#" for
  // position 2.
  static std::string withCursor(std::string line, size_t at) {
    if (at < line.size()) {
      line[at] = '#';
    } else {
      line.resize(at, ' ');
      line.push_back('#');
    }
    return line;
  }

  // Checks the stored text, the cursor's index and the picture, since each could be wrong by
  // itself. The stored line keeps the case it was typed in while the screen shows capitals. It
  // suits lines that start in column 0 and take one row.
  void expectLine(const std::string& line, size_t cursor) {
    EXPECT_EQ(narrow(editor->s), line);
    EXPECT_EQ(editor->commandLine().cursor(), cursor);
    EXPECT_EQ(lineShown(), withCursor(narrow(upperCase(widen(line))), cursor)) << "the screen shows capitals";
  }

  std::vector<std::u16string> program() const {
    return {editor->store.lines().begin(), editor->store.lines().end()};
  }

  // The rows that a message printed by txprintlnwrap takes, joined again.
  static std::string joinedRows(const Rows& rows, size_t first, size_t count) {
    // Joins wrapped rows with single spaces, so the expected message does not depend on where it
    // was broken. The loop stops at the end of rows if count asks for more.
    std::string text;
    for (size_t i = first; i < first + count && i < rows.size(); ++i) text += (text.empty() ? "" : " ") + rows[i];
    return text;
  }
};

// ---------------------------------------------------------------- the cursor inside the line

TEST_F(CommandLineTest, TheCursorMovesAndEditsInsideTheLine) {
  // The line holds at most 39 characters. From 38, the X of "XY" still goes in and the Y is
  // dropped, wherever the cursor stands.
  const std::string full(38, 'A');
  const struct {
    std::string keys;
    std::string line;
    size_t cursor;
  } cases[] = {
      {"0 AC{L}B", "0 ABC", 4},
      {"0 ABC{H}X", "X0 ABC", 1},
      {"ABC{H}{L}", "ABC", 0},
      {"AB{R}{R}", "AB", 2},
      {"0 ABC{H}{R}{R}{D}", "0 BC", 2},
      {"0 ABC{L}{L}{B}", "0 BC", 2},
      {"ABC{L}{D}", "AB", 2},
      {"ABC{L}{L}{E}{D}", "ABC", 3},
      {"AB{H}{B}", "AB", 0},
      {"ABCD{L}{L}{L}{D}{D}{D}{D}", "A", 1},
      {"ABC{L}{L}{E}D", "ABCD", 4},
      {full + "{H}XY", "X" + full, 1},
      {full + "{L}{L}XY", std::string(36, 'A') + "XAA", 37},
      {full + "XY", full + "X", 39},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    play(c.keys);
    expectLine(c.line, c.cursor);
    // The cases share one editor, so each line is emptied again: Home, then one Delete for each
    // character.
    play("{H}");
    for (size_t n = 0; n < c.line.size(); ++n) press({vk::del});
    expectLine("", 0);
  }
}

TEST_F(CommandLineTest, EnterTakesTheWholeLineWithTheCursorAnywhere) {
  play("0 PRINT 1{L}{L}{L}");
  ASSERT_EQ(editor->commandLine().cursor(), 6u);
  play("{C}");
  EXPECT_EQ(program(), std::vector<std::u16string>{u"PRINT 1"});
  EXPECT_EQ(row(0), "0 PRINT 1") << "no cursor left behind in the line";
  EXPECT_EQ(screen().cursorY, 1);
  expectLine("", 0);

  play("1 X{H}{C}");
  EXPECT_EQ(program(), (std::vector<std::u16string>{u"PRINT 1", u"X"}));
  EXPECT_EQ(row(1), "1 X");
}

TEST_F(CommandLineTest, EditingKeysAndControlCombinationsTypeNothing) {
  play("AB");
  // None of these keys may leave a character or enter a line; f1 + 4 is F5. Ctrl+A and Ctrl+C
  // follow because their letters would show up if the control key were ignored.
  for (const int key : {vk::pageUp, vk::pageDown, vk::insert, vk::f1, vk::f1 + 4, vk::tab, vk::escape}) {
    press({key});
  }
  press({vk::control, 'A'});
  press({vk::control, 'C'});
  expectLine("AB", 2);
  EXPECT_EQ(editor->store.count(), 0);
}

// ---------------------------------------------------------------- history

TEST_F(CommandLineTest, UpAndDownBringBackEnteredLinesAndKeepTheDraft) {
  // The unentered third line is the draft. Up stops at the oldest line and Down stops at the
  // draft, and each recalled line has the cursor at its end.
  play("0 A{C}1 BBBB{C}2 DRAFT TEXT");
  play("{U}");
  expectLine("1 BBBB", 6);
  play("{U}");
  expectLine("0 A", 3);
  play("{U}");
  expectLine("0 A", 3);
  play("{N}");
  expectLine("1 BBBB", 6);
  play("{N}");
  expectLine("2 DRAFT TEXT", 12);
  play("{N}");
  expectLine("2 DRAFT TEXT", 12);
}

TEST_F(CommandLineTest, ARecalledLineIsEditedAndEnteredAsANewLine) {
  play("0 A{C}1 B{C}");
  play("{U}{U}{L}X{C}");
  EXPECT_EQ(program(), (std::vector<std::u16string>{u"XA", u"B"}));
  EXPECT_EQ(editor->commandLine().history().back(), u"0 XA");
  play("{U}");
  expectLine("0 XA", 4);
  play("{U}{U}");
  expectLine("0 A", 3);  // the recalled line itself is unchanged
}

// Only a repeat of the line just before is left out: "0 A" is remembered again once "1 B" has come
// between. Blank lines are not remembered.
TEST_F(CommandLineTest, BlankAndRepeatedLinesAreRememberedOnce) {
  play("0 A{C}0 A{C}   {C}{C}1 B{C}0 A{C}");
  const std::deque<TText> expected = {u"0 A", u"1 B", u"0 A"};
  EXPECT_EQ(editor->commandLine().history(), expected);
}

TEST_F(CommandLineTest, TheLast50LinesAreRemembered) {
  // Of the 53 lines the first three drop out, so the oldest is "0 3". The 55 steps up go beyond
  // the 50 kept and must stop there.
  for (int n = 0; n < 53; ++n) play("0 " + std::to_string(n) + "{C}");
  const std::deque<TText>& history = editor->commandLine().history();
  ASSERT_EQ(history.size(), 50u);
  EXPECT_EQ(history.front(), u"0 3");
  EXPECT_EQ(history.back(), u"0 52");
  for (int n = 0; n < 55; ++n) play("{U}");
  expectLine("0 3", 3);
}

// ---------------------------------------------------------------- Ctrl+V

TEST_F(CommandLineTest, AFragmentThatFitsJoinsTheLineAtTheCursor) {
  // The cursor stands at 3, before the T, and moves on by the three pasted letters to 6. Without a
  // line break nothing is entered. A pasted tab becomes a space, and the small x turns into a
  // capital only when the line is stored.
  play("0 PT{L}");
  paste(u"RIN");
  expectLine("0 PRINT", 6);
  EXPECT_EQ(editor->store.count(), 0) << "nothing is entered";
  paste(u"\tx");
  expectLine("0 PRIN xT", 8);
  play("{C}");
  EXPECT_EQ(program(), std::vector<std::u16string>{u"PRIN XT"});
}

TEST_F(CommandLineTest, AFragmentTooLongForTheLineIsEnteredWhole) {
  // With the two characters typed this makes 42, more than the line holds, so the text is entered
  // at once instead of being cut. The screen is 40 columns wide and the last two letters go to the
  // next row.
  const std::u16string text(40, u'A');
  play("0 ");
  paste(text);
  EXPECT_EQ(program(), std::vector<std::u16string>{text});
  EXPECT_EQ(row(0), "0 " + std::string(38, 'A'));
  EXPECT_EQ(row(1), "AA");
  expectLine("", 0);
}

TEST_F(CommandLineTest, PastedLinesAreEnteredOneAfterAnother) {
  // This line has 59 characters and so takes two rows on the screen, which is why four rows are
  // expected for three program lines.
  const std::u16string longLine = u"1 PRINTLINE \"" + std::u16string(45, u'Z') + u"\"";
  play("0 B{L}");
  paste(u"PRINT A\n" + longLine + u"\n2\tx = 1\n");
  EXPECT_EQ(program(), (std::vector<std::u16string>{u"PRINT AB", longLine.substr(2), u"X = 1"}))
      << "the first line joins the typed one at the cursor";
  const Rows rows = rowsFrom(0);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "0 PRINT AB");
  EXPECT_EQ(rows[1] + rows[2], narrow(longLine));
  EXPECT_EQ(rows[3], "2 X = 1");
  expectLine("", 0);
  EXPECT_TRUE(editor->commandLine().history().empty()) << "only typed lines are remembered";
}

// Text from a word processor: its quotes, dashes and ellipsis come in as
// the plain characters the language reads.
TEST_F(CommandLineTest, TypographicCharactersArePastedAsTheirPlainOnes) {
  paste(u"0 PRINTLINE \u201cIT\u2019S \u2013 OK\u2026\u201d\n1\u00a0X = \u22125\n");
  EXPECT_EQ(program(), (std::vector<std::u16string>{u"PRINTLINE \"IT'S - OK...\"", u"X = -5"}));
  EXPECT_EQ(rowsFrom(0), (Rows{"0 PRINTLINE \"IT'S - OK...\"", "1 X = -5"}));
  paste(u"PRINT \u201eHI\u201c");
  expectLine("PRINT \"HI\"", 10);
}

TEST_F(CommandLineTest, ALineOutsideLatin1StopsThePasteThere) {
  paste(u"0 A\n1 B\u0100\n2 C\n");
  EXPECT_EQ(program(), std::vector<std::u16string>{u"A"});
  const Rows rows = rowsFrom(0);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], "0 A");
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(joinedRows(rows, 2, rows.size() - 3),
            "PASTED LINE 2 HAS A CHARACTER OUTSIDE LATIN-1; IT AND THE LINES AFTER IT WERE NOT ENTERED.");
  EXPECT_EQ(rows.back(), "");
  // Further ticks would enter "2 C" if it were still waiting.
  tick(3);
  EXPECT_EQ(program(), std::vector<std::u16string>{u"A"});
  EXPECT_FALSE(editor->commandLine().pasting());
}

TEST_F(CommandLineTest, ARefusedFirstLineKeepsTheLineBeingTyped) {
  play("0 AB");
  paste(u"\u20ac\n1 X\n");
  EXPECT_EQ(editor->store.count(), 0);
  const Rows rows = rowsFrom(0);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0].find('_'), std::string::npos) << "no cursor is left behind: " << rows[0];
  EXPECT_EQ(rows[1], "") << "a blank row above the message, as above every message";
  EXPECT_NE(joinedRows(rows, 0, rows.size()).find("PASTED LINE 1 HAS A CHARACTER OUTSIDE LATIN-1;"), std::string::npos);
  // The message has taken the place of the typed line; a tick later the line is back below it with
  // its cursor.
  tick();
  expectLine("0 AB", 4);
  play("{C}");
  EXPECT_EQ(program(), std::vector<std::u16string>{u"AB"});
}

TEST_F(CommandLineTest, LinesAfterRunWaitUntilTheRunEnds) {
  paste(u"0 FOR I = 1 TO 3000\n1 NEXT I\nrun\n2 X = 1\n3 Y = 2\n");
  ASSERT_TRUE(editor->prgRunning);
  EXPECT_EQ(form->ticksUntilPictureChanges(), 0) << "a run cannot tell when it changes the picture";
  EXPECT_EQ(editor->store.count(), 2);
  int ticks = 0;
  // The limit turns a run that never ends into a failure instead of a hang. During the run the
  // store must stay at the two lines entered before it.
  for (; editor->prgRunning && ticks < 10000; ++ticks) {
    tick();
    if (editor->prgRunning) {
      ASSERT_EQ(editor->store.count(), 2);
    }
  }
  ASSERT_FALSE(editor->prgRunning);
  EXPECT_GT(ticks, 2) << "the run takes several ticks";
  tick();
  EXPECT_EQ(program(), (std::vector<std::u16string>{u"FOR I = 1 TO 3000", u"NEXT I", u"X = 1", u"Y = 2"}));
  EXPECT_EQ(fileBytes(editor->workFolder / "AUTOSAVE.TundrixBasic.txt"), "FOR I = 1 TO 3000\r\nNEXT I\r\n")
      << "RUN saved the program as it was then";
  const Rows rows = rowsFrom(0);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(Rows(rows.end() - 2, rows.end()), (Rows{"2 X = 1", "3 Y = 2"}));
}

// A page that waits for keys sleeps until the tick the machine names as the
// next that may change the picture: no tick before it changes the picture,
// and at the command line that tick does (the cursor's blink).
TEST_F(CommandLineTest, TheTickNamedAsTheNextChangeIsTheFirstThatChangesThePicture) {
  const struct {
    const char* what;
    const char* typed;  // after what the cases before typed
  } cases[] = {
      {"an empty line", ""},
      {"the cursor at the end of a line", "PRINT 1"},
      {"the cursor inside the line", "{L}{L}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    play(c.typed);
    tick(5);  // some way into a blink phase
    for (int change = 0; change < 6; ++change) {
      const int32_t ticks = form->ticksUntilPictureChanges();
      ASSERT_GT(ticks, 0);
      ASSERT_LE(ticks, 49);
      const std::vector<uint32_t> before = platform.presented;
      // With 3 ticks named, ticks 1 and 2 must leave the picture alone and the third must change
      // it. A number too high would let a page sleep through a blink, one too low would wake it
      // for nothing.
      for (int32_t t = 1; t < ticks; ++t) {
        tick();
        ASSERT_EQ(platform.presented, before) << "tick " << t << " of " << ticks;
      }
      tick();
      EXPECT_NE(platform.presented, before) << "the tick named, " << ticks;
    }
  }
}

}  // namespace
}  // namespace tundrix
