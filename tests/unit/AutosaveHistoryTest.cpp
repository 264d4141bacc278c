// What an autosave replaces is kept: the earlier AUTOSAVE moves into
// Autosaves/ (the newest 200 stay), a program as it was loaded is not
// autosaved again by LOAD or a lesson's F5, and a history that cannot take
// the old file keeps it where it was.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/time.h>

#include <csignal>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "editor/Lessons.h"
#include "machine/ProgramStore.h"
#include "values/Text.h"

namespace tundrix {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using Lines = std::vector<TText>;

void writeBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The file's last change set to 2023-04-05 06:07:30, local time.
void setChanged(const fs::path& file) {
  std::tm local{};
  local.tm_year = 2023 - 1900;
  local.tm_mon = 3;
  local.tm_mday = 5;
  local.tm_hour = 6;
  local.tm_min = 7;
  local.tm_sec = 30;
  local.tm_isdst = -1;
  const timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimes(file.c_str(), times), 0);
}

class AutosaveHistoryTest : public testing::EditorFixture<> {
 protected:
  fs::path work() const { return documents / "Tundrix Basic"; }
  fs::path program(const std::string& name) const { return work() / (name + ".TundrixBasic.txt"); }
  fs::path history() const { return work() / "Autosaves"; }

  // The contents of the earlier autosaves, the newest first.
  std::vector<std::string> earlier() const {
    std::vector<std::string> contents;
    for (const TProgramStore::TEarlierAutosave& autosave : TProgramStore::earlierAutosaves(work())) {
      contents.push_back(fileBytes(autosave.path));
    }
    return contents;
  }

