// TEXTFILELOAD, TEXTFILESAVE, ARCHIVETEXTFILE and ARCHIVEBITMAP on a program data whose work folder is a
// fresh temporary folder; and once inside a running program, where the
// editor's work folder is the one used.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "FakePlatform.h"
#include "instructions/Instructions.h"

namespace tundrix {
namespace {

using testing::fileBytes;

// The tests run single file instructions directly on a program data: arguments go in as variables,
// run() makes and runs the instruction, and the outcome is read from the run error, from RESULT
// and the array variables, and from the bytes on disk. Variables stay set from one run to the next
// within a test, so a test can plant a value and see whether an instruction replaces, removes or
// keeps it. A derived fixture adds the listing instructions, and the last test takes the same path
// through a running editor program.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep test processes running side by side out of each
    // other's folders. Whatever an earlier run left under the same name is removed first.
    root = std::filesystem::temp_directory_path() /
           ("tundrix-FilesTest-" + std::to_string(::getpid()) + "-" + test->name());
    std::filesystem::remove_all(root);
    // The work folder lies one level down, so a file written beside it by way of ".." still lands
    // under root, where a test can see it and TearDown removes it.
    folder = root / "work";
    std::filesystem::create_directories(folder);
    data.workFolder = folder;
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  void set(const char16_t* name, TVariable value) { data.vars.put(name, std::move(value)); }
  TVariable* var(const char16_t* name) { return data.vars.find(name); }
  // The elements go in before the variable is turned into an array holder. The index is kept in
  // d1, which a save is expected to leave as it was.
  void setArray(const char16_t* name, const std::vector<TValue>& elements, int64_t index = 0) {
    TVariable array{TText()};
    array.a.refill(elements);
    array.becomeArrayHolder();
    array.d1 = index;
    set(name, std::move(array));
  }
  void write(const std::string& file, const std::string& bytes) {
    // Binary mode keeps the line breaks exactly as given. The stream is a temporary, closed at the
    // end of the statement, so the file is complete before an instruction reads it.
    std::ofstream(folder / file, std::ios::binary) << bytes;
  }
  std::vector<std::string> folderContents(const std::filesystem::path& where) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(where)) names.push_back(entry.path().filename());
    // A directory is walked in no fixed order, so the names are sorted before they are compared.
    // Subfolders are in the list as well as files.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs one instruction of the kind; the run error it leaves.
  std::string run(TKind kind) {
    data.runerror.clear();
    makeSimpleInstruction(kind, 7, data, fs)->run();
    return narrow(data.runerror);
  }
  std::string load(TVariable filename) {
    set(u"FILENAME", std::move(filename));
    return run(TKind::kTEXTFILELOAD);
  }
  std::string save(TVariable filename) {
    set(u"FILENAME", std::move(filename));
    return run(TKind::kTEXTFILESAVE);
  }
  // RESULT must have been set by now, since var() gives null for a name that is not there. The
  // same holds for TEXTFILE in loadedLines().
  int64_t result() { return var(u"RESULT")->toInt(); }
  std::vector<std::string> loadedLines() {
    std::vector<std::string> lines;
    for (const TValue& element : var(u"TEXTFILE")->a) lines.push_back(narrow(element.toStr()));
    return lines;
  }

  std::filesystem::path root;
  std::filesystem::path folder;
  testing::FakePlatform platform;
  // The screen is built with the platform, so it has to be declared after it.
  TFullscreen fs{platform};
  TProgramData data;
};

// ---------------------------------------------------------------- names

TEST_F(FilesTest, TheNameIsTheTextFormOfFilenameWithTxt) {
  setArray(u"TEXTFILE", {TValue(u"x")});
  ASSERT_EQ(save(TVariable(u"Scores9")), "");
  // An integer serves as a name through its text form: 42 becomes 42.txt, and the load below finds
  // it by the same number.
  ASSERT_EQ(save(TVariable(int64_t{42})), "");
  EXPECT_EQ(folderContents(folder), (std::vector<std::string>{"42.txt", "Scores9.txt"}));
  EXPECT_EQ(load(TVariable(int64_t{42})), "");
  EXPECT_EQ(result(), 1);
}

