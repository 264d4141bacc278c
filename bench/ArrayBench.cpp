// Arrays through the interpreter: DIM of the largest array the language
// allows (10,000,000 elements) of integers, reals and 52-character texts, and
// a loop that fills a million numbers and one that sums them.
//
// Every program runs in phases (the DIM, a fill loop, a sum loop). After each
// phase it sets STAGE to the phase's number and shows the screen, so that the
// slow SCREENHIDE after it waits for the next tick: each phase is timed alone,
// tick by tick, and the memory is read between phases while the array is
// alive. After the last phase the program loops for ever; the array goes when
// the machine is destroyed.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BenchPlatform.h"
#include "RunPrograms.h"
#include "editor/Loader.h"
#include "values/MemoryBudget.h"
#include "values/Text.h"
#include "values/Variable.h"

namespace tundrix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t tenMillion = 10'000'000;
constexpr int64_t oneMillion = 1'000'000;
// More ticks than any phase here needs (10^10 instructions): a program that
// never reaches its stage fails instead of running for ever.
constexpr int64_t maxTicksPerPhase = 100'000;

const TText alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const TText fiftyTwoCharacters = alphabet + alphabet;

// The resident set of the process in bytes (the second field of
// /proc/self/statm, in pages), or 0 when it cannot be read.
int64_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t sizePages = 0;
  int64_t residentPages = 0;
  if (!(statm >> sizePages >> residentPages)) return 0;
  return residentPages * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

// A part of a program timed on its own.
struct TPhase {
  std::string name;  // the prefix of its counters
  std::vector<std::u16string> lines;
};

// A program that makes the array A of `elements` elements and works on it in
// phases, with what A (and S, when the program sums) must hold at the end.
struct TArrayCase {
  std::string name;
  int64_t iterations;
  int64_t elements;
  std::vector<std::u16string> setUp;
  std::vector<TPhase> phases;
  std::function<TValue(int64_t index)> element;
  std::optional<int64_t> sum = std::nullopt;
};

// ------------------------------------------------------------------ programs

std::vector<std::u16string> arraySetUp(const std::u16string& initialValue, int64_t elements) {
  return {u"A = " + initialValue, u"ARRAY = A", u"RANGE = " + decimal(elements)};
}

TPhase dimPhase() { return {"dim", {u"DIM"}}; }

// Writing A stores the current element and moves the index on, so N writes
// fill the N elements in order.
TPhase fillPhase(int64_t elements, const std::u16string& value) {
  return {"fill", {u"FOR I = 1 TO " + decimal(elements), u"A = " + value, u"NEXT I"}};
}

// Reading A moves the index on too; after the fill it is back at element 0.
TPhase sumPhase(int64_t elements) {
  return {"sum", {u"S = 0", u"FOR I = 1 TO " + decimal(elements), u"S+A", u"S = RESULT", u"NEXT I"}};
}

void append(std::vector<std::u16string>& program, const std::vector<std::u16string>& lines) {
  program.insert(program.end(), lines.begin(), lines.end());
}

// STAGE = stage, then a wait for the next tick.
void appendStageEnd(std::vector<std::u16string>& program, size_t stage) {
  append(program, {u"STAGE = " + decimal(static_cast<int64_t>(stage)), u"SCREENSHOW", u"SCREENHIDE"});
}

// Stage 0 is the end of the set-up; stage k the end of phase k.
std::vector<std::u16string> phasedProgram(const TArrayCase& c) {
  std::vector<std::u16string> program = {u"SCREENHIDE", u"VAR = 100000", u"SETTIMING"};
  append(program, c.setUp);
  appendStageEnd(program, 0);
  for (size_t phase = 0; phase < c.phases.size(); ++phase) {
    append(program, c.phases[phase].lines);
    appendStageEnd(program, phase + 1);
  }
  append(program, {u"WHILE TRUE", u"ENDWHILE"});
  return program;
}

// ----------------------------------------------------------------- the cases

TArrayCase dimCase(std::string name, const std::u16string& initialValue, TValue element) {
  return {.name = std::move(name),
          .iterations = 3,
          .elements = tenMillion,
          .setUp = arraySetUp(initialValue, tenMillion),
          .phases = {dimPhase()},
          .element = [element](int64_t) { return element; }};
}

// Every element becomes its own copy of a 52-character text.
TArrayCase textCase() {
  std::vector<std::u16string> setUp = {u"W = \"" + alphabet + u"\"", u"W+W", u"W = RESULT"};
  append(setUp, arraySetUp(u"\"\"", tenMillion));
  return {.name = "DimAndFillTexts52Chars10M",
          .iterations = 2,
          .elements = tenMillion,
          .setUp = setUp,
          .phases = {dimPhase(), fillPhase(tenMillion, u"W")},
          .element = [](int64_t) { return TValue(fiftyTwoCharacters); }};
}

TArrayCase fillAndSumCase() {
  return {.name = "FillAndSumIntegers1M",
          .iterations = 5,
          .elements = oneMillion,
          .setUp = arraySetUp(u"0", oneMillion),
          .phases = {dimPhase(), fillPhase(oneMillion, u"I"), sumPhase(oneMillion)},
          .element = [](int64_t index) { return TValue(index + 1); },
          .sum = oneMillion * (oneMillion + 1) / 2};
}

