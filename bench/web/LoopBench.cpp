// The interpreter's loop built for the browser: the programs of the native
// run benchmark, timed tick by tick in the page. Prints one line a program:
//   NAME ns_per_instruction N ticks T
// then "done".

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchPlatform.h"
#include "RunPrograms.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int warmUpTicks = 20;
constexpr auto leastTime = std::chrono::seconds(2);

// Nanoseconds an instruction over at least `leastTime` of ticks.
double timeProgram(const std::vector<std::u16string>& program, int& ticks) {
  tundrix::bench::BenchPlatform platform;
  const auto form = tundrix::bench::startProgram(platform, program);
  for (int tick = 0; tick < warmUpTicks; ++tick) form->Timer3Timer();
  ticks = 0;
  const Clock::time_point start = Clock::now();
  Clock::duration spent{};
  while (spent < leastTime) {
    form->Timer3Timer();
    if (!form->editorSystem()->prgRunning) return -1;
    ++ticks;
    spent = Clock::now() - start;
  }
  return std::chrono::duration<double, std::nano>(spent).count() /
         (static_cast<double>(ticks) * tundrix::bench::instructionsPerTick);
}

}  // namespace

int main() {
  const std::pair<const char*, const std::vector<std::u16string>*> programs[] = {
      {"BM_MixedProgram", &tundrix::bench::mixedProgram},
      {"BM_SumLoop", &tundrix::bench::sumLoop},
  };
  for (const auto& [name, program] : programs) {
    int ticks = 0;
    const double nanoseconds = timeProgram(*program, ticks);
    std::printf("%s ns_per_instruction %.3f ticks %d\n", name, nanoseconds, ticks);
  }
  std::printf("done\n");
  return 0;
}
