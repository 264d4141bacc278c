// ARCHIVE and PLAY through the editor system: Enter loads as LOAD NAME does
// and PLAY runs what it loaded, a file gone since the list was read, the
// screen given back, and the window closing while the list is open.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TypingFixture.h"
#include "editor/Archive.h"

namespace tundrix {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;
using Lines = std::vector<std::u16string>;
using testing::fileBytes;


void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string numberedLines(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += "X = " + std::to_string(i) + "\r\n";
  return bytes;
}

// What a command line leaves behind: the rows from the top of a cleared
// screen, the program, its remembered name, the autosave and whether a run
// goes on.
struct Outcome {
  Rows rows;
  Lines program;
  std::u16string lastSave;
  std::string autosave;
  bool running = false;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << "rows:\n";
  for (const std::string& row : outcome.rows) *out << "  |" << row << "|\n";
  *out << "program: " << outcome.program.size() << " lines, name " << narrow(outcome.lastSave)
       << ", autosave " << ::testing::PrintToString(outcome.autosave) << (outcome.running ? ", running" : "");
}

class ArchiveCommandTest : public testing::TypingFixture<> {
 protected:
  fs::path work() const { return documents / "Tundrix Basic"; }
  fs::path program(const std::string& name) const { return work() / (name + ".TundrixBasic.txt"); }
  TArchive* archive() { return dynamic_cast<TArchive*>(editor->mode()); }

  // The list opened by `command` on a cleared screen.
  void openList(const std::u16string& command) {
    enter(u"CLS");
    enter(command);
    ASSERT_NE(archive(), nullptr);
  }

  // Jumps by its first letter until `name` is chosen.
  void choose(const std::string& name) {
    ASSERT_NE(archive(), nullptr);
    for (size_t n = 0; n <= archive()->entries().size(); ++n) {
      if (narrow(archive()->entries()[static_cast<size_t>(archive()->chosen())].name) == name) return;
      press({static_cast<int>(name[0])});
    }
    FAIL() << name << " cannot be chosen";
  }

  void runToEnd() {
    for (int n = 0; n < 1000 && editor->prgRunning; ++n) tick();
  }

  Outcome outcome() {
    runToEnd();
    return Outcome{rowsFrom(0),
                   Lines(editor->store.lines().begin(), editor->store.lines().end()),
                   editor->lastSave, fs::is_regular_file(program("AUTOSAVE")) ? fileBytes(program("AUTOSAVE")) : "",
                   editor->prgRunning};
  }

  // Escape held for one tick: the list has been left when it returns, and
  // the command line has not had a tick yet.
  void escape() {
    platform.held = {vk::escape};
    tick();
    platform.held.clear();
  }

  // LOAD NAME typed on a cleared screen, and the run after it as the lists
  // run a program: on the row where LOAD left the cursor, without RUN's
  // autosave, which would write over the program LOAD has just saved.
  Outcome byLoad(const std::string& name, bool run) {
    enter(u"CLS");
    enter(u"LOAD " + widen(name));
    if (run) editor->runKeptProgram();
    return outcome();
  }