  std::vector<std::string> historyNames() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& file : fs::directory_iterator(history(), error)) {
      names.push_back(file.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  void typeProgram(const std::string& text) { enter(u"0 PRINTLINE \"" + widen(text) + u"\""); }
};

TEST_F(AutosaveHistoryTest, ThreeNewInARowKeepTheTwoEarlierPrograms) {
  for (const char* text : {"FIRST", "SECOND", "THIRD"}) {
    typeProgram(text);
    enter(u"NEW");
  }
  EXPECT_EQ(fileBytes(program("AUTOSAVE")), "PRINTLINE \"THIRD\"\r\n");
  EXPECT_EQ(earlier(), (std::vector<std::string>{"PRINTLINE \"SECOND\"\r\n", "PRINTLINE \"FIRST\"\r\n"}));
}

// The same lines again are no different program: nothing to keep. A file
// of other lines, even ones that differ only in case or spaces, is kept.
TEST_F(AutosaveHistoryTest, OnlyAnAutosaveOfOtherLinesIsKept) {
  typeProgram("SAME");
  enter(u"NEW");
  typeProgram("SAME");
  enter(u"NEW");
  typeProgram("SAME");
  enter(u"RUN");
  tick(5);
  EXPECT_TRUE(earlier().empty());

  writeBytes(program("AUTOSAVE"), "  printline \"SAME\"\n");
  enter(u"NEW");
  EXPECT_EQ(earlier(), std::vector<std::string>{"  printline \"SAME\"\n"});
}

// Named by the time it was autosaved, with a number that tells apart those
// of one second; the list shows that time.
TEST_F(AutosaveHistoryTest, AnEarlierAutosaveIsNamedByItsTimeAndANumber) {
  for (const char* text : {"ONE", "TWO", "THREE"}) {
    typeProgram(text);
    enter(u"NEW");
    ASSERT_NO_FATAL_FAILURE(setChanged(program("AUTOSAVE")));
  }
  typeProgram("FOUR");
  enter(u"NEW");
  EXPECT_EQ(historyNames(), (std::vector<std::string>{"2023040506073000.TundrixBasic.txt",
                                                      "2023040506073001.TundrixBasic.txt",
                                                      "2023040506073002.TundrixBasic.txt"}));
  const std::vector<TProgramStore::TEarlierAutosave> autosaves = TProgramStore::earlierAutosaves(work());
  ASSERT_EQ(autosaves.size(), 3u);
  EXPECT_EQ(autosaves[0].when, u"2023-04-05 06:07:30");
  EXPECT_EQ(fileBytes(autosaves[0].path), "PRINTLINE \"THREE\"\r\n");
  EXPECT_EQ(fileBytes(autosaves[2].path), "PRINTLINE \"ONE\"\r\n");
}

// 201 autosaves replaced in one second: the number grows past two digits
// and the order holds; the oldest goes, and files of the user's own in the
// folder stay.
TEST_F(AutosaveHistoryTest, TheNewest200AreKept) {
  fs::create_directories(history());
  writeBytes(history() / "MINE.TundrixBasic.txt", "MINE\r\n");
  writeBytes(history() / "notes.txt", "NOTES\r\n");
  for (int n = 0; n <= 201; ++n) {
    ASSERT_TRUE(TProgramStore::saveProgramFile(work(), u"AUTOSAVE", Lines{u"X = " + decimal(n)}));
    if (n == 0) {
      ASSERT_NO_FATAL_FAILURE(setChanged(program("AUTOSAVE")));
    }
  }
  const std::vector<std::string> kept = earlier();
  ASSERT_EQ(kept.size(), 200u);
  for (size_t n = 0; n < kept.size(); ++n) EXPECT_EQ(kept[n], "X = " + std::to_string(200 - n) + "\r\n") << n;
  EXPECT_EQ(fileBytes(program("AUTOSAVE")), "X = 201\r\n");
  EXPECT_EQ(fileBytes(history() / "MINE.TundrixBasic.txt"), "MINE\r\n");
  EXPECT_EQ(fileBytes(history() / "notes.txt"), "NOTES\r\n");
  EXPECT_EQ(historyNames().size(), 202u);
}

// The old AUTOSAVE cannot move: it stays as it was, the autosave fails
// with the reason, and NEW keeps the program.
TEST_F(AutosaveHistoryTest, AnAutosaveThatCannotBeKeptIsNotReplaced) {
  typeProgram("OLD");
  enter(u"NEW");
  writeBytes(history(), "A FILE IN THE FOLDER'S PLACE");
  typeProgram("NEW");
  EXPECT_EQ(rowsAfter(u"NEW"), (Rows{"", "", "AUTOSAVE SAVING ERROR.", "NOT A DIRECTORY.", "", "PROGRAM KEPT.", ""}));
  EXPECT_EQ(fileBytes(program("AUTOSAVE")), "PRINTLINE \"OLD\"\r\n");
  EXPECT_EQ(editor->store.count(), 1);
}

// The old AUTOSAVE has moved, but the new one cannot be written (a file
// size limit, as a full disk would): the old one goes back in its place.
TEST_F(AutosaveHistoryTest, AnAutosaveThatCannotBeWrittenLeavesTheOldOneInPlace) {
  writeBytes(program("AUTOSAVE"), "PRINT \"OLD\"\r\n");
  const Lines longer(100, u"PRINTLINE \"A LINE LONG ENOUGH\"");
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 512;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const TFileWrite written = TProgramStore::saveProgramFile(work(), u"AUTOSAVE", longer);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(fileBytes(program("AUTOSAVE")), "PRINT \"OLD\"\r\n");
  EXPECT_TRUE(earlier().empty());
}

// ---------------------------------------------------------------- a program as it was loaded

TEST_F(AutosaveHistoryTest, LoadLeavesAProgramAsItWasLoadedWithoutAnAutosave) {
  writeBytes(program("GAMEA"), "PRINT \"A\"\r\n");
  writeBytes(program("GAMEB"), "PRINT \"B\"\r\n");
  typeProgram("MINE");
  EXPECT_EQ(rowsAfter(u"LOAD GAMEA"), (Rows{"", "", "AUTOSAVE SAVED. 1 LINES.", "", "GAMEA LOADED. 1 LINES.", ""}));
  EXPECT_EQ(rowsAfter(u"LOAD GAMEB"), (Rows{"", "", "GAMEB LOADED. 1 LINES.", ""}));
  EXPECT_EQ(fileBytes(program("AUTOSAVE")), "PRINTLINE \"MINE\"\r\n");
  EXPECT_TRUE(earlier().empty());

  enter(u"1 PRINT \"CHANGED\"");
  EXPECT_EQ(rowsAfter(u"LOAD GAMEA"), (Rows{"", "", "AUTOSAVE SAVED. 2 LINES.", "", "GAMEA LOADED. 1 LINES.", ""}));
  EXPECT_EQ(earlier(), std::vector<std::string>{"PRINTLINE \"MINE\"\r\n"});

  // NEW always autosaves, as it always has.
  EXPECT_EQ(rowsAfter(u"NEW"), (Rows{"", "", "AUTOSAVE SAVED. 1 LINES.", "", "NEW PROGRAM READY.", ""}));
}

TEST_F(AutosaveHistoryTest, TwoLessonExamplesInARowLeaveTheUsersProgramInAutosave) {
  typeProgram("MINE");
  ASSERT_TRUE(editor->startNewProgram(builtinLessons()[0].example));
  ASSERT_TRUE(editor->startNewProgram(builtinLessons()[1].example));
  EXPECT_EQ(fileBytes(program("AUTOSAVE")), "PRINTLINE \"MINE\"\r\n");
  EXPECT_TRUE(earlier().empty());

  enter(u"0 PRINTLINE \"EXAMPLE CHANGED\"");
  ASSERT_TRUE(editor->startNewProgram(builtinLessons()[0].example));
  EXPECT_EQ(fileBytes(program("AUTOSAVE")).substr(0, 29), "PRINTLINE \"EXAMPLE CHANGED\"\r\n");
  EXPECT_EQ(earlier(), std::vector<std::string>{"PRINTLINE \"MINE\"\r\n"});
}

// ---------------------------------------------------------------- names in another case

TEST_F(AutosaveHistoryTest, LoadFindsAFileNamedInAnotherCase) {
  writeBytes(work() / "hello.TundrixBasic.txt", "print \"lower\"\r\n");
  EXPECT_EQ(rowsAfter(u"LOAD HELLO"), (Rows{"", "", "HELLO LOADED. 1 LINES.", ""}));
  EXPECT_EQ(editor->store.line(0), u"PRINT \"LOWER\"");

  writeBytes(program("HELLO"), "PRINT \"UPPER\"\r\n");
  enter(u"LOAD HELLO");
  EXPECT_EQ(editor->store.line(0), u"PRINT \"UPPER\"") << "the name as SAVE writes it comes first";
}

// SAVE writes the name in capitals; the file LOAD read until then moves
// into Deleted/, so that LOAD, ARCHIVE and the folder show one program.
TEST_F(AutosaveHistoryTest, SaveOfAProgramLoadedFromAFileInAnotherCaseLeavesOneFile) {
  writeBytes(work() / "hello.TundrixBasic.txt", "print \"lower\"\r\n");
  enter(u"LOAD HELLO");
  enter(u"1 PRINT \"MORE\"");
  EXPECT_EQ(rowsAfter(u"SAVE"), (Rows{"", "", "HELLO SAVED. 2 LINES.", ""}));
  EXPECT_EQ(fileBytes(program("HELLO")), "PRINT \"LOWER\"\r\nPRINT \"MORE\"\r\n");
  EXPECT_FALSE(fs::exists(work() / "hello.TundrixBasic.txt"));
  EXPECT_EQ(fileBytes(work() / "Deleted" / "HELLO.TundrixBasic.txt"), "print \"lower\"\r\n");
}

// LOAD AUTOSAVE reads an autosave from another editor as well, and the
// next autosave keeps it in the history.
TEST_F(AutosaveHistoryTest, AnAutosaveInAnotherCaseIsKeptWhenReplaced) {
  writeBytes(work() / "autosave.TundrixBasic.txt", "PRINT \"OLD\"\r\n");
  typeProgram("NEW");
  enter(u"NEW");
  EXPECT_EQ(fileBytes(program("AUTOSAVE")), "PRINTLINE \"NEW\"\r\n");
  EXPECT_FALSE(fs::exists(work() / "autosave.TundrixBasic.txt"));
  EXPECT_EQ(earlier(), std::vector<std::string>{"PRINT \"OLD\"\r\n"});
}

}  // namespace
}  // namespace tundrix
