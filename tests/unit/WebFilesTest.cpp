// Files taken into the program folder from a browser page, and the program
// that goes out of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EditorFixture.h"
#include "hosts/web/WebFiles.h"

namespace tundrix::web {
namespace {

using testing::fileBytes;
namespace fs = std::filesystem;

class WebFilesTest : public testing::EditorFixture<> {
 protected:
  fs::path folder() const { return editor->workFolder; }
};

TEST_F(WebFilesTest, FilesNamedAsTheMachineNamesThemComeInAsTheyAre) {
  const std::string program = "PRINTLINE \"HI\"\nVARONE = 1\r\n";
  EXPECT_EQ(importFile(folder(), "GAME1.TundrixBasic.txt", program, false), "");
  EXPECT_EQ(fileBytes(folder() / "GAME1.TundrixBasic.txt"), program);
  EXPECT_EQ(importFile(folder(), "scores.txt", "1\r\n2\r\n", false), "");
  EXPECT_EQ(importFile(folder(), "Sprite2.bmp", std::string("BM\0\0", 4), false), "");
  EXPECT_EQ(fileBytes(folder() / "Sprite2.bmp"), std::string("BM\0\0", 4));

  // LOAD takes the program that came in.
  enter(u"LOAD GAME1");
  EXPECT_EQ(editor->store.count(), 2);
  EXPECT_EQ(editor->store.line(0), u"PRINTLINE \"HI\"");
}

TEST_F(WebFilesTest, NamesTheMachineCouldNotUseAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    const char* reason;  // a part of the answer
  };
  const Case cases[] = {
      {"game.TundrixBasic.txt", "capital letters and digits"},
      {"MY GAME.TundrixBasic.txt", "capital letters and digits"},
      {".TundrixBasic.txt", "letters and digits"},
      {"../GAME.TundrixBasic.txt", "capital letters and digits"},
      {"my notes.txt", "letters and digits"},
      {"../../etc/x.txt", "letters and digits"},
      {"a-b.bmp", "letters and digits"},
      {"picture.png", "only programs"},
      {"README", "only programs"},
      {"", "only programs"},
  };
  for (const Case& c : cases) {
    const std::string answer = importFile(folder(), c.name, "X", false);
    EXPECT_NE(answer.find(c.reason), std::string::npos) << c.name << ": " << answer;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 0) << "a refused file came in";
}

TEST_F(WebFilesTest, AFileOfTheSameNameIsReplacedOnlyWhenAsked) {
  ASSERT_EQ(importFile(folder(), "A.TundrixBasic.txt", "OLD\r\n", false), "");
  EXPECT_EQ(importFile(folder(), "A.TundrixBasic.txt", "NEW\r\n", false), "EXISTS");
  EXPECT_EQ(fileBytes(folder() / "A.TundrixBasic.txt"), "OLD\r\n");
  EXPECT_EQ(importFile(folder(), "A.TundrixBasic.txt", "NEW\r\n", true), "");
  EXPECT_EQ(fileBytes(folder() / "A.TundrixBasic.txt"), "NEW\r\n");

  fs::create_directory(folder() / "B.txt");
  EXPECT_NE(importFile(folder(), "B.txt", "X", true).find("folder"), std::string::npos);
  EXPECT_NE(importFile(folder(), "C.txt", std::string(largestImport + 1, 'x'), false).find("16 MB"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(folder() / "C.txt"));
}

TEST_F(WebFilesTest, TheProgramGoesOutAsSaveWritesIt) {
  const fs::path out = documents / "export";
  EXPECT_EQ(exportProgram(*editor, out), "") << "no program, no file";
  setProgram({u"PRINTLINE 1", u"", u"VARONE = \u00e9"});
  const fs::path unnamed = exportProgram(*editor, out);
  EXPECT_EQ(unnamed, out / "PROGRAM.TundrixBasic.txt");
  EXPECT_EQ(fileBytes(unnamed), "PRINTLINE 1\r\n\r\nVARONE = \xe9\r\n");
  enter(u"SAVE GAME");
  EXPECT_EQ(exportProgram(*editor, out), (out / "GAME.TundrixBasic.txt").string());
  EXPECT_EQ(fileBytes(out / "GAME.TundrixBasic.txt"), fileBytes(folder() / "GAME.TundrixBasic.txt"));
}

}  // namespace
}  // namespace tundrix::web
