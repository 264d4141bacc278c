// The program's lines at the command line: numbered lines typed there, DELETE,
// INSERT and the listing (start lines, number padding, Escape and the pause).

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EditorFixture.h"

namespace tundrix {
namespace {

using Rows = std::vector<std::string>;

// Lets a test see the editor waiting inside a tick: every message call is
// counted and may run a handler; the space bar is let go from a chosen call on.
class WaitingPlatform : public testing::FakePlatform {
 public:
  int messageCalls = 0;
  // Compared with the running total in messageCalls, so a test either resets that total first or
  // sets this to messageCalls + 1. At 0 the first call already lets the space bar go.
  int releaseSpaceAtCall = 0;
  std::function<void()> onMessages;

  void processMessages() override {
    ++messageCalls;
    // The handler runs before the release below, so on the releasing call it still sees the space
    // bar held.
    if (onMessages) onMessages();
    if (messageCalls >= releaseSpaceAtCall) held.erase(vk::space);
  }
};

class LineStoreTest : public testing::EditorFixture<WaitingPlatform> {
 protected:
  // One line per character, '_' for an empty line.
  void setProgram(const std::string& letters) {
    std::vector<TText> lines;
    for (const char c : letters) lines.push_back(c == '_' ? TText() : TText(1, c));
    // Fills the store directly, so no command runs and each case starts from exactly this program.
    editor->store.assign(std::move(lines));
  }

  void setNumberedProgram(int count) {
    std::vector<TText> lines;
    for (int i = 0; i < count; ++i) lines.push_back(widen("L" + std::to_string(i)));
    editor->store.assign(std::move(lines));
  }

  // Undoes setProgram, but only for lines of one character: lines "AB" and "C" would read the same
  // as "A", "B" and "C". Tests with longer lines compare the store line by line instead.
  std::string program() {
    std::string letters;
    for (const TText& line : editor->store.lines()) letters += line.empty() ? "_" : narrow(line);
    return letters;
  }

  // A line typed on a program: the message it must print and the program it
  // must leave.
  struct TEditCase {
    const char* program;  // one line per letter, '_' for an empty line
    const char16_t* line;
    std::string message;
    const char* programAfter;
  };

  void expectEdits(const std::vector<TEditCase>& cases) {
    for (const TEditCase& c : cases) {
      SCOPED_TRACE(std::string(c.program) + " / " + narrow(c.line));
      // Every case gets a fresh program, so a failed edit cannot spoil the cases after it.
      setProgram(c.program);
      EXPECT_EQ(rowsAfter(c.line), messageRows(c.message));
      EXPECT_EQ(program(), c.programAfter);
    }
  }

