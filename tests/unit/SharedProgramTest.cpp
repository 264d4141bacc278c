// A program from someone else (a shared link) in the editor: it runs with a
// folder of its own, its autosaves stay there, and SAVE NAME, LOAD or NEW
// make everything as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EditorFixture.h"

namespace tundrix {
namespace {

using testing::fileBytes;
namespace fs = std::filesystem;

class SharedProgramTest : public testing::EditorFixture<> {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    real = editor->workFolder;
    own = documents / "shared" / "1";
    std::ofstream(real / "SECRET.txt", std::ios::binary) << "visitor's\r\n";
    std::ofstream(real / "AUTOSAVE.TundrixBasic.txt", std::ios::binary) << "REM THE VISITOR'S\r\n";
  }

  // Ticks until the program waits in its last loop, without an error.
  void runToLoop() {
    tick(10);
    ASSERT_TRUE(editor->prgRunning);
    ASSERT_EQ(narrow(editor->data->runerror), "");
  }

  void stopRun() {
    tickWithKeys({vk::escape});
    ASSERT_FALSE(editor->prgRunning);
  }

  // Takes a program that reads SECRET and writes it back changed, and
  // waits in a loop.
  void takeStrangersProgram() {
    ASSERT_TRUE(editor->takeSharedProgram(
        {u"filename = \"SECRET\"", u"TEXTFILELOAD", u"GOT = RESULT", u"TEXTFILE = NULL", u"TEXTFILE = \"STRANGER'S\"",
         u"ARRAY = TEXTFILE", u"RANGE = 1", u"DIM", u"TEXTFILESAVE", u"WHILE TRUE", u"ENDWHILE"},
        own));
    runToLoop();
  }

  // The lines TEXTFILELOAD found.
  int64_t got() { return editor->data->vars.find(u"GOT")->toInt(); }

  std::string realAutosave() { return fileBytes(real / "AUTOSAVE.TundrixBasic.txt"); }

  fs::path real;
  fs::path own;
};

TEST_F(SharedProgramTest, ItsFilesAndAutosavesLiveInAFolderOfItsOwn) {
  setProgram({u"REM MINE"});
  takeStrangersProgram();
  EXPECT_TRUE(editor->holdsSharedProgram());
  EXPECT_EQ(editor->store.line(0), u"FILENAME = \"SECRET\"");
  EXPECT_EQ(editor->lastSave, u"");
  // The visitor's program was autosaved as usual before it came.
  EXPECT_EQ(realAutosave(), "REM MINE\r\n");

  EXPECT_EQ(fileBytes(real / "SECRET.txt"), "visitor's\r\n") << "the real folder is unchanged";
  EXPECT_EQ(fileBytes(own / "SECRET.txt"), "STRANGER'S\r\n");

  // RUN, and leaving, autosave it into its own folder.
  stopRun();
  enter(u"RUN");
  runToLoop();
  EXPECT_EQ(fileBytes(own / "AUTOSAVE.TundrixBasic.txt").substr(0, 20), "FILENAME = \"SECRET\"\r");
  EXPECT_TRUE(editor->autosaveForLater());
  EXPECT_EQ(realAutosave(), "REM MINE\r\n");
}

TEST_F(SharedProgramTest, AFileOfTheVisitorsIsNeverReadByIt) {
  takeStrangersProgram();
  // TEXTFILELOAD found no SECRET in the program's folder.
  EXPECT_EQ(got(), 0);
  own = documents / "shared" / "2";
  takeStrangersProgram();
  EXPECT_EQ(got(), 0) << "not even what the last shared program wrote";
}

TEST_F(SharedProgramTest, SaveNameKeepsItAndEndsItsFolder) {
  takeStrangersProgram();
  stopRun();
  enter(u"SAVE");
  EXPECT_TRUE(editor->holdsSharedProgram()) << "a bare SAVE has no name to save under";
  enter(u"SAVE KEPT");
  EXPECT_FALSE(editor->holdsSharedProgram());
  EXPECT_EQ(fileBytes(real / "KEPT.TundrixBasic.txt").substr(0, 20), "FILENAME = \"SECRET\"\r");
  EXPECT_EQ(editor->data->workFolder, real);
  enter(u"RUN");
  runToLoop();
  EXPECT_EQ(got(), 1) << "saved, it is the visitor's program, with the visitor's files";
  EXPECT_EQ(realAutosave().substr(0, 20), "FILENAME = \"SECRET\"\r");
}

TEST_F(SharedProgramTest, LoadAndNewEndItAfterAutosavingItInItsOwnFolder) {
  const std::vector<std::u16string> ends[] = {{u"LOAD AUTOSAVE"}, {u"NEW"}, {u"LOAD MISSING"}};
  int number = 0;
  for (const std::vector<std::u16string>& lines : ends) {
    own = documents / "shared" / std::to_string(++number);
    takeStrangersProgram();
    stopRun();
    for (const std::u16string& line : lines) enter(line);
    EXPECT_FALSE(editor->holdsSharedProgram()) << narrow(lines.front());
    EXPECT_EQ(editor->data->workFolder, real);
    EXPECT_EQ(realAutosave(), "REM THE VISITOR'S\r\n") << narrow(lines.front());
    EXPECT_EQ(fileBytes(own / "AUTOSAVE.TundrixBasic.txt").substr(0, 20), "FILENAME = \"SECRET\"\r");
  }
  EXPECT_EQ(fileBytes(real / "SECRET.txt"), "visitor's\r\n");
}

TEST_F(SharedProgramTest, WhatRunsOrHasTheScreenStopsFirst) {
  setProgram({u"WHILE TRUE", u"ENDWHILE"});
  enter(u"RUN");
  tick(3);
  ASSERT_TRUE(editor->prgRunning);
  takeStrangersProgram();
  EXPECT_EQ(fileBytes(own / "SECRET.txt"), "STRANGER'S\r\n");

  stopRun();
  enter(u"EDIT");
  ASSERT_NE(editor->mode(), nullptr);
  own = documents / "shared" / "9";
  takeStrangersProgram();
  EXPECT_EQ(editor->mode(), nullptr);
  EXPECT_EQ(fileBytes(own / "SECRET.txt"), "STRANGER'S\r\n");
}

TEST_F(SharedProgramTest, ItHasNoMoreLinesThanLoadTakes) {
  std::vector<TText> lines(TProgramStore::longestLoad + 5, u"rem");
  ASSERT_TRUE(editor->takeSharedProgram(lines, own));
  EXPECT_EQ(editor->store.count(), TProgramStore::longestLoad);
  EXPECT_EQ(editor->store.line(0), u"REM");
  stopRun();
  bool told = false;
  for (int y = 0; y < textRows; ++y) told = told || row(y) == "ONLY THE FIRST 9999 LINES WERE LOADED.";
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace tundrix
