// INPUTLINE: a line typed across ticks with the command line's keys, its
// LIMIT, where it leaves the cursor, and a program that waits for it while
// the editor ticks.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "EditorFixture.h"
#include "FakePlatform.h"
#include "ScreenText.h"
#include "instructions/Instructions.h"

namespace tundrix {
namespace {

// Steps a single INPUTLINE instruction tick by tick and checks the RESULT it leaves, the text on
// screen, the cursor and the run error. A string in a small key notation becomes one set of held
// keys per tick; each set goes through the fake platform into the keyboard poll, and the
// instruction's step then reads what the poll queued. A step returns the instruction's own place
// once the line is entered and the place before it while it still waits. The last two tests run
// whole programs in the editor instead, where the editor's ticks do the polling and stepping.
constexpr int32_t lineNumber = 4;
constexpr int32_t place = 9;  // the instruction's place in its program

// The keys of a typed line: a character types its key (a small letter with
// Shift), and `<X>` stands for a key that types nothing: <L>eft, <R>ight,
// <H>ome, <E>nd, <D>elete, <B>ackspace, E<N>ter.
std::vector<std::vector<int>> keysOf(const std::string& typed) {
  // One inner vector per tick of pressing: "Hi<N>" gives {H}, {Shift, I}, {Enter}.
  std::vector<std::vector<int>> keys;
  for (size_t at = 0; at < typed.size(); ++at) {
    const char c = typed[at];
    if (c == '<') {
      const char name = typed[at + 1];
      // Skips the name and the closing bracket, and the loop's own step then leaves the
      // three-character group.
      at += 2;
      const int key = name == 'L'   ? vk::left
                      : name == 'R' ? vk::right
                      : name == 'H' ? vk::home
                      : name == 'E' ? vk::end
                      : name == 'D' ? vk::del
                      : name == 'B' ? vk::backspace
                                    : vk::enter;
      keys.push_back({key});
    } else if (c >= 'a' && c <= 'z') {
      keys.push_back({vk::shift, vk::letterA + (c - 'a')});
    } else if (c >= 'A' && c <= 'Z') {
      keys.push_back({vk::letterA + (c - 'A')});
    } else if (c >= '0' && c <= '9') {
      keys.push_back({vk::digit0 + (c - '0')});
    } else {
      keys.push_back({vk::space});
    }
  }
  return keys;
}

class InputLineTest : public ::testing::Test {
 protected:
  InputLineTest() { fs.clearMapLetter(); }

  // One tick of the run: the keyboard poll, then the instruction's step.
  int32_t tickWith(std::set<int> keys) {
    // The poll has to come between setting the keys and the step, or the step would see the keys
    // of the tick before.
    platform.held = std::move(keys);
    fs.keyPoll();
    const int32_t next = instruction->step(place);
    waiting = next != place;
    return next;
  }

  // Each key pressed for one tick and let go for the next; true when the
  // line was entered, RESULT then holding it.
  bool type(const std::string& typed) {
    // The empty tick after each press lets the key go, so that a repeated letter, as in a run of
    // 300 A's, counts as a new press each time. Stopping as soon as the line is entered matters
    // too, because one more step would begin another line.
    for (const std::vector<int>& keys : keysOf(typed)) {
      const int32_t pressed = tickWith({keys.begin(), keys.end()});
      if (pressed == place) {
        platform.held.clear();  // let go before the program's next step
        fs.keyPoll();
        return true;
      }
      EXPECT_EQ(pressed, place - 1) << "waits at its own place";
      if (tickWith({}) == place) return true;
    }
    // The keys ran out with the line still open; a later call goes on with the same line.
    return false;
  }

  TText result() {
    const TVariable* result = data.vars.find(u"RESULT");
    // A marker no test expects, so a missing RESULT shows up as a plain mismatch instead of a null
    // access.
    if (result == nullptr) return u"<none>";
    EXPECT_EQ(result->getGroup(), groupText);
    return result->toStr();
  }

  // Row y without its trailing spaces, as a tick in the cursor's blink
  // phase without the underscore shows it.
  std::string row(int y) {
    // Only a waiting line is redrawn by another step. After Enter the screen is read as it stands,
    // since a step would start a new line and draw its cursor.
    if (waiting) {
      fs.cursorMode = 1;
      fs.cursorCount = 1;
      tickWith({});
    }
    return testing::screenRow(fs, y);
  }

