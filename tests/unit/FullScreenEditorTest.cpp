// The full-screen editor on its own: keys given to press(), the text layer
// read after draw(), the program's lines read straight from the store.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FakePlatform.h"
#include "ScreenText.h"
#include "compiler/Check.h"
#include "editor/FullScreenEditor.h"
#include "hosts/headless/Script.h"
#include "machine/ProgramStore.h"
#include "screen/Fullscreen320.h"
#include "values/Text.h"

namespace tundrix {
namespace {

using Lines = std::vector<std::u16string>;
using Cell = std::pair<int, int>;  // column, row

// The numbers are not padded: numbered(12) gives L0 to L11, so the text shows where a line came
// from. A count of 0 gives an empty program.
Lines numbered(int count, const std::u16string& prefix = u"L") {
  Lines lines;
  for (int i = 0; i < count; ++i) lines.push_back(prefix + decimal(i));
  return lines;
}

// One store and one screen serve a whole test, while open() and openChecked() replace the editor.
// Keys go through key(), results are read from the screen or the store.
class FullScreenEditorTest : public ::testing::Test {
 protected:
  // A new editor on the same store: undo steps, search text and insert mode start afresh, which is
  // why table tests can call this once per case. The draw at the end fills the screen, so row()
  // can be read at once.
  void open(const Lines& lines, int32_t line = 0, const std::u16string& name = u"") {
    // The store gets a copy of its own, so `lines` can still be compared with the program after
    // the keys have changed it.
    store.assign(Lines(lines));
    editor = std::make_unique<TFullScreenEditor>(fs, platform, store, name, line);
    editor->draw();
  }

  // With CHECK's findings as the marks; `checks` counts the checks.
  void openChecked(const Lines& lines, int32_t line = 0, const std::u16string& notice = u"") {
    store.assign(Lines(lines));
    // The callback captures the fixture, so the editor must not outlive it. `checks` is not reset
    // here and runs on if a test opens twice.
    editor = std::make_unique<TFullScreenEditor>(fs, platform, store, u"", line, notice,
                                                 [this](std::span<const TText> program) {
                                                   ++checks;
                                                   return checkProgram(program);
                                                 });
    editor->draw();
  }

  // Ticks without a key: the editor draws.
  void idle(int ticks) {
    // The editor measures time in calls of draw(), so ticks pass here without a clock.
    for (int n = 0; n < ticks; ++n) editor->draw();
  }

  // A key that stays in the editor is followed by one draw, so each such key is also one tick for
  // the waits tested below. After a leaving key nothing is drawn. Without `typed` the key table
  // decides the character.
  TModeNext key(int k, bool shift = false, bool control = false, std::optional<uint8_t> typed = std::nullopt) {
    const TModeNext next = editor->press(TKeyEvent{k, shift, control, typed});
    if (next == TModeNext::stay) editor->draw();
    return next;
  }
  void ctrl(int k) { key(k, false, true); }
  void shift(int k) { key(k, true, false); }
  void repeat(int times, int k, bool shifted = false, bool control = false) {
    for (int n = 0; n < times; ++n) key(k, shifted, control);
  }

  // Text is turned into key strokes by the headless host's function. A failed ASSERT ends only
  // this helper, not the calling test. A stroke whose character is 0 is passed on without one,
  // which leaves the choice to the key table.
  void type(std::string_view text) {
    for (const char c : text) {
      const std::optional<TKeyStroke> stroke = keyStrokeFor(c);
      ASSERT_TRUE(stroke) << c;
      key(stroke->key, stroke->shifted, false,
          stroke->character != 0 ? std::optional<uint8_t>(stroke->character) : std::nullopt);
    }
  }

  // The cursor at `column` of `line`, by the keys.
  void goTo(int32_t line, int32_t column) {
    // Ctrl+G lands in column 0, so `column` presses of Right reach the column. Right at a line's
    // end crosses to the next line, so a column beyond the line's length ends elsewhere and the
    // last check reports it.
    ctrl('G');
    type(std::to_string(line));
    key(vk::enter);
    repeat(column, vk::right);
    ASSERT_EQ(cursor(), Cell(column, line));
  }

  // A copy, so that a snapshot taken before a change stays as it was.
  Lines program() const { return Lines(store.lines().begin(), store.lines().end()); }
  // The column comes first here, while goTo() takes the line first.
  Cell cursor() const { return {editor->column(), editor->line()}; }

  // The expected rows have no spaces at their end: an empty row reads as "".
  std::string row(int y) const { return testing::screenRow(fs, y); }

  // A cell counts as reversed when its two colours are the current ones swapped. A cell reversed
  // twice has them in their usual places again and does not count.
  bool reversed(int x, int y) const {
    const TLetter& cell = fs.mapLetter[static_cast<size_t>(x + textColumns * y)];
    return cell.c == fs.defaultColor2 && cell.bck == fs.defaultColor1;
  }

  // The reversed cells of the content rows.
  std::vector<Cell> reversedContent() const {
    // Collected row by row from the top, left to right. The vectors are compared in order, so
    // expected cells must be listed the same way. The title and the key bar are reversed
    // throughout and stay out of the loop.
    std::vector<Cell> cells;
    for (int y = 1; y <= contentRows; ++y) {
      for (int x = 0; x < textColumns; ++x) {
        if (reversed(x, y)) cells.emplace_back(x, y);
      }
    }
    return cells;
  }

