// Compiling and linking a program of 10,000 lines that uses every block kind
// and makes 2,000 calls.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchPlatform.h"
#include "compiler/Compiler.h"
#include "values/Text.h"

namespace tundrix {
namespace {

using bench::BenchPlatform;

// Blocks of 29 lines; every fifth block is a SUB, every block calls six SUBs:
// 344 blocks, 2064 calls.
void fillProgram(TProgramData& data) {
  constexpr int32_t blockLines = 29;
  const auto add = [&data](const std::string& line) { data.source[static_cast<size_t>(data.lines++)] = widen(line); };
  int block = 0;
  while (data.lines + blockLines <= TProgramData::maxLines) {
    const std::string n = std::to_string(block);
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
    for (const char* call : {"SAAA", "SBAA", "SCAA", "SDAA", "SEAA", "SFAA"}) add(call);
    add("PRINTLINE C");
    ++block;
  }
}

void BM_CompileAndLink10000Lines(benchmark::State& state) {
  BenchPlatform platform;
  const auto screen = std::make_unique<TFullscreen>(platform);
  const auto data = std::make_unique<TProgramData>();
  fillProgram(*data);
  TCompiler compiler;
  for (auto _ : state) {
    compiler.compile(*data, *screen);
    compiler.linker();
    if (!compiler.error.empty()) {
      state.SkipWithError(narrow(compiler.error).c_str());
      break;
    }
    compiler.releaseProgram();
  }
  state.counters["lines"] = data->lines;
  state.counters["instructions"] = data->codes;
  state.counters["calls"] = 6.0 * (data->lines / 29);
}
BENCHMARK(BM_CompileAndLink10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tundrix