  // Declaration order counts: the screen is built on the platform, and the instruction on the data
  // and the screen, so each comes after what it uses and is destroyed before it.
  testing::FakePlatform platform;
  TFullscreen fs{platform};
  TProgramData data;
  bool waiting = false;  // the last step waits for more of the line
  std::unique_ptr<TInstruction> instruction = makeSimpleInstruction(TKind::kINPUTLINE, lineNumber, data, fs);
};

struct TTypedCase {
  const char* typed;
  const char16_t* line;
};

// All cases go through the same instruction, so each entry must start from an empty line. In
// "ABC<L><L>X" the cursor goes from 3 to 1 and X lands between A and B; in "A<L><L><L>B" it stops
// at 0, which gives "BA".
TEST_F(InputLineTest, TheLineIsEditedWithTheCommandLinesKeys) {
  const TTypedCase cases[] = {
      {"HELLO<N>", u"HELLO"},
      {"<N>", u""},
      {"Hi there<N>", u"Hi there"},
      {"<B><B>AB<N>", u"AB"},
      {"ABC<B><N>", u"AB"},
      {"ABC<L><B><N>", u"AC"},
      {"ABC<L><L>X<N>", u"AXBC"},
      {"ABC<H>X<N>", u"XABC"},
      {"ABC<H><B><N>", u"ABC"},
      {"ABC<H><D><N>", u"BC"},
      {"ABC<D><N>", u"ABC"},
      {"ABC<H><E>D<N>", u"ABCD"},
      {"AB<R><R>C<N>", u"ABC"},
      {"A<L><L><L>B<N>", u"BA"},
  };
  for (const TTypedCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each Enter moves the cursor down a row, so screen and cursor go back to the start before the
    // next case.
    fs.clearMapLetter();
    fs.cursorX = 0;
    fs.cursorY = 0;
    EXPECT_TRUE(type(c.typed));
    EXPECT_EQ(result(), c.line);
    EXPECT_EQ(data.runerror, u"");
  }
}

TEST_F(InputLineTest, TheLineWaitsUntilEnter) {
  EXPECT_FALSE(type("ABC"));
  // Idle ticks neither end the line nor create RESULT, and the letters typed before them are still
  // there for the Enter that follows.
  for (int n = 0; n < 100; ++n) EXPECT_EQ(tickWith({}), place - 1);
  EXPECT_EQ(data.vars.find(u"RESULT"), nullptr);
  EXPECT_TRUE(type("<N>"));
  EXPECT_EQ(result(), u"ABC");
}

TEST_F(InputLineTest, LimitCapsTheCharactersButNotTheEditing) {
  // Set after the fixture has made the instruction, so the limit has to be looked up when the line
  // is read. D and E are refused and not remembered: Backspace therefore takes C, X fills the
  // third position and Y is refused again.
  data.vars.put(u"LIMIT", TVariable(int64_t{3}));
  EXPECT_TRUE(type("ABCDE<B>XY<N>"));
  EXPECT_EQ(result(), u"ABX");
  EXPECT_TRUE(type("ABC<H>Z<N>"));
  EXPECT_EQ(result(), u"ABC") << "a full line takes nothing in the middle either";
}

TEST_F(InputLineTest, WithoutLimitTheLineHoldsTwoHundredFiftyFiveCharacters) {
  // 45 more than fit; the surplus is dropped without an error and Enter still ends the line.
  std::string typed(300, 'A');
  EXPECT_TRUE(type(typed + "<N>"));
  EXPECT_EQ(result(), TText(255, u'A'));
}

struct TLimitCase {
  TVariable limit;
  const char16_t* error;
};

// Covers both sides of each bound. A text that is no number falls under the lower bound's message,
// while the text "2" counts as the number 2.
TEST_F(InputLineTest, ALimitOutsideOneTo255IsARunError) {
  const TLimitCase cases[] = {
      {TVariable(int64_t{0}), u"LIMIT for INPUTLINE cannot be less than 1. Line 4."},
      {TVariable(int64_t{-5}), u"LIMIT for INPUTLINE cannot be less than 1. Line 4."},
      {TVariable(u"MANY"), u"LIMIT for INPUTLINE cannot be less than 1. Line 4."},
      {TVariable(int64_t{256}), u"LIMIT for INPUTLINE cannot be greater than 255. Line 4."},
      {TVariable(int64_t{255}), u""},
      {TVariable(u"2"), u""},
  };
  for (const TLimitCase& c : cases) {
    SCOPED_TRACE(narrow(c.error));
    data.runerror.clear();
    data.vars.put(u"LIMIT", c.limit);
    // An accepted limit leaves its instruction waiting in the middle of a line, so every case gets
    // a fresh one whose first step has to check LIMIT.
    instruction = makeSimpleInstruction(TKind::kINPUTLINE, lineNumber, data, fs);
    instruction->step(place);
    EXPECT_EQ(data.runerror, c.error);
  }
}

TEST_F(InputLineTest, TheLineIsShownAtTheCursorAndTheCursorGoesWherePrintlineLeavesIt) {
  fs.txprint(u"NAME? ");
  EXPECT_FALSE(type("bob"));
  EXPECT_EQ(row(0), "NAME? BOB") << "shown as PRINT shows text";
  // The prompt fills columns 0 to 5, and three letters bring the cursor to 6 + 3 = 9.
  EXPECT_EQ(fs.cursorX, 9);
  EXPECT_TRUE(type("<N>"));
  EXPECT_EQ(result(), u"bob") << "kept as typed";
  EXPECT_EQ(fs.cursorX, 0);
  EXPECT_EQ(fs.cursorY, 1);
  EXPECT_EQ(row(0), "NAME? BOB") << "no cursor left behind";
}

// Nothing was printed, yet the cursor must still go down, unlike after a line that has just filled
// its row.
TEST_F(InputLineTest, AnEmptyLineAtTheRowsStartStillEndsTheRow) {
  EXPECT_TRUE(type("<N>"));
  EXPECT_EQ(fs.cursorY, 1);
}

TEST_F(InputLineTest, ALineThatFillsTheRowLeavesNoEmptyRowBelow) {
  // Five letters from column 35 end exactly at the 40th column, so the cursor has already wrapped
  // to the next row and Enter must not move it down again.
  fs.cursorX = 35;
  EXPECT_TRUE(type("ABCDE<N>"));
  EXPECT_EQ(row(0), std::string(35, ' ') + "ABCDE");
  EXPECT_EQ(fs.cursorX, 0);
  EXPECT_EQ(fs.cursorY, 1);
}

TEST_F(InputLineTest, ALongLineWrapsAndScrollsTheScreenAtTheBottom) {
  fs.drawMapLetter(0, 0, u"TOP");
  // This is the row the cursor is put on below, textRows - 1, so the prompt stands right before
  // the typed line.
  fs.drawMapLetter(0, 21, u"> ");
  fs.cursorX = 2;
  fs.cursorY = textRows - 1;
  // 38 letters fit behind the two-column prompt; the other 7 wrap and push the screen up a row.
  EXPECT_FALSE(type(std::string(45, 'X')));
  EXPECT_EQ(row(textRows - 2), "> " + std::string(38, 'X'));
  EXPECT_EQ(row(textRows - 1), std::string(7, 'X'));
  EXPECT_EQ(row(0), "") << "scrolled up by one row";
  // Inserting at the start redraws the whole line, now 46 characters: 38 on the upper row and 8 on
  // the last.
  EXPECT_FALSE(type("<H>Y"));
  EXPECT_EQ(row(textRows - 2), "> Y" + std::string(37, 'X')) << "the start moved up with the screen";
  EXPECT_TRUE(type("<N>"));
  EXPECT_EQ(result(), u"Y" + TText(45, u'X'));
  EXPECT_EQ(fs.cursorX, 0);
  EXPECT_EQ(fs.cursorY, textRows - 1);
  EXPECT_EQ(row(textRows - 2), std::string(8, 'X')) << "Enter on the last row scrolls once more";
  EXPECT_EQ(row(textRows - 1), "");
}

TEST_F(InputLineTest, BackspaceTakesAwayWhatAWrappedLineHadShown) {
  // Two columns are left, so A and B end the first row and C and D wrap. Three Backspaces then
  // have to blank cells on both rows.
  fs.cursorX = 38;
  EXPECT_FALSE(type("ABCD"));
  EXPECT_EQ(row(1), "CD");
  EXPECT_FALSE(type("<B><B><B>"));
  EXPECT_EQ(row(0), std::string(38, ' ') + "A");
  EXPECT_EQ(row(1), "") << "the row below is blank again (the cursor's blink aside)";
}

TEST_F(InputLineTest, CharactersAfterEnterStayForTheProgram) {
  EXPECT_FALSE(type("AB"));
  // Both keys arrive in one poll, which the typing helper never does. The step must stop taking
  // keys at Enter, leaving Z in the queue.
  platform.held = {vk::enter, vk::letterA + 25};  // Enter comes first in the key table
  fs.keyPoll();
  EXPECT_EQ(instruction->step(place), place);
  EXPECT_EQ(result(), u"AB");
  EXPECT_EQ(fs.keyPress(), 'Z');
}

TEST_F(InputLineTest, KeysTypedWithControlAreNotTyped) {
  platform.held = {vk::control, vk::letterA + 2};
  fs.keyPoll();
  // The mark is set between poll and step, when the letter is already queued but not yet read.
  fs.markQueuedWithControl(0);
  EXPECT_EQ(instruction->step(place), place - 1);
  EXPECT_TRUE(type("<N>"));
  EXPECT_EQ(result(), u"");
}

TEST_F(InputLineTest, AnArrowHeldWhenTheLineStartsDoesNotMoveItsCursor) {
  // A game's arrow, still held while the player types: it would repeat
  // from its 37th tick on.
  for (int n = 0; n < 25; ++n) {
    // The arrow stays down through all 50 ticks while A is pressed and let go, which takes it well
    // past the point where it would repeat.
    tickWith({vk::left, vk::letterA});
    tickWith({vk::left});
  }
  // Among equal A's a moved cursor would not show; B proves that it is still at the end.
  tickWith({vk::left, vk::letterA + 1});
  // With everything let go, the next Left is a new press: it steps back over B, and C goes in
  // before it.
  tickWith({});
  EXPECT_TRUE(type("<L>C<N>"));
  EXPECT_EQ(result(), TText(25, u'A') + u"CB") << "the arrow acts again once let go";
}

TEST_F(InputLineTest, AHiddenScreenIsShown) {
  fs.offscreen = true;
  // One step without any key is enough to bring the screen back.
  instruction->step(place);
  EXPECT_FALSE(fs.offscreen);
}

TEST_F(InputLineTest, InGraphicsModeTheLineIsReadUnseen) {
  fs.displayMode = 1;
  // The text map is filled beforehand, so anything the line drew into it would overwrite this
  // word.
  fs.drawMapLetter(0, 0, u"KEPT");
  EXPECT_TRUE(type("AB<N>"));
  EXPECT_EQ(result(), u"AB");
  EXPECT_EQ(row(0), "KEPT");
}

// The run waits for the line while the editor ticks.
class InputLineInTheEditorTest : public testing::EditorFixture<> {
 protected:
  // Presses and lets go like the fixture above, but through the editor's ticks, and it cannot tell
  // whether the line was entered.
  void typeKeys(const std::string& typed) {
    for (const std::vector<int>& keys : keysOf(typed)) {
      platform.held = {keys.begin(), keys.end()};
      tick();
      platform.held.clear();
      tick();
    }
  }
};

TEST_F(InputLineInTheEditorTest, APromptedLineIsReadAndTheRunGoesOn) {
  setProgram({u"CLS", u"INPUTLINE \"NAME? \"", u"NAME = RESULT", u"PRINT \"HELLO, \"", u"PRINTLINE NAME"});
  editor->executeLine(u"RUN");
  tick(20);
  // Twenty ticks would be plenty for this short program to end if the instruction did not hold it
  // up.
  EXPECT_TRUE(editor->prgRunning) << "waits";
  typeKeys("Ann");
  tick(20);
  EXPECT_TRUE(editor->prgRunning);
  typeKeys("<N>");
  tick(5);
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_EQ(rowsFrom(0), (Rows{"NAME? ANN", "HELLO, ANN", "", "EDITOR READY.", ""}));
}

TEST_F(InputLineInTheEditorTest, EscapeStopsTheRunBelowTheLineTyped) {
  setProgram({u"CLS", u"PRINTLINE \"FIRST\"", u"INPUTLINE \"> \""});
  editor->executeLine(u"RUN");
  tick(5);
  // Leaves the cursor on the O, in the middle of the line, so the stop message would overwrite the
  // text if it were printed at the cursor.
  typeKeys("GO<L>");
  platform.held = {vk::escape};
  tick();
  platform.held.clear();
  tick(3);
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_EQ(rowsFrom(0), (Rows{"FIRST", "> GO", "STOPPED AT LINE 2.", "", "EDITOR READY.", ""}))
      << "the line as typed, no cursor left in it";
}

}  // namespace
}  // namespace tundrix
