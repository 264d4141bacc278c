// The help pages and the news page as they stand on the 40-column screen,
// word-wrapped: a word goes to the next row unless it ends in column 38 or
// before, and every word is followed by a space.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "help/HelpSystem.h"
#include "instructions/InstructionKinds.h"
#include "resources/Embedded.h"

namespace tundrix {
namespace {

using Rows = std::vector<std::string>;

const Rows indexPage = {
    "HELP [TOPIC] - DISPLAYS HELP ON TOPIC",
    "",
    "EDITOR COMMANDS: BETA, CLS, DELETE,",
    "EXIT, HELP, INSERT, LIST, LOAD, NEW,",
    "RESET, RUN, SAVE",
    "BASIC INSTRUCTIONS: FOR, IF, IFNOT,",
    "LET, REM, REPEAT, SUB, SWITCH, WHILE",
    "MATH: ADD, AND, DIVIDE, EQUALTO,",
    "GREATER, LESSER, MULTIPLY, NOT, OR,",
    "SUBTRACT",
    "DISPLAY: CLS, COLORXY, PRINT,",
    "PRINTLINE, PRINTLINEWRAP, PRINTXY",
    "ARRAY: ARRAYCOPY, ARRAYCOUNT,",
    "ARRAYINDEX, DIM, GETPOINTER",
    "MORE COMMANDS: ARCHIVE, CHECK, EDIT,",
    "MEMORY, PLAY, TUTORIAL",
    "GROUPS: TEXT, FILES, SCREEN, KEYBOARD,",
    "SOUNDS, BITMAPS, UTILITIES, SHORTCUTS",
};

// Every key of the full-screen editor, on one screen.
const Rows editPage = {
    "EDIT [LINENUMBER]",
    "",
    "EDITS THE PROGRAM ON THE WHOLE SCREEN,",
    "FROM LINE 0, THE LINE GIVEN, OR A RUN'S",
    "ERROR. ! BY A NUMBER: CHECK NAMES THE",
    "LINE, THE TITLE BAR SAYS WHY.",
    "ARROWS, HOME, END, PGUP, PGDN  MOVE",
    "CTRL+HOME, CTRL+END  FIRST, LAST LINE",
    "INSERT TYPE OVER ON/OFF  ENTER SPLIT",
    "BACKSPACE, DELETE  ALSO JOIN LINES",
    "CTRL+Y     DELETE THE LINE",
    "SHIFT+UP, SHIFT+DOWN  MARK LINES",
    "CTRL+C, CTRL+X, CTRL+V  COPY, CUT, PASTE",
    "CTRL+Z UNDO  CTRL+G GO TO A LINE",
    "CTRL+F, F3  FIND, FIND AGAIN",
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

const Rows helpOfHelpPage = {
    "HELP",
    "",
    "HELP DISPLAYS A LIST OF EDITOR",
    "COMMANDS, BASIC INSTRUCTIONS AND",
    "PROVIDED INSTRUCTIONS.",
    "",
    "HELP [TOPIC]",
    "",
    "WHEN A TOPIC IS PROVIDED, HELP DISPLAYS",
    "INFORMATION ABOUT A SPECIFIC EDITOR",
    "COMMAND, BASIC INSTRUCTION OR PROVIDED",
    "INSTRUCTION.",
    "",
    "A HEADING OF THE LIST, AS IN HELP MATH,",
    "OR A GROUP, AS IN HELP TEXT, LISTS ITS",
    "WORDS.",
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
    "DOES NOT SUPPORT STRING VALUES IN",
    "QUOTES. A TEXT IN A VARIABLE JOINS:",
    "A+B.",
};

// An instruction's page: its form, what it does, the variables it reads and
// leaves, and an example with what the example prints.
const Rows addPage = {
    "ADD",
    "",
    "ADDS VARTWO TO VARONE. TWO INTEGERS",
    "GIVE AN INTEGER, A REAL GIVES A REAL,",
    "AND A TEXT JOINS THE TWO TEXTS.",
    "SHORTCUT: A+B.",
    "READS: VARONE, VARTWO",
    "LEAVES: RESULT",
    "",
    "EXAMPLE:",
    "VARONE = 2",
    "VARTWO = 3",
    "ADD",
    "PRINTLINE RESULT",
    "PRINTS: 5",
};

const Rows exitPage = {
    "EXIT",
    "",
    "EXIT CLOSES TUNDRIX BASIC AND RETURNS",
    "TO THE DESKTOP. THE CURRENT PROGRAM IS",
    "SAVED TO AUTOSAVE.",
    "",
    "IF AUTOSAVE CANNOT BE SAVED, TUNDRIX",
    "BASIC STAYS OPEN: TYPE EXIT AGAIN TO",
    "LEAVE WITHOUT SAVING.",
};

const Rows notFoundPage = {
    "HELP TOPIC NOT FOUND.",
    "TYPE HELP FOR THE LIST OF TOPICS. A",
    "TOPIC IS ONE WHOLE WORD OR SIGN, AS IN",
    "HELP PRINT OR HELP +.",
};

const Rows newsPage = {
    "--- BETA NEWS ---",
    "TO STOP A RUNNING PROGRAM, HOLD ESC.",
    "CLOSING THE WINDOW SAVES THE PROGRAM TO",
    "AUTOSAVE FIRST, AS EXIT DOES.",
    "",
    "PROGRAM WAS SAVED TO AUTOSAVE AT LAST",
    "RUN. (ALSO AUTOSAVED ON EXIT, NEW OR",
    "LOAD.)",
    "LOAD, PLAY AND F5 SKIP IT FOR A SAVED",
    "PROGRAM. EARLIER ONES: ARCHIVE, TAB.",
    "",
    "--- KNOWN LIMITATIONS ---",
    "A RUNNING PROGRAM SEES THE ARROWS ONLY",
    "WITH KEYHELD, HOME, END AND DELETE ONLY",
    "IN INPUTLINE, AND NO FUNCTION KEYS,",
    "PAGE UP, PAGE DOWN OR INSERT.",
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
      {u"HELP HELP", &helpOfHelpPage},
      {u"HELP BETA", &betaPage},
      {u"HELP EDIT", &editPage},
      {u"HELP +", &shortcutPage},
      {u"HELP ADD", &addPage},
      {u"HELP EXIT", &exitPage},
      {u"HELP ADDS", &notFoundPage},
      {u"HELP SAVES", &notFoundPage},
      {u"HELP SAVE LIST", &notFoundPage},
      {u"HELPX", &notFoundPage},
      {u"HELP AUTOSAVE", &notFoundPage},
      {u"HELP X+5", &notFoundPage},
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
  for (const char16_t* topic : {u"HELP save", u"HELP Save", u"help list", u"HELP add", u"HELP Text"}) {
    SCOPED_TRACE(narrow(topic));
    enter(u"CLS");
    screen().cursorY = 1;
    editor->hs->help(topic);
    EXPECT_EQ(rowsFrom(0), answer(notFoundPage));
  }
}

TEST_F(HelpTest, HelpOnlyPrints) {
  setProgram({u"PRINT 1"});
  editor->lastSave = u"GAME1";
  const uint32_t yellow = screen().defaultColor1;
  rowsAfter(u"HELP LIST");
  rowsAfter(u"BETA");
  EXPECT_EQ(editor->store.count(), 1);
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

// ---------------------------------------------------------------- every topic

constexpr int pageRowsAtMost = textRows - 4;  // below the typed row and a blank row, above a blank and the cursor row

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The words of "HEADING: A, B, C" paragraphs, by heading; a row without a
// colon goes on with the paragraph above it.
std::map<std::string, std::vector<std::string>> wordsByHeading(const Rows& index) {
  std::map<std::string, std::vector<std::string>> words;
  std::string heading;
  for (size_t r = 1; r < index.size(); ++r) {
    std::string text = index[r];
    if (const size_t colon = text.find(':'); colon != std::string::npos) {
      heading = text.substr(0, colon);
      text = text.substr(colon + 1);
    }
    std::istringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
      if (!trimmed(item).empty()) words[heading].push_back(trimmed(item));
    }
  }
  return words;
}

// A group page lists one word a row, below its title and a blank row, up to
// the next blank row.
std::vector<std::string> wordsOfGroup(const Rows& page) {
  std::vector<std::string> words;
  for (size_t r = 2; r < page.size() && !page[r].empty(); ++r) words.push_back(page[r].substr(0, page[r].find(' ')));
  return words;
}

bool mentions(const Rows& page, const std::string& word) {
  for (const std::string& row : page) {
    if (!std::isalpha(static_cast<unsigned char>(word[0])) && row.find(word) != std::string::npos) return true;
    std::istringstream tokens(row);
    for (std::string token; tokens >> token;) {
      token.erase(std::remove_if(token.begin(), token.end(), [](char c) { return c == ',' || c == ':' || c == '.'; }),
                  token.end());
      if (token == word) return true;
    }
  }
  return false;
}

class HelpTopicsTest : public testing::EditorFixture<> {
 protected:
  // The rows of the page HELP prints for `word`; `fits` tells whether the
  // typed row was still on the screen afterwards (nothing scrolled away).
  Rows pageOf(const std::string& word, bool* fits = nullptr) {
    enter(u"CLS");
    screen().txprint(u"TYPED");
    enter(widen("HELP " + word));
    if (fits) *fits = row(0) == "TYPED";
    Rows rows = rowsFrom(2);
    if (!rows.empty()) rows.pop_back();  // the blank row after the page
    return rows;
  }
};

TEST_F(HelpTopicsTest, EveryWordTheIndexListsHasItsOwnPage) {
  const auto headings = wordsByHeading(pageOf(""));
  ASSERT_EQ(headings.count("GROUPS"), 1u);
  std::vector<std::string> listed;
  for (const auto& [heading, words] : headings) listed.insert(listed.end(), words.begin(), words.end());
  for (const std::string& group : headings.at("GROUPS")) {
    SCOPED_TRACE(group);
    const std::vector<std::string> words = wordsOfGroup(pageOf(group));
    EXPECT_GE(words.size(), 2u);
    listed.insert(listed.end(), words.begin(), words.end());
  }
  EXPECT_GE(listed.size(), 100u);
  for (const std::string& word : listed) {
    SCOPED_TRACE(word);
    const Rows page = pageOf(word);
    EXPECT_NE(page, notFoundPage);
    EXPECT_TRUE(mentions(page, word)) << "the page does not speak of its word";
  }
}

// A heading of the index that is one word, as HELP can be asked for it, lists
// on its own page every word the index lists under it.
TEST_F(HelpTopicsTest, EveryHeadingOfOneWordListsItsWords) {
  std::set<std::string> asked;
  for (const auto& [heading, words] : wordsByHeading(pageOf(""))) {
    if (heading.find(' ') != std::string::npos) continue;
    SCOPED_TRACE(heading);
    asked.insert(heading);
    const std::vector<std::string> listed = wordsOfGroup(pageOf(heading));
    for (const std::string& word : words) {
      EXPECT_NE(std::find(listed.begin(), listed.end(), word), listed.end()) << word << " is not on the page";
    }
  }
  EXPECT_EQ(asked, (std::set<std::string>{"ARRAY", "DISPLAY", "GROUPS", "MATH"}));
  for (const char16_t* spelling : {u"COLOR", u"COLOUR", u"COLOURS"}) {
    EXPECT_EQ(&helpPage(spelling), &helpPage(u"COLORS")) << narrow(spelling);
  }
}

// A command's form shows its argument in brackets only where the command can
// be typed without it: alone, a command that needs its argument says so.
TEST_F(HelpTest, AnArgumentInBracketsIsOneTheCommandCanDoWithout) {
  const std::set<std::string> missing = {"SYNTAX ERROR.", "FILENAME NEEDED.", "REQUIRES A VALID LINE NUMBER."};
  int forms = 0;
  for (const char* command : {"DELETE", "EDIT", "HELP", "INSERT", "LIST", "LOAD", "SAVE"}) {
    for (const THelpStep& step : helpPage(widen(command))) {
      const std::string usage = narrow(step.text);
      const std::string argument = usage.substr(std::min(usage.size(), std::strlen(command) + 1));
      if (!usage.starts_with(std::string(command) + " ") || argument.find(' ') != std::string::npos) continue;
      SCOPED_TRACE(usage);
      ++forms;
      setProgram({u"PRINT 1", u"PRINT 2"});
      editor->lastSave = u"GAME";
      const Rows rows = rowsAfter(widen(command));
      for (int i = 0; i < 100 && editor->prgListing; ++i) tick();
      if (editor->mode() != nullptr) tickWithKeys({vk::escape});
      ASSERT_EQ(editor->mode(), nullptr);
      const bool complained =
          std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return missing.count(r) > 0; });
      EXPECT_EQ(complained, !argument.starts_with("[")) << "typed alone";
    }
  }
  EXPECT_GE(forms, 7);
}

TEST_F(HelpTopicsTest, EveryPageFitsTheScreenBelowItsCommand) {
  std::vector<TText> words = helpTopics();
  words.push_back(u"");          // the index
  words.push_back(u"NOSUCHWORD");  // the not-found page
  for (const TText& word : words) {
    SCOPED_TRACE(narrow(word));
    bool fits = false;
    const Rows page = pageOf(narrow(word), &fits);
    EXPECT_TRUE(fits) << "longer than " << pageRowsAtMost << " rows";
    EXPECT_LE(page.size(), static_cast<size_t>(pageRowsAtMost));
    for (const THelpStep& step : helpPage(word)) {
      if (step.kind == THelpStep::line) {
        EXPECT_LE(step.text.size(), static_cast<size_t>(textColumns)) << "cut mid-word: " << narrow(step.text);
      }
      if (step.kind == THelpStep::paragraph) {
        // Alone on a cleared screen: its last row must hold its last word,
        // not only the space after it (which would leave a stray blank row).
        enter(u"CLS");
        screen().txprintlnwrap(step.text);
        ASSERT_GT(screen().cursorY, 0);
        EXPECT_NE(row(screen().cursorY - 1), "") << "fills its last row: " << narrow(step.text);
        std::istringstream tokens(narrow(step.text));
        for (std::string token; tokens >> token;) {
          EXPECT_LT(token.size(), static_cast<size_t>(textColumns)) << "cut: " << token;
        }
      }
    }
  }
}

// The command line upper-cases and trims what is typed and takes 39
// characters: a topic must survive that to be reachable.
TEST_F(HelpTopicsTest, EveryTopicWordCanBeTyped) {
  const std::vector<TText> words = helpTopics();
  EXPECT_EQ(std::set<TText>(words.begin(), words.end()).size(), words.size()) << "a word listed twice";
  for (const TText& word : words) {
    SCOPED_TRACE(narrow(word));
    EXPECT_EQ(word, upperCase(trimSpaces(word)));
    EXPECT_EQ(word.find(u' '), TText::npos);
    EXPECT_LT(word.size() + 5, static_cast<size_t>(textColumns)) << "HELP and the word must fit a typed line";
    EXPECT_NE(&helpPage(word), &helpPage(u"NOSUCHWORD"));
  }
}

// ---------------------------------------------------------------- the help files

using Strings = std::vector<std::string>;

// A page's steps as "row TEXT", "paragraph TEXT" and "empty".
Strings stepsOf(const THelpPage& page) {
  Strings steps;
  for (const THelpStep& step : page) {
    switch (step.kind) {
      case THelpStep::line: steps.push_back("row " + narrow(step.text)); break;
      case THelpStep::paragraph: steps.push_back("paragraph " + narrow(step.text)); break;
      case THelpStep::empty: steps.push_back("empty"); break;
    }
  }
  return steps;
}

TEST(HelpFiles, EveryFileReadsAloneAndEveryTopicWordIsInOneFileOnce) {
  ASSERT_FALSE(helpFiles().empty());
  std::map<TText, std::string> fileOfWord;
  size_t words = 0;
  for (const TEmbeddedFile& file : helpFiles()) {
    SCOPED_TRACE(file.name);
    THelpBook book;
    book.read(file.name, file.bytes);
    EXPECT_EQ(book.problems, Strings{});
    EXPECT_FALSE(book.topics().empty() && book.missingPages().size() == THelpBook::specialPages) << "no page";
    for (const TText& word : book.topics()) {
      ++words;
      const auto [known, added] = fileOfWord.emplace(word, file.name);
      EXPECT_TRUE(added) << narrow(word) << " also has a page in " << known->second;
    }
  }
  EXPECT_EQ(builtinHelp().problems, Strings{});
  EXPECT_EQ(builtinHelp().missingPages(), Strings{});
  EXPECT_EQ(helpTopics().size(), words);
}

TEST(HelpFiles, AFileGivesRowsParagraphsAndEmptyRows) {
  THelpBook book;
  book.read("sample.txt",
            "TOPIC ONE UNO\r\n"
            "\r\n"
            "  ONE\r\n"
            "     INDENTED   \r\n"
            "\r\n"
            "A PARAGRAPH, ON ONE LINE HOWEVER LONG IT IS, IS WRAPPED WHEN PRINTED.\r\n"
            "THE NEXT PARAGRAPH\r\n"
            "\r\n"
            "\r\n"
            "TOPIC TWO\n"
            "  TWO\n"
            "INDEX\n"
            "  ALL\n"
            "NOTFOUND\n"
            "NONE\n"
            "NEWS\n"
            "  NEW");
  EXPECT_EQ(book.problems, Strings{});
  EXPECT_EQ(book.missingPages(), Strings{});
  EXPECT_EQ(book.topics(), (std::vector<TText>{u"ONE", u"UNO", u"TWO"}));
  EXPECT_EQ(stepsOf(book.page(u"ONE")),
            (Strings{"row ONE", "row    INDENTED", "empty",
                     "paragraph A PARAGRAPH, ON ONE LINE HOWEVER LONG IT IS, IS WRAPPED WHEN PRINTED.",
                     "paragraph THE NEXT PARAGRAPH"}));
  EXPECT_EQ(&book.page(u"UNO"), &book.page(u"ONE"));
  EXPECT_EQ(stepsOf(book.page(u"TWO")), Strings{"row TWO"});
  EXPECT_EQ(stepsOf(book.page(u"")), Strings{"row ALL"});
  EXPECT_EQ(stepsOf(book.page(u"THREE")), Strings{"paragraph NONE"});
  EXPECT_EQ(&book.page(u"one"), &book.page(u"THREE"));
  EXPECT_EQ(stepsOf(book.news()), Strings{"row NEW"});
}

// A fault is named with its file and line, and the rest of the file is read:
// in every case the page of A is its first, one row "A".
TEST(HelpFiles, AFaultIsNamedAndTheRestIsRead) {
  const struct {
    const char* text;
    const char* problem;
    const char* index = "";  // the index page's one row, if the file gives it
  } cases[] = {
      {"  STRAY\nTOPIC A\n  A\n", "bad.txt line 1: text before the first page"},
      {"TOPIC A\n  A\n B\n", "bad.txt line 3: one space begins the line: two begin a row, none a paragraph"},
      {"TOPIC A\n  A\nTOPIC\n  B\n", "bad.txt line 3: TOPIC names no word"},
      {"TOPIC A\n  A\nTOPIC B A\n  B\n", "bad.txt line 3: A has a page already"},
      {"TOPIC A A\n  A\n", "bad.txt line 1: A has a page already"},
      {"TOPIC A\n  A\nTOPIC B\n\n\nTOPIC C\n  C\n", "bad.txt line 3: the page has no rows"},
      {"TOPIC A\n  A\nNEWS\n\n", "bad.txt line 3: the page has no rows"},
      {"INDEX\n  FIRST\nTOPIC A\n  A\nINDEX\n  SECOND\n", "bad.txt line 5: INDEX is given twice", "FIRST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    THelpBook book;
    book.read("bad.txt", c.text);
    EXPECT_EQ(book.problems, Strings{c.problem});
    EXPECT_EQ(stepsOf(book.page(u"A")), Strings{"row A"});
    if (*c.index) {
      EXPECT_EQ(stepsOf(book.page(u"")), Strings{std::string("row ") + c.index});
    }
  }
}

// Without the files of the index, the not-found and the news pages, HELP and
// BETA print nothing rather than fail.
TEST(HelpFiles, APageNoFileGivesIsEmpty) {
  THelpBook book;
  book.read("only.txt", "TOPIC A\n  A\n");
  EXPECT_EQ(book.problems, Strings{});
  EXPECT_EQ(book.missingPages(), (Strings{"INDEX", "NOTFOUND", "NEWS"}));
  EXPECT_TRUE(book.page(u"").empty());
  EXPECT_TRUE(book.page(u"B").empty());
  EXPECT_TRUE(book.news().empty());
}

// ---------------------------------------------------------------- the examples run

// The example of a page: the program lines below its "EXAMPLE" row and, after
// "PRINTS:", what the program prints (none: it prints nothing fixed).
struct PageExample {
  std::string word;
  std::vector<std::string> program;
  std::vector<std::string> prints;
  bool printsGiven = false;
  std::string says;  // in brackets after EXAMPLE: what else it does
};

std::vector<PageExample> pageExamples() {
  std::vector<PageExample> examples;
  std::set<const THelpPage*> seen;
  for (const TText& word : helpTopics()) {
    const THelpPage& page = helpPage(word);
    if (!seen.insert(&page).second) continue;
    auto step = std::find_if(page.begin(), page.end(), [](const THelpStep& s) {
      return s.kind == THelpStep::line && beginsWith(s.text, u"EXAMPLE");
    });
    if (step == page.end()) continue;
    PageExample example{narrow(word), {}, {}, false, {}};
    if (const std::string heading = narrow(step->text); heading.starts_with("EXAMPLE (")) {
      example.says = heading.substr(9, heading.find(')') - 9);
    }
    for (++step; step != page.end() && step->kind == THelpStep::line; ++step) {
      const std::string text = narrow(step->text);
      if (text.starts_with("PRINTS:")) {
        example.printsGiven = true;
        if (text != "PRINTS:") example.prints.push_back(text.substr(8));
        for (++step; step != page.end() && step->kind == THelpStep::line; ++step) {
          example.prints.push_back(narrow(step->text));
        }
        break;
      }
      example.program.push_back(text);
    }
    // The shortcut pages show one line and its long form instead.
    if (step != page.end() && step + 1 != page.end() && (step + 1)->text == u"IS THE SAME AS") continue;
    examples.push_back(example);
  }
  return examples;
}

void PrintTo(const PageExample& example, std::ostream* out) { *out << "the example of HELP " << example.word; }

class HelpRunTest : public testing::EditorFixture<> {
 protected:
  // Runs the program as RUN typed on a cleared screen does; Q and then Enter
  // are pressed while it runs, `whileRunning` is called once after that if it still runs,
  // and Escape stops a program that never ends. The rows it printed, as the
  // language guide shows them.
  Rows run(const std::vector<std::string>& program, const std::function<void()>& whileRunning = {}) {
    std::vector<std::u16string> lines;
    for (const std::string& text : program) lines.push_back(widen(text));
    setProgram(lines);
    editor->executeLine(u"CLS");
    screen().txprintnext();
    editor->executeLine(u"RUN");
    for (int i = 0; i < 2000 && editor->prgRunning; ++i) {
      if (i == 20) {
        tickWithKeys({'Q'});
      } else if (i == 30) {
        tickWithKeys({vk::enter});
      } else if (i == 100 && whileRunning) {
        whileRunning();
        tick();
      } else if (i == 200) {
        tickWithKeys({vk::escape});
      } else {
        tick();
      }
    }
    EXPECT_FALSE(editor->prgRunning);
    Rows screenRows;
    for (int y = 0; y < textRows; ++y) screenRows.push_back(row(y));
    const auto marker = std::find(screenRows.rbegin(), screenRows.rend(), "RUNNING...");
    Rows output(marker == screenRows.rend() ? screenRows.begin() : marker.base() + 1, screenRows.end());
    auto dropBlanks = [&] {
      while (!output.empty() && output.back().empty()) output.pop_back();
    };
    dropBlanks();
    if (!output.empty() && output.back() == "EDITOR READY.") output.pop_back();
    dropBlanks();
    return output;
  }
};

constexpr uint32_t red = 0xFF0000;  // COLORRED

std::optional<int64_t> integerOf(const std::string& text) {
  if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(text);
}

// What a page says its example does besides what it prints, and how that is
// seen: on the screen after the run, or while it still runs.
struct ExampleClaim {
  const char* says;
  std::function<void(TFullscreen& screen, const Rows& output)> afterRun;
  std::function<void(TFullscreen& screen)> whileRunning;
};

const TLetter& cellOf(TFullscreen& screen, int x, int y) {
  return screen.mapLetter[static_cast<size_t>(x + textColumns * y)];
}

void expectTopRow(TFullscreen& screen, uint32_t TLetter::*colour) {
  for (int x = 0; x < textColumns; ++x) EXPECT_EQ(cellOf(screen, x, 0).*colour, red) << "column " << x;
  EXPECT_NE(cellOf(screen, 0, 1).*colour, red) << "the row below";
}

void expectOnlyTheA(TFullscreen& screen, uint32_t TLetter::*colour) {
  for (int x = 0; x < 5; ++x) EXPECT_EQ(cellOf(screen, x, 0).*colour == red, x == 4) << "column " << x;
}

const std::map<std::string, ExampleClaim>& exampleClaims() {
  static const std::map<std::string, ExampleClaim> claims = {
      {"COLORBOX", {"THE TOP ROW TURNS RED", [](TFullscreen& s, const Rows&) { expectTopRow(s, &TLetter::c); }, {}}},
      {"BACKCOLORBOX",
       {"THE TOP ROW TURNS RED", [](TFullscreen& s, const Rows&) { expectTopRow(s, &TLetter::bck); }, {}}},
      {"COLORXY", {"THE A TURNS RED", [](TFullscreen& s, const Rows&) { expectOnlyTheA(s, &TLetter::c); }, {}}},
      {"BACKCOLORXY",
       {"BEHIND THE A TURNS RED", [](TFullscreen& s, const Rows&) { expectOnlyTheA(s, &TLetter::bck); }, {}}},
      // The run presses Q.
      {"INPUT", {"PRINTS THE KEY YOU PRESS", [](TFullscreen&, const Rows& out) { EXPECT_EQ(out, Rows{"Q"}); }, {}}},
      {"INPUTCODE",
       {"PRINTS THE CODE OF A KEY", [](TFullscreen&, const Rows& out) { EXPECT_EQ(out, Rows{"81"}); }, {}}},
      {"INPUTLINE",
       {"TYPE A NAME, THEN ENTER",
        [](TFullscreen&, const Rows& out) { EXPECT_EQ(out, (Rows{"NAME? Q", "HELLO, Q"})); }, {}}},
      {"RANDOM",
       {"A DIE: 1 TO 6",
        [](TFullscreen&, const Rows& out) {
          ASSERT_EQ(out.size(), 1u);
          const std::optional<int64_t> n = integerOf(out[0]);
          ASSERT_TRUE(n) << out[0];
          EXPECT_GE(*n, 1);
          EXPECT_LE(*n, 6);
        },
        {}}},
      {"TIME",
       {"PRINTS THE MILLISECONDS TAKEN",
        [](TFullscreen&, const Rows& out) {
          ASSERT_EQ(out.size(), 2u);
          EXPECT_EQ(out[0], "TICK");
          EXPECT_GE(integerOf(out[1]).value_or(-1), 0) << out[1];
        },
        {}}},
      {"TIMEDATE",
       {"PRINTS THE DATE AND THE TIME",
        [](TFullscreen&, const Rows& out) {
          ASSERT_EQ(out.size(), 2u);
          const std::string shape = "dddd-dd-dd dd:dd:dd";
          ASSERT_EQ(out[0].size(), shape.size()) << out[0];
          for (size_t i = 0; i < shape.size(); ++i) {
            const bool digit = std::isdigit(static_cast<unsigned char>(out[0][i])) != 0;
            EXPECT_TRUE(shape[i] == 'd' ? digit : out[0][i] == shape[i]) << out[0];
          }
          const std::optional<int64_t> weekday = integerOf(out[1]);
          ASSERT_TRUE(weekday) << out[1];
          EXPECT_GE(*weekday, 1);
          EXPECT_LE(*weekday, 7);
        },
        {}}},
      {"MEMORY",
       {"PRINTS A NUMBER",
        [](TFullscreen&, const Rows& out) {
          ASSERT_EQ(out.size(), 1u);
          // 0 where a sanitizer keeps the memory instead of the allocator.
          EXPECT_GE(integerOf(out[0]).value_or(-1), 0) << out[0];
        },
        {}}},
      {"REPLACE",
       {"@ TURNS INTO STRIPES",
        [](TFullscreen& s, const Rows&) {
          TText stripes;
          for (int r = 0; r < 8; ++r) stripes += u"X.X.X.X.";
          EXPECT_EQ(s.font['@'], stripes);
        },
        {}}},
      // An 8 x 8 red square at the top left corner, until Escape.
      {"ARRAYDRAW",
       {"ESC STOPS IT", {},
        [](TFullscreen& s) {
          EXPECT_EQ(s.displayMode, 1);
          for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
              EXPECT_EQ(s.pixels()[static_cast<size_t>(x + screenWidth * y)] == red, x < 8 && y < 8) << x << ", " << y;
            }
          }
        }}},
  };
  return claims;
}