std::vector<TArrayCase> arrayCases() {
  return {dimCase("DimIntegers10M", u"0", TValue(int64_t{0})), dimCase("DimReals10M", u"0.5", TValue(0.5)), textCase(),
          fillAndSumCase()};
}

// ------------------------------------------------------------------- the run

// Ticks until the program sets STAGE to `stage`; false when it stops first
// or never gets there.
bool runToStage(TForm1& form, int64_t stage) {
  TEditorSystem& editor = *form.editorSystem();
  for (int64_t tick = 0; tick < maxTicksPerPhase; ++tick) {
    form.Timer3Timer();
    if (!editor.prgRunning) return false;
    const TVariable* marker = editor.data->vars.find(u"STAGE");
    if (marker != nullptr && marker->toInt() == stage) return true;
  }
  return false;
}

bool sameValue(const TValue& actual, const TValue& expected) {
  return actual.group == expected.group && actual.equalto(expected);
}

// Whether A and S hold what the case's phases leave.
bool holdsExpected(TEditorSystem& editor, const TArrayCase& c) {
  const TVariable* array = editor.data->vars.find(u"A");
  if (array == nullptr || !array->dim || array->a.size() != static_cast<size_t>(c.elements)) return false;
  for (int64_t i = 0; i < c.elements; ++i) {
    if (!sameValue(array->a[static_cast<size_t>(i)], c.element(i))) return false;
  }
  if (!c.sum) return true;
  const TVariable* sum = editor.data->vars.find(u"S");
  return sum != nullptr && sum->getGroup() == groupInteger && sum->toInt() == *c.sum;
}

// The time of each phase and the memory the array holds after the last one.
struct TMeasurement {
  std::vector<double> phaseSeconds;
  int64_t residentGrowth = 0;
  int64_t heapGrowth = 0;
};

// One run of the case's program; an error message when it went wrong.
std::optional<std::string> measureRun(const TArrayCase& c, TMeasurement& out) {
  bench::BenchPlatform platform;
  auto form = bench::runProgram(platform, phasedProgram(c));
  TEditorSystem& editor = *form->editorSystem();
  if (!runToStage(*form, 0)) return "the set-up did not finish: " + narrow(editor.data->runerror);
  const int64_t residentBefore = residentBytes();
  const int64_t heapBefore = memory::bytesInUse();
  for (size_t phase = 0; phase < c.phases.size(); ++phase) {
    const Clock::time_point start = Clock::now();
    const bool reached = runToStage(*form, static_cast<int64_t>(phase + 1));
    out.phaseSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    if (!reached) return c.phases[phase].name + " did not finish: " + narrow(editor.data->runerror);
  }
  out.residentGrowth = residentBytes() - residentBefore;
  out.heapGrowth = memory::bytesInUse() - heapBefore;
  if (!holdsExpected(editor, c)) return "the array does not hold what the program wrote";
  return std::nullopt;
}

void setCounters(benchmark::State& state, const TArrayCase& c, const std::vector<double>& phaseSeconds,
                 const TMeasurement& measured) {
  const auto perIteration = benchmark::Counter::kAvgIterations;
  const auto elements = static_cast<double>(c.elements);
  for (size_t phase = 0; phase < c.phases.size(); ++phase) {
    const std::string& name = c.phases[phase].name;
    state.counters[name + "_ms"] = benchmark::Counter(phaseSeconds[phase] * 1e3, perIteration);
    state.counters[name + "_ns_per_element"] = benchmark::Counter(phaseSeconds[phase] * 1e9 / elements, perIteration);
  }
  state.counters["bytes_per_element"] = static_cast<double>(measured.residentGrowth) / elements;
  state.counters["heap_bytes_per_element"] = static_cast<double>(measured.heapGrowth) / elements;
  state.counters["array_MiB"] = static_cast<double>(measured.residentGrowth) / (1024.0 * 1024.0);
}

// Each iteration runs the whole program on a machine of its own, timed phase
// by phase; the memory figures are those of the last iteration.
void BM_Array(benchmark::State& state, const TArrayCase& c) {
  std::vector<double> totalSeconds(c.phases.size(), 0.0);
  TMeasurement last;
  for (auto _ : state) {
    TMeasurement run;
    const std::optional<std::string> error = measureRun(c, run);
    // Gives the freed texts' pages back, so that the next run pays for its
    // own pages instead of reusing resident ones.
    malloc_trim(0);
    if (error) {
      state.SkipWithError(error->c_str());
      break;
    }
    double iterationSeconds = 0;
    for (size_t phase = 0; phase < run.phaseSeconds.size(); ++phase) {
      totalSeconds[phase] += run.phaseSeconds[phase];
      iterationSeconds += run.phaseSeconds[phase];
    }
    state.SetIterationTime(iterationSeconds);
    last = std::move(run);
  }
  if (!state.error_occurred()) setCounters(state, c, totalSeconds, last);
}

// In the table's order, one after the other: each run frees its array before
// the next begins.
[[maybe_unused]] const bool registered = [] {
  for (TArrayCase& c : arrayCases()) {
    const int64_t iterations = c.iterations;
    const std::string name = "BM_Array/" + c.name;
    benchmark::RegisterBenchmark(name.c_str(), [c = std::move(c)](benchmark::State& state) { BM_Array(state, c); })
        ->Iterations(iterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace tundrix
