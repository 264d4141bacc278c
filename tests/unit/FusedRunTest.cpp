// Fused runs of instructions, and the commonest instructions taken by a
// switch: a program runs tick by tick exactly as it does when every
// instruction runs on its own through its step's pointer, in where each slice
// ends, in every variable (value, group, links, generations), in what it
// prints and in how it fails.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "EditorFixture.h"
#include "values/Text.h"

namespace tundrix {
namespace {

// Everything a program can observe of the variable table, one line a name.
// Generations only grow over the table's life, so they are counted from
// where they stood when the run started (`start`, one a slot).
std::string tableDump(TVarTable& table, const std::vector<uint64_t>& start) {
  // A link is written as slot/generation with the generation counted from the run's start: a link
  // to slot 7 at generation 12, where slot 7 stood at 10, reads 7/2. Absolute numbers would make
  // two equal runs differ, because the earlier run has already raised them. at() throws for a slot
  // that has no entry in start.
  const auto since = [&](const TVarLink& link) {
    if (link.empty()) return std::string("-");
    return std::to_string(link.slot) + "/" + std::to_string(link.generation - start.at(link.slot));
  };
  std::string dump;
  for (TVarTable::Slot slot = 0; slot < table.slotCount(); ++slot) {
    TVarTable::Entry& e = *table.entryOf(slot);
    // An empty slot gives no line, so a name that exists in one run and not in the other shows up
    // as a missing line.
    if (e.state == TVarTable::State::empty) continue;
    const TVariable& v = e.var;
    dump += utf8FromText(e.name) + " state " + std::to_string(static_cast<int>(e.state)) + " gen " +
            std::to_string(e.generation - start.at(slot)) + " alias " + since(e.aliasOf) + " group " +
            std::to_string(v.group) + " dim " + std::to_string(v.dim) + " sender " + since(v.sender);
    // An array is written as its index and its elements. Each element carries its group beside its
    // text, so that an integer 1 and a text 1 do not pass for the same value.
    if (v.dim) {
      dump += " index " + std::to_string(v.d1) + " [";
      for (size_t i = 0; i < v.a.size(); ++i) {
        const TValue element = v.a[i];
        dump += std::to_string(element.group) + ":" + utf8FromText(element.toStr()) + " ";
      }
      dump += "]";
    } else {
      dump += " value " + utf8FromText(v.current().toStr());
      // The text of a number could hide a small difference, such as the last digits of a real, so
      // the eight raw bytes held in d1 are compared as well. memcpy reads them without converting,
      // whatever number type d1 has. A text is compared by its characters alone.
      if (v.group != groupText) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v.d1, sizeof bits);
        dump += " bits " + std::to_string(bits);
      }
    }
    dump += "\n";
  }
  return dump;
}

class FusedRunTest : public testing::EditorFixture<> {
 protected:
  // Two runs count as the same when ticks and screen are equal. The two counts are not compared
  // between runs; they only prove which way of running was really used.
  struct Trace {
    std::vector<std::string> ticks;  // where each slice ended, and the table after it
    std::vector<std::string> screen;
    size_t fused = 0;
    size_t switched = 0;
  };

  // Runs the program once from start to end and records it. The two flags are set before RUN, as
  // the counts read right after RUN depend on them. All runs of a test share one editor and one
  // variable table, which is why colours, screen and generations need a common starting point
  // here.
  Trace run(const std::vector<std::u16string>& program, bool fuse, bool bySwitch) {
    editor->runner().fusesRuns = fuse;
    editor->runner().dispatchesBySwitch = bySwitch;
    // Screen colours set by a program outlast its run: each run starts from
    // the same ones.
    screen().defaultColor1 = colorYellow;
    screen().defaultColor2 = colorBlue;
    setProgram(program);
    editor->executeLine(u"CLS");
    screen().txprintnext();
    editor->executeLine(u"RUN");
    Trace trace;
    // Both counts are read before the first tick, so they tell what RUN prepared and not how often
    // it was executed.
    trace.fused = editor->runner().fusedRunCount();
    trace.switched = editor->runner().switchedEntryCount();
    TVarTable& table = editor->data->vars;
    std::vector<uint64_t> start;
    // The generations are noted after RUN, so whatever earlier runs and RUN itself added to them
    // drops out of the dumps.
    for (TVarTable::Slot slot = 0; slot < table.slotCount(); ++slot) start.push_back(table.entryOf(slot)->generation);
    // The limit turns a program that never ends into a failed expectation instead of a hanging
    // test. The tick in which the program ends is still recorded, as prgRunning is looked at only
    // before a tick.
    for (int i = 0; i < 2000 && editor->prgRunning; ++i) {
      tick();
      trace.ticks.push_back("now " + std::to_string(editor->data->now) + "\n" + tableDump(table, start));
    }
    EXPECT_FALSE(editor->prgRunning) << "the program did not end";
    // Only the rows above the cursor are taken; the row the cursor stands on is not part of the
    // trace.
    for (int y = 0; y < screen().cursorY; ++y) trace.screen.push_back(row(y));
    return trace;
  }
};