class HelpExampleTest : public HelpRunTest, public ::testing::WithParamInterface<PageExample> {};

TEST_P(HelpExampleTest, DoesWhatItsPageSays) {
  const PageExample& example = GetParam();
  for (const std::string& text : example.program) EXPECT_LT(text.size(), static_cast<size_t>(textColumns)) << text;
  // The bitmap that comes with the example programs, as built in: the
  // source tree's path is not known where the test runs.
  const auto& examples = exampleFiles();
  const auto picture = std::find_if(examples.begin(), examples.end(), [](const TEmbeddedFile& file) {
    return std::string_view(file.name) == "PICTURE.bmp";
  });
  ASSERT_NE(picture, examples.end());
  std::ofstream(editor->workFolder / "PICTURE.bmp", std::ios::binary) << picture->bytes;
  const auto claim = exampleClaims().find(example.word);
  const ExampleClaim* checks = claim == exampleClaims().end() ? nullptr : &claim->second;
  EXPECT_TRUE(example.printsGiven || checks) << "what the example does is not checked";
  if (checks) {
    EXPECT_EQ(example.says, checks->says) << "the page says something else now";
  }
  bool wasRunning = false;
  const Rows output = run(example.program, [&] {
    wasRunning = true;
    if (checks && checks->whileRunning) checks->whileRunning(screen());
  });
  if (checks && checks->whileRunning) {
    EXPECT_TRUE(wasRunning) << "it ended before Escape";
  }
  EXPECT_EQ(narrow(editor->compiler->error), "");
  if (example.printsGiven) {
    EXPECT_EQ(output, example.prints);
  } else {
    EXPECT_EQ(narrow(editor->data->runerror), "");
  }
  if (checks && checks->afterRun) checks->afterRun(screen(), output);
}

