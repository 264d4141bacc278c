// RUN, the slice of each tick and the end of a run, driven tick by tick.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorFixture.h"

namespace tundrix {
namespace {

using testing::fileBytes;

// The rows that RUN prints on a cleared screen before the program's output,
// which starts on row 8.
std::vector<std::string> runHeader(int lines) {
  return {"", "", "AUTOSAVE SAVED. " + std::to_string(lines) + " LINES.", "", "COMPILING...", "LINKING...",
          "RUNNING...", ""};
}
constexpr int outputRow = 8;

const std::vector<std::string> editorReady = {"", "EDITOR READY.", ""};

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

class RunTest : public testing::EditorFixture<> {
 protected:
  TProgramData& data() { return *editor->data; }

  // RUN typed on row 0 of a cleared screen: the cursor is on row 1 when the
  // command is carried out.
  void typeRun() {
    editor->executeLine(u"CLS");
    screen().txprintnext();
    editor->executeLine(u"RUN");
  }

  void startRun(const std::vector<std::u16string>& lines) {
    setProgram(lines);
    typeRun();
  }

  // Ticks until the run has ended; false if it has not after `limit` ticks.
  bool runToEnd(int limit = 10000) {
    for (int i = 0; i < limit && editor->prgRunning; ++i) tick();
    return !editor->prgRunning;
  }