// The program is only the body of a loop: the test puts the timing and FOR REPEATS before it and
// NEXT REPEATS after it. A case that assigned REPEATS itself would change how many passes are
// made.
struct TFusedCase {
  const char* what;
  std::vector<std::u16string> program;
};

// Each program runs five times over with several slice sizes
// (RunsTickByTick...), so that its runs both fit in the slice's chunks and
// cross their ends in every position.
const TFusedCase fusedCases[] = {
    {"a sum loop",
     {u"S = 0", u"FOR I = 1 TO 40", u"S+I", u"S = RESULT", u"NEXT I", u"PRINTLINE S"}},
    {"loops whose body is a run, nested, counting down, and one whose body is more than a run",
     {u"S = 0", u"FOR I = 1 TO 8", u"FOR J = 8 TO I", u"S+J", u"S = RESULT", u"NEXT J", u"NEXT I", u"FOR K = 1 TO 9",
      u"A = K", u"S-A", u"S = RESULT", u"NEXT K", u"FOR K = 1 TO 0", u"S*2", u"S = RESULT", u"NEXT K", u"PRINTLINE S"}},
    {"a loop counter that a run makes real",
     {u"X = 0.5", u"FOR I = 1 TO 4", u"I+X", u"I = RESULT", u"NEXT I", u"PRINTLINE I"}},
    {"every operation on integers, into an assignment",
     {u"A = 17", u"B = -5", u"A+B", u"C = RESULT", u"A-B", u"D = RESULT", u"A*B",
      u"E = RESULT", u"A/B", u"F = RESULT", u"A<B", u"G = RESULT", u"A>B", u"H = RESULT", u"PRINTLINE C",
      u"PRINTLINE D", u"PRINTLINE E", u"PRINTLINE F", u"PRINTLINE G", u"PRINTLINE H"}},
    {"literals, and operations with nothing after them",
     {u"A = 3", u"A*7", u"A+2", u"X = 1", u"PRINTLINE RESULT"}},
    {"division by zero and by -1, and wrapping",
     {u"Z = 0", u"M = -1", u"BIG = 9223372036854775807", u"BIG/Z", u"A = RESULT",
      u"BIG/M", u"B = RESULT", u"BIG+BIG", u"C = RESULT", u"BIG*BIG", u"D = RESULT", u"PRINTLINE A", u"PRINTLINE B",
      u"PRINTLINE C", u"PRINTLINE D"}},
    {"integers too large for a real compare as reals",
     {u"A = 9007199254740993", u"B = 9007199254740992", u"A>B", u"G = RESULT", u"A<B",
      u"L = RESULT", u"PRINTLINE G", u"PRINTLINE L"}},
    {"reals, booleans and texts take the general way at the operation",
     {u"R = 1.5", u"T = \"AB\"", u"U = \"C\"", u"B = TRUE", u"R*R", u"X = RESULT",
      u"T+U", u"Y = RESULT", u"R<B", u"Z = RESULT", u"T>U", u"W = RESULT", u"B+B", u"V = RESULT", u"A = 2",
      u"A+R", u"P = RESULT", u"A<T", u"Q = RESULT", u"A*B", u"O = RESULT", u"PRINTLINE X", u"PRINTLINE Y",
      u"PRINTLINE Z", u"PRINTLINE W", u"PRINTLINE V", u"PRINTLINE P", u"PRINTLINE Q", u"PRINTLINE O"}},
    {"conditions after a comparison",
     {u"N = 0",        u"FOR I = 1 TO 12", u"I>6",        u"IF RESULT",
      u"N = N",          u"ENDIF",       u"I<4",          u"IFNOT RESULT",    u"PRINT \"*\"", u"ENDIFNOT",
      u"NEXT I",         u"K = 0",       u"K<5",          u"WHILE RESULT",    u"K+1",        u"K = RESULT",
      u"K<5",            u"ENDWHILE",    u"REPEAT",       u"K-1",             u"K = RESULT", u"K<1",
      u"UNTIL RESULT",   u"PRINTLINE K"}},
    {"a text in the target, an array as RESULT, an array as a target",
     {u"S = \"TEXT\"", u"A = 2",     u"A+A",       u"S = RESULT",
      u"RESULT = 0",   u"ARRAY = RESULT", u"RANGE = 3", u"DIM",       u"A+A",       u"X = RESULT",
      u"L = 0",        u"ARRAY = L",   u"RANGE = 4",    u"DIM",       u"A*A",       u"L = RESULT",
      u"A-A",          u"L = RESULT",  u"PRINTLINE S",  u"PRINTLINE X", u"PRINTLINE L"}},
    {"an array and an alias as sources",
     {u"L = 5",         u"ARRAY = L",   u"RANGE = 3",   u"DIM",
      u"ARRAY = L", u"GETPOINTER",  u"L+L",           u"X = RESULT",  u"POINTER+L",   u"Y = RESULT",
      u"A = 1",     u"A+POINTER",   u"POINTER = RESULT", u"PRINTLINE X", u"PRINTLINE Y", u"PRINTLINE POINTER"}},
    {"a missing name stops the run at its own instruction",
     {u"A = 1", u"A+1", u"B = RESULT", u"A+NOBODY", u"C = RESULT"}},
    {"a missing name in the first assignment and in the tail",
     {u"A = 1", u"A+1", u"X = RESULT", u"NOBODY+A", u"C = RESULT"}},
    {"a SUB called from a loop, with a run and a condition in it",
     {u"N = 0", u"FOR I = 1 TO 30", u"ADDONE", u"NEXT I", u"PRINTLINE N", u"SUB ADDONE", u"N+1", u"N = RESULT",
      u"I>25", u"IF RESULT", u"PRINTLINE I", u"ENDIF"}},
    {"a missing name in a condition inside a SUB",
     {u"A = 1", u"A+1", u"B = RESULT", u"CHECK", u"PRINTLINE B", u"SUB CHECK", u"IF NOBODY", u"ENDIF"}},
    {"a screen colour and a reserved word as the tail's target",
     {u"A = 255", u"A+0", u"TEXTCOLOR = RESULT", u"PRINTLINE TEXTCOLOR", u"A+1",
      u"RESULT = RESULT", u"A+1", u"PRINT = RESULT"}},
};

