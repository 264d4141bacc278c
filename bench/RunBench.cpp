// The interpreter at full speed: slices of a mixed program with the screen
// hidden and SETTIMING 100000, so that every tick runs 100001 instructions.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchPlatform.h"
#include "editor/Loader.h"

namespace tundrix {
namespace {

using bench::BenchPlatform;

constexpr int64_t instructionsPerTick = 100001;

// Runs `program` and leaves it running after its set-up ticks.
std::unique_ptr<TForm1> startProgram(BenchPlatform& platform, const std::vector<std::u16string>& program) {
  auto form = std::make_unique<TForm1>(platform, TStartOptions{1});
  form->FormPaint();
  TEditorSystem& editor = *form->editorSystem();
  for (const auto& line : program) editor.data->source[static_cast<size_t>(editor.data->lines++)] = line;
  editor.executeLine(u"RUN");
  for (int tick = 0; tick < 4; ++tick) form->Timer3Timer();  // SCREENHIDE and SETTIMING take a tick each
  return form;
}

void runTicks(benchmark::State& state, const std::vector<std::u16string>& program) {
  BenchPlatform platform;
  const auto form = startProgram(platform, program);
  TEditorSystem& editor = *form->editorSystem();
  for (auto _ : state) {
    form->Timer3Timer();
    if (!editor.prgRunning) {
      state.SkipWithError("the program stopped");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * instructionsPerTick);
  state.counters["ns_per_instruction"] = benchmark::Counter(
      static_cast<double>(state.iterations() * instructionsPerTick), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const std::vector<std::u16string> mixedProgram = {
    u"SCREENHIDE",    u"VAR = 100000", u"SETTIMING", u"S = 0",    u"WHILE TRUE", u"FOR I = 1 TO 1000",
    u"S+I",           u"S = RESULT",   u"I>500",     u"IF RESULT", u"X = S",     u"ENDIF",
    u"STEP",          u"NEXT I",       u"ENDWHILE",  u"SUB STEP",  u"Y = I",
};

// FOR I / S+I / S = RESULT / NEXT I: five instructions an iteration.
const std::vector<std::u16string> sumLoop = {
    u"SCREENHIDE", u"VAR = 100000", u"SETTIMING", u"S = 0",      u"WHILE TRUE",
    u"FOR I = 1 TO 1000000", u"S+I", u"S = RESULT", u"NEXT I", u"ENDWHILE",
};

void BM_MixedProgram(benchmark::State& state) { runTicks(state, mixedProgram); }
BENCHMARK(BM_MixedProgram)->Unit(benchmark::kMillisecond);

void BM_SumLoop(benchmark::State& state) { runTicks(state, sumLoop); }
BENCHMARK(BM_SumLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tundrix
