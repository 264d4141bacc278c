// The help pages and the news page as they stand on the 40-column screen,
// word-wrapped: a word goes to the next row unless it ends in column 38 or
// before, and every word is followed by a space.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFixture.h"

namespace tundrix {
namespace {

using Rows = std::vector<std::string>;

const Rows indexPage = {
    "HELP [TOPIC] - DISPLAYS HELP ON TOPIC",
    "",
    "EDITOR COMMANDS: BETA, CLS, DELETE,",
    "EXIT, HELP, INSERT, LIST, LOAD, NEW,",
    "RESET, RUN, SAVE",
    "",
    "BASIC INSTRUCTIONS: FOR, IF, IFNOT,",
    "LET, REM, REPEAT, SUB, SWITCH, WHILE",
    "",
    "MATH: ADD, AND, DIVIDE, EQUALTO,",
    "GREATER, LESSER, MULTIPLY, NOT, OR,",
    "SUBTRACT",
    "",
    "DISPLAY: CLS, COLORXY, PRINT,",
    "PRINTLINE, PRINTLINEWRAP, PRINTXY",
    "",
    "ARRAY: ARRAYCOPY, ARRAYCOUNT,",
    "ARRAYINDEX, DIM, GETPOINTER",
};

// Every key of the full-screen editor, on one screen.
const Rows editPage = {
    "EDIT [LINENUMBER]",
    "",
    "EDITS THE PROGRAM ON THE WHOLE SCREEN,",
    "FROM LINE 0 OR THE LINE GIVEN.",
    "ARROWS, HOME, END, PGUP, PGDN  MOVE",
    "CTRL+HOME, CTRL+END  FIRST, LAST LINE",
    "INSERT     TYPE OVER ON/OFF",
    "ENTER      SPLIT THE LINE",
    "BACKSPACE, DELETE  ALSO JOIN LINES",
    "CTRL+Y     DELETE THE LINE",
    "SHIFT+UP, SHIFT+DOWN  MARK LINES",
    "CTRL+C, CTRL+X, CTRL+V  COPY, CUT, PASTE",
    "CTRL+Z     UNDO",
    "CTRL+F, F3  FIND, FIND AGAIN",
    "CTRL+G     GO TO A LINE",
    "F5         RUN    ESC  BACK",
    "COMMAND LINE: UP/DOWN EARLIER LINES,",
    "CTRL+V PASTES.",
};

const Rows savePage = {
    "SAVE [FILENAME]",
    "",
    "SAVES THE CURRENT PROGRAM TO THE",
    "SPECIFIED FILENAME.",
    "",
    "SAVE",
    "",
    "SAVES THE CURRENT PROGRAM TO THE",
    "FILENAME PREVIOUSLY SPECIFIED.",
};

const Rows listPage = {
    "LIST",
    "",
    "LISTS THE CURRENT PROGRAM. PRESS ESC",
    "ANYTIME TO STOP THE LISTING. PRESS",
    "SPACEBAR ANYTIME TO PAUSE/UNPAUSE THE",
    "LISTING.",
    "",
    "LIST [LINENUMBER]",
    "",
    // FROM ends in column 38: its space fills the row.
    "LISTS THE CURRENT PROGRAM STARTING FROM",
    "THE SPECIFIED LINE NUMBER. PRESS ESC",
    "ANYTIME TO STOP THE LISTING. PRESS",
    "SPACEBAR ANYTIME TO PAUSE/UNPAUSE THE",
    "LISTING.",
};

const Rows helpPage = {
    "HELP",
    "",
    "HELP DISPLAYS A LIST OF EDITOR",
    "COMMANDS, BASIC INSTRUCTIONS AND",
    "PROVIDED SUBROUTINES.",
    "",
    "HELP [TOPIC]",
    "",
    "WHEN A TOPIC IS PROVIDED, HELP DISPLAYS",
    "INFORMATION ABOUT A SPECIFIC EDITOR",
    "COMMAND, BASIC INSTRUCTION OR PROVIDED",
    "SUBROUTINE.",
};

const Rows betaPage = {
    "BETA",
    "",
    "BETA DISPLAYS KNOWN LIMITATIONS AND",
    "OTHER BETA INFORMATION.",
};

const Rows shortcutPage = {
    "VARIABLE/VALUE+VARIABLE/VALUE",
    "",
    "SHORTCUT FOR ADD",
    "",
    "EXAMPLE:",
    "X+5",
    "",
    "IS THE SAME AS",
    "",
    "VARONE=X",
    "VARTWO=5",
    "ADD",
    "",
    "THE ANSWER IS RETURNED IN THE VARIABLE",
    "RESULT.",
    "DOES NOT SUPPORT STRING VALUES.",
};

// The three leading spaces of the paragraph are dropped by the wrap.
const Rows notFoundPage = {
    "HELP TOPIC NOT FOUND.",
    "(HELP SYSTEM INCOMPLETE.) IN THE",
    "MEANTIME, PLEASE CHECK OUT BLOG AND",
    "YOUTUBE VIDEO CHANNEL FOR MORE EXAMPLES",
    "OF HOW TO USE TUNDRIX BASIC.",
};

const Rows newsPage = {
    "--- BETA NEWS ---",
    "IF TUNDRIX BASIC CRASHES, PRESS",
    "ALT+CTRL+DEL THEN START TASK MANAGER.",
    "RIGHT CLICK ON TUNDRIX BASIC AND END",
    "PROCESS.",
    "",
    "PROGRAM WAS SAVED TO AUTOSAVE AT LAST",
    "RUN. (ALSO AUTOSAVED ON EXIT OR NEW.)",
    "",
    "--- KNOWN LIMITATIONS ---",
    "INCOMPLETE HELP SYSTEM. (TYPE \"HELP\".)",
    "",
    "SOME KEYS ON THE KEYBOARD ARE NOT YET",
    "SUPPORTED.",
};

// The rows a command leaves: the typed row, an empty row, the page, an empty row.
Rows answer(const Rows& page) {
  Rows rows = {"", ""};
  rows.insert(rows.end(), page.begin(), page.end());
  rows.push_back("");
  return rows;
}

class HelpTest : public testing::EditorFixture<> {};

TEST_F(HelpTest, EveryCommandLineShowsItsPage) {
  const struct {
    const char16_t* line;
    const Rows* page;
  } cases[] = {
      {u"HELP", &indexPage},
      {u"help", &indexPage},
      {u"HELP   SAVE  ", &savePage},
      {u"HELPSAVE", &savePage},
      {u"help save", &savePage},
      {u"HELP LIST", &listPage},
      {u"HELP HELP", &helpPage},
      {u"HELP BETA", &betaPage},
      {u"HELP EDIT", &editPage},
      {u"HELP +", &shortcutPage},
      {u"HELP ADD", &notFoundPage},
      {u"HELP SAVES", &notFoundPage},
      {u"HELP SAVE LIST", &notFoundPage},
      {u"HELPX", &notFoundPage},
      {u"BETA", &newsPage},
      {u"BETA 2", &newsPage},
      {u"BETAX", &newsPage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.line));
    EXPECT_EQ(rowsAfter(c.line), answer(*c.page));
  }
}

TEST_F(HelpTest, HelpComparesTopicsCaseSensitively) {
  for (const char16_t* topic : {u"HELP save", u"HELP Save", u"help list"}) {
    SCOPED_TRACE(narrow(topic));
    enter(u"CLS");
    screen().cursorY = 1;
    editor->hs->help(topic);
    EXPECT_EQ(rowsFrom(0), answer(notFoundPage));
  }
}

TEST_F(HelpTest, HelpOnlyPrints) {
  editor->data->source[0] = u"PRINT 1";
  editor->data->lines = 1;
  editor->lastSave = u"GAME1";
  const uint32_t yellow = screen().defaultColor1;
  rowsAfter(u"HELP LIST");
  rowsAfter(u"BETA");
  EXPECT_EQ(editor->data->lines, 1);
  EXPECT_EQ(editor->lastSave, u"GAME1");
  EXPECT_FALSE(editor->prgListing);
  EXPECT_EQ(screen().defaultColor1, yellow);
  EXPECT_EQ(screen().cursorX, 0);
}

TEST_F(HelpTest, APageLongerThanTheScreenScrollsTheFirstRowsAway) {
  enter(u"CLS");
  enter(u"HELP");       // fills rows 0 to 20
  enter(u"HELP LIST");  // 17 more rows: the screen scrolls
  Rows all = answer(indexPage);
  const Rows list = answer(listPage);
  all.insert(all.end(), list.begin(), list.end());
  all.push_back("");  // the cursor row
  ASSERT_GT(all.size(), 22u);
  const Rows expected(all.end() - 22, all.end());
  Rows shown;
  for (int y = 0; y < textRows; ++y) shown.push_back(row(y));
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(screen().cursorY, 21);
  EXPECT_EQ(screen().cursorX, 0);
}

}  // namespace
}  // namespace tundrix