// Every name but letters and digits is refused before any file is touched:
// nothing is made, in the folder or outside it, and nothing is read.
TEST_F(FilesTest, ANameOfAnythingButLettersAndDigitsIsRefused) {
  // These two files give "a.b" and "../outside" something to find, so a load that let such a name
  // through would change TEXTFILE or RESULT.
  write("a.b.txt", "secret\r\n");
  std::ofstream(root / "outside.txt") << "secret\r\n";
  // The name with a zero character is given its length of 3; without it the text would end after
  // "a" and be a valid name. The numbers fail by their text forms, through the point in 1.5 and
  // the minus sign in -1.
  const TVariable names[] = {
      TVariable(u""), TVariable(1.5), TVariable(u"a.b"), TVariable(u"../outside"), TVariable(u"..\\outside"),
      TVariable(u"/tmp/x"), TVariable(u"a b"), TVariable(u"x\u00e9"), TVariable(TText(u"a\0b", 3)),
      TVariable(u"-1"), TVariable(int64_t{-1}),
  };
  for (const TVariable& name : names) {
    SCOPED_TRACE(narrow(name.toStr()));
    setArray(u"TEXTFILE", {TValue(u"kept")});
    set(u"RESULT", TVariable(int64_t{77}));
    // A refused name is a run error and leaves RESULT at 77 and TEXTFILE as it was. A file that
    // merely cannot be loaded is no run error, but gives 0 and removes TEXTFILE.
    EXPECT_EQ(save(name), "Invalid filename for TEXTFILESAVE.");
    EXPECT_EQ(load(name), "Invalid filename for TEXTFILELOAD.");
    EXPECT_EQ(result(), 77);
    ASSERT_NE(var(u"TEXTFILE"), nullptr);
    EXPECT_EQ(loadedLines(), std::vector<std::string>{"kept"});
  }
  EXPECT_EQ(folderContents(folder), std::vector<std::string>{"a.b.txt"});
  EXPECT_EQ(folderContents(root), (std::vector<std::string>{"outside.txt", "work"}));
}

TEST_F(FilesTest, SaveTestsTheArrayBeforeTheName) {
  set(u"TEXTFILE", TVariable(u"scalar"));
  // Both the bad and the good name give the array's message, which shows that the name is not
  // looked at until TEXTFILE has proved to be an array.
  EXPECT_EQ(save(TVariable(u"bad name")), "TEXTFILE must be an array for TEXTFILESAVE.");
  EXPECT_EQ(save(TVariable(u"good")), "TEXTFILE must be an array for TEXTFILESAVE.");
  EXPECT_TRUE(folderContents(folder).empty());
}

TEST_F(FilesTest, MissingArgumentsAreReportedWithTheLine) {
  EXPECT_EQ(run(TKind::kTEXTFILELOAD), "FILENAME not declared. Line 7.");
  // FILENAME and TEXTFILE are both missing here, and FILENAME is the one reported. Only once it is
  // set does the missing TEXTFILE come up.
  EXPECT_EQ(run(TKind::kTEXTFILESAVE), "FILENAME not declared. Line 7.");
  set(u"FILENAME", TVariable(u"F"));
  EXPECT_EQ(run(TKind::kTEXTFILESAVE), "TEXTFILE not declared. Line 7.");
}

// ---------------------------------------------------------------- saving

TEST_F(FilesTest, SaveWritesEveryElementInItsTextFormWhateverTheIndex) {
  // The index points at the fourth element, yet all five are written and counted. The empty text
  // becomes an empty line, and the euro sign, which does not fit in one byte, becomes '?'.
  setArray(u"TEXTFILE", {TValue(int64_t{1}), TValue(2.5), TValue(true), TValue(u""), TValue(u"a\u20acb")}, 3);
  ASSERT_EQ(save(TVariable(u"OUT")), "");
  EXPECT_EQ(result(), 5);
  EXPECT_EQ(fileBytes(folder / "OUT.txt"), "1\r\n2.5\r\nTRUE\r\n\r\na?b\r\n");
  EXPECT_EQ(var(u"TEXTFILE")->d1, 3);
  EXPECT_EQ(var(u"TEXTFILE")->a.size(), 5u);
}

