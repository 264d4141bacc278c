// The interpreter at full speed: slices of a mixed program with the screen
// hidden and SETTIMING 100000, so that every tick runs 100001 instructions.

#include <benchmark/benchmark.h>

#include "BenchPlatform.h"
#include "RunPrograms.h"
#include "editor/Loader.h"

namespace tundrix {
namespace {

using bench::BenchPlatform;
using bench::instructionsPerTick;
using bench::mixedProgram;
using bench::startProgram;
using bench::sumLoop;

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

void BM_MixedProgram(benchmark::State& state) { runTicks(state, mixedProgram); }
BENCHMARK(BM_MixedProgram)->Unit(benchmark::kMillisecond);

void BM_SumLoop(benchmark::State& state) { runTicks(state, sumLoop); }
BENCHMARK(BM_SumLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tundrix
