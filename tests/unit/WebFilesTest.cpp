// Files taken into the program folder from a browser page, and the program
// that goes out of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "hosts/web/WebFiles.h"
#include "machine/ProgramStore.h"

namespace tundrix::web {
namespace {

using testing::fileBytes;
namespace fs = std::filesystem;

// The tests hand names and bytes to the import functions and then check two things: the answer,
// where an empty string means the file was taken, and the bytes on disk. Several go on through the
// editor with LOAD, SAVE or its store, so both sides must mean the same folder.
class WebFilesTest : public testing::EditorFixture<> {
 protected:
  // Asked of the editor at each call, so the tests look where LOAD reads and SAVE writes.
  fs::path folder() const { return editor->workFolder; }
};

TEST_F(WebFilesTest, FilesNamedAsTheMachineNamesThemComeInAsTheyAre) {
  // One line ends in LF and the other in CRLF. Comparing the bytes shows that the line ends are
  // not evened out on the way in, and the count of 2 after LOAD shows that both of them end a
  // line.
  const std::string program = "PRINTLINE \"HI\"\nVARONE = 1\r\n";
  EXPECT_EQ(importFile(folder(), "GAME1.TundrixBasic.txt", program, false), "");
  EXPECT_EQ(fileBytes(folder() / "GAME1.TundrixBasic.txt"), program);
  EXPECT_EQ(importFile(folder(), "scores.txt", "1\r\n2\r\n", false), "");
  // The length is passed because the literal holds NULs; without the 4 the string would stop after
  // "BM".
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
  // The ending picks the rule, the longer one first: "game.TundrixBasic.txt" also ends in .txt,
  // yet is held to capitals, while "scores.txt" may be in small letters. Slashes and dots in front
  // of the ending fail as characters that are neither letter nor digit.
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
  // Counts the folder's entries, so it holds only while the folder starts empty and every case
  // above is a refused one.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 0) << "a refused file came in";
}

TEST_F(WebFilesTest, AFileOfTheSameNameIsReplacedOnlyWhenAsked) {
  ASSERT_EQ(importFile(folder(), "A.TundrixBasic.txt", "OLD\r\n", false), "");
  // "EXISTS" is a fixed word rather than a sentence, so a caller can tell this answer from a
  // refusal and call again with true.
  EXPECT_EQ(importFile(folder(), "A.TundrixBasic.txt", "NEW\r\n", false), "EXISTS");
  EXPECT_EQ(fileBytes(folder() / "A.TundrixBasic.txt"), "OLD\r\n");
  EXPECT_EQ(importFile(folder(), "A.TundrixBasic.txt", "NEW\r\n", true), "");
  EXPECT_EQ(fileBytes(folder() / "A.TundrixBasic.txt"), "NEW\r\n");

  // A folder in the file's place is refused even when replacing is asked for.
  fs::create_directory(folder() / "B.txt");
  EXPECT_NE(importFile(folder(), "B.txt", "X", true).find("folder"), std::string::npos);
  // One byte over the limit, the smallest size that is refused.
  EXPECT_NE(importFile(folder(), "C.txt", std::string(largestImport + 1, 'x'), false).find("16 MB"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(folder() / "C.txt"));
}

TEST_F(WebFilesTest, TheProgramGoesOutAsSaveWritesIt) {
  const fs::path out = documents / "export";
  EXPECT_EQ(exportProgram(*editor, out), "") << "no program, no file";
  // The empty line must survive, the last line gets a CRLF too, and U+00E9 goes out as the single
  // byte E9, not as UTF-8.
  setProgram({u"PRINTLINE 1", u"", u"VARONE = \u00e9"});
  const fs::path unnamed = exportProgram(*editor, out);
  EXPECT_EQ(unnamed, out / "PROGRAM.TundrixBasic.txt");
  EXPECT_EQ(fileBytes(unnamed), "PRINTLINE 1\r\n\r\nVARONE = \xe9\r\n");
  // Saving gives the program its name; until then the export falls back to PROGRAM.
  enter(u"SAVE GAME");
  EXPECT_EQ(exportProgram(*editor, out), (out / "GAME.TundrixBasic.txt").string());
  EXPECT_EQ(fileBytes(out / "GAME.TundrixBasic.txt"), fileBytes(folder() / "GAME.TundrixBasic.txt"));
}

// ---------------------------------------------------------------- text that comes in

TEST_F(WebFilesTest, TextInUtf8BecomesTheMachinesCharactersAndOtherTextStaysAsItIs) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string kept;
  };
  // Text that is valid UTF-8 throughout is converted: C3 89 is U+00C9 and becomes the byte C9. A
  // C9 followed by a quotation mark is not valid UTF-8, so that text is kept byte for byte. A byte
  // order mark chooses the encoding and is dropped. The UTF-16 literals need their lengths for the
  // NULs, and "\xFE" is closed before "A" because a hex escape would take the A as another digit.
  const Case cases[] = {
      {"ASCII", "PRINTLINE \"HI\"\r\n", "PRINTLINE \"HI\"\r\n"},
      {"UTF-8", "PRINTLINE \"CAF\xC3\x89\"\r\nREM \xC2\xA9 \xC3\xBF\n", "PRINTLINE \"CAF\xC9\"\r\nREM \xA9 \xFF\n"},
      {"UTF-8 with its mark", "\xEF\xBB\xBFPRINTLINE \"\xC3\xA9\"", "PRINTLINE \"\xE9\""},
      {"ISO-8859-1, not UTF-8", "PRINTLINE \"CAF\xC9\"\r\n", "PRINTLINE \"CAF\xC9\"\r\n"},
      {"ISO-8859-1 with a letter pair UTF-8 lacks", "\xE9t\xE9 \xC3\r\n", "\xE9t\xE9 \xC3\r\n"},
      {"tabs and a form feed", "A\tB\fC\r\n", "A\tB\fC\r\n"},
      {"UTF-16, little end first", std::string("\xFF\xFE" "A\0\xE9\0\r\0\n\0", 10), "A\xE9\r\n"},
      {"UTF-16, big end first", std::string("\xFE\xFF\0A\0\xE9", 6), "A\xE9"},
  };
  for (const Case& c : cases) {
    for (const char* name : {"T.TundrixBasic.txt", "T.txt"}) {
      // Replacing is on because each case writes the same two names again.
      EXPECT_EQ(importFile(folder(), name, c.bytes, true), "") << c.what << " " << name;
      EXPECT_EQ(fileBytes(folder() / name), c.kept) << c.what << " " << name;
    }
  }
  // A program in UTF-8 loads with the machine's characters.
  ASSERT_EQ(importFile(folder(), "CAFE.TundrixBasic.txt", "PRINTLINE \"CAF\xC3\x89\"\n", false), "");
  enter(u"LOAD CAFE");
  EXPECT_EQ(editor->store.line(0), u"PRINTLINE \"CAF\u00C9\"");
}

TEST_F(WebFilesTest, ACharacterTheMachineLacksIsNamedWithItsLineAndNothingComesIn) {
  struct Case {
    std::string bytes;
    const char* told;
  };
  const Case cases[] = {
      {"PRINTLINE \"CAF\xC3\x89 \xE2\x82\xAC\"\r\n", "line 1 has \"\xE2\x82\xAC\" (U+20AC)"},
      {"A\r\nB\nC\rD \xE2\x80\x9Cquoted\xE2\x80\x9D", "line 4 has \"\xE2\x80\x9C\" (U+201C)"},
      {"REM \xF0\x9F\x98\x80\r\n", "line 1 has \"\xF0\x9F\x98\x80\" (U+1F600)"},
      {std::string("\xFF\xFE" "A\0\n\0\xAC\x20", 8), "line 2 has \"\xE2\x82\xAC\" (U+20AC)"},
  };
  for (const Case& c : cases) {
    const std::string answer = importFile(folder(), "GAME.TundrixBasic.txt", c.bytes, false);
    EXPECT_NE(answer.find(c.told), std::string::npos) << answer;
    EXPECT_NE(answer.find("not one of the machine's characters"), std::string::npos) << answer;
  }
  EXPECT_FALSE(fs::exists(folder() / "GAME.TundrixBasic.txt"));
}

TEST_F(WebFilesTest, BytesThatAreNotTextAreRefusedAsProgramsAndTextFilesButNotAsBitmaps) {
  // A fixed seed, and a generator whose output the C++ standard lays down, give the same noise on
  // every run.
  std::mt19937 random(5);
  std::string noise(4096, '\0');
  for (char& byte : noise) byte = static_cast<char>(random() & 0xFF);
  // The same noise without its NULs, so that its refusal cannot rest on a NUL being found.
  std::string noNul = noise;
  for (char& byte : noNul) {
    if (byte == '\0') byte = 1;
  }
  // Two control characters among 45 bytes are let through, while 64 bytes of nothing else are
  // refused below. A single NUL is enough for a refusal, as the 14-byte program shows.
  const std::string fewControls = "A\x01" + std::string(40, 'B') + "\x1B\r\n";
  for (const std::string& bytes : {noise, noNul, std::string("PRINTLINE 1\r\n\0", 14), std::string(64, '\x02')}) {
    for (const char* name : {"NOISE.TundrixBasic.txt", "NOISE.txt"}) {
      EXPECT_EQ(importFile(folder(), name, bytes, false), "it is not a text file.") << name;
      EXPECT_FALSE(fs::exists(folder() / name));
    }
  }
  EXPECT_EQ(importFile(folder(), "FEW.txt", fewControls, false), "");
  EXPECT_EQ(importFile(folder(), "NOISE.bmp", noise, false), "");
  EXPECT_EQ(fileBytes(folder() / "NOISE.bmp"), noise);
}

TEST_F(WebFilesTest, SizeAndNameAreJudgedBeforeTheBytesAreRead) {
  // 17 MB is over the limit for a single file but under the one for a zip, so the same size is
  // refused for a program and accepted for a zip.
  const uint64_t tooLarge = (uint64_t{17} << 20);
  EXPECT_EQ(importRefusal("GAME.TundrixBasic.txt", tooLarge), "the file is larger than 16 MB.");
  // The limit itself is still allowed.
  EXPECT_EQ(importRefusal("PIC.bmp", largestImport), "");
  EXPECT_EQ(importRefusal("PIC.bmp", largestImport + 1), "the file is larger than 16 MB.");
  EXPECT_NE(importRefusal("game.TundrixBasic.txt", 10).find("capital letters"), std::string::npos);
  // A zip's own name is not held to letters and digits, as the space here shows, and its ending
  // counts in capitals too.
  EXPECT_EQ(importRefusal("Tundrix Basic.zip", tooLarge), "");
  EXPECT_EQ(importRefusal("ALL.ZIP", largestZip + 1), "the file is larger than 128 MB.");
}

TEST_F(WebFilesTest, ANameABrowserMadeIsOfferedAsOneTheMachineCanUse) {
  struct Case {
    const char* given;
    const char* offered;
  };
  // What is neither an ASCII letter nor a digit is dropped, the rest is put in capitals and the
  // ending gets its usual spelling. A copy number inside the ending moves to the name:
  // "GOOD.TundrixBasic (2).txt" gives GOOD2. An empty offer means that the name is valid already,
  // that its kind is unknown or that nothing is left of it.
  const Case cases[] = {
      {"GOOD (1).TundrixBasic.txt", "GOOD1.TundrixBasic.txt"},
      {"good.tundrixbasic.txt", "GOOD.TundrixBasic.txt"},
      {"GOOD.TundrixBasic (2).txt", "GOOD2.TundrixBasic.txt"},
      {"GOOD.TundrixBasic(12).txt", "GOOD12.TundrixBasic.txt"},
      {"my game.TundrixBasic.txt", "MYGAME.TundrixBasic.txt"},
      {"notes (3).txt", "NOTES3.txt"},
      {"NOTES.TXT", "NOTES.txt"},
      {"my-sprite.BMP", "MYSPRITE.bmp"},
      {"GAME1.TundrixBasic.txt", ""},  // valid already
      {"notes.txt", ""},                // valid already
      {"picture.png", ""},              // no kind of the machine's
      {"(1).txt", "1.txt"},
      {"..txt", ""},
      {"\xC3\xA9\xC3\xA9.txt", ""},
  };
  for (const Case& c : cases) {
    const std::string offered = offeredName(c.given);
    EXPECT_EQ(offered, c.offered) << c.given;
    if (!offered.empty()) {
      // An offer must itself pass the name check; the size of 1 leaves the name as the only thing
      // to refuse.
      EXPECT_EQ(importRefusal(offered, 1), "") << offered;
    }
  }
}

// ---------------------------------------------------------------- a zip of the folder

TEST_F(WebFilesTest, AZipsFilesComeBackIntoTheFolderAndItsSubfolders) {
  // A leading "Tundrix Basic/" stands for the program folder and is taken off; an entry without
  // it, such as NOTES.txt, lands in the same place.
  EXPECT_EQ(importZipEntry(folder(), "Tundrix Basic/GAME.TundrixBasic.txt", "PRINTLINE 1\r\n", false), "");
  EXPECT_EQ(importZipEntry(folder(), "Tundrix Basic/Deleted/OLD.TundrixBasic.txt", "REM\r\n", false), "");
  EXPECT_EQ(importZipEntry(folder(), "NOTES.txt", "x\r\n", false), "");
  EXPECT_EQ(fileBytes(folder() / "GAME.TundrixBasic.txt"), "PRINTLINE 1\r\n");
  EXPECT_EQ(fileBytes(folder() / "Deleted" / "OLD.TundrixBasic.txt"), "REM\r\n");
  EXPECT_EQ(fileBytes(folder() / "NOTES.txt"), "x\r\n");
  EXPECT_EQ(importZipEntry(folder(), "Tundrix Basic/GAME.TundrixBasic.txt", "NEW\r\n", false), "EXISTS");
  EXPECT_EQ(importZipEntry(folder(), "Tundrix Basic/GAME.TundrixBasic.txt", "NEW\r\n", true), "");
  EXPECT_EQ(fileBytes(folder() / "GAME.TundrixBasic.txt"), "NEW\r\n");
}

// An exported folder's earlier autosaves come back as ARCHIVE lists them.
TEST_F(WebFilesTest, AZipsEarlierAutosavesComeBackIntoTheHistory) {
  // The file name carries the time that the history shows: 20270105 133045 reads as 2027-01-05
  // 13:30:45, and the last two digits are not shown.
  const std::string entry = "Tundrix Basic/Autosaves/2027010513304500.TundrixBasic.txt";
  EXPECT_EQ(importZipEntry(folder(), entry, "PRINTLINE \"EARLIER\"\r\n", false), "");
  const std::vector<TProgramStore::TEarlierAutosave> kept = TProgramStore::earlierAutosaves(folder());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].when, u"2027-01-05 13:30:45");
  EXPECT_EQ(fileBytes(kept[0].path), "PRINTLINE \"EARLIER\"\r\n");
}

