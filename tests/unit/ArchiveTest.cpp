// The program archive on its own: the list readArchive makes of a folder, and
// TArchive given keys through press() and read after draw(): choosing,
// jumping by the first letter, the delete question and the files it moves.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakePlatform.h"
#include "ScreenText.h"
#include "editor/Archive.h"
#include "machine/ProgramStore.h"
#include "platform/TextFiles.h"
#include "screen/Fullscreen320.h"
#include "values/Text.h"

namespace tundrix {
namespace {

namespace fs = std::filesystem;


// The stream is a temporary, closed at the end of the statement, so the bytes can be read back on
// the next line. Binary mode keeps CR and LF as given. An existing file is emptied first; a
// missing folder is not made, which is why tests create "Deleted" and "Autosaves" before writing
// there.
void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as "", so comparing the result with a text that is not empty
// also checks that the file exists.
std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `count` lines "X = n", each ended by CR LF.
std::string numberedLines(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += "X = " + std::to_string(i) + "\r\n";
  return bytes;
}

// The file's last change set to a moment of local time.
void setChanged(const fs::path& file, int year, int month, int day, int hour, int minute) {
  // std::tm counts years from 1900 and months from 0: February 2024 is stored as year 124, month
  // 1.
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // The list shows hours and minutes only, so the half minute must not show or round up: 06:07:30
  // is expected as 06:07.
  local.tm_sec = 30;
  // -1 has mktime find out whether summer time holds on that day. A fixed 0 would move the shown
  // hour by one for summer dates in zones that change their clocks.
  local.tm_isdst = -1;
  // utimes takes the time of last access first and the time of last change second; both get the
  // same moment.
  const timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap the call
  // in ASSERT_NO_FATAL_FAILURE.
  ASSERT_EQ(::utimes(file.c_str(), times), 0);
}

// N000, N001, ...: names that sort as they count.
std::string numberedName(int i) {
  const std::string digits = std::to_string(i);
  // Pads to three digits: 7 gives "N007", 45 gives "N045". The size is compared before subtracting
  // because it is unsigned and would wrap round for longer numbers. Names sort as they count only
  // up to 999, since "N1000" comes before "N101".
  return "N" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// Keeps the order of the entries, so comparing with a list of names checks the sorting as well as
// the content.
std::vector<std::string> namesOf(const std::vector<TArchiveEntry>& entries) {
  std::vector<std::string> names;
  for (const TArchiveEntry& entry : entries) names.push_back(narrow(entry.name));
  return names;
}

// A fresh folder of its own for each test.
class ArchiveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep test processes that run side by side out of each
    // other's folders. Whatever is left under the same name is removed before the folder is made,
    // so each test starts with an empty one.
    folder = fs::temp_directory_path() /
             ("tundrix-archive-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path program(const std::string& name) const { return folder / (name + ".TundrixBasic.txt"); }
  // The default content is one line, so a program written by name alone is listed with a count of
  // 1.
  void writeProgram(const std::string& name, const std::string& bytes = "PRINT 1\r\n") {
    writeBytes(program(name), bytes);
  }

  fs::path folder;
};

// ---------------------------------------------------------------- readArchive

using ReadArchiveTest = ArchiveFolderTest;

TEST_F(ReadArchiveTest, OnlyFilesWithAValidProgramNameAreListedSortedByName) {
  // Names sort character by character, not by number: "A10" comes before "A2" because '1' is below
  // '2', and digits come before letters.
  for (const char* name : {"B", "A10", "A2", "A", "9", "ZZ9", "GAME", "1"}) writeProgram(name);
  // These are left out for different reasons: some differ from GAME only in case and add no second
  // entry beside it, some have an empty name or a character no program name may hold, and the rest
  // lack the full ending.
  for (const char* other : {"game.TundrixBasic.txt", "Game.TundrixBasic.txt", ".TundrixBasic.txt",
                            "A B.TundrixBasic.txt", "A-B.TundrixBasic.txt", "A.B.TundrixBasic.txt",
                            "CAF\xC3\x89.TundrixBasic.txt", "GAME.TundrixBasic.TXT", "GAME.tundrixbasic.txt",
                            "GAME.TundrixBasic.txt.bak", "GAME.txt", "TundrixBasic.txt", "GAME",
                            ".GAME.TundrixBasic.txt.a1B2c3.part", "PICTURE.bmp", "DATA.txt"}) {
    writeBytes(folder / other, "PRINT 1\r\n");
  }
  // A folder is no program even when its name has the right form, and programs inside subfolders
  // are not looked for.
  fs::create_directory(program("FOLDER"));
  fs::create_directory(folder / "Deleted");
  writeBytes(folder / "Deleted" / "OLD.TundrixBasic.txt", "PRINT 1\r\n");
  fs::create_directory(folder / "SUB");
  writeBytes(folder / "SUB" / "INNER.TundrixBasic.txt", "PRINT 1\r\n");
  // The link has a program's name but leads to a folder, so it is left out. A link that leads
  // nowhere is listed, as the test with BROKEN shows.
  fs::create_directory_symlink(folder / "SUB", program("DIRLINK"));

  EXPECT_EQ(namesOf(readArchive(folder)),
            (std::vector<std::string>{"1", "9", "A", "A10", "A2", "B", "GAME", "ZZ9"}));
}

TEST_F(ReadArchiveTest, AnEmptyOrMissingFolderHasNoPrograms) {
  // A folder that is empty, missing or really a file gives an empty list and no exception.
  EXPECT_TRUE(readArchive(folder).empty());
  EXPECT_TRUE(readArchive(folder / "NOSUCHFOLDER").empty());
  writeBytes(folder / "NOTAFOLDER", "x");
  EXPECT_TRUE(readArchive(folder / "NOTAFOLDER").empty());
}

// The count of an entry is what LOAD would load: readTextLines and the
// program reader of the editor agree with it on every way a line can end.
TEST_F(ReadArchiveTest, LineCountsAreThoseThatLoadReads) {
  const std::string wide(65535, 'A');  // its CR is the last byte of a 64 KiB block, the LF the first of the next
  // An end of line is CR LF, a lone LF or a lone CR, and text after the last end counts as a line.
  // In "A\n\rB" the LF ends A, the CR ends an empty line and B is the third. In "\r\r\n" the first
  // CR ends one empty line and the CR LF another, which makes 2. Beyond 9999 lines the count stays
  // at 9999. The case with a NUL gives its length, since the text would otherwise end at that NUL.
  const struct {
    const char* what;
    std::string bytes;
    int64_t lines;
  } cases[] = {
      {"empty", "", 0},
      {"one line without its end", "PRINT 1", 1},
      {"LF", "A\nB\n", 2},
      {"CR LF", "A\r\nB\r\n", 2},
      {"lone CR", "A\rB\r", 2},
      {"lone CR, no final end", "A\rB", 2},
      {"empty lines", "\n\n\n", 3},
      {"empty CR LF lines", "\r\n\r\n", 2},
      {"CR then CR LF", "\r\r\n", 2},
      {"LF then CR", "A\n\rB", 3},
      {"CR LF then LF", "\r\n\n", 2},
      {"NUL and high bytes", std::string("\0\xff\n\xfe", 4), 2},
      {"CR LF across a block boundary", wide + "\r\nB", 2},
      {"CR at a block boundary, no LF", wide + "\rB\n", 2},
      {"9998 lines and one without its end", numberedLines(9998) + "LAST", 9999},
      {"9999 lines", numberedLines(9999), 9999},
      {"10000 lines", numberedLines(10000), 9999},
      {"20000 lines without a final end", numberedLines(20000) + "X", 9999},
      {"10000 empty LF lines", std::string(10000, '\n'), 9999},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const std::string name = "P" + std::to_string(i);
    writeProgram(name, cases[i].bytes);
    std::vector<TText> read;
    // The file is read by both readers and counted on its own, so a change to the line rules in
    // just one of the three fails here.
    ASSERT_TRUE(readTextLines(program(name), TProgramStore::longestLoad, read));
    std::vector<TText> loaded;
    ASSERT_TRUE(TProgramStore::readProgramFile(program(name), loaded));
    EXPECT_EQ(static_cast<int64_t>(read.size()), cases[i].lines);
    EXPECT_EQ(static_cast<int64_t>(loaded.size()), cases[i].lines);
    EXPECT_EQ(countTextLines(program(name), TProgramStore::longestLoad), cases[i].lines);
    // Small limits check that counting stops where reading does, including a limit of 0. The
    // expected value is what the reader returns, not a number from the table.
    for (const size_t most : {size_t{0}, size_t{1}, size_t{2}}) {
      std::vector<TText> few;
      ASSERT_TRUE(readTextLines(program(name), most, few));
      EXPECT_EQ(countTextLines(program(name), most), static_cast<int64_t>(few.size())) << "at most " << most;
    }
    const std::vector<TArchiveEntry> entries = readArchive(folder);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].lines, cases[i].lines);
    // The next case expects to find exactly one entry in the folder, so this one has to go.
    fs::remove(program(name));
  }
}

TEST_F(ReadArchiveTest, EachEntryHasTheLocalTimeOfItsLastChange) {
  writeProgram("OLD");
  writeProgram("NEW");
  // The two dates need their zeros and their own year to come out right: a leap day at 07:05 and
  // the last minute of a year.
  ASSERT_NO_FATAL_FAILURE(setChanged(program("OLD"), 1999, 12, 31, 23, 59));
  ASSERT_NO_FATAL_FAILURE(setChanged(program("NEW"), 2024, 2, 29, 7, 5));
  const std::vector<TArchiveEntry> entries = readArchive(folder);
  ASSERT_EQ(entries.size(), 2u);
  // Entries come in order of name, not of time or of writing, so NEW is first.
  EXPECT_EQ(entries[0].changed, u"2024-02-29 07:05");
  EXPECT_EQ(entries[1].changed, u"1999-12-31 23:59");
}

// A file that cannot be read is listed, its count unknown, as LOAD would
// name it and fail; a link is read through.
TEST_F(ReadArchiveTest, AFileThatCannotBeReadIsListedWithoutACount) {
  writeProgram("TARGET", "A\r\nB\r\n");
  fs::create_symlink(program("TARGET"), program("LINK"));
  // The link's target does not exist. The entry stays in the list with the count -1, which the
  // screen shows as "?".
  fs::create_symlink(folder / "NOSUCHFILE", program("BROKEN"));
  writeProgram("LOCKED", "A\r\n");
  fs::permissions(program("LOCKED"), fs::perms::none);
  // The superuser can read a file whose permission bits are all off, so the expected count of
  // LOCKED depends on who runs the test: 1 for the superuser, -1 for others.
  const bool superuser = ::geteuid() == 0;

  const std::vector<TArchiveEntry> entries = readArchive(folder);
  ASSERT_EQ(namesOf(entries), (std::vector<std::string>{"BROKEN", "LINK", "LOCKED", "TARGET"}));
  EXPECT_EQ(entries[0].lines, -1);
  EXPECT_EQ(entries[1].lines, 2);
  EXPECT_EQ(entries[2].lines, superuser ? 1 : -1);
  EXPECT_EQ(entries[3].lines, 2);
}

// A named pipe under a program's name is no program: opening it to count
// its lines would wait for a writer that never comes, and the list would
// never open. A writer here opens and closes the pipe as soon as a reader
// waits, so that a faulty reading ends instead of hanging the test.
TEST_F(ReadArchiveTest, ANamedPipeIsNotListed) {
  writeProgram("GAME");
  ASSERT_EQ(::mkfifo(program("PIPE").c_str(), 0600), 0);
  // Written by the test's thread and read by the writer's, hence atomic.
  std::atomic<bool> done{false};
  std::thread writer([&] {
    while (!done) {
      // With O_NONBLOCK, opening a pipe for writing fails at once while nobody reads it. When it
      // succeeds, a reader is there, and closing the pipe again gives that reader its end of file.
      const int fd = ::open(program("PIPE").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      ::usleep(10000);
    }
  });
  const std::vector<TArchiveEntry> entries = readArchive(folder);
  // The thread has to be told to stop and joined before anything can leave the test: destroying a
  // std::thread that is still joinable ends the whole process. That is why the check of the names
  // comes after the join.
  done = true;
  writer.join();
  EXPECT_EQ(namesOf(entries), std::vector<std::string>{"GAME"});
}

// ---------------------------------------------------------------- TArchive

class ArchiveTest : public ArchiveFolderTest {
 protected:
  // Makes a new list in place of the one before and draws it, since the checks read the screen.
  // The list shows the folder as it was when opened, so files must be written first; a test that
  // changes the folder afterwards does so to have the two disagree.
  void open(TArchive::TKind kind = TArchive::TKind::archive) {
    archive = std::make_unique<TArchive>(screen, folder, kind);
    archive->draw();
  }

  // `count` programs named N000, N001, ...
  void writeNumbered(int count) {
    for (int i = 0; i < count; ++i) writeProgram(numberedName(i));
  }

  // Draws after each key that stays, so that row() and reversed() show its effect. After a key
  // that leaves, the screen still has the picture from before it.
  TModeNext key(int k, bool shift = false, bool control = false) {
    const TModeNext next = archive->press(TKeyEvent{k, shift, control});
    if (next == TModeNext::stay) archive->draw();
    return next;
  }
  void repeat(int times, int k) {
    for (int n = 0; n < times; ++n) key(k);
  }

  std::string row(int y) const { return testing::screenRow(screen, y); }

  bool reversed(int x, int y) const { return testing::reversedCell(screen, x, y); }
  std::vector<int> reversedRows() const { return testing::reversedContentRows(screen); }

  // The name on the reversed row, which must be the chosen entry's.
  std::string chosenName() const {
    // Takes the text up to the first space as the name: "GAME                 3 2023-04-05 06:07"
    // gives "GAME". This works only for names short enough to be shown whole.
    const std::vector<int> rows = reversedRows();
    // Without exactly one reversed row the result is a text that can equal no program name, so the
    // caller's comparison fails and shows how many there were, and no row is read by a bad index.
    if (rows.size() != 1 || rows[0] < 0) return "(" + std::to_string(rows.size()) + " reversed rows)";
    const std::string text = row(rows[0]);
    const std::string name = text.substr(0, text.find(' '));
    // The reversed row and the index kept by the archive must name the same entry, so each use of
    // this helper also checks that the screen follows the choice.
    EXPECT_EQ(name, narrow(archive->entries()[static_cast<size_t>(archive->chosen())].name));
    return name;
  }

  testing::FakePlatform platform;
  // Built from platform and passed on to the archive, so the three are declared in this order:
  // members are made from top to bottom and destroyed from bottom to top.
  TFullscreen screen{platform};
  std::unique_ptr<TArchive> archive;
};

TEST_F(ArchiveTest, TheScreenHasATitleOneRowPerProgramAndAKeyBar) {
  writeProgram("GAME", "A\r\nB\r\nC\r\n");
  // Longer than a program may be and with a name one letter too long for its column, so both
  // limits show in one row: the count stops at 9999 and the name ends in ">".
  writeProgram("LONGNAMEOFEIGHTEEN", numberedLines(12345));
  writeProgram("LONGNAMEOFSEVENTE");
  writeProgram("BROKENLINK");
  // create_symlink fails when the name is already taken, so the file must be gone before the link
  // is made.
  fs::remove(program("BROKENLINK"));
  fs::create_symlink(folder / "NOSUCHFILE", program("BROKENLINK"));
  // BROKENLINK is left out: utimes follows a link, and this one has no file at its end whose time
  // could be set.
  for (const char* name : {"GAME", "LONGNAMEOFEIGHTEEN", "LONGNAMEOFSEVENTE"}) {
    ASSERT_NO_FATAL_FAILURE(setChanged(program(name), 2023, 4, 5, 6, 7));
  }
  open();
  EXPECT_EQ(row(0), "ARCHIVE  4 PROGRAMS");
  // With no file to read there is neither a count nor a time.
  EXPECT_EQ(row(1), "BROKENLINK           ?");
  EXPECT_EQ(row(2), "GAME                 3 2023-04-05 06:07");
  // The name column is 17 wide. A name of 17 letters fits whole, as in the next row; one of 18
  // keeps 16 letters and gets ">" as the 17th. The count is right-aligned in the 5 columns after
  // it.
  EXPECT_EQ(row(3), "LONGNAMEOFEIGHTE> 9999 2023-04-05 06:07");
  EXPECT_EQ(row(4), "LONGNAMEOFSEVENTE    1 2023-04-05 06:07");
  for (int y = 5; y <= contentRows; ++y) EXPECT_EQ(row(y), "") << y;
  EXPECT_EQ(row(21), "ESC ENTER LOAD F5 RUN DEL TAB AUTOSAVES");
  for (int x = 0; x < textColumns; ++x) EXPECT_TRUE(reversed(x, titleRow) && reversed(x, keyBarRow)) << x;
  EXPECT_EQ(reversedRows(), std::vector<int>{1});

  open(TArchive::TKind::play);
  EXPECT_EQ(row(0), "PLAY  4 PROGRAMS");
  EXPECT_EQ(row(21), "ESC BACK ENTER PLAY DEL DELETE");

  fs::remove(program("GAME"));
  fs::remove(program("LONGNAMEOFEIGHTEEN"));
  fs::remove(program("BROKENLINK"));
  open();
  EXPECT_EQ(row(0), "ARCHIVE  1 PROGRAM");
}

TEST_F(ArchiveTest, AnEmptyFolderSaysSoAndIgnoresTheKeysThatActOnAnEntry) {
  open();
  EXPECT_EQ(row(0), "ARCHIVE  0 PROGRAMS");
  EXPECT_EQ(row(1), "NO PROGRAMS SAVED YET.");
  for (int y = 2; y <= contentRows; ++y) EXPECT_EQ(row(y), "") << y;
  EXPECT_TRUE(reversedRows().empty());
  // With no entries there is no valid index to choose, so each of these keys must do nothing. Even
  // 'Y' is tried, though no question has been asked.
  for (const int k : {vk::up, vk::down, vk::pageUp, vk::pageDown, vk::home, vk::end, int{'A'}, int{'7'}, vk::enter,
                      vk::f5, vk::del, int{'Y'}}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(key(k), TModeNext::stay);
    EXPECT_EQ(row(0), "ARCHIVE  0 PROGRAMS");
    EXPECT_EQ(row(1), "NO PROGRAMS SAVED YET.");
  }
  EXPECT_EQ(key(vk::escape), TModeNext::leave);
}

// 45 programs: two pages and five rows. Each step, the chosen entry is on
// the screen, reversed, and the view moved only as far as it had to.
TEST_F(ArchiveTest, TheChoiceMovesByRowsPagesAndEnds) {
  writeNumbered(45);
  open();
  // A page is 20 rows. End chooses 44 and shows from 25, since 25 + 19 = 44. Page up from 43
  // chooses 23, above the view, which then starts at 23. Page down from 0 chooses 20, and the view
  // moves by one row only, to start at 1. At both ends the choice stops and does not go round.
  const struct {
    int key;
    int chosen;
    int firstShown;
  } steps[] = {
      {vk::up, 0, 0},         {vk::down, 1, 0},      {vk::end, 44, 25},     {vk::down, 44, 25},
      {vk::pageDown, 44, 25}, {vk::up, 43, 25},      {vk::pageUp, 23, 23},  {vk::pageUp, 3, 3},
      {vk::pageUp, 0, 0},     {vk::pageDown, 20, 1}, {vk::pageDown, 40, 21}, {vk::home, 0, 0},
      {vk::down, 1, 0},       {vk::pageDown, 21, 2}, {vk::home, 0, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::Message() << "key " << step.key << " to " << step.chosen);
    EXPECT_EQ(key(step.key), TModeNext::stay);
    EXPECT_EQ(archive->chosen(), step.chosen);
    EXPECT_EQ(row(1).substr(0, 4), numberedName(step.firstShown));
    // Row 0 is the title, so the first entry shown is on row 1. With 40 chosen and 21 shown first,
    // the reversed row is 1 + 40 - 21 = 20.
    EXPECT_EQ(reversedRows(), std::vector<int>{1 + step.chosen - step.firstShown});
    EXPECT_EQ(chosenName(), narrow(archive->entries()[static_cast<size_t>(step.chosen)].name));
  }
}

// A letter or a digit chooses the next name after the chosen one that
// begins with it, going round to the top; one that no name begins with
// changes nothing.
TEST_F(ArchiveTest, ALetterOrDigitJumpsToTheNextNameThatBeginsWithIt) {
  for (const char* name : {"APPLE", "BALL", "BOX", "BUG", "CAT", "B2", "7UP", "ZOO"}) writeProgram(name);
  open();
  ASSERT_EQ(namesOf(archive->entries()),
            (std::vector<std::string>{"7UP", "APPLE", "B2", "BALL", "BOX", "BUG", "CAT", "ZOO"}));
  // The search starts after the chosen entry, so 'B' pressed again and again goes B2, BALL, BOX,
  // BUG and round to B2. '7' stays on 7UP, the only name with it, and 'Q' finds none. Shift makes
  // no difference, and the minus and space keys do not jump.
  const struct {
    int key;
    bool shift;
    const char* chosen;
  } steps[] = {
      {'B', false, "B2"},   {'B', false, "BALL"}, {'B', false, "BOX"}, {'B', false, "BUG"},
      {'B', false, "B2"},   {'Z', false, "ZOO"},  {'A', false, "APPLE"}, {'7', false, "7UP"},
      {'7', false, "7UP"},  {'Q', false, "7UP"},  {'C', true, "CAT"},  {vk::oemMinus, false, "CAT"},
      {vk::space, false, "CAT"}, {'Z', false, "ZOO"}, {'Z', false, "ZOO"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::Message() << "key " << step.key << " to " << step.chosen);
    key(step.key, step.shift);
    EXPECT_EQ(chosenName(), step.chosen);
  }
}

TEST_F(ArchiveTest, AJumpFarDownTheListBringsTheNameIntoView) {
  writeNumbered(60);
  writeProgram("ZEBRA");
  writeProgram("A");
  open();
  key('Z');
  // A, N000 to N059 and ZEBRA make 62 entries, so ZEBRA has index 61. It lies below the view,
  // which moves just far enough to show it on the last content row, 20.
  EXPECT_EQ(archive->chosen(), 61);
  EXPECT_EQ(reversedRows(), std::vector<int>{20});
  EXPECT_EQ(row(20).substr(0, 5), "ZEBRA");
  key('A');
  EXPECT_EQ(archive->chosen(), 0);
  EXPECT_EQ(reversedRows(), std::vector<int>{1});
  // The first 'N' goes from A to N000, the second on to N001.
  key('N');
  key('N');
  EXPECT_EQ(chosenName(), "N001");
}

TEST_F(ArchiveTest, EnterAndF5LeaveAndControlKeysDoNothing) {
  writeProgram("ONE");
  for (const auto kind : {TArchive::TKind::archive, TArchive::TKind::play}) {
    for (const int k : {vk::enter, vk::f5, vk::escape}) {
      SCOPED_TRACE(::testing::Message() << (kind == TArchive::TKind::play ? "PLAY " : "ARCHIVE ") << k);
      // The key that leaves ends the list, so each key gets a new one.
      open(kind);
      EXPECT_EQ(key(k, false, true), TModeNext::stay) << "with Control held";
      EXPECT_EQ(key(k), TModeNext::leave);
    }
  }
}

TEST_F(ArchiveTest, DeleteAsksAndYMovesTheFileIntoDeleted) {
  writeProgram("A", "FIRST\r\n");
  writeProgram("B", "SECOND\r\n");
  writeProgram("C", "THIRD\r\n");
  fs::create_directory(folder / "Deleted");
  // An older file of the same name is already in "Deleted", so the move has to replace it and not
  // fail.
  writeBytes(folder / "Deleted" / "B.TundrixBasic.txt", "AN OLDER B\r\n");
  open();
  key(vk::down);
  key(vk::del);
  EXPECT_EQ(row(0), "DELETE B? Y/N");
  for (int x = 0; x < textColumns; ++x) EXPECT_TRUE(reversed(x, titleRow)) << x;
  // While asking, the other keys do nothing.
  for (const int k : {vk::down, vk::enter, vk::f5, int{'A'}, vk::del}) EXPECT_EQ(key(k), TModeNext::stay);
  EXPECT_EQ(row(0), "DELETE B? Y/N");
  EXPECT_EQ(chosenName(), "B");
  key('Y', false, true);
  EXPECT_TRUE(fs::exists(program("B"))) << "Ctrl+Y is no yes";
  // Ctrl+Y may either be ignored or drop the question; both are accepted. The question is asked
  // again only if it has gone, so that the plain Y below has something to answer.
  if (row(0) != "DELETE B? Y/N") key(vk::del);
  // Read just before the Y, so that the rise checked below can come only from moving the file.
  const uint64_t changesBefore = fileChanges();
  key('Y');
  EXPECT_EQ(row(0), "B DELETED.");
  EXPECT_GT(fileChanges(), changesBefore) << "a host that keeps the files elsewhere would not hear of it";
  EXPECT_EQ(namesOf(archive->entries()), (std::vector<std::string>{"A", "C"}));
  // The choice keeps its index, 1, where C now stands after B has gone.
  EXPECT_EQ(chosenName(), "C");
  EXPECT_FALSE(fs::exists(program("B")));
  EXPECT_EQ(fileBytes(folder / "Deleted" / "B.TundrixBasic.txt"), "SECOND\r\n") << "the older one replaced";
  key(vk::up);
  EXPECT_EQ(row(0), "ARCHIVE  2 PROGRAMS") << "the message lasts until the next key";
  EXPECT_EQ(chosenName(), "A");
}

// However long the name, the question can be read to its end: what is asked
// and which keys answer it.
TEST_F(ArchiveTest, TheDeleteQuestionFitsTheTitleBarWhateverTheName) {
  for (const size_t length : {size_t{1}, size_t{28}, size_t{29}, size_t{40}, size_t{120}}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'Q');
    writeProgram(name);
    open();
    key(vk::del);
    const std::string title = row(0);
    // The fixed words take 12 columns, 7 before the name and 5 after it. A name too long for the
    // rest must be shortened, since "? Y/N" has to stay in sight.
    EXPECT_EQ(title.substr(0, 7), "DELETE ");
    EXPECT_TRUE(title.ends_with("? Y/N")) << title;
    key('N');
    // The next name must be alone in the list, or Delete might ask about this one.
    fs::remove(program(name));
  }
}

TEST_F(ArchiveTest, NOrEscapeKeepsTheFile) {
  writeProgram("A", "FIRST\r\n");
  open();
  for (const int k : {int{'N'}, vk::escape}) {
    SCOPED_TRACE(k);
    key(vk::del);
    ASSERT_EQ(row(0), "DELETE A? Y/N");
    // Escape has two meanings: with a question open it answers no, and without one it leaves the
    // list, as the last check of this test shows.
    EXPECT_EQ(key(k), TModeNext::stay) << "Escape answers the question, it does not leave";
    EXPECT_EQ(row(0), "ARCHIVE  1 PROGRAM");
    EXPECT_EQ(fileBytes(program("A")), "FIRST\r\n");
    EXPECT_FALSE(fs::exists(folder / "Deleted" / "A.TundrixBasic.txt"));
  }
  EXPECT_EQ(key(vk::escape), TModeNext::leave);
}

TEST_F(ArchiveTest, DeletingTheLastEntriesLeavesAnEmptyList) {
  writeProgram("A");
  writeProgram("B");
  open();
  key(vk::end);
  key(vk::del);
  key('Y');
  // B was the last entry, so none moves up into its place, and the choice goes to the entry above.
  EXPECT_EQ(chosenName(), "A") << "the one above is chosen";
  EXPECT_EQ(row(2), "");
  key(vk::del);
  key('Y');
  EXPECT_EQ(row(0), "A DELETED.");
  EXPECT_EQ(row(1), "NO PROGRAMS SAVED YET.");
  EXPECT_TRUE(reversedRows().empty());
  // On an empty list Delete asks nothing, but like any key it ends the message, so the usual title
  // is back.
  key(vk::del);
  EXPECT_EQ(row(0), "ARCHIVE  0 PROGRAMS") << "nothing to ask about";
  EXPECT_EQ(key(vk::enter), TModeNext::stay);
  EXPECT_EQ(namesOf(readArchive(folder)), std::vector<std::string>{});
  EXPECT_EQ(namesOf(readArchive(folder / "Deleted")), (std::vector<std::string>{"A", "B"}));
}

// A file that has gone since the list was read is dropped from the list;
// one that cannot be moved stays, in the list and in its folder.
TEST_F(ArchiveTest, DeleteCopesWithAFileThatHasGoneOrCannotBeMoved) {
  writeProgram("GONE");
  writeProgram("STUCK", "KEEP\r\n");
  open();
  // The list still has GONE because it was read before. Deleting it then counts as done, since the
  // file is no longer there, and the entry goes.
  fs::remove(program("GONE"));
  key(vk::del);
  key('Y');
  EXPECT_EQ(row(0), "GONE DELETED.");
  EXPECT_EQ(namesOf(archive->entries()), std::vector<std::string>{"STUCK"});

  // A folder with something in it stands where the file should go. A file cannot be renamed over a
  // folder, and a plain remove does not clear one that is not empty, so the move fails and the
  // entry must stay.
  fs::create_directories(folder / "Deleted" / "STUCK.TundrixBasic.txt" / "INSIDE");
  key(vk::del);
  key('Y');
  EXPECT_EQ(row(0).substr(0, 13), "NOT DELETED: ");
  EXPECT_EQ(namesOf(archive->entries()), std::vector<std::string>{"STUCK"});
  EXPECT_EQ(fileBytes(program("STUCK")), "KEEP\r\n");
  EXPECT_TRUE(fs::is_directory(folder / "Deleted" / "STUCK.TundrixBasic.txt" / "INSIDE"));

  fs::remove_all(folder / "Deleted");
  // Now "Deleted" is itself a file, so the folder can be neither used nor made. That file must be
  // left as it is, too.
  writeBytes(folder / "Deleted", "A FILE, NOT A FOLDER");
  key(vk::del);
  key('Y');
  EXPECT_EQ(row(0).substr(0, 13), "NOT DELETED: ");
  EXPECT_EQ(fileBytes(program("STUCK")), "KEEP\r\n");
  EXPECT_EQ(fileBytes(folder / "Deleted"), "A FILE, NOT A FOLDER");
}

// ---------------------------------------------------------------- the other lists

// Tab goes from the programs to the earlier autosaves (the newest first: the
// time, the lines, the first line that is not blank), to the deleted
// programs and back. PLAY has only its games, and AUTOSAVE is none.
TEST_F(ArchiveTest, TabShowsTheEarlierAutosavesThenTheDeletedPrograms) {
  writeProgram("GAME");
  writeProgram("AUTOSAVE");
  fs::create_directories(folder / "Autosaves");
  // The text shown is the first line that is not blank, without its leading spaces and in
  // capitals, while the count takes in the blank line too: 3 lines, shown as "REM SNAKE GAME".
  writeBytes(folder / "Autosaves" / "2023040506073000.TundrixBasic.txt", "\r\n  rem snake game\r\nX = 1\r\n");
  // Same second as the file above, but with a higher number at the end of its name, so it counts
  // as newer and is listed before it.
  writeBytes(folder / "Autosaves" / "2023040506073001.TundrixBasic.txt", "PRINTLINE \"A LONG FIRST LINE\"\r\n");
  writeBytes(folder / "Autosaves" / "2023040506073100.TundrixBasic.txt", "");
  // Its name is not a time, so it is not in the list: the title below counts 3, not 4.
  writeBytes(folder / "Autosaves" / "MINE.TundrixBasic.txt", "NOT AN AUTOSAVE\r\n");
  fs::create_directories(folder / "Deleted");
  writeBytes(folder / "Deleted" / "OLD.TundrixBasic.txt", "A\r\nB\r\n");
  ASSERT_NO_FATAL_FAILURE(setChanged(folder / "Deleted" / "OLD.TundrixBasic.txt", 2023, 4, 5, 6, 7));
  open();
  // ARCHIVE counts AUTOSAVE among the programs; PLAY, opened at the end of this test, does not.
  EXPECT_EQ(row(0), "ARCHIVE  2 PROGRAMS");
  EXPECT_EQ(row(21), "ESC ENTER LOAD F5 RUN DEL TAB AUTOSAVES");

  key(vk::tab);
  EXPECT_EQ(archive->list(), TArchive::TList::autosaves);
  EXPECT_EQ(row(0), "AUTOSAVES  3 PROGRAMS");
  // The time comes from the file's name, not from its last change, which is the moment this test
  // wrote it. An empty file has 0 lines and no text to show.
  EXPECT_EQ(row(1), "2023-04-05 06:07:31    0");
  EXPECT_EQ(row(2), "2023-04-05 06:07:30    1 PRINTLINE \"A L>");
  EXPECT_EQ(row(3), "2023-04-05 06:07:30    3 REM SNAKE GAME");
  EXPECT_EQ(row(4), "");
  EXPECT_EQ(row(21), "ESC BACK ENTER LOAD F5 RUN TAB DELETED");
  EXPECT_EQ(reversedRows(), std::vector<int>{1});
  key(vk::down);
  EXPECT_EQ(reversedRows(), std::vector<int>{2});
  // Delete works only in the list of programs. Here and among the deleted ones it asks nothing and
  // the title stays.
  key(vk::del);
  EXPECT_EQ(row(0), "AUTOSAVES  3 PROGRAMS") << "nothing here is deleted";

  key(vk::tab);
  EXPECT_EQ(archive->list(), TArchive::TList::deleted);
  EXPECT_EQ(row(0), "DELETED  1 PROGRAM");
  EXPECT_EQ(row(1), "OLD                  2 2023-04-05 06:07");
  EXPECT_EQ(row(21), "ESC BACK ENTER BRING BACK TAB PROGRAMS");
  key(vk::del);
  EXPECT_EQ(row(0), "DELETED  1 PROGRAM");

  key(vk::tab);
  EXPECT_EQ(archive->list(), TArchive::TList::programs);
  EXPECT_EQ(row(0), "ARCHIVE  2 PROGRAMS");

  open(TArchive::TKind::play);
  EXPECT_EQ(namesOf(archive->entries()), std::vector<std::string>{"GAME"});
  key(vk::tab);
  EXPECT_EQ(archive->list(), TArchive::TList::programs) << "PLAY has no other list";
  EXPECT_EQ(row(0), "PLAY  1 PROGRAM");
}

TEST_F(ArchiveTest, EmptyListsSaySo) {
  // Neither "Autosaves" nor "Deleted" exists in this folder; their lists open empty all the same.
  open();
  key(vk::tab);
  EXPECT_EQ(row(1), "NO EARLIER AUTOSAVES YET.");
  EXPECT_EQ(key(vk::enter), TModeNext::stay);
  key(vk::tab);
  EXPECT_EQ(row(1), "NO DELETED PROGRAMS.");
  EXPECT_EQ(key(vk::enter), TModeNext::stay);
}

// Enter brings a deleted program back under its name, in capitals, and
// leaves to load it.
TEST_F(ArchiveTest, EnterBringsADeletedProgramBack) {
  fs::create_directories(folder / "Deleted");
  writeBytes(folder / "Deleted" / "old.TundrixBasic.txt", "OLD\r\n");
  open();
  key(vk::tab);
  key(vk::tab);
  // The space after the name shows that it ends there.
  EXPECT_EQ(row(1).substr(0, 4), "OLD ");
  EXPECT_EQ(key(vk::enter), TModeNext::leave);
  // The file comes back under the name the list shows, in capitals, not under the spelling it had
  // in "Deleted".
  EXPECT_EQ(fileBytes(program("OLD")), "OLD\r\n");
  EXPECT_FALSE(fs::exists(folder / "Deleted" / "old.TundrixBasic.txt"));
}

// A program of that name is there: Enter asks; N keeps both as they are,
// Y has the two change places, so that neither is lost.
TEST_F(ArchiveTest, BringingBackOverAProgramOfTheNameAsksAndSwapsThem) {
  writeProgram("GAME", "NOW\r\n");
  fs::create_directories(folder / "Deleted");
  writeBytes(folder / "Deleted" / "GAME.TundrixBasic.txt", "BEFORE\r\n");
  open();
  key(vk::tab);
  key(vk::tab);
  // Nothing may move before the answer, so Enter stays in the list although without a clash it
  // would leave.
  EXPECT_EQ(key(vk::enter), TModeNext::stay);
  EXPECT_EQ(row(0), "REPLACE GAME? Y/N");
  key('N');
  EXPECT_EQ(row(0), "DELETED  1 PROGRAM");
  EXPECT_EQ(fileBytes(program("GAME")), "NOW\r\n");
  EXPECT_EQ(fileBytes(folder / "Deleted" / "GAME.TundrixBasic.txt"), "BEFORE\r\n");

  key(vk::enter);
  EXPECT_EQ(archive->press(TKeyEvent{'Y', false, false}), TModeNext::leave);
  EXPECT_EQ(fileBytes(program("GAME")), "BEFORE\r\n");
  EXPECT_EQ(fileBytes(folder / "Deleted" / "GAME.TundrixBasic.txt"), "NOW\r\n");
  // After the swap "Deleted" holds one program, the one that was replaced, and no second one from
  // the exchange.
  EXPECT_EQ(readArchive(folder / "Deleted").size(), 1u) << "nothing left aside";
}

// A program that cannot come back stays where it was, and the title bar
// says why.
TEST_F(ArchiveTest, AProgramThatCannotComeBackStaysDeleted) {
  fs::create_directories(folder / "Deleted");
  writeBytes(folder / "Deleted" / "GAME.TundrixBasic.txt", "BEFORE\r\n");
  open();
  key(vk::tab);
  key(vk::tab);
  // Taken away after the list was read, so Enter finds nothing to move. The list then stays open
  // to show the reason, and no empty program may appear under the name.
  fs::remove(folder / "Deleted" / "GAME.TundrixBasic.txt");
  EXPECT_EQ(key(vk::enter), TModeNext::stay);
  EXPECT_EQ(row(0).substr(0, 18), "NOT BROUGHT BACK: ");
  EXPECT_FALSE(fs::exists(program("GAME")));
}

// A program named in another case is listed under its name in capitals,
// once, and Delete moves the file that is there.
TEST_F(ArchiveTest, AFileNamedInAnotherCaseIsListedAndDeletedByItsName) {
  writeBytes(folder / "hello.TundrixBasic.txt", "LOWER\r\n");
  writeBytes(folder / "World.TUNDRIXBASIC.TXT", "MIXED\r\n");
  // Two files that differ only in case share one entry. The one spelled exactly in capitals wins,
  // and the check of the entry's file below makes sure of it.
  writeBytes(folder / "SAME.TundrixBasic.txt", "EXACT\r\n");
  writeBytes(folder / "same.TundrixBasic.txt", "SHADOWED\r\n");
  writeBytes(folder / "caf\xC3\xA9.TundrixBasic.txt", "NOT A NAME\r\n");
  open();
  EXPECT_EQ(namesOf(archive->entries()), (std::vector<std::string>{"HELLO", "SAME", "WORLD"}));
  EXPECT_EQ(archive->entries()[1].file, folder / "SAME.TundrixBasic.txt");
  // HELLO, the first entry, is chosen when the list opens. The file moved must be the one found on
  // disk, "hello", and it arrives in "Deleted" under the name in capitals.
  key(vk::del);
  key('Y');
  EXPECT_EQ(row(0), "HELLO DELETED.");
  EXPECT_FALSE(fs::exists(folder / "hello.TundrixBasic.txt"));
  EXPECT_EQ(fileBytes(folder / "Deleted" / "HELLO.TundrixBasic.txt"), "LOWER\r\n");
}

}  // namespace
}  // namespace tundrix