  std::filesystem::path autosaveFile() const { return editor->workFolder / "AUTOSAVE.TundrixBasic.txt"; }
};

std::vector<std::u16string> repeated(const std::u16string& line, int n) {
  return std::vector<std::u16string>(static_cast<size_t>(n), line);
}

// ---------------------------------------------------------------- RUN

TEST_F(RunTest, AnEmptyProgramIsNeitherRunNorSaved) {
  typeRun();
  EXPECT_EQ(rowsFrom(0), (std::vector<std::string>{"", "NO PROGRAM TO RUN.", ""}));
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_FALSE(std::filesystem::exists(autosaveFile()));
}

TEST_F(RunTest, RunSavesCompilesLinksAndLeavesTheFirstSliceToTheNextTick) {
  setProgram({u"PRINTLINE \"HI\"", u"X = 1"});
  platform.presents = 0;
  typeRun();
  EXPECT_EQ(rowsFrom(0), runHeader(2));
  EXPECT_EQ(platform.presents, 3) << "after Compiling..., Linking... and Running...";
  EXPECT_EQ(fileBytes(autosaveFile()), "PRINTLINE \"HI\"\r\nX = 1\r\n");
  EXPECT_TRUE(editor->prgRunning);
  EXPECT_EQ(data().codes, 4);
  EXPECT_EQ(data().now, 0);
  EXPECT_EQ(row(outputRow), "");

  tick();  // the assignment to TEXT; PRINTLINE waits for a slice of its own
  EXPECT_EQ(data().now, 1);
  EXPECT_EQ(row(outputRow), "");
  tick();
  EXPECT_EQ(row(outputRow), "HI");
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(rowsFrom(outputRow), joined({"HI"}, editorReady));
}

struct TFailedBuild {
  std::vector<std::u16string> program;
  bool linked;  // the compile succeeded and the linker refused
  std::vector<std::string> message;
};

TEST_F(RunTest, CompileAndLinkErrorsArePrintedBetweenBlankRowsAndNothingRuns) {
  const TFailedBuild cases[] = {
      {{u"PRINTLINE \"NEVER\"", u"IF X=1"},
       false,
       {"SYNTAX ERROR. (POSSIBLE USE OF RESERVED", "WORD AS VARIABLE.) LINE 1."}},
      {{u"X = 1..2"}, false, {"1..2 NOT UNDERSTOOD."}},
      {{u"PRINTLINE \"NEVER\"", u"DRAW"}, true, {"CALL DRAW CANNOT FIND SUB DECLARATION.", "LINE 1."}},
      {{u"IF A", u"ENDIF", u"ENDIF"}, true, {"MISMATCHED COUNT OF IF/ENDIF PAIRS.", "LINE 2: ENDIF HAS NO IF ABOVE IT."}},
      // The second NEXT I closes FOR I again; FOR J is left open.
      {{u"FOR I=1 TO 2", u"NEXT I", u"FOR J=1 TO 2", u"NEXT I"}, true, {"FOR J CANNOT FIND NEXT. LINE 2."}},
  };
  for (const TFailedBuild& c : cases) {
    SCOPED_TRACE(narrow(c.program.back()));
    platform.presents = 0;
    startRun(c.program);
    std::vector<std::string> expected = {"", "", "AUTOSAVE SAVED. " + std::to_string(c.program.size()) + " LINES.", "",
                                         "COMPILING..."};
    if (c.linked) expected.push_back("LINKING...");
    expected.push_back("");
    expected = joined(expected, c.message);
    expected.push_back("");
    EXPECT_EQ(rowsFrom(0), expected);
    EXPECT_EQ(platform.presents, c.linked ? 3 : 2);
    EXPECT_FALSE(editor->prgRunning);
    EXPECT_TRUE(editor->compiler->prg.empty()) << "the instructions are released";
    const int cursorRow = screen().cursorY;
    tick(3);
    EXPECT_EQ(rowsFrom(0), expected) << "nothing runs afterwards";
    EXPECT_EQ(screen().cursorY, cursorRow);
  }
}

struct TRunError {
  std::vector<std::u16string> program;
  std::vector<std::string> message;  // as wrapped on the screen
};

TEST_F(RunTest, ARunErrorIsWrappedAndFollowedByEditorReady) {
  const TRunError cases[] = {
      // TEXT is removed before it would be copied to itself.
      {{u"PRINT TEXT"}, {"TEXT NOT DECLARED. LINE 0."}},
      {{u"X = 1", u"ADD = 1"}, {"ADD IS A RESERVED WORD. LINE 1."}},
      {{u"EQUALTO = 1", u"DRAW = 1", u"SUB DRAW"}, {"DRAW IS A DECLARED SUB. LINE 1."}},
      {{u"IF FALSE", u"SWITCH 1", u"ENDIF", u"CASE 1", u"ENDSWITCH"}, {"SWITCH NEEDED FOR CASE."}},
      {{u"VAR = 0", u"SETTIMING"}, {"VAR FOR SETTIMING CANNOT BE LESS THAN", "1."}},
      {{u"VAR = 100001", u"SETTIMING"}, {"VAR FOR SETTIMING CANNOT BE GREATER", "THAN 100000."}},
      {{u"X = -1", u"Y = 0", u"TEXT = \"A\"", u"PRINTXY"}, {"COORDINATES OUT OF RANGE."}},
      {{u"X = 0", u"Y = 22", u"TEXT = \"A\"", u"PRINTXY"}, {"COORDINATES OUT OF RANGE."}},
      {{u"VARONE = 1", u"SUBTRACT"}, {"VARTWO NOT DECLARED. LINE 1."}},
      {{u"FOR I=1 TO 2", u"I = NULL", u"NEXT I"}, {"I NOT DECLARED. LINE 2."}},
      // A condition names no line.
      {{u"IF Q", u"ENDIF"}, {"Q NOT DECLARED."}},
      // The last word ends in column 38: its space wraps, leaving a row empty.
      {{u"PRINT ABCDEFGHIJKLMNOPQ"}, {"ABCDEFGHIJKLMNOPQ NOT DECLARED. LINE 0.", ""}},
  };
  for (const TRunError& c : cases) {
    SCOPED_TRACE(narrow(c.program.back()));
    startRun(c.program);
    ASSERT_TRUE(editor->prgRunning);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(rowsFrom(outputRow), joined(c.message, editorReady));
  }
}

// ---------------------------------------------------------------- the slice

TEST_F(RunTest, AThousandFastInstructionsTakeFiveSlicesAndTheRunEndsAtTheSixthTick) {
  startRun(repeated(u"X = 1", 999));
  ASSERT_EQ(data().codes, 1000);
  for (const int now : {241, 482, 723, 964}) {
    tick();
    EXPECT_EQ(data().now, now);
  }
  tick();  // 36 more: the last of them is the closing EXIT
  EXPECT_GE(data().now, 1000);
  EXPECT_TRUE(editor->prgRunning);
  EXPECT_EQ(rowsFrom(outputRow), std::vector<std::string>{});
  tick();
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_EQ(rowsFrom(outputRow), editorReady);
}

TEST_F(RunTest, AnInstructionThatChangesTheScreenRunsOnlyFirstInItsSlice) {
  // Each line is an assignment to TEXT and a PRINT.
  startRun(repeated(u"PRINT \"A\"", 4));
  for (const std::string printed : {"", "A", "AA", "AAA", "AAAA"}) {
    tick();
    EXPECT_EQ(row(outputRow), printed);
    EXPECT_TRUE(editor->prgRunning);
  }
  tick();
  EXPECT_FALSE(editor->prgRunning);
}

TEST_F(RunTest, SetTimingOneLetsTwoInstructionsRunPerSlice) {
  std::vector<std::u16string> program = {u"VAR = 1", u"SETTIMING"};
  const std::vector<std::u16string> body = repeated(u"X = 1", 6);
  program.insert(program.end(), body.begin(), body.end());
  startRun(program);  // 9 instructions with the closing EXIT
  for (const int now : {2, 4, 6, 8}) {
    tick();
    EXPECT_EQ(data().now, now);
    EXPECT_EQ(data().timing, 1);
  }
  tick();
  EXPECT_GE(data().now, data().codes);
  EXPECT_TRUE(editor->prgRunning);
  tick();
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_EQ(data().timing, 240);
}

TEST_F(RunTest, WhileTheScreenIsHiddenEverySliceRunsTimingPlusOne) {
  // 0 VAR, 1 SETTIMING, 2 SCREENHIDE, 3 TEXT, 4-8 PRINT, 9 SCREENSHOW,
  // 10-11 PRINT, 12 EXIT.
  std::vector<std::u16string> program = {u"VAR = 3", u"SETTIMING", u"SCREENHIDE", u"TEXT = \"A\""};
  const std::vector<std::u16string> prints = repeated(u"PRINT", 5);
  program.insert(program.end(), prints.begin(), prints.end());
  program.insert(program.end(), {u"SCREENSHOW", u"PRINT", u"PRINT"});
  startRun(program);
  ASSERT_EQ(data().codes, 13);
  const struct {
    int now;
    const char* printed;
  } slices[] = {
      {2, ""},          // SCREENHIDE is not fast: it waits for the next slice
      {6, "AA"},        // SCREENHIDE, then three more whatever they are
      {10, "AAAAA"},    // SCREENSHOW runs last: the screen was hidden when it came
      {11, "AAAAAA"},   // shown again: one PRINT a slice
      {14, "AAAAAAA"},  // PRINT, then the closing EXIT (which sets 13)
  };
  for (const auto& slice : slices) {
    tick();
    EXPECT_EQ(data().now, slice.now);
    EXPECT_EQ(row(outputRow), slice.printed);
  }
  EXPECT_TRUE(editor->prgRunning);
  tick();
  EXPECT_FALSE(editor->prgRunning);
}

TEST_F(RunTest, EscapeHeldAtATickStartEndsTheRunAndNothingElseRuns) {
  startRun(repeated(u"X = 1", 999));
  tick();
  ASSERT_EQ(data().now, 241);
  platform.held = {vk::escape};
  platform.presents = 0;
  tick();
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_EQ(data().now, 241);
  EXPECT_EQ(platform.presents, 0) << "the next tick presents";
  EXPECT_EQ(rowsFrom(outputRow), joined({"STOPPED AT LINE 241."}, editorReady));
}

// The row names the line of the instruction that would have run next, on a
// row of its own wherever the program left the cursor.
TEST_F(RunTest, EscapeSaysWhereItStoppedTheProgram) {
  const struct {
    std::vector<std::u16string> program;
    int ticks;
    std::vector<std::string> rows;
  } cases[] = {
      // Each PRINT ends a slice: after two ticks the first has printed and the second is next.
      {{u"PRINT \"A\"", u"PRINT \"B\""}, 2, {"A", "STOPPED AT LINE 1."}},
      // 241 instructions fill the first slice: the closing EXIT is next.
      {repeated(u"X = 1", 241), 1, {"STOPPED AT THE END OF THE PROGRAM."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program.size());
    startRun(c.program);
    tick(c.ticks);
    platform.held = {vk::escape};
    tick();
    platform.held.clear();
    EXPECT_FALSE(editor->prgRunning);
    EXPECT_EQ(rowsFrom(outputRow), joined(c.rows, editorReady));
  }
}

TEST_F(RunTest, AMissingBitmapIsNamedOnTheRowAfterTheMessage) {
  startRun({u"FILENAME = \"NOPE\"", u"ARRAY = FILENAME", u"BITMAPLOAD"});
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(rowsFrom(outputRow), joined({"BITMAP FILE NOT FOUND.", "LINE 2: NO FILE CALLED NOPE.BMP."}, editorReady));
  startRun({u"PRINTLINE 1"});
  ASSERT_TRUE(runToEnd());
  EXPECT_TRUE(editor->data->runerrorRow.empty()) << "a run starts without it";
}

TEST_F(RunTest, AnInstructionFailingFirstInItsSliceEndsTheRunInThatTick) {
  // 0 TEXT, 1 PRINTLINE, 2 NULL, 3 PRINTLINE, 4 TEXT, 5 PRINTLINE, 6 EXIT.
  startRun({u"TEXT = \"A\"", u"PRINTLINE", u"TEXT = NULL", u"PRINTLINE", u"PRINTLINE \"NEVER\""});
  tick(2);
  ASSERT_EQ(data().now, 3);
  ASSERT_EQ(rowsFrom(outputRow), std::vector<std::string>{"A"});
  platform.presents = 0;
  tick();
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_EQ(data().now, 3);
  EXPECT_EQ(platform.presents, 1) << "the tick presents what the end of the run printed";
  EXPECT_EQ(rowsFrom(outputRow), joined({"A", "TEXT NOT DECLARED. LINE 3."}, editorReady));
}

TEST_F(RunTest, AProgramOfCommentsIsTheClosingExitAlone) {
  startRun({u"REM FIRST", u"", u"REM"});
  EXPECT_EQ(data().codes, 1);
  tick();
  EXPECT_TRUE(editor->prgRunning);
  EXPECT_EQ(rowsFrom(outputRow), std::vector<std::string>{});
  tick();
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_EQ(rowsFrom(outputRow), editorReady);
}

// ---------------------------------------------------------------- runs in a row

TEST_F(RunTest, ASecondRunStartsClean) {
  // Ends inside a call and two SWITCH blocks, with the screen hidden, the
  // timing changed and X declared.
  startRun({u"VAR = 5", u"SETTIMING", u"SCREENHIDE", u"SWITCH 1", u"SWITCH 2", u"X = 7", u"GO", u"SUB GO",
            u"PRINT NOPE", u"ENDSWITCH", u"ENDSWITCH"});
  ASSERT_TRUE(runToEnd());
  ASSERT_EQ(narrow(data().runerror), "NOPE not declared. Line 8.");
  EXPECT_EQ(data().timing, 240);
  EXPECT_FALSE(data().switchValue.has_value());
  EXPECT_TRUE(data().switchStack.empty());
  EXPECT_TRUE(data().vars.empty());
  EXPECT_TRUE(screen().offscreen) << "left as the program left it until the next run";
  screen().validMaps = {0, 1, 0, 1};

  typeRun();
  ASSERT_TRUE(editor->prgRunning);
  EXPECT_EQ(data().now, 0);
  EXPECT_TRUE(data().runerror.empty());
  EXPECT_TRUE(data().stack.empty());
  EXPECT_TRUE(data().switchStack.empty());
  EXPECT_FALSE(data().switchValue.has_value());
  EXPECT_EQ(data().timing, 240);
  EXPECT_FALSE(screen().offscreen);
  EXPECT_EQ(screen().validMaps, (std::array<int32_t, 4>{-1, -1, -1, -1}));
  EXPECT_EQ(data().vars.size(), 22u) << "the colour variables only";
  EXPECT_EQ(data().vars.find(u"X"), nullptr);
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(narrow(data().runerror), "NOPE not declared. Line 8.");
}

TEST_F(RunTest, EveryRunStartsWithTheColourVariables) {
  const struct {
    const char16_t* name;
    int64_t value;
  } colours[] = {
      {u"TEXTCOLOR", 0xFFFF00},         {u"BACKCOLOR", 0x0000FF},        {u"COLORBLACK", 0x000000},
      {u"COLORWHITE", 0xFFFFFF},        {u"COLORRED", 0xFF0000},         {u"COLORYELLOW", 0xFFFF00},
      {u"COLORGREEN", 0x00FF00},        {u"COLORBLUE", 0x0000FF},        {u"COLORVIOLET", 0xFF00FF},
      {u"COLORPURPLE", 0xA000FF},       {u"COLORORANGE", 0xC08000},      {u"COLORBROWN", 0x5C3000},
      {u"COLORINDIGO", 0x00FFFF},       {u"COLORCYAN", 0xC0FFFF},        {u"COLORGREY", 0x808080},
      {u"COLORPINK", 0xFF80C0},         {u"COLORLIGHTGREY", 0xC0C0C0},   {u"COLORDARKGREY", 0x404040},
      {u"COLORPASTELBLUE", 0xD0D1F0},   {u"COLORPASTELGREEN", 0xD1F0D0}, {u"COLORPASTELYELLOW", 0xEFEFCF},
      {u"COLORPASTELRED", 0xF0D0D1},
  };
  startRun({u"X = 1"});
  EXPECT_EQ(data().vars.size(), std::size(colours));
  for (const auto& colour : colours) {
    SCOPED_TRACE(narrow(colour.name));
    const TVariable* var = data().vars.find(colour.name);
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->getGroup(), groupInteger);
    EXPECT_EQ(var->toInt(), colour.value);
  }
}

TEST_F(RunTest, ColoursSetByAProgramOutlastTheRunUntilReset) {
  startRun({u"TEXTCOLOR = COLORRED", u"BACKCOLOR = COLORBLACK", u"COLORRED = 5"});
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(screen().defaultColor1, 0xFF0000u);
  EXPECT_EQ(screen().defaultColor2, 0x000000u);
  const int readyRow = screen().cursorY - 2;
  ASSERT_EQ(row(readyRow), "EDITOR READY.");
  EXPECT_EQ(cell(0, readyRow), (TLetter{'E', 0xFF0000, 0x000000}));

  startRun({u"X = 1"});
  EXPECT_EQ(data().vars.find(u"TEXTCOLOR")->toInt(), 16711680);
  EXPECT_EQ(data().vars.find(u"BACKCOLOR")->toInt(), 0);
  EXPECT_EQ(data().vars.find(u"COLORRED")->toInt(), 0xFF0000) << "a new value lasts for its run only";
  ASSERT_TRUE(runToEnd());

  editor->executeLine(u"RESET");
  startRun({u"X = 1"});
  EXPECT_EQ(data().vars.find(u"TEXTCOLOR")->toInt(), 0xFFFF00);
  EXPECT_EQ(data().vars.find(u"BACKCOLOR")->toInt(), 0x0000FF);
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(cell(0, screen().cursorY - 2), (TLetter{'E', colorYellow, colorBlue}));
}

TEST_F(RunTest, ClosingTheWindowDuringARunSavesTheProgram) {
  startRun({u"WHILE TRUE", u"ENDWHILE"});
  tick(3);
  ASSERT_TRUE(editor->prgRunning);
  std::filesystem::remove(autosaveFile());
  const std::filesystem::path file = autosaveFile();
  form->FormClose();
  EXPECT_EQ(form->editorSystem(), nullptr);
  EXPECT_EQ(fileBytes(file), "WHILE TRUE\r\nENDWHILE\r\n");
}

// ---------------------------------------------------------------- a slice that runs long

// A platform on which Escape goes down at the n-th time a slice lets the
// window's events through.
class EscapeWhileBusy : public testing::FakePlatform {
 public:
  int keptAlive = 0;
  int escapeAt = 1;
  void keepAlive() override {
    if (++keptAlive == escapeAt) held.insert(vk::escape);
  }
};

// Every slice copies a 200,000-element array about 33,000 times: seconds.
const std::vector<std::u16string> slowSlices = {
    u"A = 0",     u"ARRAY = A",  u"RANGE = 200000", u"DIM",        u"VAR = 100000",  u"SETTIMING",
    u"B = 0",      u"SOURCE = A", u"TARGET = B",     u"WHILE TRUE", u"ARRAYCOPY",     u"ENDWHILE",
};

class LongSliceTest : public testing::EditorFixture<EscapeWhileBusy> {};

TEST_F(LongSliceTest, EscapeEndsTheRunInsideASliceThatRunsLong) {
  setProgram(slowSlices);
  editor->executeLine(u"RUN");
  ASSERT_TRUE(editor->prgRunning);
  tick(2);
  EXPECT_GE(platform.keptAlive, 1);
  EXPECT_FALSE(editor->prgRunning) << "the slice ran to its end with Escape held";
  EXPECT_EQ(row(screen().cursorY - 2), "EDITOR READY.");
  const std::string stopped = row(screen().cursorY - 4);
  EXPECT_TRUE(stopped == "STOPPED AT LINE 9." || stopped == "STOPPED AT LINE 10." || stopped == "STOPPED AT LINE 11.")
      << stopped << ": not a line of the loop";
}

TEST_F(LongSliceTest, ASliceThatRunsLongGoesOnUntilEscape) {
  platform.escapeAt = 3;
  setProgram(slowSlices);
  editor->executeLine(u"RUN");
  tick(2);
  EXPECT_EQ(platform.keptAlive, 3) << "every 100 ms, until Escape";
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_TRUE(editor->data->runerror.empty());
}

// ---------------------------------------------------------------- events only between ticks

// A platform whose events arrive only between ticks, as in a browser page;
// or, with `waits`, one that lets them through inside a tick.
class BetweenTicks : public testing::FakePlatform {
 public:
  bool waits = false;
  int keptAlive = 0;
  bool waitsInsideTick() const override { return waits; }
  void keepAlive() override { ++keptAlive; }
};

class BetweenTicksTest : public testing::EditorFixture<BetweenTicks> {
 protected:
  int64_t counted() {
    const TVariable* c = editor->data->vars.find(u"C");
    return c == nullptr ? 0 : c->toInt();
  }