TEST_F(WebFilesTest, AZipEntryWhosePathLeavesTheFolderIsRefused) {
  // The target lies one level down, so a path that climbed out by one step would leave A.txt in
  // folder(), where the last check looks for it.
  const fs::path inside = folder() / "in";
  fs::create_directories(inside);
  struct Case {
    const char* path;
    const char* reason;  // a part of the answer
  };
  // Empty, "." and ".." parts are refused outright instead of being resolved, and a backslash
  // separates parts as a slash does. "C:" counts as a folder name and fails on its colon. A path
  // ending in a slash has an empty file name, so it fails on its kind.
  const Case cases[] = {
      {"../A.txt", "outside the program folder"},
      {"Tundrix Basic/../../A.txt", "outside the program folder"},
      {"Tundrix Basic/Deleted/../../A.txt", "outside the program folder"},
      {"/tmp/A.txt", "outside the program folder"},
      {"Tundrix Basic//A.txt", "outside the program folder"},
      {"Tundrix Basic/./A.txt", "outside the program folder"},
      {"..\\A.txt", "outside the program folder"},
      {"", "outside the program folder"},
      {"Tundrix Basic/..", "outside the program folder"},
      {"Tundrix Basic/my folder/A.txt", "letters and digits"},
      {"C:/A.txt", "letters and digits"},
      {"Tundrix Basic/Screenshots/shot.png", "only programs"},
      {"Tundrix Basic/Deleted/", "only programs"},
  };
  for (const Case& c : cases) {
    // Replacing is on, so "EXISTS" cannot stand in for the reason expected.
    const std::string answer = importZipEntry(inside, c.path, "X\r\n", true);
    EXPECT_NE(answer.find(c.reason), std::string::npos) << c.path << ": " << answer;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(inside), fs::directory_iterator()), 0);
  EXPECT_FALSE(fs::exists(folder() / "A.txt"));
}

