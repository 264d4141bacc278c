// EDIT through the editor system: the line it opens at, the screen it
// takes and gives back, F5, and the window closing while it is open.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

#include "TypingFixture.h"
#include "editor/FullScreenEditor.h"

namespace tundrix {
namespace {

using Rows = std::vector<std::string>;
using testing::fileBytes;

// A 24-bit bitmap file of one red pixel: the headers, then a row of three
// bytes and one of fill.
std::string oneRedPixelBitmap() {
  std::string file(58, '\0');
  const auto put = [&file](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, 58, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, 1, 4);
  put(22, 1, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(56, 0xFF, 1);
  return file;
}

class EditCommandTest : public testing::TypingFixture<> {
 protected:
  // Gives null at the command line, where mode() is null, and also for a mode of another class, so
  // one check against null tells whether the full-screen editor is open.
  TFullScreenEditor* fullScreenEditor() { return dynamic_cast<TFullScreenEditor*>(editor->mode()); }

  std::vector<std::u16string> program() const {
    return {editor->store.lines().begin(), editor->store.lines().end()};
  }

  std::string autosave() { return fileBytes(editor->workFolder / "AUTOSAVE.TundrixBasic.txt"); }

  // Escape held for one tick: the mode has been left when it returns.
  void escape() {
    // Unlike tickWithKeys(), this does not tick again after letting go, so the release is first
    // polled at the test's next tick.
    platform.held = {vk::escape};
    tick();
    platform.held.clear();
  }

  void runToEnd() {
    enter(u"RUN");
    for (int n = 0; n < 1000 && editor->prgRunning; ++n) tick();
    ASSERT_FALSE(editor->prgRunning);
  }

  // EDIT typed: the line it opens at and its title bar.
  std::pair<int32_t, std::string> opened(const std::u16string& command) {
    enter(command);
    if (fullScreenEditor() == nullptr) return {-1, ""};
    return {fullScreenEditor()->line(), row(0)};
  }
};

// ---------------------------------------------------------------- after a failed run

TEST_F(EditCommandTest, AfterARunErrorABareEditOpensAtTheFailingLineWithTheError) {
  setProgram({u"REM", u"INDEX = 4", u"SCREENSAVE"});
  runToEnd();
  EXPECT_EQ(opened(u"EDIT"), std::make_pair(2, std::string("INDEX OUT OF RANGE. LINE 2.")));
  press({vk::left});
  EXPECT_EQ(row(0).substr(0, 11), "NEW PROGRAM") << "gone at the first key";
  escape();
  EXPECT_EQ(opened(u"EDIT 1"), std::make_pair(1, std::string("NEW PROGRAM") + std::string(15, ' ') + "LINE 1/3 COL 1"))
      << "EDIT n opens where it says";
  escape();
  EXPECT_EQ(opened(u"EDIT").first, 2) << "again, while the program is as it was";
  escape();
  enter(u"0 REM CHANGED");
  EXPECT_EQ(opened(u"EDIT").first, 0) << "a changed program opens at the top";
}

// A compile or link error opens at its line too; a message that names no
// line shows the line it is about as its next piece.
TEST_F(EditCommandTest, AfterACompileOrLinkErrorABareEditOpensAtItsLine) {
  setProgram({u"PRINTLINE 1", u"FOR I = 1 TO 2", u"PRINTLINE I"});
  enter(u"RUN");
  ASSERT_FALSE(editor->prgRunning);
  EXPECT_EQ(opened(u"EDIT"), std::make_pair(1, std::string("MISMATCHED COUNT OF FOR/NEXT PAIRS.")));
  tick(TFullScreenEditor::ticksPerPiece);
  EXPECT_EQ(row(0), "LINE 1: FOR I HAS NO NEXT I BELOW IT.");
}

// A run error that came from outside the program (a file that was missing)
// is forgotten once the same program runs well.
TEST_F(EditCommandTest, ARunThatGoesWellForgetsTheFailure) {
  setProgram({u"REM", u"FILENAME = \"PIC\"", u"A = 0", u"ARRAY = A", u"BITMAPLOAD"});
  runToEnd();
  EXPECT_EQ(opened(u"EDIT").first, 4);
  escape();
  std::ofstream(editor->workFolder / "PIC.bmp", std::ios::binary) << oneRedPixelBitmap();
  runToEnd();
  EXPECT_EQ(opened(u"EDIT").first, 0);
}

// Beginners' mistakes that the language passes over in silence, and the
// lines EDIT marks for them.
TEST_F(EditCommandTest, EveryMistakeCheckNamesIsMarkedOnItsLine) {
  const struct {
    std::vector<std::u16string> program;
    std::vector<int> marked;
  } cases[] = {
      {{u"PRINTLNE \"HI\""}, {0}},
      {{u"Y = 2", u"X = Y + 1"}, {1}},
      {{u"PLAYER1 = 5", u"PRINTLINE PLAYER1"}, {0, 1}},
      {{u"X = 7", u"IF X>5", u"ENDIF"}, {1}},
      {{u"X = 5", u"IF X = 5", u"ENDIF"}, {1}},
      {{u"FOR I = 1 TO 10 STEP 2", u"NEXT I"}, {0}},
      {{u"PRINTLINE \"SCORE \" + SCORE"}, {0}},
      {{u"FOR I = 1 TO 3", u"NEXT"}, {0, 1}},
      {{u"SUB HELLO", u"PRINTLINE 1"}, {0}},
      {{u"GOTO 10", u"INPUT NAME"}, {0, 1}},
      {{u"PRINTLINE 1", u"ENDIF"}, {1}},
      {{u"X = 1", u"PRINTLINE X"}, {}},
      {{u"IF TRUE", u"ENDIF", u"ELSE"}, {2}},
      {{u"IF TRUE", u"ELSE", u"PRINTLINE 1", u"ELSE", u"ENDIF"}, {3}},
      {{u"X = 1", u"IF X", u"ELSE", u"ENDIF"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.program.back()));
    setProgram(c.program);
    enter(u"EDIT");
    std::vector<int> marked;
    for (int line = 0; line < static_cast<int>(c.program.size()); ++line) {
      if (row(line + 1)[1] == '!') marked.push_back(line);
    }
    EXPECT_EQ(marked, c.marked);
    escape();
  }
}

// The marks are CHECK's findings and the error RUN would stop at, on its
// line when CHECK names that line not already.
TEST_F(EditCommandTest, TheMarksIncludeTheErrorRunWouldStopAt) {
  setProgram({u"PRINTLINE 1", u"QQQQ", u"PRINTLNE 2"});
  enter(u"EDIT");
  EXPECT_EQ(row(1), "0 PRINTLINE 1");
  EXPECT_EQ(row(2), "1!QQQQ");
  EXPECT_EQ(row(3), "2!PRINTLNE 2");
  press({vk::down});
  EXPECT_EQ(row(0), "CALL QQQQ CANNOT FIND SUB DECLARATION.");
  press({vk::down});
  EXPECT_EQ(row(0), "PRINTLNE IS NOT AN INSTRUCTION -");
}

TEST_F(EditCommandTest, EditOpensAtAValidLinePosition) {
  const struct {
    const char16_t* line;
    int opensAt;  // -1: refused with `message`
    const char* message;
  } cases[] = {
      {u"EDIT", 0, ""},
      {u"edit 2", 2, ""},
      {u"EDIT 3", 3, ""},
      {u"EDIT   1  ", 1, ""},
      {u"EDIT 4", -1, "LINE NUMBER OUT OF RANGE."},
      {u"EDIT -1", -1, "LINE NUMBER OUT OF RANGE."},
      {u"EDIT X", -1, "REQUIRES A VALID LINE NUMBER."},
      {u"EDIT 1.5", -1, "REQUIRES A VALID LINE NUMBER."},
      {u"EDIT 1 2", -1, "REQUIRES A VALID LINE NUMBER."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.line));
    TearDown();
    SetUp();
    setProgram({u"REM A", u"REM B", u"REM C"});
    if (c.opensAt < 0) {
      EXPECT_EQ(rowsAfter(c.line), messageRows(c.message));
      EXPECT_EQ(editor->mode(), nullptr);
      continue;
    }
    enter(c.line);
    ASSERT_NE(fullScreenEditor(), nullptr);
    EXPECT_EQ(fullScreenEditor()->line(), c.opensAt);
    EXPECT_EQ(row(0).substr(0, 11), "NEW PROGRAM");
  }
}

TEST_F(EditCommandTest, AFullProgramHasNoPositionAfterItsLastLine) {
  // A three-line program opens at 3, after its last line, but a full one has no room for a further
  // line. The highest position is then the last line itself, 9999, and 10000 is refused.
  std::vector<std::u16string> lines(TProgramStore::maxLines, u"X");
  setProgram(lines);
  EXPECT_EQ(rowsAfter(u"EDIT 10000"), messageRows("LINE NUMBER OUT OF RANGE."));
  enter(u"EDIT 9999");
  ASSERT_NE(fullScreenEditor(), nullptr);
  EXPECT_EQ(fullScreenEditor()->line(), 9999);
}

TEST_F(EditCommandTest, TheEnterThatOpensTheEditorDoesNotActInIt) {
  setProgram({u"AB"});
  play("EDIT");
  platform.held = {vk::enter};
  // Fifty ticks go well past the 37th poll, from which a held key repeats, so either the press or
  // a repeat of Enter would show as an extra line in the program.
  for (int n = 0; n < 50; ++n) tick();  // long enough to repeat
  platform.held.clear();
  // This tick lets the release be seen, so that the Enter in the next text counts as a new press.
  tick();
  ASSERT_NE(fullScreenEditor(), nullptr);
  EXPECT_EQ(program(), std::vector<std::u16string>{u"AB"});
  play("{E}X{C}Y");
  EXPECT_EQ(program(), (std::vector<std::u16string>{u"ABX", u"Y"}));
  EXPECT_EQ(row(1), "0 ABX");
  EXPECT_EQ(row(2), "1 Y");
}

TEST_F(EditCommandTest, EscapeGivesBackTheScreenCellForCell) {
  TFullscreen& fs = screen();
  // Both multipliers are odd, so their products stay distinct within 24 bits and no two cells
  // share a colour. A cell given back in the wrong place would therefore differ, even though the
  // letters repeat every 90 cells. Cell 1, for example, holds letter 33 with the colours 7919 and
  // 104729.
  for (size_t i = 0; i < fs.mapLetter.size(); ++i) {
    fs.mapLetter[i] = TLetter{static_cast<uint8_t>(32 + i % 90), static_cast<uint32_t>(i * 7919 & 0xFFFFFF),
                              static_cast<uint32_t>(i * 104729 & 0xFFFFFF)};
  }
  fs.cursorX = 10;  // on a blank cell, which the command's cursorHide leaves as it is
  fs.cursorY = 2;
  fs.cursorCount = 5;
  fs.cursorMode = 1;
  fs.defaultColor1 = 0x123456;
  fs.defaultColor2 = 0x654321;
  const TLetterMap letters = fs.mapLetter;
  setProgram({u"A", u"B", u"C"});

  // The line is executed directly because enter() first moves to the next row, which would disturb
  // the cursor values compared at the end.
  editor->executeLine(u"EDIT");
  ASSERT_NE(fullScreenEditor(), nullptr);
  play("XY{N}");
  press({vk::shift, vk::down});
  press({vk::control, 'F'});
  play("Q");
  // Shows that typing, selecting and the prompt really changed the screen; without this the later
  // comparison could pass with nothing having been restored.
  EXPECT_NE(fs.mapLetter, letters);
  escape();  // closes the prompt
  ASSERT_NE(editor->mode(), nullptr);
  // Lets the release of the first Escape be polled. Without this tick the second one would be the
  // same key still held and not a new press.
  tick();
  escape();
  ASSERT_EQ(editor->mode(), nullptr);

  EXPECT_TRUE(fs.mapLetter == letters);
  EXPECT_EQ(fs.cursorX, 10);
  EXPECT_EQ(fs.cursorY, 2);
  EXPECT_EQ(fs.cursorCount, 5);
  EXPECT_EQ(fs.cursorMode, 1);
  EXPECT_EQ(fs.defaultColor1, 0x123456u);
  EXPECT_EQ(fs.defaultColor2, 0x654321u);
  // What was presented is the text layer given back.
  const std::vector<uint32_t> presented = platform.presented;
  // Draws the restored text layer again to have something to compare with. The presented frame was
  // copied beforehand and must match it pixel for pixel.
  fs.showMapLetter();
  EXPECT_TRUE(std::equal(presented.begin(), presented.end(), fs.pixels().begin()));
  EXPECT_EQ(program(), (std::vector<std::u16string>{u"XYA", u"B", u"C"})) << "the edits stay";
}

TEST_F(EditCommandTest, EscapeLeavesEveryTimeTheEditorIsOpened) {
  for (int time = 1; time <= 3; ++time) {
    SCOPED_TRACE(time);
    enter(u"EDIT");
    ASSERT_NE(editor->mode(), nullptr);
    press({vk::escape});
    EXPECT_EQ(editor->mode(), nullptr);
    // If the editor failed to close, a second press tries to leave it, so that the next round does
    // not start inside the open editor.
    if (editor->mode() != nullptr) press({vk::escape});
  }
}

TEST_F(EditCommandTest, TheEditorsKeysStayInTheEditor) {
  enter(u"EDIT");
  play("AB{C}");
  press({vk::escape});
  tick(2);
  // Had the command line read the same keys, AB would now be waiting in its input.
  EXPECT_TRUE(editor->s.empty());
  EXPECT_EQ(program(), (std::vector<std::u16string>{u"AB", u""}));
  play("0 C{C}");
  EXPECT_EQ(program(), (std::vector<std::u16string>{u"C", u""})) << "the command line works as before";
}

TEST_F(EditCommandTest, F5LeavesAndRunsTheEditedProgram) {
  setProgram({u"PRINTLINE 1"});
  enter(u"CLS");
  enter(u"EDIT");
  // Goes to the end of the line, removes the 1 and types 7 with a trailing space, which the saved
  // file must not contain.
  play("{E}{B}7 ");
  press({vk::f1 + 4});
  EXPECT_EQ(editor->mode(), nullptr);
  EXPECT_EQ(autosave(), "PRINTLINE 7\r\n") << "saved as RUN saves, with the line trimmed";
  // The bound of 100 ticks makes a program that does not end fail the assertion below instead of
  // hanging the test.
  for (int n = 0; n < 100 && editor->prgRunning; ++n) tick();
  ASSERT_FALSE(editor->prgRunning);
  const Rows rows = rowsFrom(0);
  const auto running = std::find(rows.begin(), rows.end(), "RUNNING...");
  ASSERT_NE(running, rows.end());
  // The output is looked for two rows below RUNNING..., so at least three rows must be there
  // before that row may be read.
  ASSERT_GE(rows.end() - running, 3);
  EXPECT_EQ(*(running + 2), "7");
}

TEST_F(EditCommandTest, ClosingTheWindowInTheEditorSavesTheEdits) {
  // The close button asks through FormCloseQuery first, which already saves; the other case goes
  // straight to FormClose, which then has to save by itself.
  for (const bool closeButton : {true, false}) {
    SCOPED_TRACE(closeButton ? "close button" : "closed");
    TearDown();
    SetUp();
    setProgram({u"A"});
    enter(u"EDIT");
    play("{E}B {C}C");
    ASSERT_NE(editor->mode(), nullptr);
    if (closeButton) {
      EXPECT_TRUE(form->FormCloseQuery());
      EXPECT_EQ(autosave(), "AB\r\nC\r\n");
    }
    const std::string saved = autosave();
    form->FormClose();
    // The path is built from the documents folder because FormClose destroys the editor, and
    // autosave() would read its work folder. After the close button the file must be the same as
    // before.
    EXPECT_EQ(fileBytes(documents / "Tundrix Basic" / "AUTOSAVE.TundrixBasic.txt"), closeButton ? saved : "AB\r\nC\r\n");
  }
}

// A browser page that is hidden keeps the program as a close would, and the
// editor goes on as it was.
TEST_F(EditCommandTest, AnAutosaveForLaterKeepsTheEditsAndTheEditorGoesOn) {
  setProgram({u"A"});
  enter(u"EDIT");
  play("{E}B {C}C ");
  ASSERT_NE(editor->mode(), nullptr);
  EXPECT_TRUE(editor->autosaveForLater());
  EXPECT_EQ(autosave(), "AB\r\nC\r\n") << "saved as a close saves, with the lines trimmed";
  EXPECT_NE(editor->mode(), nullptr);
  EXPECT_EQ(program(), (std::vector<std::u16string>{u"AB ", u"C "})) << "the lines being typed were changed";
  // The D lands after the space in the last line, giving C D, so neither that space nor the cursor
  // was touched by the autosave. Leaving the editor is what trims AB.
  play("D");
  escape();
  EXPECT_EQ(program(), (std::vector<std::u16string>{u"AB", u"C D"}));
  EXPECT_TRUE(editor->lastSave.empty()) << "AUTOSAVE became the program's name";
}

}  // namespace
}  // namespace tundrix