  // Ticks until the listing ends; returns how many it took.
  int tickUntilListed(int most = 20000) {
    int ticks = 0;
    // The cap turns a listing that never ends, for example one left paused, into a wrong count
    // instead of a hang. The tick that ends the listing is counted too, so two lines take three
    // ticks.
    while (editor->prgListing && ticks < most) {
      tick();
      ++ticks;
    }
    return ticks;
  }
};

const std::string invalidLineNumber = "INVALID LINE NUMBER.";
const std::string requiresNumber = "REQUIRES A VALID LINE NUMBER.";
const std::string outOfRange = "LINE NUMBER OUT OF RANGE.";
const std::string noProgram = "NO PROGRAM TO LIST.";
const std::string maximumLines = "MAXIMUM LINES REACHED.";

// ---------------------------------------------------------------- typed lines

TEST_F(LineStoreTest, ANumberedLineReplacesItsLineOrIsAppended) {
  const struct {
    const char16_t* line;
    std::vector<std::string> program;
    Rows rows;
  } cases[] = {
      {u"7 PRINT", {"A", "B", "C", "PRINT"}, {""}},
      {u"3 PRINT", {"A", "B", "C", "PRINT"}, {""}},
      {u"2147483647 PRINT", {"A", "B", "C", "PRINT"}, {""}},
      {u"1 PRINT", {"A", "PRINT", "C"}, {""}},
      {u"0 print x", {"PRINT X", "B", "C"}, {""}},
      {u"12", {"A", "B", "C", ""}, {""}},
      {u"1", {"A", "", "C"}, {""}},
      {u"2     PRINT   1 +  2   ", {"A", "B", "PRINT   1 +  2"}, {""}},
      {u"001 X", {"A", "X", "C"}, {""}},
      {u"-1 PRINT", {"A", "B", "C"}, messageRows(invalidLineNumber)},
      {u"-1", {"A", "B", "C"}, messageRows(invalidLineNumber)},
      // An integer text beyond the 32-bit range reads as -1.
      {u"99999999999 PRINT", {"A", "B", "C"}, messageRows(invalidLineNumber)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.line));
    setProgram("ABC");
    EXPECT_EQ(rowsAfter(c.line), c.rows);
    std::vector<std::string> lines;
    for (const TText& line : editor->store.lines()) lines.push_back(narrow(line));
    EXPECT_EQ(lines, c.program);
  }
}

TEST_F(LineStoreTest, TypedLinesFillAllTenThousandPositionsAndNoMore) {
  setNumberedProgram(9999);
  EXPECT_EQ(rowsAfter(u"20000 LAST"), Rows{""});
  ASSERT_EQ(editor->store.count(), 10000);
  EXPECT_EQ(editor->store.line(9999), u"LAST");

  // In a full program every number from 10000 up would be an append, and it is the append that is
  // refused, not the size of the number.
  EXPECT_EQ(rowsAfter(u"10000 MORE"), messageRows(maximumLines));
  EXPECT_EQ(rowsAfter(u"123456 MORE"), messageRows(maximumLines));
  EXPECT_EQ(editor->store.count(), 10000);
  EXPECT_EQ(editor->store.line(9999), u"LAST");

  // Lines that exist can still be replaced.
  EXPECT_EQ(rowsAfter(u"9999 REPLACED"), Rows{""});
  EXPECT_EQ(rowsAfter(u"0 FIRST"), Rows{""});
  EXPECT_EQ(editor->store.count(), 10000);
  EXPECT_EQ(editor->store.line(9999), u"REPLACED");
  EXPECT_EQ(editor->store.line(0), u"FIRST");
}

// ---------------------------------------------------------------- DELETE and INSERT

TEST_F(LineStoreTest, DeleteRemovesALineAndClosesTheGap) {
  expectEdits({
      {"A", u"DELETE 0", "LINE 0 DELETED.", ""},
      {"ABCDEFGHIJ", u"DELETE 007", "LINE 007 DELETED.", "ABCDEFGIJ"},
      {"ABCDEFGHIJ", u"DELETE 9", "LINE 9 DELETED.", "ABCDEFGHI"},
      {"ABCDEFGHIJ", u"DELETE    0", "LINE 0 DELETED.", "BCDEFGHIJ"},
      {"A_C", u"delete 1", "LINE 1 DELETED.", "AC"},
      {"ABC", u"DELETE 3", outOfRange, "ABC"},
      {"", u"DELETE 0", outOfRange, ""},
      {"ABC", u"DELETE 1234567890123", outOfRange, "ABC"},
      {"ABC", u"DELETE 99999999999", outOfRange, "ABC"},
      {"ABC", u"DELETE -1", requiresNumber, "ABC"},
      {"ABC", u"DELETE X", requiresNumber, "ABC"},
      {"ABC", u"DELETE 1.0", requiresNumber, "ABC"},
      {"ABC", u"DELETE 1 2", requiresNumber, "ABC"},
  });
}

TEST_F(LineStoreTest, InsertOpensAnEmptyLineBeforeAnExistingOne) {
  // The position must already hold a line, so INSERT cannot append: 3 is refused on three lines,
  // and 0 on an empty program.
  expectEdits({
      {"ABC", u"INSERT 0", "LINE 0 INSERTED.", "_ABC"},
      {"ABC", u"INSERT 1", "LINE 1 INSERTED.", "A_BC"},
      {"ABC", u"INSERT 02", "LINE 02 INSERTED.", "AB_C"},
      {"", u"INSERT 0", outOfRange, ""},
      {"ABC", u"INSERT 3", outOfRange, "ABC"},
      {"ABC", u"INSERT 1234567890123", outOfRange, "ABC"},
      {"ABC", u"INSERT -1", requiresNumber, "ABC"},
      {"ABC", u"INSERT X", requiresNumber, "ABC"},
      {"ABC", u"INSERT 1.5", requiresNumber, "ABC"},
  });
}

// INSERT stops one line earlier than typed lines do: it refuses at 9999 lines, where a typed line
// may still fill the ten-thousandth position.
TEST_F(LineStoreTest, InsertStopsAtNineThousandNineHundredNinetyNineLines) {
  // The last case fixes the other end of the order of checks: a text that is no number is reported
  // even when the program is full.
  const struct {
    int lines;
    const char16_t* line;
    std::string message;
  } full[] = {
      {9999, u"INSERT 0", maximumLines},
      {9999, u"INSERT 50000", maximumLines},  // the limit is tested before the position
      {10000, u"INSERT 5", maximumLines},
      {9999, u"INSERT X", requiresNumber},
  };
  for (const auto& c : full) {
    SCOPED_TRACE(std::to_string(c.lines) + " / " + narrow(c.line));
    setNumberedProgram(c.lines);
    EXPECT_EQ(rowsAfter(c.line), messageRows(c.message));
    // The count and the first line together show that a refused INSERT neither added a line nor
    // shifted the old ones.
    EXPECT_EQ(editor->store.count(), c.lines);
    EXPECT_EQ(editor->store.line(0), u"L0");
  }

  // 9998 is the largest count that INSERT still accepts. The old last line, L9997, moves to 9998,
  // and the next INSERT meets the limit.
  setNumberedProgram(9998);
  EXPECT_EQ(rowsAfter(u"INSERT 0"), messageRows("LINE 0 INSERTED."));
  ASSERT_EQ(editor->store.count(), 9999);
  EXPECT_EQ(editor->store.line(0), u"");
  EXPECT_EQ(editor->store.line(1), u"L0");
  EXPECT_EQ(editor->store.line(9998), u"L9997");
  EXPECT_EQ(rowsAfter(u"INSERT 0"), messageRows(maximumLines));
}

// ---------------------------------------------------------------- LIST

TEST_F(LineStoreTest, ListWithoutAValidStartPrintsWhyAndDoesNotStart) {
  // Each refusal ends with the "no program" message, even when ten lines are in memory; the
  // reason, if there is one, stands above it. Unlike DELETE, LIST reports 1234567890123 as an
  // invalid number, not as out of range.
  const struct {
    const char* program;
    const char16_t* line;
    Rows rows;
  } cases[] = {
      {"", u"LIST", {"", "", noProgram, ""}},
      {"", u"LIST 0", {"", "", outOfRange, noProgram, ""}},
      {"ABCDEFGHIJ", u"LIST 10", {"", "", outOfRange, noProgram, ""}},
      {"ABCDEFGHIJ", u"LIST 2.5", {"", "", requiresNumber, noProgram, ""}},
      {"ABCDEFGHIJ", u"LIST X", {"", "", requiresNumber, noProgram, ""}},
      {"ABCDEFGHIJ", u"LIST 1234567890123", {"", "", requiresNumber, noProgram, ""}},
      // The character after LIST is dropped whatever it is: nothing is left.
      {"ABCDEFGHIJ", u"LISTX", {"", "", requiresNumber, noProgram, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " / " + narrow(c.line));
    setProgram(c.program);
    EXPECT_EQ(rowsAfter(c.line), c.rows);
    EXPECT_FALSE(editor->prgListing);
    EXPECT_FALSE(form->working());
  }
}

// With nothing in memory and an AUTOSAVE in the folder (a new start after
// work was left), LIST says how to get it back; a line out of range of a
// program in memory does not.
TEST_F(LineStoreTest, ListOfNoProgramPointsToTheAutosave) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before LIST looks for it. Binary mode keeps the \r\n as written.
  std::ofstream(documents / "Tundrix Basic" / "AUTOSAVE.TundrixBasic.txt", std::ios::binary) << "PRINTLINE 1\r\n";
  setProgram("");
  EXPECT_EQ(rowsAfter(u"LIST"), (Rows{"", "", noProgram, "LOAD AUTOSAVE BRINGS BACK YOUR LAST", "PROGRAM.", ""}));
  // The AUTOSAVE is still in the folder here, so only the program in memory can account for the
  // missing hint.
  setProgram("ABC");
  EXPECT_EQ(rowsAfter(u"LIST 10"), (Rows{"", "", outOfRange, noProgram, ""}));
}

TEST_F(LineStoreTest, AListingPrintsOneLinePerTickFromItsStartLine) {
  const Rows all = {"0 A", "1 B", "2 C", "3 D", "4 E", "5 F", "6 G", "7 H", "8 I", "9 J"};
  const struct {
    const char16_t* line;
    int first;
    bool extraBlankRow;  // a start after line 0 leaves one more blank row
  } cases[] = {
      {u"LIST", 0, false},    {u"list", 0, false},  {u"LIST 0", 0, false},  {u"LIST -5", 0, false},
      {u"LIST 3", 3, true},   {u"LIST   9", 9, true}, {u"LIST 003", 3, true},
      {u"LISTX3", 3, true},  // the character after LIST is dropped whatever it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.line));
    setProgram("ABCDEFGHIJ");
    Rows expected = {"", ""};
    if (c.extraBlankRow) expected.push_back("");
    EXPECT_EQ(rowsAfter(c.line), expected);
    ASSERT_TRUE(editor->prgListing);
    EXPECT_TRUE(form->working());

    // Counting starts after LIST has been entered, so that only the ticks of the listing are
    // measured.
    platform.presents = 0;
    for (int i = c.first; i < 10; ++i) {
      SCOPED_TRACE(i);
      // A tick moves the cursor down one row, so the line it prints is found on the row where the
      // cursor stood before.
      const int rowBefore = screen().cursorY;
      tick();
      ASSERT_EQ(screen().cursorY, rowBefore + 1) << "one line per tick";
      expected.push_back(all[static_cast<size_t>(i)]);
      EXPECT_EQ(row(rowBefore), expected.back());
      EXPECT_TRUE(editor->prgListing);
    }
    tick();  // the tick after the last line ends the listing with a blank row
    EXPECT_FALSE(editor->prgListing);
    expected.push_back("");
    EXPECT_EQ(rowsFrom(0), expected);
    // One present for each listed line and one for the closing tick: LIST 3 gives 7 + 1 = 8.
    EXPECT_EQ(platform.presents, 10 - c.first + 1);
    EXPECT_EQ(program(), "ABCDEFGHIJ");
  }
}

TEST_F(LineStoreTest, ListedNumbersArePaddedToTheWidthOfTheLastNumber) {
  // The width comes from the last number, not from the count: 10 lines end at 9 and need one
  // digit, 11 lines end at 10 and need two.
  const struct {
    int lines;
    const char* first;
    const char* last;
  } cases[] = {
      {1, "0 L0", "0 L0"},         {10, "0 L0", "9 L9"},         {11, "00 L0", "10 L10"},
      {100, "00 L0", "99 L99"},    {120, "000 L0", "119 L119"}, {1001, "0000 L0", "1000 L1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    setNumberedProgram(c.lines);
    enter(u"LIST");
    std::vector<std::string> listed;
    // The size test lets a listing that runs on collect one row too many, which the assertion on
    // the size then reports.
    while (editor->prgListing && listed.size() <= static_cast<size_t>(c.lines)) {
      tick();
      // Rows are read as they are printed, so the screen need not hold all of them at the end. The
      // closing tick prints no program line and is left out.
      if (editor->prgListing) listed.push_back(row(screen().cursorY - 1));
    }
    ASSERT_EQ(listed.size(), static_cast<size_t>(c.lines));
    EXPECT_EQ(listed.front(), c.first);
    EXPECT_EQ(listed.back(), c.last);
    const size_t width = std::to_string(c.lines - 1).size();
    for (size_t i = 0; i < listed.size(); ++i) {
      std::string number = std::to_string(i);
      number.insert(0, width - number.size(), '0');
      ASSERT_EQ(listed[i], number + " L" + std::to_string(i));
    }
  }
}

TEST_F(LineStoreTest, ListedLinesLongerThanARowContinueOnTheNext) {
  // A row has 40 columns. "1 " takes two of them, 38 of the 45 characters follow and 7 go to the
  // next row. The count of three ticks shows that a tick lists a whole program line, however many
  // rows it fills.
  editor->store.assign({u"", TText(45, u'Y')});
  rowsAfter(u"LIST");
  EXPECT_EQ(tickUntilListed(), 3);
  EXPECT_EQ(rowsFrom(0), (Rows{"", "", "0", "1 " + std::string(38, 'Y'), std::string(7, 'Y'), ""}));
}

TEST_F(LineStoreTest, EscapeEndsTheListingAtTheNextTick) {
  setProgram("ABCDEFGHIJ");
  rowsAfter(u"LIST");
  tick();
  tick();
  platform.held = {vk::escape};
  platform.presents = 0;
  // This tick lists no line; its one present shows the closing blank row.
  tick();
  EXPECT_FALSE(editor->prgListing);
  EXPECT_EQ(platform.presents, 1);
  EXPECT_EQ(rowsFrom(0), (Rows{"", "", "0 A", "1 B", ""}));
  platform.held.clear();
  tick();
  EXPECT_EQ(rowsFrom(0), (Rows{"", "", "0 A", "1 B", ""}));
  // Only two lines were listed, yet the position stands at 10, the number of lines, one past the
  // last index.
  EXPECT_EQ(editor->listnow, 10);
}

TEST_F(LineStoreTest, TheSpaceBarPausesTheListingInsideTheTickUntilItIsLetGo) {
  setProgram("ABCDEFGHIJ");
  rowsAfter(u"LIST");
  tick();
  ASSERT_EQ(rowsFrom(0), (Rows{"", "", "0 A"}));

  // While the listing waits, every message call runs a timer tick: it must do
  // nothing (a tick that waited in turn would come back here: not followed).
  int nestedTicks = 0;
  bool busyWhileWaiting = true;
  bool reentered = false;
  int presentsWhileWaiting = 0;
  int depth = 0;
  // Plays a timer event that arrives while the outer tick is waiting. The depth tells a nested
  // tick that waits in turn from the next message call of the outer one, and stops the recursion.
  platform.onMessages = [&] {
    if (depth > 0) {
      reentered = true;
      return;
    }
    // Once false it stays false, so a single call that finds the editor not busy fails the test.
    busyWhileWaiting = busyWhileWaiting && editor->busy;
    const int presents = platform.presents;
    ++nestedTicks;
    ++depth;
    form->Timer3Timer();
    --depth;
    // Only what the nested tick itself presents is added, apart from anything the outer tick does.
    presentsWhileWaiting += platform.presents - presents;
  };
  platform.held = {vk::space};
  platform.messageCalls = 0;
  platform.releaseSpaceAtCall = 3;
  platform.presents = 0;
  tick();
  EXPECT_EQ(platform.messageCalls, 4) << "three calls while the space bar is down, then one more";
  EXPECT_EQ(nestedTicks, 4);
  EXPECT_TRUE(busyWhileWaiting);
  EXPECT_FALSE(reentered);
  EXPECT_EQ(presentsWhileWaiting, 0);
  EXPECT_TRUE(editor->listPause);
  EXPECT_TRUE(editor->prgListing);
  EXPECT_EQ(platform.presents, 0) << "a paused tick presents nothing";
  EXPECT_EQ(rowsFrom(0), (Rows{"", "", "0 A"}));
  EXPECT_FALSE(editor->busy);

  // Paused until the space bar is pressed again.
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_EQ(rowsFrom(0), (Rows{"", "", "0 A"}));
  // A paused tick with no key held does not wait, so it makes no message calls.
  EXPECT_EQ(platform.messageCalls, 4);
  EXPECT_EQ(platform.presents, 0);

  platform.held = {vk::space};
  // The fifth call lets the space bar go and the sixth is the one more that follows the release.
  platform.releaseSpaceAtCall = platform.messageCalls + 1;
  tick();
  EXPECT_FALSE(editor->listPause);
  EXPECT_EQ(platform.messageCalls, 6);
  EXPECT_EQ(rowsFrom(0), (Rows{"", "", "0 A", "1 B"})) << "the tick that unpauses lists the next line";

  // The handler refers to locals of this test, while the platform belongs to the fixture and
  // outlives them.
  platform.onMessages = nullptr;
  EXPECT_EQ(tickUntilListed(), 9);
  EXPECT_EQ(rowsFrom(0), (Rows{"", "", "0 A", "1 B", "2 C", "3 D", "4 E", "5 F", "6 G", "7 H", "8 I", "9 J", ""}));
}

TEST_F(LineStoreTest, AListingStoppedWhilePausedLeavesTheNextOnePaused) {
  setProgram("ABC");
  rowsAfter(u"LIST");
  tick();
  platform.held = {vk::space};
  platform.releaseSpaceAtCall = platform.messageCalls + 1;
  tick();
  ASSERT_TRUE(editor->listPause);

  // Escape is obeyed during a pause as well, and ends the listing without clearing the pause.
  platform.held = {vk::escape};
  tick();
  platform.held.clear();
  EXPECT_FALSE(editor->prgListing);
  EXPECT_TRUE(editor->listPause);
  EXPECT_EQ(rowsFrom(0), (Rows{"", "", "0 A", ""}));

  EXPECT_EQ(rowsAfter(u"LIST"), (Rows{"", ""}));
  // The listing has started but prints nothing, because the pause flag was carried over from the
  // listing before.
  for (int i = 0; i < 4; ++i) tick();
  EXPECT_TRUE(editor->prgListing);
  EXPECT_EQ(rowsFrom(0), (Rows{"", ""})) << "still paused";

  platform.held = {vk::space};
  platform.releaseSpaceAtCall = platform.messageCalls + 1;
  tick();
  EXPECT_FALSE(editor->listPause);
  EXPECT_EQ(rowsFrom(0), (Rows{"", "", "0 A"}));
  EXPECT_EQ(tickUntilListed(), 3);
  EXPECT_EQ(rowsFrom(0), (Rows{"", "", "0 A", "1 B", "2 C", ""}));
}

}  // namespace
}  // namespace tundrix