// ---------------------------------------------------------------- a shared program

TEST_F(WebFilesTest, ASharedProgramComesInAsSaveWroteItAndRuns) {
  const fs::path shared = documents / "shared";
  // CRLF, a lone CR and LF each end a line, which gives the count of 3. The indent goes and ASCII
  // letters become capitals, even between quotation marks, while the byte E9 stays a small U+00E9.
  ASSERT_EQ(takeSharedProgram(*editor, "  printline \"\xE9t\xE9\"\r\nwhile true\rendwhile\n", shared), "");
  ASSERT_EQ(editor->store.count(), 3);
  EXPECT_EQ(editor->store.line(0), u"PRINTLINE \"\u00E9T\u00E9\"");
  EXPECT_EQ(editor->store.line(2), u"ENDWHILE");
  // The program is an endless loop, so it cannot have finished before this check.
  EXPECT_TRUE(editor->prgRunning);
  EXPECT_TRUE(editor->holdsSharedProgram());
  EXPECT_EQ(editor->data->workFolder, shared / "1");

  // Another one gets a new folder of its own.
  ASSERT_EQ(takeSharedProgram(*editor, "REM\r\n", shared), "");
  EXPECT_EQ(editor->data->workFolder, shared / "2");

  EXPECT_EQ(takeSharedProgram(*editor, "", shared), "it holds no program.");
  EXPECT_EQ(takeSharedProgram(*editor, std::string("REM\0\0\0", 6), shared), "it is not a program.");
  EXPECT_NE(takeSharedProgram(*editor, std::string(largestImport + 1, 'A'), shared).find("16 MB"), std::string::npos);
  // The stream is a temporary and closes at the end of the statement, leaving a plain file where a
  // folder would have to be made.
  std::ofstream(documents / "blocked") << "a file where the folder would be";
  EXPECT_EQ(takeSharedProgram(*editor, "PRINTLINE 2\r\n", documents / "blocked"), "its folder could not be made.");
  EXPECT_EQ(editor->store.line(0), u"REM") << "a refused program changes nothing";
  EXPECT_EQ(editor->data->workFolder, shared / "2");
}

}  // namespace
}  // namespace tundrix::web
