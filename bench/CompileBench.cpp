// Compiling and linking a program of 10,000 lines that uses every block kind
// and makes 2,000 calls, and CHECK's reading of it, which EDIT repeats once
// typing pauses.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchPlatform.h"
#include "compiler/Check.h"
#include "compiler/Compiler.h"
#include "machine/ProgramStore.h"
#include "values/Text.h"

namespace tundrix {
namespace {

using bench::BenchPlatform;

// Blocks of 29 lines; every fifth block is a SUB, every block calls six SUBs:
// 344 blocks, 2064 calls.
std::vector<TText> programLines() {
  // Must equal the number of add() calls per block: one heading, fifteen lines in five blocks of
  // three, six for SWITCH, six calls and one PRINTLINE. The calls counter below repeats the 29.
  constexpr int32_t blockLines = 29;
  std::vector<TText> lines;
  const auto add = [&lines](const std::string& line) { lines.push_back(widen(line)); };
  int block = 0;
  // Adds whole blocks only: 344 of them make 9,976 lines, and one more would pass 10,000.
  while (static_cast<int32_t>(lines.size()) + blockLines <= TProgramStore::maxLines) {
    const std::string n = std::to_string(block);
    // The letters count the SUBs in base 26, lowest digit first: block 4 makes SAAA, block 9 SBAA
    // and block 134 SABA.
    if (block % 5 == 4) add("SUB S" + std::string(1, static_cast<char>('A' + block / 5 % 26)) +
                            std::string(1, static_cast<char>('A' + block / 130 % 26)) +
                            std::string(1, static_cast<char>('A' + block / 3380 % 26)));
    else add("REM BLOCK " + n);
    add("IF X");
    add("X+1");
    add("ENDIF");
    add("IFNOT Y");
    add("Y = RESULT");
    add("ENDIFNOT");
    add("WHILE Z");
    add("Z = FALSE");
    add("ENDWHILE");
    add("REPEAT");
    add("A = 1");
    add("UNTIL TRUE");
    add("FOR I" + n + " = 1 TO 3");
    add("B = I" + n);
    add("NEXT I" + n);
    add("SWITCH B");
    add("CASE 1");
    add("C = 1");
    add("CASE 2");
    add("C = 2");
    add("ENDSWITCH");
    // These are the SUBs of blocks 4, 9, 14, 19, 24 and 29, so the first blocks call names that
    // are defined only further down.
    for (const char* call : {"SAAA", "SBAA", "SCAA", "SDAA", "SEAA", "SFAA"}) add(call);
    add("PRINTLINE C");
    ++block;
  }
  return lines;
}

void BM_CompileAndLink10000Lines(benchmark::State& state) {
  BenchPlatform platform;
  const auto screen = std::make_unique<TFullscreen>(platform);
  const auto data = std::make_unique<TProgramData>();
  const std::vector<TText> lines = programLines();
  TCompiler compiler;
  for (auto _ : state) {
    compiler.compile(lines, *data, *screen);
    compiler.linker();
    // One check covers both compiling and linking.
    if (!compiler.error.empty()) {
      state.SkipWithError(narrow(compiler.error).c_str());
      break;
    }
    compiler.releaseProgram();
  }
  const auto lineCount = static_cast<int32_t>(lines.size());
  state.counters["lines"] = lineCount;
  state.counters["instructions"] = data->codes;
  // The division is exact because the program holds whole blocks: 9976 / 29 is 344, times 6 is
  // 2064.
  state.counters["calls"] = 6.0 * (lineCount / 29);
}
BENCHMARK(BM_CompileAndLink10000Lines)->Unit(benchmark::kMillisecond);

// The lines read as CHECK reads them (the loops' names with digits are
// findings, one a block).
void BM_Check10000Lines(benchmark::State& state) {
  const std::vector<TText> lines = programLines();
  size_t findings = 0;
  for (auto _ : state) {
    findings = checkProgram(lines).size();
    benchmark::DoNotOptimize(findings);
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_Check10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tundrix