  // `command` typed on a cleared screen, `name` chosen and `key` pressed.
  Outcome byList(const std::u16string& command, const std::string& name, int key) {
    openList(command);
    choose(name);
    press({key});
    EXPECT_EQ(editor->mode(), nullptr);
    return outcome();
  }
};

// Every way a LOAD can end ends the same way from the list.
TEST_F(ArchiveCommandTest, EnterLoadsAsLoadNameDoes) {
  const struct {
    const char* what;
    Lines inMemory;
    const char* name;
    std::string bytes;
    bool missingLink;  // the file is a link to nothing
    bool autosaveFails;
  } cases[] = {
      {"nothing in memory", {}, "GAME", "print 1\r\n   x = 2   \r\n", false, false},
      {"a program in memory is autosaved first", {u"A", u"B"}, "GAME", "PRINT 1\r\n", false, false},
      {"an empty file", {u"A"}, "EMPTY", "", false, false},
      {"a file of more lines than a program holds", {u"A"}, "LONG", numberedLines(10001), false, false},
      {"a file that cannot be read", {u"A"}, "BROKEN", "", true, false},
      {"the autosave fails: the program is kept", {u"A"}, "GAME", "PRINT 1\r\n", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome results[2];
    for (int way = 0; way < 2; ++way) {
      TearDown();
      SetUp();
      if (c.missingLink) {
        fs::create_symlink(work() / "NOSUCHFILE", program(c.name));
      } else {
        writeBytes(program(c.name), c.bytes);
      }
      writeBytes(program("OTHER"), "PRINT 2\r\n");
      if (c.autosaveFails) fs::create_directory(program("AUTOSAVE"));
      setProgram(c.inMemory);
      editor->lastSave = u"MINE";
      results[way] = way == 0 ? byLoad(c.name, false) : byList(u"ARCHIVE", c.name, vk::enter);
    }
    EXPECT_EQ(results[1], results[0]);
    EXPECT_FALSE(results[1].running);
  }
}

// Enter in PLAY, and F5 in either list, load the program and run it as RUN
// does, but without RUN's autosave; Enter in ARCHIVE only loads it.
TEST_F(ArchiveCommandTest, PlayAndF5RunWhatTheyLoad) {
  const struct {
    const char16_t* command;
    int key;
    bool runs;
  } cases[] = {
      {u"ARCHIVE", vk::enter, false},
      {u"ARCHIVE", vk::f5, true},
      {u"PLAY", vk::enter, true},
      {u"play", vk::f5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << narrow(c.command) << " key " << c.key);
    Outcome results[2];
    for (int way = 0; way < 2; ++way) {
      TearDown();
      SetUp();
      writeBytes(program("AAA"), "PRINTLINE \"NOT THIS\"\r\n");
      writeBytes(program("HELLO"), "PRINTLINE \"HELLO\"\r\nPRINTLINE \"WORLD\"\r\n");
      setProgram({u"PRINTLINE \"MINE\""});
      results[way] = way == 0 ? byLoad("HELLO", c.runs) : byList(c.command, "HELLO", c.key);
    }
    EXPECT_EQ(results[1], results[0]);
    const bool ran = std::find(results[1].rows.begin(), results[1].rows.end(), "RUNNING...") != results[1].rows.end();
    EXPECT_EQ(ran, c.runs);
    EXPECT_EQ(std::find(results[1].rows.begin(), results[1].rows.end(), "WORLD") != results[1].rows.end(), c.runs);
    EXPECT_EQ(results[1].autosave, "PRINTLINE \"MINE\"\r\n") << "the program that was there is kept";
  }
}

// The list was read when it opened; the chosen file is gone when Enter is
// pressed. LOAD's message says so, and nothing runs.
TEST_F(ArchiveCommandTest, AFileGoneSinceTheListWasReadIsNotLoadedNorRun) {
  for (const int key : {vk::enter, vk::f5}) {
    SCOPED_TRACE(key);
    Outcome results[2];
    for (int way = 0; way < 2; ++way) {
      TearDown();
      SetUp();
      writeBytes(program("GONE"), "PRINTLINE \"GONE\"\r\n");
      setProgram({u"PRINTLINE \"MINE\""});
      if (way == 0) {
        fs::remove(program("GONE"));
        results[way] = byLoad("GONE", false);
      } else {
        openList(u"PLAY");
        fs::remove(program("GONE"));
        press({key});
        ASSERT_EQ(editor->mode(), nullptr);
        results[way] = outcome();
      }
    }
    EXPECT_EQ(results[1], results[0]);
    EXPECT_NE(std::find(results[1].rows.begin(), results[1].rows.end(), "GONE LOADING ERROR."), results[1].rows.end());
    EXPECT_EQ(std::find(results[1].rows.begin(), results[1].rows.end(), "NO PROGRAM TO RUN."), results[1].rows.end());
    EXPECT_FALSE(results[1].running);
  }
}

TEST_F(ArchiveCommandTest, TheEnterThatOpensTheListDoesNotActInIt) {
  writeBytes(program("GAME"), "PRINTLINE 1\r\n");
  play("PLAY");
  platform.held = {vk::enter};
  for (int n = 0; n < 50; ++n) tick();  // long enough to repeat
  platform.held.clear();
  tick();
  ASSERT_NE(archive(), nullptr);
  EXPECT_EQ(editor->store.count(), 0);
  EXPECT_FALSE(editor->prgRunning);
}

// The list is read once, when it opens.
TEST_F(ArchiveCommandTest, TheListIsTheFolderAsItWasWhenItOpened) {
  writeBytes(program("FIRST"), "A\r\n");
  openList(u"ARCHIVE");
  EXPECT_EQ(row(0), "ARCHIVE  1 PROGRAM");
  writeBytes(program("SECOND"), "A\r\n");
  press({vk::down});
  EXPECT_EQ(row(0), "ARCHIVE  1 PROGRAM");
  EXPECT_EQ(row(2), "");
}

TEST_F(ArchiveCommandTest, EscapeGivesBackTheScreenCellForCell) {
  for (const char16_t* command : {u"ARCHIVE", u"PLAY"}) {
    SCOPED_TRACE(narrow(command));
    TearDown();
    SetUp();
    writeBytes(program("ONE"), "A\r\n");
    writeBytes(program("TWO"), "A\r\n");
    TFullscreen& fs = screen();
    for (size_t i = 0; i < fs.mapLetter.size(); ++i) {
      fs.mapLetter[i] = TLetter{static_cast<uint8_t>(32 + i % 90), static_cast<uint32_t>(i * 7919 & 0xFFFFFF),
                                static_cast<uint32_t>(i * 104729 & 0xFFFFFF)};
    }
    fs.cursorX = 10;
    fs.cursorY = 2;
    fs.cursorCount = 5;
    fs.cursorMode = 1;
    fs.defaultColor1 = 0x123456;
    fs.defaultColor2 = 0x654321;
    const TLetterMap letters = fs.mapLetter;

    editor->executeLine(command);
    ASSERT_NE(archive(), nullptr);
    press({vk::down});
    press({vk::del});
    EXPECT_EQ(row(0), "DELETE TWO? Y/N");
    press({'N'});
    EXPECT_NE(fs.mapLetter, letters);
    escape();
    ASSERT_EQ(editor->mode(), nullptr);

    EXPECT_TRUE(fs.mapLetter == letters);
    EXPECT_EQ(fs.cursorX, 10);
    EXPECT_EQ(fs.cursorY, 2);
    EXPECT_EQ(fs.cursorCount, 5);
    EXPECT_EQ(fs.cursorMode, 1);
    EXPECT_EQ(fs.defaultColor1, 0x123456u);
    EXPECT_EQ(fs.defaultColor2, 0x654321u);
    EXPECT_EQ(editor->store.count(), 0) << "nothing loaded";
    EXPECT_TRUE(fs::exists(program("TWO")));
  }
}

// Closing the window with the list open (a question in its title bar)
// saves the program as every close does.
TEST_F(ArchiveCommandTest, ClosingTheWindowInTheListSavesTheProgram) {
  for (const bool closeButton : {true, false}) {
    SCOPED_TRACE(closeButton ? "close button" : "closed");
    TearDown();
    SetUp();
    writeBytes(program("GAME"), "PRINT 1\r\n");
    setProgram({u"MINE 1", u"MINE 2"});
    enter(u"ARCHIVE");
    press({vk::del});
    ASSERT_EQ(row(0), "DELETE GAME? Y/N");
    if (closeButton) {
      EXPECT_TRUE(form->FormCloseQuery());
    }
    form->FormClose();
    EXPECT_EQ(fileBytes(program("AUTOSAVE")), "MINE 1\r\nMINE 2\r\n");
    EXPECT_EQ(fileBytes(program("GAME")), "PRINT 1\r\n");
  }
}

// Enter on an earlier autosave loads it as LOAD would: the program in
// memory is autosaved first, and the program has no name yet. It is not
// kept as a loaded program is, since the history may drop its file: the
// next LOAD autosaves it.
TEST_F(ArchiveCommandTest, EnterLoadsAnEarlierAutosave) {
  fs::create_directories(work() / "Autosaves");
  writeBytes(work() / "Autosaves" / "2023040506073000.TundrixBasic.txt", "PRINTLINE \"BEFORE\"\r\nEND\r\n");
  writeBytes(program("GAME"), "PRINTLINE \"GAME\"\r\n");
  setProgram({u"PRINTLINE \"MINE\""});
  editor->lastSave = u"MINE";
  openList(u"ARCHIVE");
  press({vk::tab});
  press({vk::enter});
  ASSERT_EQ(editor->mode(), nullptr);
  const Outcome loaded = outcome();
  EXPECT_EQ(loaded.rows, (Rows{"", "", "AUTOSAVE SAVED. 1 LINES.", "", "AUTOSAVE OF 2023-04-05 06:07:30 LOADED.",
                               "2 LINES.", "SAVE NAME KEEPS IT.", ""}));
  EXPECT_EQ(loaded.program, (Lines{u"PRINTLINE \"BEFORE\"", u"END"}));
  EXPECT_EQ(loaded.lastSave, u"");
  EXPECT_EQ(loaded.autosave, "PRINTLINE \"MINE\"\r\n");

  enter(u"LOAD GAME");
  EXPECT_EQ(fileBytes(program("AUTOSAVE")), "PRINTLINE \"BEFORE\"\r\nEND\r\n");
}

// The autosave before it fails: the program and its name stay.
TEST_F(ArchiveCommandTest, AnEarlierAutosaveIsNotLoadedOverAProgramThatCannotBeAutosaved) {
  fs::create_directories(work() / "Autosaves");
  writeBytes(work() / "Autosaves" / "2023040506073000.TundrixBasic.txt", "PRINTLINE \"BEFORE\"\r\n");
  fs::create_directory(program("AUTOSAVE"));
  setProgram({u"PRINTLINE \"MINE\""});
  editor->lastSave = u"MINE";
  openList(u"ARCHIVE");
  press({vk::tab});
  press({vk::enter});
  const Outcome kept = outcome();
  EXPECT_EQ(kept.rows, (Rows{"", "", "AUTOSAVE SAVING ERROR.", "NAME IS A FOLDER.", "", "PROGRAM KEPT.", ""}));
  EXPECT_EQ(kept.program, (Lines{u"PRINTLINE \"MINE\""}));
  EXPECT_EQ(kept.lastSave, u"MINE");
}

TEST_F(ArchiveCommandTest, F5RunsAnEarlierAutosave) {
  fs::create_directories(work() / "Autosaves");
  writeBytes(work() / "Autosaves" / "2023040506073000.TundrixBasic.txt", "PRINTLINE \"BEFORE\"\r\n");
  openList(u"ARCHIVE");
  press({vk::tab});
  press({vk::f5});
  const Outcome ran = outcome();
  EXPECT_NE(std::find(ran.rows.begin(), ran.rows.end(), "BEFORE"), ran.rows.end());
}

// Enter on a deleted program brings it back and loads it as LOAD NAME does.
TEST_F(ArchiveCommandTest, EnterBringsBackAndLoadsADeletedProgram) {
  fs::create_directories(work() / "Deleted");
  writeBytes(work() / "Deleted" / "OLD.TundrixBasic.txt", "PRINTLINE \"OLD\"\r\n");
  openList(u"ARCHIVE");
  press({vk::tab});
  press({vk::tab});
  press({vk::enter});
  ASSERT_EQ(editor->mode(), nullptr);
  const Outcome loaded = outcome();
  EXPECT_EQ(loaded.rows, (Rows{"", "", "OLD LOADED. 1 LINES.", ""}));
  EXPECT_EQ(loaded.lastSave, u"OLD");
  EXPECT_EQ(fileBytes(program("OLD")), "PRINTLINE \"OLD\"\r\n");
}

}  // namespace
}  // namespace tundrix