TEST_F(FilesTest, SavingAnEmptyArrayWritesAnEmptyFile) {
  // The old content shows that an empty array replaces the file with one of no bytes, rather than
  // leaving it alone or deleting it.
  write("OUT.txt", "old\r\n");
  setArray(u"TEXTFILE", {});
  ASSERT_EQ(save(TVariable(u"OUT")), "");
  EXPECT_EQ(result(), 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "OUT.txt"));
  EXPECT_EQ(fileBytes(folder / "OUT.txt"), "");
}

// OUT.txt is a folder here, so the finished file cannot take its place: the
// save gives 0 and leaves what was there, and no temporary file behind.
TEST_F(FilesTest, AFailedSaveGivesZeroAndLeavesTheOldOneWhole) {
  std::filesystem::create_directory(folder / "OUT.txt");
  std::ofstream(folder / "OUT.txt" / "inside") << "old";
  setArray(u"TEXTFILE", {TValue(u"new")});
  // A save that fails on disk leaves the run error empty; only the 0 in RESULT tells the program.
  ASSERT_EQ(save(TVariable(u"OUT")), "");
  EXPECT_EQ(result(), 0);
  EXPECT_EQ(fileBytes(folder / "OUT.txt" / "inside"), "old");
  EXPECT_EQ(folderContents(folder), std::vector<std::string>{"OUT.txt"});
}

// ---------------------------------------------------------------- loading

TEST_F(FilesTest, EveryByteSurvivesASaveAndALoad) {
  std::vector<TValue> lines;
  TText all;
  // Carriage return and line feed are left out because a load would split the line at them. The
  // counter is wider than a byte, so it can reach 256 and end the loop.
  for (char16_t c = 1; c < 256; ++c) {
    if (c != u'\r' && c != u'\n') all.push_back(c);
  }
  lines.emplace_back(all);
  lines.emplace_back(u"\u00e9t\u00e9");
  lines.emplace_back(u"");
  setArray(u"TEXTFILE", lines);
  ASSERT_EQ(save(TVariable(u"ROUND")), "");
  ASSERT_EQ(result(), 3);
  // The last seven bytes are three for the second line, two for its line break and two for the
  // break of the empty third line. Each accented letter is one byte, E9, equal to its character
  // code.
  EXPECT_EQ(fileBytes(folder / "ROUND.txt").substr(fileBytes(folder / "ROUND.txt").size() - 7), "\xe9t\xe9\r\n\r\n");

  // With the saved array gone, what is checked below can only have been made by the load.
  data.vars.remove(u"TEXTFILE");
  ASSERT_EQ(load(TVariable(u"ROUND")), "");
  EXPECT_EQ(result(), 3);
  const TVariable& loaded = *var(u"TEXTFILE");
  ASSERT_TRUE(loaded.dim);
  EXPECT_EQ(loaded.d1, 0);
  EXPECT_EQ(loaded.group, groupText);
  EXPECT_EQ(loaded.d3, TText());
  ASSERT_EQ(loaded.a.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded.a[i].group, groupText);
    EXPECT_EQ(loaded.a[i].d3, lines[i].d3) << i;
  }
}

