// The program store on its own: its operations on the lines and their
// limits, and the rules of program files (names, paths, reading as LOAD
// reads, writing as SAVE writes, the examples).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/ProgramStore.h"
#include "resources/Embedded.h"
#include "values/Text.h"

namespace tundrix {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<TText>;
using TInsert = TProgramStore::TInsert;

// Builds programs of a few lines or close to the size limit, applies store operations to them and
// compares the results, so a refused operation is also checked for leaving the program as it was.
// Most tests walk a table whose rows give the input and the expected outcome, with a new store for
// each row. The file tests work in a folder made before each test and removed after it, and look
// at raw bytes as well as at the lines read back. The lines L0, L1, L2 and so on carry their first
// index in their text, which shows where each one moved.
Lines numbered(int count) {
  Lines lines;
  for (int i = 0; i < count; ++i) lines.push_back(u"L" + decimal(i));
  return lines;
}

// Copies the lines into a plain vector, so that one EXPECT_EQ compares the whole program, its
// length and order included.
Lines linesOf(const TProgramStore& store) { return Lines(store.lines().begin(), store.lines().end()); }

// Goes through assign, so the limit of a program applies here too: a list of 10,001 lines gives a
// store of 10,000.
TProgramStore storeOf(Lines lines) {
  TProgramStore store;
  store.assign(std::move(lines));
  return store;
}

// Binary mode keeps each \r\n as it is on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary: it closes at the end of the statement, so the bytes are in the file
// before the next statement reads it. What the file held before is dropped.
void writeBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// ---------------------------------------------------------------- lines

TEST(ProgramStore, StartsEmptyAndHoldsTenThousandLines) {
  const TProgramStore store;
  EXPECT_TRUE(store.empty());
  EXPECT_EQ(store.count(), 0);
  EXPECT_TRUE(store.lines().empty());
  EXPECT_EQ(TProgramStore::maxLines, 10000);
  EXPECT_EQ(TProgramStore::longestLoad, 9999);

  // One line too many: assign drops L10000 and keeps L0 to L9999.
  const TProgramStore full = storeOf(numbered(10001));
  EXPECT_EQ(full.count(), 10000) << "a program keeps at most 10,000 lines";
  EXPECT_EQ(full.line(9999), u"L9999");
}

TEST(ProgramStore, APutReplacesItsLineOrAppendsAtTheEnd) {
  const struct {
    Lines program;
    int64_t n;
    bool stored;
    Lines after;
  } cases[] = {
      {{u"A", u"B", u"C"}, 0, true, {u"X", u"B", u"C"}},
      {{u"A", u"B", u"C"}, 2, true, {u"A", u"B", u"X"}},
      {{u"A", u"B", u"C"}, 3, true, {u"A", u"B", u"C", u"X"}},
      {{u"A", u"B", u"C"}, 7, true, {u"A", u"B", u"C", u"X"}},
      {{u"A", u"B", u"C"}, 2147483647, true, {u"A", u"B", u"C", u"X"}},
      {{}, 0, true, {u"X"}},
      {{}, 5, true, {u"X"}},
      {{u"A", u"B", u"C"}, -1, false, {u"A", u"B", u"C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.program.size()) + " lines, put at " + std::to_string(c.n));
    TProgramStore store = storeOf(c.program);
    // A position at or past the end appends a single line and fills no gap: with three lines, 3, 7
    // and 2147483647 all leave X at index 3. A negative position is refused.
    EXPECT_EQ(store.put(c.n, u"X"), c.stored);
    EXPECT_EQ(linesOf(store), c.after);
  }
}

TEST(ProgramStore, APutFillsTheTenThousandthLineAndRefusesTheNext) {
  // With 9,999 lines one place is free, so position 20000 appends at index 9999.
  TProgramStore store = storeOf(numbered(9999));
  EXPECT_TRUE(store.put(20000, u"LAST"));
  ASSERT_EQ(store.count(), 10000);
  EXPECT_EQ(store.line(9999), u"LAST");

  // Both positions lie past the last index, 9999, so each would have to append, and a full program
  // has no room for that.
  for (const int64_t n : {int64_t{10000}, int64_t{123456}}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(store.put(n, u"MORE"));
    EXPECT_EQ(store.count(), 10000);
    EXPECT_EQ(store.line(9999), u"LAST");
  }
  // Lines that exist can still be replaced.
  EXPECT_TRUE(store.put(9999, u"REPLACED"));
  EXPECT_TRUE(store.put(0, u"FIRST"));
  EXPECT_EQ(store.count(), 10000);
  EXPECT_EQ(store.line(9999), u"REPLACED");
  EXPECT_EQ(store.line(0), u"FIRST");
}

TEST(ProgramStore, InsertOpensAnEmptyLineBeforeAnExistingOne) {
  const struct {
    Lines program;
    int64_t n;
    TInsert result;
    Lines after;
  } cases[] = {
      {{u"A", u"B", u"C"}, 0, TInsert::inserted, {u"", u"A", u"B", u"C"}},
      {{u"A", u"B", u"C"}, 2, TInsert::inserted, {u"A", u"B", u"", u"C"}},
      {{u"A", u"B", u"C"}, 3, TInsert::outOfRange, {u"A", u"B", u"C"}},
      {{u"A", u"B", u"C"}, -1, TInsert::outOfRange, {u"A", u"B", u"C"}},
      {{u"A", u"B", u"C"}, 1234567890123, TInsert::outOfRange, {u"A", u"B", u"C"}},
      {{}, 0, TInsert::outOfRange, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.program.size()) + " lines, insert at " + std::to_string(c.n));
    TProgramStore store = storeOf(c.program);
    // The position must be that of an existing line. Position 3 of three lines is out of range
    // here, where put would append, and an empty program takes no insert at all.
    EXPECT_EQ(store.insertEmpty(c.n), c.result);
    EXPECT_EQ(linesOf(store), c.after);
  }
}

TEST(ProgramStore, InsertStopsAtNineThousandNineHundredNinetyNineLines) {
  const struct {
    int lines;
    int64_t n;
  } full[] = {
      {9999, 0},
      {9999, 50000},  // the limit is tested before the position
      {10000, 5},
  };
  for (const auto& c : full) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, insert at " + std::to_string(c.n));
    TProgramStore store = storeOf(numbered(c.lines));
    // Insert stops one line earlier than put and splice, which can still fill the 10,000th line.
    // At 9,999 lines position 50000 gives full, not outOfRange.
    EXPECT_EQ(store.insertEmpty(c.n), TInsert::full);
    EXPECT_EQ(linesOf(store), numbered(c.lines));
  }

  // The largest program that still takes an insert. The new line at 0 moves the others down by
  // one, so L9997 goes from index 9997 to 9998, and the second insert then meets the limit.
  TProgramStore store = storeOf(numbered(9998));
  EXPECT_EQ(store.insertEmpty(0), TInsert::inserted);
  ASSERT_EQ(store.count(), 9999);
  EXPECT_EQ(store.line(0), u"");
  EXPECT_EQ(store.line(1), u"L0");
  EXPECT_EQ(store.line(9998), u"L9997");
  EXPECT_EQ(store.insertEmpty(0), TInsert::full);
}

TEST(ProgramStore, RemoveTakesALineOutAndClosesTheGap) {
  const struct {
    Lines program;
    int64_t n;
    bool removed;
    Lines after;
  } cases[] = {
      {{u"A"}, 0, true, {}},
      {{u"A", u"B", u"C"}, 0, true, {u"B", u"C"}},
      {{u"A", u"", u"C"}, 1, true, {u"A", u"C"}},
      {{u"A", u"B", u"C"}, 2, true, {u"A", u"B"}},
      {{u"A", u"B", u"C"}, 3, false, {u"A", u"B", u"C"}},
      {{u"A", u"B", u"C"}, -1, false, {u"A", u"B", u"C"}},
      {{u"A", u"B", u"C"}, 1234567890123, false, {u"A", u"B", u"C"}},
      {{}, 0, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.program.size()) + " lines, remove " + std::to_string(c.n));
    TProgramStore store = storeOf(c.program);
    // Only an existing line can be removed: position 3 of three lines, or 0 of none, gives false
    // and changes nothing.
    EXPECT_EQ(store.remove(c.n), c.removed);
    EXPECT_EQ(linesOf(store), c.after);
  }

