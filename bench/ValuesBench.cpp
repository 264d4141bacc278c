// Micro benchmarks of the value layer: arithmetic, number to text, scalar
// assignment through the variable table, and array dimensioning.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "values/VarTable.h"
#include "values/Variable.h"

namespace {

using tundrix::TValue;
using tundrix::TVariable;
using tundrix::TVarTable;

// A small ring of operands, so each iteration adds different numbers and
// nothing can be folded at compile time.
constexpr size_t ringSize = 256;
constexpr size_t ringMask = ringSize - 1;

std::vector<TValue> integerRing(int64_t start, int64_t step) {
  std::vector<TValue> ring;
  ring.reserve(ringSize);
  for (size_t i = 0; i < ringSize; ++i) ring.emplace_back(start + step * static_cast<int64_t>(i));
  return ring;
}

std::vector<TValue> realRing(double start, double step) {
  std::vector<TValue> ring;
  ring.reserve(ringSize);
  for (size_t i = 0; i < ringSize; ++i) ring.emplace_back(start + step * static_cast<double>(i));
  return ring;
}

// ---------------------------------------------------------------- arithmetic

// Adds an element of one ring to one of the other, a different pair each time.
template <typename Operand>
void addAcrossRings(benchmark::State& state, const std::vector<Operand>& left, const std::vector<Operand>& right) {
  size_t i = 0;
  for (auto _ : state) {
    Operand sum = left[i & ringMask].add(right[(i * 5 + 3) & ringMask]);
    benchmark::DoNotOptimize(sum);
    ++i;
  }
}

void BM_ValueAddInteger(benchmark::State& state) {
  addAcrossRings(state, integerRing(1, 7), integerRing(-500, 13));
}
BENCHMARK(BM_ValueAddInteger)->Unit(benchmark::kNanosecond);

void BM_ValueAddReal(benchmark::State& state) {
  addAcrossRings(state, realRing(0.25, 1.5), realRing(-100.125, 0.75));
}
BENCHMARK(BM_ValueAddReal)->Unit(benchmark::kNanosecond);

// The form the run loop uses: variables, through current().
void BM_VariableAddInteger(benchmark::State& state) {
  std::vector<TVariable> left;
  std::vector<TVariable> right;
  for (size_t k = 0; k < ringSize; ++k) {
    left.emplace_back(int64_t{3} * static_cast<int64_t>(k));
    right.emplace_back(int64_t{1000} - static_cast<int64_t>(k));
  }
  addAcrossRings(state, left, right);
}
BENCHMARK(BM_VariableAddInteger)->Unit(benchmark::kNanosecond);

// ------------------------------------------------------------ number to text

void realToStr(benchmark::State& state, double value) {
  TValue v(value);
  for (auto _ : state) {
    benchmark::DoNotOptimize(v);
    tundrix::TText text = v.toStr();
    benchmark::DoNotOptimize(text);
  }
}

void BM_RealToStrTwoThirds(benchmark::State& state) { realToStr(state, 2.0 / 3.0); }
BENCHMARK(BM_RealToStrTwoThirds)->Unit(benchmark::kNanosecond);

void BM_RealToStrLarge(benchmark::State& state) { realToStr(state, 123456.789); }
BENCHMARK(BM_RealToStrLarge)->Unit(benchmark::kNanosecond);

// ---------------------------------------------- assignment through the table

// S = I: names resolved once, as the compiler does; each assignment copies
// the current value of I into a new variable stored under S.
void BM_TableAssignCopy(benchmark::State& state) {
  TVarTable table;
  const TVarTable::Slot src = table.slotOf(u"I");
  const TVarTable::Slot dst = table.slotOf(u"S");
  table.put(src, TVariable(int64_t{42}));
  table.put(dst, TVariable(int64_t{0}));
  if (table.at(src) == nullptr) {
    state.SkipWithError("I holds no variable");
    return;
  }
  for (auto _ : state) {
    TVariable& stored = table.put(dst, table.copyOf(table.entryOf(src)));
    benchmark::DoNotOptimize(&stored);
  }
  if (table.at(dst)->sender != table.linkTo(src)) state.SkipWithError("S does not record I as its sender");
}
BENCHMARK(BM_TableAssignCopy)->Unit(benchmark::kNanosecond);

// I = I + 1.
void BM_TableIncrement(benchmark::State& state) {
  TVarTable table;
  const TVarTable::Slot counter = table.slotOf(u"I");
  table.put(counter, TVariable(int64_t{0}));
  for (auto _ : state) {
    TVariable& stored = table.put(counter, TVariable(table.at(counter)->toInt() + 1));
    benchmark::DoNotOptimize(&stored);
  }
  if (table.at(counter)->toInt() != static_cast<int64_t>(state.iterations())) {
    state.SkipWithError("the counter lost a step");
  }
}
BENCHMARK(BM_TableIncrement)->Unit(benchmark::kNanosecond);

// ------------------------------------------------------- array dimensioning

// A field of /proc/self/status in bytes (e.g. "VmRSS"), or -1.
int64_t statusBytes(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  int64_t result = -1;
  const size_t len = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, len) == 0 && line[len] == ':') {
      long long kb = 0;
      if (std::sscanf(line + len + 1, "%lld", &kb) == 1) result = static_cast<int64_t>(kb) * 1024;
      break;
    }
  }
  std::fclose(f);
  return result;
}

// Each iteration dimensions a fresh integer variable, so every call pays for
// its pages; resident growth is measured around the call alone.
void BM_DimArray(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  double storageBytes = 0;
  double rssGrowth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto var = std::make_unique<TVariable>(int64_t{7});
    const int64_t rssBefore = statusBytes("VmRSS");
    state.ResumeTiming();

    var->dimArray(count);

    state.PauseTiming();
    const int64_t rssAfter = statusBytes("VmRSS");
    benchmark::DoNotOptimize(var->a.size());
    if (var->a.size() != static_cast<size_t>(count) || var->toInt() != 7) {
      state.SkipWithError("dimArray gave the wrong elements");
      break;
    }
    storageBytes = static_cast<double>(var->a.bytesHeld());
    rssGrowth += static_cast<double>(rssAfter - rssBefore);
    var.reset();
    state.ResumeTiming();
  }

  const double elements = count > 0 ? static_cast<double>(count) : 1.0;
  const double iterations = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["bytes_per_element"] = storageBytes / elements;
  state.counters["rss_bytes_per_element"] = rssGrowth / iterations / elements;
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DimArray)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DimArray)->Arg(10000000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
