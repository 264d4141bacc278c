// Texts read one character at a time: GETCHAR and LENGTH over a short and a
// long text cost the same when the text is read where it is.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "BenchPlatform.h"
#include "instructions/Instructions.h"
#include "screen/Fullscreen320.h"
#include "values/Data.h"

namespace tundrix {
namespace {

struct Machine {
  bench::BenchPlatform platform;
  TFullscreen fs{platform};
  TProgramData data;

  std::unique_ptr<TInstruction> make(TKind kind) { return makeSimpleInstruction(kind, 1, data, fs); }
};

// GETCHAR at every place of a text of state.range(0) characters in turn.
void GetCharWalk(benchmark::State& state) {
  const auto length = static_cast<int64_t>(state.range(0));
  Machine m;
  m.data.vars.put(u"TEXT", TVariable(TText(static_cast<size_t>(length), u'A')));
  const auto getChar = m.make(TKind::kGETCHAR);
  int64_t index = 0;
  for (auto _ : state) {
    m.data.vars.put(u"INDEX", TVariable(index));
    getChar->run();
    index = index + 1 == length ? 0 : index + 1;
  }
  if (!m.data.runerror.empty()) state.SkipWithError("GETCHAR failed");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GetCharWalk)->Arg(10)->Arg(10'000)->Arg(1'000'000);

void LengthOfText(benchmark::State& state) {
  Machine m;
  m.data.vars.put(u"TEXT", TVariable(TText(static_cast<size_t>(state.range(0)), u'A')));
  const auto length = m.make(TKind::kLENGTH);
  for (auto _ : state) length->run();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LengthOfText)->Arg(10)->Arg(1'000'000);

}  // namespace
}  // namespace tundrix