  // L9999 goes first, then L0. The 9,998 lines left end at index 9997, which holds L9998 because
  // the second removal moved everything up by one.
  TProgramStore full = storeOf(numbered(10000));
  EXPECT_TRUE(full.remove(9999));
  EXPECT_TRUE(full.remove(0));
  EXPECT_EQ(full.count(), 9998);
  EXPECT_EQ(full.line(0), u"L1");
  EXPECT_EQ(full.line(9997), u"L9998");
}

TEST(ProgramStore, ReplaceChangesOneLineOnlyAndGivesBackWhatItHad) {
  TProgramStore store = storeOf({u"A", u"B", u"C"});
  EXPECT_EQ(store.replace(1, u"X"), u"B");
  // An empty text leaves an empty line in place; unlike remove, it does not shorten the program.
  EXPECT_EQ(store.replace(2, u""), u"C");
  EXPECT_EQ(linesOf(store), (Lines{u"A", u"X", u""}));
}

TEST(ProgramStore, ASpliceReplacesARangeAndGivesBackWhatItTookOut) {
  const Lines abc = {u"A", u"B", u"C"};
  const struct {
    const char* what;
    // The range taken out: count lines from index first. A count of 0 takes nothing out, which
    // makes the splice a pure insert before first, or an append when first equals the number of
    // lines.
    int32_t first, count;
    // What goes in at first; it may hold more or fewer lines than the range taken out.
    Lines lines;
    Lines taken;
    Lines after;
  } cases[] = {
      {"a split", 1, 1, {u"B1", u"B2"}, {u"B"}, {u"A", u"B1", u"B2", u"C"}},
      {"a join", 0, 2, {u"AB"}, {u"A", u"B"}, {u"AB", u"C"}},
      {"lines put in at the start", 0, 0, {u"X", u"Y"}, {}, {u"X", u"Y", u"A", u"B", u"C"}},
      {"lines added at the end", 3, 0, {u"D", u"E"}, {}, {u"A", u"B", u"C", u"D", u"E"}},
      {"a cut", 1, 2, {}, {u"B", u"C"}, {u"A"}},
      {"everything cut", 0, 3, {}, abc, {}},
      {"as many lines put back", 0, 3, {u"X", u"Y", u"Z"}, abc, {u"X", u"Y", u"Z"}},
      {"nothing at all", 2, 0, {}, {}, abc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TProgramStore store = storeOf(abc);
    Lines taken;
    ASSERT_TRUE(store.splice(c.first, c.count, c.lines, &taken));
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(linesOf(store), c.after);
    // Putting back what was taken over what came in undoes it.
    ASSERT_TRUE(store.splice(c.first, static_cast<int32_t>(c.lines.size()), taken));
    // For the split, the undo is splice(1, 2, {B}): its count is the two lines that came in, not
    // the one that was taken out.
    EXPECT_EQ(linesOf(store), abc);
  }
}

TEST(ProgramStore, ASpliceOutsideTheProgramOrBeyondTenThousandLinesChangesNothing) {
  const struct {
    const char* what;
    int size;  // of the program
    int32_t first, count;
    Lines added;
  } refused[] = {
      {"a negative start", 3, -1, 1, {u"X"}},
      {"a negative count", 3, 1, -1, {u"X"}},
      {"a range past the end", 3, 2, 2, {u"X"}},
      {"a start past the end", 3, 4, 0, {u"X"}},
      {"a line more than a full program holds", 10000, 0, 0, {u"X"}},
      {"a split of a full program", 10000, 5, 1, {u"X", u"Y"}},
      {"two lines added to 9,999", 9999, 9999, 0, {u"X", u"Y"}},
      {"three lines for two in a full program", 10000, 0, 2, {u"X", u"Y", u"Z"}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    TProgramStore store = storeOf(numbered(c.size));
    // The limit applies to the size afterwards: splitting a line of a full program would give
    // 10000 - 1 + 2 = 10001. The lines taken out are not asked for here, as the last argument may
    // be left off.
    EXPECT_FALSE(store.splice(c.first, c.count, c.added));
    EXPECT_EQ(linesOf(store), numbered(c.size));
  }

  // The same sum on the permitted side: 9999 + 1 and 10000 - 1 + 1 are exactly 10,000, and 10000 -
  // 3 + 2 is 9,999.
  const struct {
    const char* what;
    int size;
    int32_t first, count;
    Lines added;
  } taken[] = {
      {"the 10,000th line", 9999, 9999, 0, {u"X"}},
      {"a line for a line in a full program", 10000, 9999, 1, {u"X"}},
      {"two lines for three in a full program", 10000, 0, 3, {u"X", u"Y"}},
  };
  for (const auto& c : taken) {
    SCOPED_TRACE(c.what);
    TProgramStore store = storeOf(numbered(c.size));
    ASSERT_TRUE(store.splice(c.first, c.count, c.added));
    EXPECT_EQ(store.count(), c.size - c.count + static_cast<int32_t>(c.added.size()));
    EXPECT_EQ(store.line(c.first), u"X");
  }
}

TEST(ProgramStore, ClearAndAssignReplaceTheWholeProgram) {
  TProgramStore store = storeOf({u"A", u"B"});
  store.clear();
  EXPECT_TRUE(store.empty());
  EXPECT_TRUE(store.put(3, u"X")) << "a cleared program appends from line 0";
  EXPECT_EQ(linesOf(store), Lines{u"X"});
  // The X put in above is gone: assign does not add to what is there.
  store.assign({u"C", u"D", u"E"});
  EXPECT_EQ(linesOf(store), (Lines{u"C", u"D", u"E"}));
}

// ---------------------------------------------------------------- files

TEST(ProgramFileNames, OnlyCapitalLettersAndDigitsMakeAName) {
  const struct {
    const char16_t* name;
    bool valid;
  } cases[] = {
      {u"GAME1", true},  {u"7UP", true},       {u"AUTOSAVE", true},  {u"", true},
      {u"game1", false}, {u"Game1", false},   {u"GAME 1", false},   {u"../X", false},
      {u"A.B", false},   {u"A/B", false},     {u"A-B", false},      {u"A\tB", false},
      {u"CAF\u00C9", false}, {u"\uFF21", false}, {u"A\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.name));
    // The accented E and U+FF21, a fullwidth A, are capitals as well, yet only plain A to Z and
    // digits pass. Dots and slashes are refused, so a name such as ../X cannot lead out of the
    // folder. The empty name is valid.
    EXPECT_EQ(TProgramStore::validFilename(c.name), c.valid);
  }
}

TEST(ProgramFileNames, ANamedProgramLivesInItsFolderUnderTheSuffix) {
  const fs::path folder = "/some/where";
  EXPECT_EQ(TProgramStore::programPath(folder, u"GAME1"), fs::path("/some/where/GAME1.TundrixBasic.txt"));
  // An empty name leaves the suffix alone as the file name.
  EXPECT_EQ(TProgramStore::programPath(folder, u""), fs::path("/some/where/.TundrixBasic.txt"));
  EXPECT_EQ(std::string(TProgramStore::programSuffix), ".TundrixBasic.txt");
}

// Gives each test an empty folder of its own. The process id and the test name are in the folder's
// name, so tests run in parallel processes do not touch each other's files.
class ProgramStoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder = fs::temp_directory_path() / ("tundrix-store-" + std::to_string(::getpid()) + "-" + name);
    // Clears what an earlier process with the same id may have left, since the tests count and
    // compare what is in the folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Builds the path with the store's own rule, so the suffix is added here and tests pass the bare
  // name.
  fs::path file(TTextView name) const { return TProgramStore::programPath(folder, name); }

  fs::path folder;
};

TEST_F(ProgramStoreFileTest, WrittenLinesReadBackAsLoadTakesThem) {
  const struct {
    const char* what;
    Lines written;
    std::string bytes;
    Lines read;
  } cases[] = {
      {"lines and an empty one", {u"PRINT 1", u"", u"END"}, "PRINT 1\r\n\r\nEND\r\n", {u"PRINT 1", u"", u"END"}},
      {"spaces and small letters", {u"  print x = 1  "}, "  print x = 1  \r\n", {u"PRINT X = 1"}},
      {"a character above 255", {u"A\u20ACB"}, "A?B\r\n", {u"A?B"}},
      {"Latin-1 letters stay as they are", {u"caf\u00E9"}, "caf\xE9\r\n", {u"CAF\u00E9"}},
      {"no lines", {}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(TProgramStore::writeProgramFile(file(u"GAME1"), c.written));
    // Every line ends in \r\n, the last one too, and no lines make a file of zero bytes. U+20AC
    // does not fit in one byte and becomes a question mark; U+00E9 fits and is written as E9.
    EXPECT_EQ(fileBytes(file(u"GAME1")), c.bytes);
    Lines read;
    // Starts as true, so that the check below fails if reading leaves it unset.
    bool cutShort = true;
    ASSERT_TRUE(TProgramStore::readProgramFile(file(u"GAME1"), read, &cutShort));
    // Reading does not simply undo writing: spaces at both ends go and letters become capitals,
    // U+00E9 turning into U+00C9.
    EXPECT_EQ(read, c.read);
    EXPECT_FALSE(cutShort);
  }
  // Each case writes GAME1 again, so the folder must hold exactly one entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file is left";
}

TEST_F(ProgramStoreFileTest, AtMostNineThousandNineHundredNinetyNineLinesAreRead) {
  const struct {
    int lines;
    const char* ending;  // after the last line
    bool cutShort;
  } cases[] = {
      {9998, "\r\n", false}, {9999, "\r\n", false}, {9999, "", false},
      {9999, "\r\n\r\n", true}, {10000, "", true}, {12000, "\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines");
    std::string bytes;
    for (int i = 0; i < c.lines; ++i) bytes += "l" + std::to_string(i) + (i + 1 < c.lines ? "\r\n" : c.ending);
    writeBytes(file(u"BIG"), bytes);
    Lines read;
    // Starts as the opposite of what is expected, so a flag that is never set fails in either
    // case.
    bool cutShort = !c.cutShort;
    ASSERT_TRUE(TProgramStore::readProgramFile(file(u"BIG"), read, &cutShort));
    EXPECT_EQ(cutShort, c.cutShort);
    // A file of 12,000 lines gives the first 9,999, the last of them L9998. The small l in the
    // file comes back as a capital.
    const int expected = std::min(c.lines, 9999);
    ASSERT_EQ(static_cast<int>(read.size()), expected);
    EXPECT_EQ(read.front(), u"L0");
    EXPECT_EQ(read.back(), u"L" + decimal(expected - 1));
  }
}

TEST_F(ProgramStoreFileTest, WhatCannotBeReadOrWrittenSaysSo) {
  Lines read;
  EXPECT_FALSE(TProgramStore::readProgramFile(file(u"MISSING"), read));
  // A folder at the program's path: something exists there, but it cannot be read as a program.
  fs::create_directory(file(u"FOLDER"));
  EXPECT_FALSE(TProgramStore::readProgramFile(file(u"FOLDER"), read));

  // The file inside shows whether a failed write has touched the folder's contents.
  writeBytes(file(u"FOLDER") / "KEEP", "KEEP");
  EXPECT_FALSE(TProgramStore::writeProgramFile(file(u"FOLDER"), {u"PRINT 1"}));
  EXPECT_EQ(fileBytes(file(u"FOLDER") / "KEEP"), "KEEP") << "the folder in the way is left whole";

  writeBytes(file(u"GAME1"), "OLD\r\n");
  ASSERT_TRUE(TProgramStore::writeProgramFile(file(u"GAME1"), {u"NEW"}));
  EXPECT_EQ(fileBytes(file(u"GAME1")), "NEW\r\n") << "an old file is replaced";
}

TEST_F(ProgramStoreFileTest, EveryExampleProgramIsOneTheStoreReadsWhole) {
  TProgramStore::installExamples(folder);
  int programs = 0;
  for (const TEmbeddedFile& example : exampleFiles()) {
    SCOPED_TRACE(example.name);
    EXPECT_EQ(fileBytes(folder / example.name), example.bytes);
    const std::string name = example.name;
    const std::string suffix = TProgramStore::programSuffix;
    // Examples without the suffix are not programs; only their bytes are compared.
    if (!name.ends_with(suffix)) continue;
    ++programs;
    // The bare name must pass the name rule, and file() adds the suffix again, so the read below
    // goes to the same file.
    const TText programName = widen(name.substr(0, name.size() - suffix.size()));
    EXPECT_TRUE(TProgramStore::validFilename(programName));
    Lines read;
    bool cutShort = true;
    EXPECT_TRUE(TProgramStore::readProgramFile(file(programName), read, &cutShort));
    EXPECT_FALSE(cutShort);
    EXPECT_FALSE(read.empty());
  }
  // Without this the test would pass even if no example carried the suffix.
  EXPECT_GT(programs, 0);
}

TEST_F(ProgramStoreFileTest, AnExampleThatCannotBeWrittenIsLeftOut) {
  // front() and subspan(1) below need at least one example.
  ASSERT_FALSE(exampleFiles().empty());
  const TEmbeddedFile& blocked = exampleFiles().front();
  // A folder under the example's own name keeps the file from being written.
  fs::create_directory(folder / blocked.name);
  TProgramStore::installExamples(folder);
  EXPECT_TRUE(fs::is_directory(folder / blocked.name));
  // The first example is the blocked one. The others must still arrive, so one failure may not end
  // the installation.
  for (const TEmbeddedFile& example : exampleFiles().subspan(1)) {
    SCOPED_TRACE(example.name);
    EXPECT_EQ(fileBytes(folder / example.name), example.bytes);
  }
}

}  // namespace
}  // namespace tundrix
