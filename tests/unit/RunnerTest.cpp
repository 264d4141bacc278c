// The run loop on its own, without an editor: where each slice ends, what a
// run's end and a run error leave for the caller, and which instructions the
// switch takes. RunTest and FusedRunTest run whole programs through RUN.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "compiler/Compiler.h"
#include "machine/Runner.h"
#include "values/Text.h"

namespace tundrix {
namespace {

using testing::FakePlatform;

class RunnerTest : public ::testing::Test {
 protected:
  // Compiles and links `lines` and hands them to the runner.
  void load(const std::vector<TText>& lines) {
    compiler.compile(lines, data, fs);
    ASSERT_EQ(narrow(compiler.error), "");
    compiler.linker();
    ASSERT_EQ(narrow(compiler.error), "");
    data.now = 0;
    runner.load(compiler.prg);
  }

  // Runs slices until the run ends or `most` have run; where each ended.
  std::vector<int32_t> sliceEnds(int most = 100) {
    std::vector<int32_t> ends;
    for (int n = 0; n < most && data.now < data.codes; ++n) {
      const TRunner::TSliceEnd end = runner.runSlice();
      ends.push_back(data.now);
      if (end == TRunner::TSliceEnd::runEnds) break;
    }
    return ends;
  }

  std::string valueOf(const char16_t* name) {
    const TVariable* v = data.vars.at(data.vars.entryOf(name));
    return v == nullptr ? "missing" : narrow(v->toStr());
  }

  FakePlatform platform;
  TProgramData data;
  TFullscreen fs{platform};
  TCompiler compiler;
  TRunner runner{data, fs, platform};
};

struct TSliceCase {
  const char* what;
  std::vector<TText> program;
  int32_t timing;
  bool screenHidden;
  std::vector<int32_t> ends;  // the place after each slice; the program's length last
};

// A slice runs its first instruction whatever it is, then at most `timing`
// more while they are fast; a hidden screen lets slow ones through. A program
// compiles to an instruction a line (PRINTLINE X to two) and an EXIT, which
// leaves the place one past the end.
const TSliceCase sliceCases[] = {
    {"fast instructions, the slice's size", {u"A = 1", u"A = 2", u"A = 3", u"A = 4", u"A = 5", u"A = 6", u"A = 7"},
     2, false, {3, 6, 9}},
    {"a slice as long as the program", {u"A = 1", u"A = 2", u"A = 3"}, 240, false, {5}},
    {"slow instructions end the slice before them",
     {u"A = 1", u"PRINTLINE A", u"B = 2", u"PRINTLINE B", u"C = 3"}, 240, false, {2, 5, 9}},
    {"a hidden screen runs slow instructions in the slice",
     {u"A = 1", u"PRINTLINE A", u"B = 2", u"PRINTLINE B", u"C = 3"}, 240, true, {9}},
    {"SETTIMING changes the size within the slice",
     {u"VAR = 1", u"SETTIMING", u"A = 1", u"A = 2", u"A = 3", u"A = 4"}, 240, false, {2, 4, 6, 8}},
};

TEST_F(RunnerTest, SlicesEndWhereTheirSizeAndTheScreenSay) {
  for (const TSliceCase& c : sliceCases) {
    SCOPED_TRACE(c.what);
    data.timing = c.timing;
    fs.offscreen = c.screenHidden;
    load(c.program);
    EXPECT_EQ(sliceEnds(), c.ends);
    EXPECT_EQ(narrow(data.runerror), "");
    data.removeVars();
  }
}

TEST_F(RunnerTest, ARunErrorEndsTheRunAtItsPlace) {
  load({u"A = 1", u"PRINTLINE A", u"C = B", u"A = 3"});
  EXPECT_EQ(runner.runSlice(), TRunner::TSliceEnd::goesOn);
  EXPECT_EQ(data.now, 2);  // before PRINTLINE
  EXPECT_EQ(runner.runSlice(), TRunner::TSliceEnd::runEnds);
  EXPECT_EQ(data.now, 3);
  EXPECT_EQ(narrow(data.runerror), "B not declared. Line 2.");
  EXPECT_EQ(valueOf(u"A"), "1");
}

TEST_F(RunnerTest, ARunErrorInsideAChunkStopsTheChunk) {
  load({u"A = 1", u"C = 0", u"FOR I = 1 TO 5", u"A = B", u"NEXT I"});
  EXPECT_EQ(runner.runSlice(), TRunner::TSliceEnd::runEnds);
  EXPECT_EQ(narrow(data.runerror), "B not declared. Line 3.");
  EXPECT_EQ(valueOf(u"I"), "1");
}

// The run ends at the next tick, where the editor sees the place past the
// end; a SUB the program falls into ends it.
TEST_F(RunnerTest, TheProgramsEndIsLeftForTheCaller) {
  load({u"A = 1", u"SUB LATER", u"A = 2"});
  EXPECT_EQ(runner.runSlice(), TRunner::TSliceEnd::goesOn);
  EXPECT_GE(data.now, data.codes);
  EXPECT_EQ(valueOf(u"A"), "1");
}

TEST_F(RunnerTest, ALoadedProgramReplacesTheOneBefore) {
  load({u"A = 1", u"S = 0", u"FOR I = 1 TO 3", u"S+I", u"S = RESULT", u"NEXT I"});
  EXPECT_EQ(runner.fusedRunCount(), 1u);
  runner.unload();
  EXPECT_EQ(runner.fusedRunCount(), 0u);
  EXPECT_FALSE(runner.paused());
  load({u"B = 7"});
  EXPECT_EQ(runner.fusedRunCount(), 0u);
  EXPECT_EQ(sliceEnds(), std::vector<int32_t>{3});
  EXPECT_EQ(valueOf(u"B"), "7");
}

// Every kind the switch names is taken by it in a compiled program, and an
// instruction of any other kind goes through its pointer: a kind whose class
// or step changes so that the switch no longer matches it is seen here.
TEST_F(RunnerTest, TheSwitchTakesEachOfItsKindsAndNoOther) {
  using D = TRunner::TDispatch;
  const std::map<std::string, D> switched = {
      {"ASSIGN", D::kASSIGN}, {"NEXT", D::kNEXT},   {"IF", D::kIF},             {"IFNOT", D::kIFNOT},
      {"WHILE", D::kWHILE},   {"UNTIL", D::kUNTIL}, {"ENDWHILE", D::kENDWHILE}, {"ENDIF", D::kENDIF},
      {"EXIT", D::kEXIT},     {"CALL", D::kCALL},
  };
  load({u"A = 1", u"IF A", u"ENDIF", u"IFNOT A", u"ENDIFNOT", u"WHILE FALSE", u"ENDWHILE", u"REPEAT", u"UNTIL TRUE",
        u"FOR I = 1 TO 2", u"NEXT I", u"SWITCH A", u"CASE 1", u"CASE 2", u"ENDSWITCH", u"DOIT", u"SUB DOIT", u"A+1",
        u"PRINTLINE A"});
  std::map<std::string, D> seen;
  for (const auto& instruction : compiler.prg) {
    const std::string kind = narrow(kindInfo(instruction->kind).name);
    const D way = TRunner::dispatchOf(instruction->kind, instruction->stepFunction());
    if (way != D::byPointer) {
      seen[kind] = way;
    } else {
      EXPECT_EQ(switched.count(kind), 0u) << kind << " goes through its pointer";
    }
  }
  EXPECT_EQ(seen, switched);
}

}  // namespace
}  // namespace tundrix