class FusedRunCases : public FusedRunTest, public ::testing::WithParamInterface<TFusedCase> {};

// The run with both flags off is the reference. The other three combinations of the flags must
// match it tick by tick, which makes four runs for each of the eight timings, or 32 runs a case.
TEST_P(FusedRunCases, RunsTickByTickAsTheInstructionsOneByOne) {
  for (const int timing : {2, 5, 9, 10, 11, 20, 37, 240}) {
    SCOPED_TRACE("SETTIMING " + std::to_string(timing));
    std::vector<std::u16string> program = {u"VAR = " + textFromUtf8(std::to_string(timing)), u"SETTIMING",
                                           u"FOR REPEATS = 1 TO 5"};
    program.insert(program.end(), GetParam().program.begin(), GetParam().program.end());
    program.push_back(u"NEXT REPEATS");
    const Trace alone = run(program, false, false);
    // If the reference were fused too, the comparisons below would hold fused runs against fused
    // runs and prove nothing.
    EXPECT_EQ(alone.fused, 0u);
    for (const auto& [fuse, bySwitch] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
      SCOPED_TRACE(std::string(fuse ? "fused" : "alone") + (bySwitch ? ", by switch" : ", by pointer"));
      const Trace other = run(program, fuse, bySwitch);
      if (fuse) {
        // A case in which nothing was fused would match the reference trivially, so it fails here
        // and not silently passes.
        EXPECT_GT(other.fused, 0u) << "no run was fused";
      }
      if (bySwitch) {
        EXPECT_GT(other.switched, 0u) << "no instruction was taken by the switch";
      }
      // This must be an ASSERT: the loop below indexes other.ticks by the length of alone.ticks.
      ASSERT_EQ(other.ticks.size(), alone.ticks.size());
      for (size_t i = 0; i < alone.ticks.size(); ++i) {
        EXPECT_EQ(other.ticks[i], alone.ticks[i]) << "after tick " << i + 1;
      }
      EXPECT_EQ(other.screen, alone.screen);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, FusedRunCases, ::testing::ValuesIn(fusedCases),
                         [](const ::testing::TestParamInfo<TFusedCase>& param) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the index is used and not the description, which has spaces
                           // and commas. A case inserted in the middle renumbers those after it.
                           return "Case" + std::to_string(param.index);
                         });

}  // namespace
}  // namespace tundrix