// A carriage return followed by a line feed is one break, not two. A break at the very end closes
// the last line without starting another, so "a\nb\n" gives two lines, while "\n\nx" gives two
// empty ones and then x.
TEST_F(FilesTest, LinesEndAtAnyLineBreak) {
  const struct {
    const char* bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\nc", {"a", "b", "c"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"\r\n", {""}},
      {"\n\nx", {"", "", "x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    write("IN.txt", c.bytes);
    ASSERT_EQ(load(TVariable(u"IN")), "");
    EXPECT_EQ(result(), static_cast<int64_t>(c.lines.size()));
    ASSERT_NE(var(u"TEXTFILE"), nullptr);
    EXPECT_EQ(loadedLines(), c.lines);
  }
}

TEST_F(FilesTest, ALoadOfNothingGivesZeroAndRemovesTextfile) {
  write("EMPTY.txt", "");
  std::filesystem::create_directory(folder / "DIR.txt");
  for (const char16_t* name : {u"MISSING", u"EMPTY", u"DIR"}) {
    SCOPED_TRACE(narrow(name));
    // The array is planted again for each name, since each load is expected to remove it.
    setArray(u"TEXTFILE", {TValue(u"old")});
    ASSERT_EQ(load(TVariable(name)), "");
    EXPECT_EQ(result(), 0);
    EXPECT_EQ(var(u"TEXTFILE"), nullptr);
  }
}

TEST_F(FilesTest, ALoadReadsTheFirst99999LinesOnly) {
  std::string bytes;
  // The lines are numbered from 0 to 99999, so the first 99999 of them end with "99998" and only
  // the last is dropped.
  for (int i = 0; i < 100000; ++i) bytes += std::to_string(i) + "\r\n";
  write("BIG.txt", bytes);
  ASSERT_EQ(load(TVariable(u"BIG")), "");
  EXPECT_EQ(result(), 99999);
  ASSERT_EQ(var(u"TEXTFILE")->a.size(), 99999u);
  EXPECT_EQ(narrow(var(u"TEXTFILE")->a.back().toStr()), "99998");
}

// ---------------------------------------------------------------- ARCHIVETEXTFILE and ARCHIVEBITMAP

// A 24-bit bitmap of one red pixel: the 54 bytes of the headers, then one
// row of three bytes filled to four.
std::string onePixelBitmap() {
  std::string file(58, '\0');
  auto put32 = [&](size_t at, uint32_t value) {
    // The lowest byte goes first, as the bitmap format wants: 58 is stored as 3A 00 00 00.
    for (size_t i = 0; i < 4; ++i) file[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, 58);   // the file's size
  put32(10, 54);  // where the pixels begin
  put32(14, 40);  // the size of the second header
  put32(18, 1);   // width
  put32(22, 1);   // height
  file[26] = 1;   // planes
  file[28] = 24;  // bits a pixel
  // A pixel is stored as blue, green, red. Its bytes are 54, 55 and 56, so this is the red one,
  // and byte 57 fills the row to four.
  file[56] = '\xFF';
  return file;
}

// Adds the step from listing to loading: the names an instruction puts in FILES are handed, one by
// one, to the instruction that loads that kind of file.
class ArchiveFilesTest : public FilesTest {
 protected:
  // FILES as texts, checking that RESULT counts them; none when it is gone.
  std::vector<std::string> listed(TKind kind) {
    EXPECT_EQ(run(kind), "");
    std::vector<std::string> names;
    if (const TVariable* files = var(u"FILES")) {
      EXPECT_TRUE(files->dim);
      for (const TValue& name : files->a) names.push_back(narrow(name.toStr()));
    }
    const TVariable* result = var(u"RESULT");
    // A missing RESULT counts as -1, which no number of names can equal. When FILES is gone the
    // list is empty, so RESULT must be 0.
    EXPECT_EQ(result != nullptr ? result->toInt() : -1, static_cast<int64_t>(names.size()));
    return names;
  }
  // A name each instruction lists must be one its loading instruction opens.
  void expectEachOpens(const std::vector<std::string>& names, TKind load) {
    // PIC and ARRAY are set before each load along with FILENAME, so one loop serves both the text
    // and the bitmap instruction.
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      set(u"FILENAME", TVariable(widen(name)));
      set(u"PIC", TVariable(int64_t{0}));
      set(u"ARRAY", data.vars.copyOf(u"PIC"));
      EXPECT_EQ(run(load), "");
      EXPECT_GT(var(u"RESULT")->toInt(), 0);
    }
  }
};

TEST_F(ArchiveFilesTest, ListTheNamesTheLoadingInstructionsOpenSorted) {
  using V = std::vector<std::string>;
  const std::string tinyBitmap = onePixelBitmap();
  // Only zoo, Notes and A1 qualify. The others have a space or a dot in the name, no name at all,
  // another ending, or the ending in capitals, which the text list does not take.
  for (const char* file : {"zoo.txt", "Notes.txt", "A1.txt", "LIST.TXT", "my notes.txt", ".txt", "GAME.TundrixBasic.txt",
                           "old.txt.bak", "b.txt.part"}) {
    write(file, "line\n");
  }
  // The bitmap list does take the ending in capitals, so alien.BMP is in it. The hyphen in x-1 and
  // the dot in notes.txt keep those two out.
  for (const char* file : {"SHIP.bmp", "alien.BMP", "x-1.bmp", "notes.txt.bmp"}) write(file, tinyBitmap);
  // These folders have fitting names and endings, but only files may be listed.
  std::filesystem::create_directories(folder / "Folder.txt");
  std::filesystem::create_directories(folder / "Dir.bmp");

  const V texts = listed(TKind::kARCHIVETEXTFILE);
  EXPECT_EQ(texts, (V{"A1", "Notes", "zoo"}));  // by character code: capitals first
  expectEachOpens(texts, TKind::kTEXTFILELOAD);
  const V bitmaps = listed(TKind::kARCHIVEBITMAP);
  EXPECT_EQ(bitmaps, (V{"SHIP", "alien"}));
  expectEachOpens(bitmaps, TKind::kBITMAPLOAD);
}

TEST_F(ArchiveFilesTest, AFolderWithoutThemLeavesNoFiles) {
  // The dot inside this name keeps it off the text list. FILES is set to 3 before each listing, so
  // finding it null afterwards shows that it was removed, not just never made.
  write("GAME.TundrixBasic.txt", "PRINTLINE 1\n");
  set(u"FILES", TVariable(int64_t{3}));
  EXPECT_EQ(listed(TKind::kARCHIVETEXTFILE), std::vector<std::string>{});
  EXPECT_EQ(var(u"FILES"), nullptr);
  set(u"FILES", TVariable(int64_t{3}));
  EXPECT_EQ(listed(TKind::kARCHIVEBITMAP), std::vector<std::string>{});
  EXPECT_EQ(var(u"FILES"), nullptr);
  std::filesystem::remove_all(folder);  // nor does a folder that is gone
  EXPECT_EQ(listed(TKind::kARCHIVETEXTFILE), std::vector<std::string>{});
}

// ---------------------------------------------------------------- in a program

class FilesInAProgram : public testing::EditorFixture<> {};

TEST_F(FilesInAProgram, TheFilesAreTheEditorsWorkFolders) {
  std::ofstream(editor->workFolder / "IN.txt", std::ios::binary) << "one\r\ntwo\r\n";
  // The endless loop at the end keeps the program running, so its variables can still be read
  // after the ticks. TEXTFILE passes straight from the load to the save, which is why OUT.txt must
  // match IN.txt byte for byte.
  setProgram({u"FILENAME = \"IN\"", u"TEXTFILELOAD", u"FILENAME = \"OUT\"", u"TEXTFILESAVE", u"WHILE TRUE",
              u"ENDWHILE"});
  editor->executeLine(u"RUN");
  tick(3);
  ASSERT_TRUE(editor->prgRunning);
  ASSERT_TRUE(editor->data->runerror.empty()) << narrow(editor->data->runerror);
  EXPECT_EQ(editor->data->vars.find(u"RESULT")->toInt(), 2);
  EXPECT_EQ(fileBytes(editor->workFolder / "OUT.txt"), "one\r\ntwo\r\n");
}

}  // namespace
}  // namespace tundrix
