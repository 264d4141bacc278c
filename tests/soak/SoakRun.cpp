// Runs one example program headless for a long time and checks that the
// machine's memory stays flat.
//
//   tundrix_soak EXAMPLES_FOLDER NAME [TICKS]
//
// The example (and every bitmap and text file beside it) is copied into a
// fresh documents folder, loaded and run. Every few hundred ticks a key from a
// fixed rotation is pressed, so programs that wait for the keyboard go on; a
// program that ends is run again. The peak resident memory after the first
// tenth of the ticks and at the end may differ by a little only: a program that
// runs forever must not make the machine grow. Exits 0 when all is well, 1 with
// the reason otherwise.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/Loader.h"
#include "hosts/headless/HeadlessPlatform.h"
#include "hosts/headless/Script.h"

// The sanitizer build keeps freed blocks in a quarantine of 256 MB by default,
// which looks like growth; a small one still catches use after free.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=1"; }

namespace tundrix {
namespace {

constexpr uint64_t defaultTicks = 100000;
constexpr uint64_t ticksBetweenKeys = 400;
// Measured: the plain build stays within a page or two over a million ticks.
// Under the address sanitizer its own bookkeeping (stack traces of new
// allocation sites, size-class regions) grows by a megabyte or two and levels
// off; its leak check finds what is lost, this check what is kept.
#if defined(__SANITIZE_ADDRESS__)
constexpr int64_t allowedGrowthKb = 4096;
#else
constexpr int64_t allowedGrowthKb = 1024;
#endif
// Keys that move the example programs on: answers, directions, Enter, space.
const char* const keyRotation[] = {"SPACE", "1", "ENTER", "N", "2", "ENTER", "S", "E",
                                   "W",     "L", "ENTER", "Y", "7", "ENTER", "A", "SPACE"};

// The peak resident size of this process so far, in KB.
int64_t peakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6));
  }
  return -1;
}

class TSoakMachine {
 public:
  explicit TSoakMachine(const std::filesystem::path& documents)
      : platform_(documents.string()), form_(platform_, TStartOptions{.seed = 1}) {
    form_.FormPaint();
  }
  ~TSoakMachine() { form_.FormClose(); }
  TSoakMachine(const TSoakMachine&) = delete;
  TSoakMachine& operator=(const TSoakMachine&) = delete;

  // Carries out script steps; false (with the reason in `problem`) on a script error.
  bool perform(const std::string& script) {
    TParsedScript parsed = parseScript(script);
    if (parsed.error) return fail(describe(*parsed.error));
    ticks_ += tickCount(parsed.steps);
    TScriptRunner runner(form_, platform_, std::move(parsed.steps), screen_);
    runner.runSteps();
    if (runner.error()) return fail(describe(*runner.error()));
    return true;
  }

  bool running() { return form_.working(); }
  uint64_t ticks() const { return ticks_; }
  const std::string& problem() const { return problem_; }
  std::string screen() {
    screen_.str("");
    perform("screen\n");
    return screen_.str();
  }

 private:
  // The scripts have no `idle`: every tick is a tick step (`key`, `type` and
  // `line` become press, tick, release, tick).
  static uint64_t tickCount(const std::vector<TStep>& steps) {
    uint64_t count = 0;
    for (const TStep& step : steps) {
      if (step.kind == TStepKind::tick) count += step.count;
    }
    return count;
  }
  bool fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }

  THeadlessPlatform platform_;
  TForm1 form_;
  std::ostringstream screen_;
  uint64_t ticks_ = 0;
  std::string problem_;
};

void copyExample(const std::filesystem::path& examples, const std::string& name,
                 const std::filesystem::path& programFolder) {
  std::filesystem::create_directories(programFolder);
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    const std::string file = entry.path().filename().string();
    const bool companion = file.ends_with(".bmp") || file.ends_with(".txt");
    if (file == name + ".TundrixBasic.txt" || (companion && !file.ends_with(".TundrixBasic.txt"))) {
      std::filesystem::copy_file(entry.path(), programFolder / file);
    }
  }
}

int soak(const std::filesystem::path& examples, const std::string& name, uint64_t ticks) {
  if (!std::filesystem::exists(examples / (name + ".TundrixBasic.txt"))) {
    std::cerr << "no example " << name << " in " << examples << "\n";
    return 1;
  }
  const std::filesystem::path documents =
      std::filesystem::temp_directory_path() / ("tundrix-soak-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(documents);
  copyExample(examples, name, documents / "Tundrix Basic");

  int status = 0;
  {
    TSoakMachine machine(documents);
    uint64_t runs = 0;
    uint64_t runningTicks = 0;
    int64_t warmPeak = -1;
    size_t nextKey = 0;
    bool ok = machine.perform("line LOAD " + name + "\n");
    while (ok && machine.ticks() < ticks) {
      if (!machine.running()) {
        ++runs;
        ok = machine.perform("line RUN\n");
        continue;
      }
      const uint64_t before = machine.ticks();
      ok = machine.perform("tick " + std::to_string(ticksBetweenKeys) + "\nkey " + keyRotation[nextKey] + "\n");
      nextKey = (nextKey + 1) % std::size(keyRotation);
      if (machine.running()) runningTicks += machine.ticks() - before;
      if (warmPeak < 0 && machine.ticks() >= ticks / 10) warmPeak = peakResidentKb();
    }
    const int64_t endPeak = peakResidentKb();
    std::cout << name << ": " << machine.ticks() << " ticks, " << runs << " runs, running " << runningTicks
              << " ticks; peak resident " << warmPeak << " KB after a tenth, " << endPeak << " KB at the end\n";
    if (!ok) {
      std::cout << "FAIL: " << machine.problem() << "\n";
      status = 1;
    } else if (runningTicks < ticks / 2) {
      std::cout << "FAIL: the program ran for less than half of the ticks\n" << machine.screen();
      status = 1;
    } else if (endPeak - warmPeak > allowedGrowthKb) {
      std::cout << "FAIL: peak resident memory grew by " << endPeak - warmPeak << " KB\n" << machine.screen();
      status = 1;
    }
  }
  std::filesystem::remove_all(documents);
  return status;
}

}  // namespace
}  // namespace tundrix

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: tundrix_soak EXAMPLES_FOLDER NAME [TICKS]\n";
    return 2;
  }
  const uint64_t ticks = argc == 4 ? std::stoull(argv[3]) : tundrix::defaultTicks;
  return tundrix::soak(argv[1], argv[2], ticks);
}