  // The rows of a whole line marked, with the cursor's cell (reversed twice) left out.
  static std::vector<Cell> markedRows(int first, int last, Cell cursorCell) {
    // The rows are screen rows, not program lines: with an unscrolled view, line n stands in row n
    // + 1. The order is that of reversedContent().
    std::vector<Cell> cells;
    for (int y = first; y <= last; ++y) {
      for (int x = 0; x < textColumns; ++x) {
        if (Cell(x, y) != cursorCell) cells.emplace_back(x, y);
      }
    }
    return cells;
  }

  static std::string titleOf(const std::string& name, const std::string& where) {
    return name + std::string(textColumns - name.size() - where.size(), ' ') + where;
  }

  // The order matters: the screen is built on the platform, and the editor, declared after the
  // screen and the store it works on, is destroyed before them.
  testing::FakePlatform platform;
  TFullscreen fs{platform};
  TProgramStore store;
  std::unique_ptr<TFullScreenEditor> editor;
  int checks = 0;
};

// ---------------------------------------------------------------- the screen

TEST_F(FullScreenEditorTest, TheScreenHasATitleNumberedLinesAndAKeyBar) {
  open(numbered(12), 0, u"GAME");
  EXPECT_EQ(row(0), titleOf("GAME", "LINE 0/12 COL 1"));
  EXPECT_EQ(row(1), "00 L0");
  EXPECT_EQ(row(12), "11 L11");
  for (int y = 13; y <= contentRows; ++y) EXPECT_EQ(row(y), "") << y;
  EXPECT_EQ(row(21), "ESC BACK F5 RUN ^F FIND ^G LINE ^Z UNDO");
  // Tested column by column, since row() gives the characters and tells nothing about the colours
  // of blanks.
  for (int x = 0; x < textColumns; ++x) {
    EXPECT_TRUE(reversed(x, titleRow) && reversed(x, keyBarRow)) << x;
  }
  EXPECT_EQ(reversedContent(), std::vector<Cell>{Cell(3, 1)}) << "the cursor, after the number and a space";

  key(vk::down);
  type("X");
  EXPECT_EQ(row(0), titleOf("GAME", "LINE 1/12 COL 2 *"));
  key(vk::insert);
  EXPECT_EQ(row(0), titleOf("GAME", "LINE 1/12 COL 2 OVR *"));
}

// A key types what it typed when it was read: the layout's character where
// the platform heard one (a German Shift+2, a dead key), else the key table's.
TEST_F(FullScreenEditorTest, AKeyTypesTheCharacterItWasReadWith) {
  open({});
  type("a;b:{c}");
  // The given character wins over the table, which has '@' for Shift+2. The oem3 key below is in
  // the table too, yet types nothing because its character says so. The last key has no character,
  // so the second '@' comes from the table.
  key('2', true, false, '"');
  key('Q', false, false, '@');
  key(vk::oem3, false, false, TPlatform::typesNothing);
  key('2', true);
  EXPECT_EQ(program(), Lines{u"A;B:{C}\"@@"});
}

// With no lines at all the cursor stands on the position after the last line, which shows no
// number. One digit and a space are still kept free, so the cursor is in column 2.
TEST_F(FullScreenEditorTest, AProgramWithoutANameIsANewProgram) {
  open({});
  EXPECT_EQ(row(0), titleOf("NEW PROGRAM", "LINE 0/0 COL 1"));
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(reversedContent(), std::vector<Cell>{Cell(2, 1)});
}

TEST_F(FullScreenEditorTest, ALongLineScrollsSidewaysWithTheCursor) {
  std::u16string longLine;
  for (int i = 0; i < 6; ++i) longLine += u"0123456789";
  open({longLine, u"SHORT"});
  // End puts the cursor behind the 60th character. To keep it in the 38 columns the view starts at
  // 60 - 37 = 23: characters 23 to 59 fill columns 2 to 38 and the cursor takes column 39. Five
  // letters of SHORT lie left of that.
  key(vk::end);
  EXPECT_EQ(cursor(), Cell(60, 0));
  // 38 columns of text beside "0 ": the cursor in the last one.
  EXPECT_EQ(row(1), "0 " + narrow(longLine.substr(23)));
  EXPECT_EQ(row(2), "1") << "every row is scrolled alike";
  EXPECT_EQ(reversedContent(), std::vector<Cell>{Cell(39, 1)});
  key(vk::home);
  EXPECT_EQ(row(1), "0 " + narrow(longLine.substr(0, 38)));
  EXPECT_EQ(row(2), "1 SHORT");
  EXPECT_EQ(reversedContent(), std::vector<Cell>{Cell(2, 1)});
}

// Spaces inside a line stay, and a line of nothing but spaces becomes empty without being removed,
// so the line count does not change. press() does not trim, hence the direct call of leaving().
TEST_F(FullScreenEditorTest, LeavingTrimsTheSpacesAtTheEndsOfLines) {
  open({u"  A  ", u"B ", u"   ", u"C D"});
  editor->leaving();
  EXPECT_EQ(program(), (Lines{u"A", u"B", u"", u"C D"}));
}

// What the command line is asked to do once the editor has left.
struct RecordingHost : TModeHost {
  // Counts the requests to run; the other two calls answer false and leave no trace.
  int runs = 0;
  bool loadNamedProgram(const TText&) override { return false; }
  void runProgram() override { ++runs; }
  bool startNewProgram(const std::vector<TText>&) override { return false; }
};

// afterLeaving() acts on the key that left last. The same editor is left twice, first by Escape
// and then by F5, so the run must not be asked for before the second time.
TEST_F(FullScreenEditorTest, EscapeLeavesAndF5LeavesToRun) {
  open({u"A"});
  EXPECT_EQ(key(vk::down), TModeNext::stay);
  EXPECT_EQ(key(vk::escape), TModeNext::leave);
  RecordingHost host;
  editor->afterLeaving(host);
  EXPECT_EQ(host.runs, 0) << "Escape only leaves";
  // Function key codes follow one another, so f1 + 4 is F5.
  EXPECT_EQ(key(vk::f1 + 4), TModeNext::leave);
  editor->afterLeaving(host);
  EXPECT_EQ(host.runs, 1);
}

// ---------------------------------------------------------------- moving

TEST_F(FullScreenEditorTest, ArrowsHomeAndEndMoveWithinAndAcrossLines) {
  open({u"ABCDEF", u"AB", u"ABCDEF"});
  // The steps run on one editor, each from where the last one ended. Down through the
  // two-character line clips column 6 to 2 and gets 6 back on the next line, so the wanted column
  // is remembered; Home sets it to 0. Left and Right cross line ends, and at the very start Up and
  // Left change nothing.
  const struct {
    int key;
    Cell after;
  } steps[] = {
      {vk::end, {6, 0}},   {vk::down, {2, 1}},  {vk::down, {6, 2}},  {vk::down, {0, 3}},
      {vk::up, {6, 2}},    {vk::home, {0, 2}},  {vk::left, {2, 1}},  {vk::right, {0, 2}},
      {vk::up, {0, 1}},    {vk::up, {0, 0}},    {vk::up, {0, 0}},    {vk::left, {0, 0}},
  };
  for (const auto& step : steps) {
    key(step.key);
    EXPECT_EQ(cursor(), step.after) << "key " << step.key;
  }
}

TEST_F(FullScreenEditorTest, PagesAndTheEndsOfTheProgram) {
  open(numbered(100, u"LINE "));
  key(vk::end);  // column 6 in "LINE 0"
  key(vk::pageDown);
  EXPECT_EQ(cursor(), Cell(6, 20)) << "the column is kept";
  EXPECT_EQ(row(1), "20 LINE 20");
  repeat(10, vk::pageDown);
  EXPECT_EQ(cursor(), Cell(0, 100)) << "the position after the last line";
  EXPECT_EQ(row(1), "81 LINE 81");
  EXPECT_EQ(row(19), "99 LINE 99");
  EXPECT_EQ(reversedContent(), std::vector<Cell>{Cell(3, 20)});
  // Cursor and view both go up 20 lines. Column 6 returns although the position after the last
  // line had only column 0.
  key(vk::pageUp);
  EXPECT_EQ(cursor(), Cell(6, 80));
  EXPECT_EQ(row(1), "61 LINE 61");
  ctrl(vk::home);
  EXPECT_EQ(cursor(), Cell(0, 0));
  EXPECT_EQ(row(1), "00 LINE 0");
  // Ctrl+End goes to the start of the last line, not to the position after it that Page Down
  // reached.
  ctrl(vk::end);
  EXPECT_EQ(cursor(), Cell(0, 99));
  EXPECT_EQ(row(20), "99 LINE 99");
  key(vk::pageUp);
  key(vk::pageUp);
  key(vk::pageUp);
  key(vk::pageUp);
  key(vk::pageUp);
  EXPECT_EQ(cursor(), Cell(0, 0));
}

TEST_F(FullScreenEditorTest, CtrlGGoesToALine) {
  open(numbered(30));
  // One editor runs through the cases, so a case that must not move expects the line the case
  // before it reached. A letter is ignored (1A2 becomes 12), a number too large stops at position
  // 30, and Escape or an empty answer leaves the cursor alone.
  const struct {
    std::string typed;
    int key;
    Cell after;
  } cases[] = {
      {"15", vk::enter, {0, 15}},
      {"1A2", vk::enter, {0, 12}},
      {"99999", vk::enter, {0, 30}},
      {"5", vk::escape, {0, 30}},
      {"", vk::enter, {0, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ctrl('G');
    type(c.typed);
    // "GO TO LINE:" and "NEW PROGRAM" are both 11 characters long, so the same piece of the bar
    // tells whether the prompt is open.
    EXPECT_EQ(row(0).substr(0, 11), "GO TO LINE:");
    EXPECT_EQ(key(c.key), TModeNext::stay);
    EXPECT_EQ(cursor(), c.after);
    EXPECT_EQ(row(0).substr(0, 11), "NEW PROGRAM") << "the prompt is closed";
  }
  ctrl('G');
  // The prompt holds five digits and drops the sixth. Its text then fills columns 0 to 16, and the
  // cursor in column 17 shows as a plain cell in the reversed bar.
  type("123456");
  EXPECT_EQ(row(0), "GO TO LINE: 12345");
  EXPECT_TRUE(reversed(0, 0) && !reversed(17, 0)) << "the prompt's cursor after the text";
}

// ---------------------------------------------------------------- typing and joining

TEST_F(FullScreenEditorTest, TypingInsertsAndInsertTogglesOverwrite) {
  open({u"AC"});
  key(vk::right);
  type("b");
  EXPECT_EQ(program(), Lines{u"ABC"}) << "letters are stored as capitals";
  EXPECT_EQ(cursor(), Cell(2, 0));
  key(vk::insert);
  EXPECT_TRUE(editor->overwriting());
  // From column 2 the X replaces the C; Y and Z find the line at its end and are added.
  type("XYZ");
  EXPECT_EQ(program(), Lines{u"ABXYZ"}) << "overwriting, and inserting at the end";
  key(vk::insert);
  key(vk::home);
  type("\"=1 ");
  EXPECT_EQ(program(), Lines{u"\"=1 ABXYZ"});
  // Down from the last line reaches the position after it, which is no line of the program yet.
  // The N adds the line, and E and W extend it.
  key(vk::down);
  type("NEW");
  EXPECT_EQ(program(), (Lines{u"\"=1 ABXYZ", u"NEW"})) << "typing after the last line adds a line";
  EXPECT_EQ(row(2), "1 NEW");
}

TEST_F(FullScreenEditorTest, EnterSplitsTheLineAtTheCursor) {
  // Where there is nothing on one side of the cursor an empty line appears on that side. After the
  // last line Enter adds an empty line and the cursor moves on behind it.
  const struct {
    const char* name;
    Lines lines;
    Cell at;
    Lines after;
    Cell cursorAfter;
  } cases[] = {
      {"middle", {u"ABCD", u"E"}, {2, 0}, {u"AB", u"CD", u"E"}, {0, 1}},
      {"start", {u"ABCD"}, {0, 0}, {u"", u"ABCD"}, {0, 1}},
      {"end", {u"ABCD"}, {4, 0}, {u"ABCD", u""}, {0, 1}},
      {"after the last line", {u"ABCD"}, {0, 1}, {u"ABCD", u""}, {0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.lines);
    // A Cell holds the column first, goTo() wants the line first.
    goTo(c.at.second, c.at.first);
    key(vk::enter);
    EXPECT_EQ(program(), c.after);
    EXPECT_EQ(cursor(), c.cursorAfter);
  }
}

TEST_F(FullScreenEditorTest, BackspaceAndDeleteRemoveCharactersAndJoinLines) {
  // Joining leaves the cursor at the seam: AB and CD become ABCD with the cursor in column 2.
  // After the last line there is nothing to join, so Backspace only steps back to the end of AB,
  // and Delete does nothing.
  const struct {
    const char* name;
    Lines lines;
    Cell at;
    int key;
    Lines after;
    Cell cursorAfter;
  } cases[] = {
      {"backspace inside", {u"AB", u"CD"}, {1, 0}, vk::backspace, {u"B", u"CD"}, {0, 0}},
      {"delete inside", {u"AB", u"CD"}, {1, 0}, vk::del, {u"A", u"CD"}, {1, 0}},
      {"backspace joins", {u"AB", u"CD"}, {0, 1}, vk::backspace, {u"ABCD"}, {2, 0}},
      {"delete joins", {u"AB", u"CD"}, {2, 0}, vk::del, {u"ABCD"}, {2, 0}},
      {"delete joins an empty line", {u"AB", u"", u"CD"}, {0, 1}, vk::del, {u"AB", u"CD"}, {0, 1}},
      {"backspace at the start", {u"AB"}, {0, 0}, vk::backspace, {u"AB"}, {0, 0}},
      {"delete at the end", {u"AB"}, {2, 0}, vk::del, {u"AB"}, {2, 0}},
      {"backspace after the last line", {u"AB"}, {0, 1}, vk::backspace, {u"AB"}, {2, 0}},
      {"delete after the last line", {u"AB"}, {0, 1}, vk::del, {u"AB"}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.lines);
    goTo(c.at.second, c.at.first);
    key(c.key);
    EXPECT_EQ(program(), c.after);
    EXPECT_EQ(cursor(), c.cursorAfter);
  }
}

TEST_F(FullScreenEditorTest, CtrlYDeletesTheCursorsLine) {
  open({u"A", u"BB", u"C"}, 1);
  // The cursor starts at the end of BB to show that deleting a line sets the column to 0.
  key(vk::end);
  ctrl('Y');
  EXPECT_EQ(program(), (Lines{u"A", u"C"}));
  EXPECT_EQ(cursor(), Cell(0, 1));
  ctrl('Y');
  EXPECT_EQ(program(), Lines{u"A"});
  EXPECT_EQ(cursor(), Cell(0, 1)) << "now after the last line";
  // The position after the last line holds no line, so this deletes nothing.
  ctrl('Y');
  EXPECT_EQ(program(), Lines{u"A"});
}

// ---------------------------------------------------------------- marking, the clipboard

TEST_F(FullScreenEditorTest, ShiftMarksWholeLinesThatCtrlCCopies) {
  open({u"A", u"B", u"C", u"D"}, 1);
  shift(vk::down);
  shift(vk::down);
  EXPECT_EQ(cursor(), Cell(0, 3));
  EXPECT_EQ(reversedContent(), markedRows(2, 4, Cell(2, 4)));
  ctrl('C');
  EXPECT_EQ(platform.clipboardTextHeld, u"B\nC\nD\n");
  EXPECT_EQ(program(), (Lines{u"A", u"B", u"C", u"D"}));
  EXPECT_EQ(reversedContent(), markedRows(2, 4, Cell(2, 4))) << "the mark stays after a copy";

  shift(vk::up);
  shift(vk::up);
  shift(vk::up);
  ctrl('C');
  EXPECT_EQ(platform.clipboardTextHeld, u"A\nB\n") << "marked from where the marking began";

  key(vk::down);
  EXPECT_EQ(reversedContent(), std::vector<Cell>{Cell(2, 2)}) << "a plain move ends the mark";
  ctrl('C');
  EXPECT_EQ(platform.clipboardTextHeld, u"B\n") << "without a mark, the cursor's line";
}

TEST_F(FullScreenEditorTest, CtrlXCutsTheMarkedLinesOrTheCursorsLine) {
  open({u"A", u"B", u"C", u"D"}, 2);
  shift(vk::up);
  ctrl('X');
  EXPECT_EQ(platform.clipboardTextHeld, u"B\nC\n");
  EXPECT_EQ(program(), (Lines{u"A", u"D"}));
  EXPECT_EQ(cursor(), Cell(0, 1));
  ctrl('X');
  EXPECT_EQ(platform.clipboardTextHeld, u"D\n");
  EXPECT_EQ(program(), Lines{u"A"});

  // Marking down onto the position after the last line takes the last line.
  open({u"A", u"B"}, 1);
  shift(vk::down);
  ctrl('X');
  EXPECT_EQ(platform.clipboardTextHeld, u"B\n");
  EXPECT_EQ(program(), Lines{u"A"});
  // A text of its own in the clipboard shows that cutting and copying with no line under the
  // cursor do not even write an empty text.
  platform.clipboardTextHeld = u"KEPT";
  ctrl('X');
  ctrl('C');
  EXPECT_EQ(platform.clipboardTextHeld, u"KEPT") << "nothing to copy after the last line";
}

TEST_F(FullScreenEditorTest, CtrlVInsertsLinesOrAFragment) {
  // A line end anywhere in the clipboard makes it whole lines, put before the cursor's line with
  // blanks at their ends cut off. Without one it is a fragment put at the cursor with its spaces
  // kept: three characters from column 1 end in column 4. One character outside Latin-1 refuses
  // the whole paste, and the message counts pasted lines from 1. Typographic quotes, dashes and
  // dots are replaced by plain ones first.
  const struct {
    const char* name;
    std::u16string clipboard;
    Lines after;
    Cell cursorAfter;
    std::string title;
  } cases[] = {
      {"lines before the cursor's line", u"x = 1\n\t y\t\n", {u"AB", u"X = 1", u"Y", u"CD"}, {0, 3}, ""},
      {"lines without a last line end", u"P\nQ", {u"AB", u"P", u"Q", u"CD"}, {0, 3}, ""},
      {"an empty line", u"\n", {u"AB", u"", u"CD"}, {0, 2}, ""},
      {"a fragment", u"xy ", {u"AB", u"CXY D"}, {4, 1}, ""},
      {"nothing", u"", {u"AB", u"CD"}, {1, 1}, ""},
      {"a line outside Latin-1", u"E\nF\u0100\n", {u"AB", u"CD"}, {1, 1}, "PASTED LINE 2 IS NOT LATIN-1."},
      {"a fragment outside Latin-1", u"\u0100", {u"AB", u"CD"}, {1, 1}, "PASTED LINE 1 IS NOT LATIN-1."},
      {"a word processor's line", u"x = \u2018a\u2019 \u2014 b\u2026\n", {u"AB", u"X = 'A' - B...", u"CD"}, {0, 2}, ""},
      {"a word processor's fragment", u"\u201cx\u201d", {u"AB", u"C\"X\"D"}, {4, 1}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open({u"AB", u"CD"}, 1);
    key(vk::right);
    platform.clipboardTextHeld = c.clipboard;
    ctrl('V');
    EXPECT_EQ(program(), c.after);
    EXPECT_EQ(cursor(), c.cursorAfter);
    // An empty title in the table means that the bar is not looked at.
    if (!c.title.empty()) {
      EXPECT_EQ(row(0), c.title);
    }
  }
}

TEST_F(FullScreenEditorTest, CopiedLinesPasteBackAsTheyWere) {
  open({u"PRINT \"a\"", u"X = 1", u"END"});
  shift(vk::down);
  ctrl('C');
  // Ctrl+End puts the cursor on END, so the copied lines go in before it.
  ctrl(vk::end);
  ctrl('V');
  EXPECT_EQ(program(), (Lines{u"PRINT \"a\"", u"X = 1", u"PRINT \"A\"", u"X = 1", u"END"}))
      << "pasted lines are stored as typed lines are: in capitals";
}

// ---------------------------------------------------------------- undo

TEST_F(FullScreenEditorTest, UndoPutsBackEachKindOfChange) {
  const struct {
    const char* name;
    Cell at;
    std::function<void()> change;
    std::optional<Cell> restored = std::nullopt;  // the cursor when the change was made, when not `at`
  } cases[] = {
      {"typing", {1, 1}, [&] { type("XYZ"); }},
      {"overwriting", {1, 1}, [&] {
         key(vk::insert);
         type("XYZ");
       }},
      {"typing after the last line", {0, 3}, [&] { type("NEW"); }},
      {"splitting", {1, 1}, [&] { key(vk::enter); }},
      {"a backspace", {1, 1}, [&] { key(vk::backspace); }},
      {"a backspace joining", {0, 2}, [&] { key(vk::backspace); }},
      {"a delete", {0, 0}, [&] { key(vk::del); }},
      {"a delete joining", {2, 1}, [&] { key(vk::del); }},
      {"Ctrl+Y", {1, 1}, [&] { ctrl('Y'); }},
      {"a cut of marked lines", {0, 0}, [&] {
         shift(vk::down);
         shift(vk::down);
         ctrl('X');
       }, Cell(0, 2)},
      {"pasted lines", {1, 1}, [&] {
         platform.clipboardTextHeld = u"P\nQ\n";
         ctrl('V');
       }},
      {"a pasted fragment", {1, 1}, [&] {
         platform.clipboardTextHeld = u"PQ";
         ctrl('V');
       }},
  };
  const Lines lines = {u"AB", u"CD", u"EF"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(lines);
    // Neither these moves nor the Insert key may leave an undo step, or the first Ctrl+Z below
    // would not restore the program.
    goTo(c.at.second, c.at.first);
    c.change();
    // A change that did nothing would make the undo checks pass without testing anything.
    ASSERT_NE(program(), lines);
    ctrl('Z');
    EXPECT_EQ(program(), lines);
    EXPECT_EQ(cursor(), c.restored.value_or(c.at)) << "the cursor goes back to where the change was made";
    ctrl('Z');
    EXPECT_EQ(program(), lines) << "nothing more to undo";
  }
}

TEST_F(FullScreenEditorTest, TypingOnOneLineIsOneUndoStep) {
  open({u"A"});
  key(vk::end);
  key(vk::enter);
  type("HELLO");
  // Left ends the group, so the P put before the O is a step of its own. With Enter and HELLO that
  // makes three steps, undone one by one.
  key(vk::left);
  type("P");
  EXPECT_EQ(program(), (Lines{u"A", u"HELLPO"}));
  ctrl('Z');
  EXPECT_EQ(program(), (Lines{u"A", u"HELLO"})) << "a move ends the group";
  ctrl('Z');
  EXPECT_EQ(program(), (Lines{u"A", u""}));
  ctrl('Z');
  EXPECT_EQ(program(), Lines{u"A"});
}

TEST_F(FullScreenEditorTest, UndoGoesBackMoreThanAHundredSteps) {
  open(numbered(10));
  std::vector<Lines> before;
  for (int step = 0; step < 150; ++step) {
    before.push_back(program());
    ctrl(vk::home);
    repeat(step % 7, vk::down);
    switch (step % 3) {
      case 0: key(vk::enter); break;
      case 1: ctrl('Y'); break;
      default:
        type("Q");
        key(vk::down);
        break;
    }
  }
  for (int step = 149; step >= 0; --step) {
    ctrl('Z');
    ASSERT_EQ(program(), before[static_cast<size_t>(step)]) << "undo of step " << step;
  }
}

TEST_F(FullScreenEditorTest, UndoBeyondItsMemoryStopsAtAnEarlierProgram) {
  open({u"A"});
  std::vector<Lines> before;
  // Enter from the first line puts one more empty line above the A each time, so before[i] has i +
  // 1 lines and no two programs are alike.
  for (int step = 0; step < 400; ++step) {
    before.push_back(program());
    key(vk::enter);
  }
  repeat(400, 'Z', false, true);
  const Lines oldest = program();
  // The size of `before` stands for not found. What is left after the undos must be one of the
  // earlier programs in full, not a mixture.
  size_t found = before.size();
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == oldest) found = i;
  }
  ASSERT_LT(found, before.size());
  // 400 steps were made, so stopping at program number `found` means that 400 - found of them were
  // undone.
  EXPECT_LE(found, 300u) << "at least 100 steps were undone";
  ctrl('Z');
  EXPECT_EQ(program(), oldest);
}

// ---------------------------------------------------------------- find

TEST_F(FullScreenEditorTest, FindGoesToTheNextOccurrenceAndWrapsRound) {
  open({u"PRINT 1", u"X = 1", u"PRINT X", u"Y = X"}, 0);
  ctrl('F');
  type("print");
  EXPECT_EQ(row(0), "FIND: PRINT");
  key(vk::enter);
  EXPECT_EQ(cursor(), Cell(0, 2));
  const Cell found[] = {{0, 0}, {0, 2}};
  for (const Cell& next : found) {
    key(vk::f1 + 2);
    EXPECT_EQ(cursor(), next);
  }
  ctrl('F');
  type("X");
  key(vk::enter);
  EXPECT_EQ(cursor(), Cell(6, 2));
  const Cell xs[] = {{4, 3}, {0, 1}, {6, 2}};
  for (const Cell& next : xs) {
    key(vk::f1 + 2);
    EXPECT_EQ(cursor(), next);
  }
}

TEST_F(FullScreenEditorTest, FindOnOneLineAndWithNothingFound) {
  open({u"A A A"});
  ctrl('F');
  type("A");
  key(vk::enter);
  EXPECT_EQ(cursor(), Cell(2, 0));
  key(vk::f1 + 2);
  EXPECT_EQ(cursor(), Cell(4, 0));
  key(vk::f1 + 2);
  EXPECT_EQ(cursor(), Cell(0, 0));

  ctrl('F');
  type("B");
  key(vk::enter);
  // An unsuccessful search leaves the cursor where it was.
  EXPECT_EQ(cursor(), Cell(0, 0));
  EXPECT_EQ(row(0), "NOT FOUND: B");
  key(vk::right);
  EXPECT_EQ(row(0).substr(0, 11), "NEW PROGRAM") << "the message lasts until the next key";
}

TEST_F(FullScreenEditorTest, FindAfterTheLastLineStartsAtTheFirst) {
  open({u"X = 1", u"Y = X"}, 2);
  ctrl('F');
  type("X");
  key(vk::enter);
  EXPECT_EQ(cursor(), Cell(0, 0));
}

TEST_F(FullScreenEditorTest, ThePromptTakesItsOwnKeys) {
  open({u"AB"});
  key(vk::f1 + 2);
  EXPECT_EQ(row(0), "FIND:") << "F3 with nothing to find again asks";
  type("AB");
  key(vk::backspace);
  EXPECT_EQ(row(0), "FIND: A");
  // While the prompt is open Ctrl+Y must not reach the program, which the check after Escape
  // confirms.
  ctrl('Y');
  EXPECT_EQ(key(vk::escape), TModeNext::stay) << "Escape closes the prompt, not the editor";
  EXPECT_EQ(program(), Lines{u"AB"});
  ctrl('F');
  // The prompt opens empty again, without the A from before, and keeps 30 of the 40 characters.
  type(std::string(40, 'Q'));
  EXPECT_EQ(row(0), "FIND: " + std::string(30, 'Q'));
}

// ---------------------------------------------------------------- the line limit

TEST_F(FullScreenEditorTest, NoChangeGrowsTheProgramBeyond10000Lines) {
  // A full program with the cursor on its last line. Typing into an existing line adds none, so
  // the Q is accepted.
  open(numbered(TProgramStore::maxLines), TProgramStore::maxLines - 1);
  type("Q");
  const Lines full = program();
  EXPECT_EQ(full.back(), u"QL9999");
  const struct {
    const char* name;
    std::function<void()> change;
  } refused[] = {
      {"a split", [&] { key(vk::enter); }},
      {"pasted lines", [&] {
         platform.clipboardTextHeld = u"P\n";
         ctrl('V');
       }},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_EQ(program(), full);
    EXPECT_EQ(row(0), "MAXIMUM LINES REACHED.");
  }
  key(vk::down);
  EXPECT_EQ(cursor().second, TProgramStore::maxLines - 1) << "no position after the last line";
  // The cursor is still behind the typed Q, so the Z goes in between Q and L.
  platform.clipboardTextHeld = u"Z";
  ctrl('V');
  EXPECT_EQ(program().back(), u"QZL9999") << "a fragment still goes in";
  // The two undos take back the Z and the Q. A step left by a refused change would use up one of
  // them.
  ctrl('Z');
  ctrl('Z');
  EXPECT_EQ(program().back(), u"L9999") << "the refused changes left no undo steps";
}

TEST_F(FullScreenEditorTest, TheLastFreeLineCanBeFilled) {
  open(numbered(TProgramStore::maxLines - 1), TProgramStore::maxLines - 1);
  type("LAST");
  EXPECT_EQ(store.count(), TProgramStore::maxLines);
  key(vk::enter);
  EXPECT_EQ(store.count(), TProgramStore::maxLines);
  EXPECT_EQ(row(0), "MAXIMUM LINES REACHED.");
  EXPECT_EQ(row(20), "9999 LAST");
}

// ---------------------------------------------------------------- the marks

const Lines beginnersLines = {u"PRINTLINE \"HI\"", u"PRINTLNE \"HI\"", u"X = 1", u"PLAYER1 = 5"};
// Tests below count ticks in this unit, so they hold for whatever length the editor uses.
constexpr int ticksPerPiece = TFullScreenEditor::ticksPerPiece;

TEST_F(FullScreenEditorTest, TheLinesCheckNamesAreMarkedWithoutMovingTheirText) {
  // The mark takes the place of the space between number and text, so marked and unmarked lines
  // both begin their text in column 2.
  openChecked(beginnersLines);
  EXPECT_EQ(row(1), "0 PRINTLINE \"HI\"");
  EXPECT_EQ(row(2), "1!PRINTLNE \"HI\"");
  EXPECT_EQ(row(3), "2 X = 1");
  EXPECT_EQ(row(4), "3!PLAYER1 = 5");
  EXPECT_EQ(reversedContent(), (std::vector<Cell>{Cell(2, 1), Cell(1, 2), Cell(1, 4)})) << "the cursor and the marks";
  EXPECT_EQ(row(0), titleOf("NEW PROGRAM", "LINE 0/4 COL 1"));

  key(vk::down);
  EXPECT_EQ(row(0), "PRINTLNE IS NOT AN INSTRUCTION -") << "the finding in place of the name and the place";
  key(vk::down);
  EXPECT_EQ(row(0), titleOf("NEW PROGRAM", "LINE 2/4 COL 1"));

  // The marked lines are 2 and 3. In row 4 the cursor takes column 2, so column 3 is the first one
  // that shows the marking of the text.
  shift(vk::down);
  EXPECT_EQ(row(4), "3!PLAYER1 = 5");
  EXPECT_FALSE(reversed(1, 4)) << "on a marked line the mark is shown the other way round";
  EXPECT_TRUE(reversed(3, 4));
}

// A finding wider than the bar is shown a piece of whole words at a time,
// each for a while, round and round; another line's starts at its beginning.
TEST_F(FullScreenEditorTest, AFindingWiderThanTheTitleBarTakesTurnsInPieces) {
  openChecked(beginnersLines, 3);
  // This piece is 40 characters long and fills the bar to its last column.
  const std::string first = "PLAYER1 IS NOT A NAME: NAMES ARE LETTERS";
  const std::string second = "ONLY, SO THE LINE DOES NOTHING.";
  EXPECT_EQ(row(0), first);
  // The draw in openChecked() was the first tick of the piece, so one tick less than a full turn
  // remains.
  idle(ticksPerPiece - 1);
  EXPECT_EQ(row(0), first) << "for as many ticks as a piece is shown";
  idle(1);
  EXPECT_EQ(row(0), second);
  idle(ticksPerPiece);
  EXPECT_EQ(row(0), first) << "round again";
  idle(ticksPerPiece);
  key(vk::up);
  key(vk::up);
  EXPECT_EQ(row(0), "PRINTLNE IS NOT AN INSTRUCTION -") << "line 1's finding from its first piece";
  idle(ticksPerPiece);
  EXPECT_EQ(row(0), "PRINTLINE?");
  key(vk::down);
  key(vk::down);
  EXPECT_EQ(row(0), first) << "back on line 3 its finding starts again";
}

// Typing never waits for a check: the marks are found again once the
// program has gone unchanged for a while; until then a changed line keeps
// its mark.
TEST_F(FullScreenEditorTest, MarksAreFoundAgainOnceTypingPauses) {
  openChecked({u"REM", u"PRINTLNE \"HI\""}, 1);
  EXPECT_EQ(checks, 1);
  goTo(1, 6);
  type("I");
  // The key itself drew once. With these ticks that makes recheckAfterTicks draws since the
  // change; the check comes with the one after.
  idle(TFullScreenEditor::recheckAfterTicks - 1);
  EXPECT_EQ(store.line(1), u"PRINTLINE \"HI\"");
  EXPECT_EQ(row(2), "1!PRINTLINE \"HI\"");
  EXPECT_EQ(checks, 1) << "no check while the keys come";
  idle(1);
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(row(2), "1 PRINTLINE \"HI\"");
  EXPECT_EQ(row(0), titleOf("NEW PROGRAM", "LINE 1/2 COL 8 *"));
  idle(5 * TFullScreenEditor::recheckAfterTicks);
  EXPECT_EQ(checks, 2) << "nothing changed since";

  // The lines are checked as they are kept: spaces at their ends go.
  key(vk::home);
  type(" ");
  idle(TFullScreenEditor::recheckAfterTicks + 1);
  EXPECT_EQ(checks, 3);
  // The row still shows the space typed in front: trimming applies to the lines given to the
  // check, not to the program.
  EXPECT_EQ(row(2), "1  PRINTLINE \"HI\"");
}

// Until the next check, lines that come or go take the marks below them
// along at once, and a line that gave way to others loses its mark.
TEST_F(FullScreenEditorTest, MarksFollowTheirLinesWhenLinesComeOrGo) {
  openChecked({u"REM A", u"PRINTLNE 1", u"REM B", u"GOTO 10"});
  key(vk::enter);
  EXPECT_EQ(row(3), "2!PRINTLNE 1");
  EXPECT_EQ(row(5), "4!GOTO 10");
  key(vk::down);
  ctrl('Y');
  EXPECT_EQ(row(3), "2 REM B");
  EXPECT_EQ(row(4), "3!GOTO 10");
  ctrl('Z');
  EXPECT_EQ(row(3), "2 PRINTLNE 1") << "put back, it waits for the check";
  EXPECT_EQ(row(5), "4!GOTO 10");
  idle(TFullScreenEditor::recheckAfterTicks + 1);
  EXPECT_EQ(row(3), "2!PRINTLNE 1");
}

// What the editor opens with (a failed run's message) stays in the title
// bar until the first key; a row of its own after the message is a piece
// of its own.
TEST_F(FullScreenEditorTest, ANoticeStaysInTheTitleBarUntilTheFirstKey) {
  openChecked({u"REM", u"FILENAME = \"X\"", u"BITMAPLOAD"}, 2,
              u"BITMAP FILE NOT FOUND.\nLINE 2: NO FILE CALLED X.bmp.");
  EXPECT_EQ(cursor(), Cell(0, 2));
  EXPECT_EQ(row(0), "BITMAP FILE NOT FOUND.");
  idle(ticksPerPiece);
  // The line break in the notice starts this piece although both texts do not fit in one bar
  // anyway, and the bar shows small letters as capitals.
  EXPECT_EQ(row(0), "LINE 2: NO FILE CALLED X.BMP.");
  // Insert changes neither the text nor the cursor, so it shows that the key alone ends the
  // notice.
  key(vk::insert);
  EXPECT_EQ(row(0), titleOf("NEW PROGRAM", "LINE 2/3 COL 1 OVR"));
}

}  // namespace
}  // namespace tundrix
