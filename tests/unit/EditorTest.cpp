/*
 * Drives a started window on a fake platform and checks the banner, the font, the command line's
 * answers and what a timer tick does in each state. Lines reach the editor in two ways: enter()
 * hands over a whole line at once, while tickWithKeys() types it through held keys and ticks.
 * Printed results are read back from the text layer as rows, and the platform's counters tell
 * whether a tick presented a frame. The window is started anew for each test, so a changed font,
 * colour or running flag does not reach the next one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EditorFixture.h"

namespace tundrix {
namespace {

class EditorTest : public testing::EditorFixture<> {
 protected:
  // The random generator starts from 42 here and not from the fixture's default of 7; SetUp()
  // passes it on through startOptions().
  EditorTest() : EditorFixture(42) {}
};

TEST_F(EditorTest, StartUpPrintsTheBannerInYellowOnBlue) {
  const std::vector<std::string> expected = {
      "",
      "--- TUNDRIX BASIC ---",
      "",
      "? 2026 TUNDRIX BASIC CONTRIBUTORS",
      "FREE SOFTWARE UNDER THE MIT LICENSE.",
      "",
      "VERSION 0.3F (OPEN BETA)",
      "",
      "TYPE \"HELP\" FOR HELP.",
      "TYPE \"BETA\" FOR KNOWN LIMITATIONS.",
      "TYPE \"EXIT\" TO EXIT.",
      "",
      "EDITOR READY.",
      "",
  };
  // Reading stops before the cursor row, so the 14 rows compared are 0 to 13. The question mark is
  // what row() gives for a glyph outside printable ASCII, which is why the cell itself is checked
  // next.
  EXPECT_EQ(rowsFrom(0), expected);
  EXPECT_EQ(screen().mapLetter[3 * textColumns].b, 3);  // the copyright sign
  EXPECT_EQ(screen().cursorX, 0);
  EXPECT_EQ(screen().cursorY, 14);
  for (const TLetter& cell : screen().mapLetter) {
    ASSERT_EQ(cell.c, colorYellow);
    ASSERT_EQ(cell.bck, colorBlue);
  }
  EXPECT_TRUE(form->timerEnabled());
  EXPECT_FALSE(editor->busy);
  EXPECT_TRUE(editor->painted);
}

TEST_F(EditorTest, ASecondPaintStartsNothingAgain) {
  enter(u"CLS");
  // SetUp() has already painted once. If this paint started the editor again, the pointer would
  // differ or the banner's title would be back in row 1 of the cleared screen.
  form->FormPaint();
  EXPECT_EQ(form->editorSystem(), editor);
  EXPECT_EQ(row(1), "");
}

TEST_F(EditorTest, TheFontLoadsLowerCaseAsCapitalsAndBlanksTheRest) {
  const TFontType& font = screen().font;
  EXPECT_EQ(font.bits('a'), font.bits('A'));
  EXPECT_EQ(font.bits('z'), font.bits('Z'));
  EXPECT_NE(font.bits('A'), 0u);
  for (const int blank : {0, 2, 4, 32, 127, 200, 255}) EXPECT_EQ(font.bits(static_cast<uint8_t>(blank)), 0u) << blank;
  // The ',' in the glyph of '$' (row 7, column 3) lights nothing.
  EXPECT_EQ(font['$'][50], u',');
  // Index 50 is (7 - 1) * 8 + (3 - 1), and the same number picks the bit. The shift binds tighter
  // than the mask, so this tests bit 50 alone.
  EXPECT_EQ(font.bits('$') >> 50 & 1, 0u);
}

TEST_F(EditorTest, CommandsAnswerWithTheirMessages) {
  const struct {
    const char16_t* line;
    std::vector<std::string> rows;
  } cases[] = {
      {u"HELLO WORLD", {"", "SYNTAX ERROR.", ""}},
      {u"RUN 5", {"", "SYNTAX ERROR.", ""}},
      {u"RUNX", {"", "SYNTAX ERROR.", ""}},
      {u"DELETE", {"", "SYNTAX ERROR.", ""}},
      {u"INSERT", {"", "SYNTAX ERROR.", ""}},
      {u"TUTORIALS", {"", "SYNTAX ERROR.", ""}},
      {u"1.5 PRINT", {"", "SYNTAX ERROR.", ""}},
      {u"   ", {}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.line));
    enter(u"CLS");
    enter(c.line);
    // The table lists only what follows the typed row, which is empty because enter() moves on
    // without printing the line. RUN 5 thus leaves four rows, and a blank line leaves just this
    // one.
    std::vector<std::string> expected = {""};  // the row the line was typed on
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    EXPECT_EQ(rowsFrom(0), expected);
  }
}

TEST_F(EditorTest, ClsClearsTheScreenInTheCurrentColours) {
  screen().defaultColor1 = 0xFF0000;
  screen().defaultColor2 = 0x000000;
  enter(u"cls");
  EXPECT_EQ(screen().cursorX, 0);
  EXPECT_EQ(screen().cursorY, 0);
  for (const TLetter& cell : screen().mapLetter) {
    ASSERT_EQ(cell, (TLetter{32, 0xFF0000, 0x000000}));
  }
}

TEST_F(EditorTest, ResetBringsBackTheFontTheColoursAndTheBanner) {
  screen().font.set('A', u"XXXXXXXX");
  screen().defaultColor1 = 0xFF0000;
  // The refused line moves the cursor and prints a message, so the rows and the cursor checked
  // below also show that RESET starts from a cleared screen.
  enter(u"HELLO WORLD");
  enter(u"RESET");
  EXPECT_EQ(row(1), "--- TUNDRIX BASIC ---");
  EXPECT_EQ(row(12), "EDITOR READY.");
  EXPECT_EQ(screen().cursorY, 14);
  EXPECT_EQ(screen().defaultColor1, colorYellow);
  EXPECT_EQ(screen().defaultColor2, colorBlue);
  // The pattern is eight rows of eight characters, read from the top; the first, "....X...", is
  // the tip of the letter.
  EXPECT_EQ(narrow(screen().font['A']), "....X......X.X....X...X..X.....X.XXXXXXX.X.....X.X.....X........");
  EXPECT_EQ(screen().font.bits('A'), screen().font.bits('a'));
}

TEST_F(EditorTest, MemoryPrintsTheFigureBetweenBlankRows) {
  enter(u"CLS");
  enter(u"MEMORY");
  const std::vector<std::string> rows = rowsFrom(0);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1], "");
  // An empty row would pass the digits check that follows, so it is ruled out first. The figure
  // itself is not compared.
  ASSERT_FALSE(rows[2].empty());
  EXPECT_EQ(rows[2].find_first_not_of("0123456789"), std::string::npos) << rows[2];
  EXPECT_EQ(rows[3], "");
}

TEST_F(EditorTest, ExitAsksTheWindowToCloseAndTheTickPresentsNothing) {
  platform.presents = 0;
  tickWithKeys({vk::letterA + ('E' - 'A')});
  tickWithKeys({vk::letterA + ('X' - 'A')});
  tickWithKeys({vk::letterA + ('I' - 'A')});
  tickWithKeys({vk::letterA + ('T' - 'A')});
  const int presentsBefore = platform.presents;
  // Enter is not sent through tickWithKeys(), whose second tick would run after the window was
  // asked to close and blur the count for this one.
  platform.held = {vk::enter};
  form->Timer3Timer();
  EXPECT_TRUE(platform.closing);
  EXPECT_EQ(platform.presents, presentsBefore);
  // Until here closing was only asked for. Now the editor is destroyed and the fixture's own
  // pointer to it must not be used, so the check goes through the form.
  form->FormClose();
  EXPECT_EQ(form->editorSystem(), nullptr);
  form->Timer3Timer();  // a tick after closing does nothing
}

TEST_F(EditorTest, TypedLinesAreCarriedOutOnEnter) {
  enter(u"CLS");
  // Each letter is released before the next, so every one is a new press. The underscore after RUN
  // is the cursor.
  for (const char c : std::string("RUN")) tickWithKeys({vk::letterA + (c - 'A')});
  EXPECT_EQ(row(0), "RUN_");
  tickWithKeys({vk::enter});
  EXPECT_EQ(row(1), "NO PROGRAM TO RUN.");
  EXPECT_TRUE(editor->s.empty());
}

TEST_F(EditorTest, ACommandLineTickPresentsTheTextLayer) {
  platform.presents = 0;
  form->Timer3Timer();
  EXPECT_EQ(platform.presents, 1);
  EXPECT_EQ(platform.presented[static_cast<size_t>(2 * screenWidth)], colorBlue);
}

TEST_F(EditorTest, ABusyEditorIgnoresTicks) {
  editor->busy = true;
  platform.presents = 0;
  // A key is held during the tick so that keyNext, still 0, shows that a busy editor does not take
  // keyboard input either.
  platform.held = {vk::letterA};
  form->Timer3Timer();
  EXPECT_EQ(platform.presents, 0);
  EXPECT_EQ(screen().keyNext, 0);
}

TEST_F(EditorTest, ARunThatHasReachedItsEndStopsBeforeDoingAnything) {
  editor->prgRunning = true;
  // With both at 0 the position already equals the length of the program, so the tick must only
  // clear the running flag and present nothing.
  editor->data->codes = 0;
  editor->data->now = 0;
  platform.presents = 0;
  form->Timer3Timer();
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_EQ(platform.presents, 0);
}

TEST_F(EditorTest, RestoringTheWindowGoesBackToFullScreen) {
  form->FormResize(TWindowState::minimized);
  EXPECT_EQ(platform.wentFullscreen, 0);
  form->FormResize(TWindowState::normal);
  EXPECT_EQ(platform.wentFullscreen, 1);
  // With the device still not ready, one resize makes two attempts, which takes the count from 1
  // to 3.
  platform.ready = false;  // still lost after the first try: one more
  form->FormResize(TWindowState::maximized);
  EXPECT_EQ(platform.wentFullscreen, 3);
}

TEST_F(EditorTest, TheWorkFolderIsMadeInTheDocumentsFolder) {
  EXPECT_EQ(editor->workFolder, documents / "Tundrix Basic");
  EXPECT_TRUE(std::filesystem::is_directory(editor->workFolder));
}

}  // namespace
}  // namespace tundrix