// An example can be typed as it stands, key by key.
TEST(HelpExamples, EveryCharacterOfAnExampleCanBeTyped) {
  const std::vector<PageExample> examples = pageExamples();
  ASSERT_GE(examples.size(), 50u);
  for (const PageExample& example : examples) {
    for (const std::string& text : example.program) {
      for (const char c : text) {
        EXPECT_TRUE(TFullscreen::typable(static_cast<uint8_t>(c))) << "HELP " << example.word << ": " << text;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpExampleTest, ::testing::ValuesIn(pageExamples()),
                         [](const ::testing::TestParamInfo<PageExample>& page) { return page.param.word; });

// Every instruction and every statement word of the language has a page, and
// every instruction's page an example that runs.
TEST(HelpCoverage, EveryInstructionAndStatementHasAPage) {
  const struct {
    const char* name;
    bool alone;  // written alone on its line
  } kinds[] = {
#define TUNDRIX_HELP_KIND(name, form, fast) {#name, std::string_view(#form) == "simple"},
      TUNDRIX_INSTRUCTION_KINDS(TUNDRIX_HELP_KIND)
#undef TUNDRIX_HELP_KIND
  };
  std::set<std::string> withExamples;
  for (const PageExample& example : pageExamples()) withExamples.insert(example.word);
  // Made by the compiler for an assignment, a CASE and a call: LET, SWITCH and SUB tell of them.
  const std::set<std::string> unwritten = {"ASSIGN", "BREAK", "CALL"};
  for (const auto& kind : kinds) {
    if (unwritten.count(kind.name)) continue;
    SCOPED_TRACE(kind.name);
    EXPECT_NE(&helpPage(widen(kind.name)), &helpPage(u"NOSUCHWORD"));
    // The page of CLS, the command, tells of the instruction too.
    if (kind.alone && std::string_view(kind.name) != "CLS") {
      EXPECT_EQ(withExamples.count(kind.name), 1u);
    }
  }
  for (const char16_t* word : {u"LET", u"REM", u"INCLUDE", u"TO"}) {
    EXPECT_NE(&helpPage(word), &helpPage(u"NOSUCHWORD")) << narrow(word);
  }
}

// X+5 "IS THE SAME AS" its three lines: both give the same RESULT.
TEST_F(HelpRunTest, EveryShortcutIsTheSameAsItsLongForm) {
  for (const char16_t* sign : {u"+", u"-", u"*", u"/", u"<", u">"}) {
    SCOPED_TRACE(narrow(sign));
    const THelpPage& page = helpPage(sign);
    std::string shortForm;
    std::vector<std::string> longForm;
    for (size_t i = 0; i + 1 < page.size(); ++i) {
      if (page[i].text == u"EXAMPLE:") shortForm = narrow(page[i + 1].text);
      if (page[i].text == u"IS THE SAME AS") {
        for (size_t j = i + 2; j < page.size() && page[j].kind == THelpStep::line; ++j) {
          longForm.push_back(narrow(page[j].text));
        }
      }
    }
    ASSERT_EQ(shortForm, "X" + narrow(sign) + "5");
    ASSERT_EQ(longForm.size(), 3u);
    for (const char* x : {"7", "-3", "2.5"}) {
      std::vector<std::string> shortProgram = {std::string("X = ") + x, shortForm, "PRINTLINE RESULT"};
      std::vector<std::string> longProgram = {std::string("X = ") + x};
      longProgram.insert(longProgram.end(), longForm.begin(), longForm.end());
      longProgram.push_back("PRINTLINE RESULT");
      const Rows expected = run(longProgram);
      EXPECT_EQ(run(shortProgram), expected) << "X = " << x;
      EXPECT_EQ(expected.size(), 1u);
    }
  }
}

// What the shortcut pages say of texts and of a negative number on the
// right, said and done: texts in variables join or compare, a text in quotes
// is refused, and the minus trap is what the page says it is.
TEST_F(HelpRunTest, WhatTheShortcutPagesSayOfTextsAndNegativeNumbersHolds) {
  const char* const joins = "STRING VALUES IN QUOTES. A TEXT IN A VARIABLE JOINS, AS WITH +.";
  const char* const compares = "TEXTS COMPARE LETTER BY LETTER, BUT ONLY IN VARIABLES.";
  const struct {
    const char* sign;
    const char* texts;     // the page's words of A<sign>B with A = "CAT", B = "DOG"
    const char* catDog;    // what that gives
    const char* negative;  // the page's words of a negative number on the right, if any
    const char* line;      // that line, with X = 5
    const char* gives;
  } cases[] = {
      {"+", "STRING VALUES IN QUOTES. A TEXT IN A VARIABLE JOINS: A+B.", "CATDOG", "", "X+-2", "3"},
      {"-", joins, "CATDOG", "X--5 ADDS 5.", "X--5", "10"},
      {"*", joins, "CATDOG", "X*-5 IS READ AS A - SHORTCUT", "X*-5", "-6"},
      {"/", joins, "CATDOG", "X/-2 IS READ AS A - SHORTCUT", "X/-2", "-3"},
      {"<", compares, "TRUE", "X<-1 IS A - SHORTCUT", "X<-1", "-2"},
      {">", compares, "FALSE", "X>-1 IS A - SHORTCUT", "X>-1", "-2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sign);
    std::string page;
    for (const THelpStep& step : helpPage(widen(c.sign))) page += narrow(step.text) + " ";
    EXPECT_NE(page.find(c.texts), std::string::npos);
    EXPECT_NE(page.find(c.negative), std::string::npos);
    const std::string sign = c.sign;
    EXPECT_EQ(run({"A = \"CAT\"", "B = \"DOG\"", "A" + sign + "B", "PRINTLINE RESULT"}), Rows{c.catDog});
    EXPECT_EQ(narrow(editor->compiler->error), "");
    run({"A = \"CAT\"", "A" + sign + "\"DOG\""});
    EXPECT_EQ(narrow(editor->compiler->error),
              "SHORTCUT " + sign + " CANNOT USE A STRING VALUE. (TRY A VARIABLE CONTAINING A STRING.) Line 1.");
    EXPECT_EQ(run({"X = 5", c.line, "PRINTLINE RESULT"}), Rows{c.gives});
  }
}

// Each limitation BETA lists still holds; once one no longer does, its row
// must go.
TEST_F(HelpRunTest, EveryLimitationBetaListsStillHolds) {
  Rows limitations;
  bool below = false;
  for (const THelpStep& step : builtinHelp().news()) {
    if (below && step.kind != THelpStep::empty) limitations.push_back(narrow(step.text));
    below = below || step.text == u"--- KNOWN LIMITATIONS ---";
  }
  EXPECT_EQ(limitations, (Rows{"A RUNNING PROGRAM SEES THE ARROWS ONLY WITH KEYHELD, HOME, END AND "
                                            "DELETE ONLY IN INPUTLINE, AND NO FUNCTION KEYS, PAGE UP, PAGE DOWN OR "
                                            "INSERT."}));
  // KEYHELD names no key but the arrows among those that type nothing, and
  // they never reach a program's queue, while a letter does. (INPUTLINE's
  // editing with them is its own test's.)
  for (const char* key : {"F1", "HOME", "END", "PAGEUP", "INSERT", "DELETE", "DEL"}) {
    run({std::string("KEY = \"") + key + "\"", "KEYHELD"});
    EXPECT_EQ(narrow(editor->data->runerror), "Unknown key name. Line 1.") << key;
  }
  setProgram({u"WHILE TRUE", u"ENDWHILE"});
  editor->executeLine(u"RUN");
  tick();
  ASSERT_TRUE(editor->prgRunning);
  for (const int key : {vk::left, vk::right, vk::up, vk::down, vk::home, vk::end, vk::pageUp, vk::pageDown, vk::insert,
                        vk::del, vk::f1 + 1, vk::f1 + 3}) {
    tickWithKeys({key});
    EXPECT_EQ(screen().keyNext, 0) << "key " << key;
  }
  tickWithKeys({'A'});
  EXPECT_EQ(screen().keyNext, 1);
  tickWithKeys({vk::escape});
  EXPECT_FALSE(editor->prgRunning);
}

}  // namespace
}  // namespace tundrix