  // Ticks until the count has started: the set-up's slow instructions end
  // slices of their own.
  void runUntilCounting() {
    editor->executeLine(u"RUN");
    for (int i = 0; i < 10 && counted() == 0; ++i) tick();
    ASSERT_GT(counted(), 0);
  }

  // Ticks until the slice that is paused has ended; the ticks it took.
  int finishSlice() {
    int ticks = 0;
    while (editor->runner().paused() && ticks < 1000) {
      tick();
      ++ticks;
    }
    return ticks;
  }
};

// Each slice copies a 200,000-element array of texts (general values, slow
// to copy) about 3,200 times, twice 100 ms on a quiet machine, counting the
// copies in C.
const std::vector<std::u16string> countedSlices = {
    u"A = \"\"",     u"ARRAY = A",  u"RANGE = 200000", u"DIM",        u"VAR = 16000", u"SETTIMING",
    u"B = 0",     u"C = 0",      u"SOURCE = A",     u"TARGET = B", u"WHILE TRUE",  u"ARRAYCOPY",
    u"C+1",       u"C = RESULT", u"ENDWHILE",
};

TEST_F(BetweenTicksTest, ASliceThatRunsLongGoesOnAtTheNextTickAndEndsWhereItWouldHave) {
  platform.waits = true;
  setProgram(countedSlices);
  runUntilCounting();
  const int64_t start = counted();
  tick();
  const int64_t oneSlice = counted() - start;
  EXPECT_GE(platform.keptAlive, 1) << "the slice did not run long enough to let events through";
  platform.held = {vk::escape};
  tick();
  platform.held.clear();
  ASSERT_FALSE(editor->prgRunning);

  platform.waits = false;
  platform.keptAlive = 0;
  runUntilCounting();
  finishSlice();
  ASSERT_EQ(counted(), start);
  const int presents = platform.presents;
  tick();
  ASSERT_TRUE(editor->runner().paused()) << "a slice of over 100 ms ran to its end in one tick";
  EXPECT_LT(counted(), start + oneSlice);
  EXPECT_EQ(platform.presents, presents) << "the screen was shown in the middle of a slice";
  EXPECT_GE(finishSlice(), 1);
  EXPECT_EQ(counted(), start + oneSlice) << "the slice ran other instructions than it would have in one tick";
  EXPECT_EQ(platform.keptAlive, 0) << "the events were let through inside a tick";
  EXPECT_TRUE(editor->prgRunning);
}

TEST_F(BetweenTicksTest, EscapeEndsARunWhoseSliceIsPaused) {
  setProgram(countedSlices);
  runUntilCounting();
  tick();
  ASSERT_TRUE(editor->runner().paused());
  const int64_t atEscape = counted();
  platform.held = {vk::escape};
  tick();
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_FALSE(editor->runner().paused());
  EXPECT_EQ(counted(), 0) << "the run's variables outlived it";
  EXPECT_GT(atEscape, 0);
  EXPECT_EQ(row(screen().cursorY - 2), "EDITOR READY.");
  EXPECT_EQ(row(screen().cursorY - 4).substr(0, 16), "STOPPED AT LINE ");
}

TEST_F(BetweenTicksTest, ListingWaitsForSpaceToBeLetGoOverTicks) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < 40; ++i) lines.push_back(u"REM LINE " + widen(std::to_string(i)));
  setProgram(lines);
  editor->executeLine(u"LIST");
  tick(3);
  const int listedBefore = screen().cursorY;
  platform.held = {vk::space};
  tick(5);
  EXPECT_TRUE(editor->prgListing);
  EXPECT_EQ(screen().cursorY, listedBefore) << "lines were listed while Space was held";
  platform.held.clear();
  tick(5);
  EXPECT_EQ(screen().cursorY, listedBefore) << "the listing did not pause once Space was let go";
  platform.held = {vk::space};
  tick();
  platform.held.clear();
  tick(3);
  EXPECT_GT(screen().cursorY, listedBefore) << "a second Space did not go on with the listing";
}

}  // namespace
}  // namespace tundrix
