// A program that runs out of memory ends with a run error; the system lives on.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "hosts/headless/HeadlessMain.h"

namespace tundrix {
namespace {

// The text doubles on every pass until no memory is left.
[[maybe_unused]] constexpr const char* doublingText =
    "line 0 X = \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"\n"
    "line 1 WHILE TRUE\n"
    "line 2 X+X\n"
    "line 3 X = RESULT\n"
    "line 4 ENDWHILE\n"
    "line RUN\n"
    "idle 1000\n"
    "line DELETE 9\n"
    "screen\n";

// Runs the script in a child process whose address space is capped, and
// gives back what it printed (or a note of how it ended).
[[maybe_unused]] std::string runWithLittleMemory(const std::string& script) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tundrix-oom-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path scriptFile = folder / "script";
  const std::filesystem::path outputFile = folder / "output";
  FILE* file = std::fopen(scriptFile.c_str(), "w");
  std::fputs(script.c_str(), file);
  std::fclose(file);

  const pid_t child = ::fork();
  if (child == 0) {
    constexpr rlim_t limit = rlim_t{768} << 20;
    const rlimit cap{limit, limit};
    ::setrlimit(RLIMIT_AS, &cap);
    std::ostringstream out, err;
    const int status = runHeadless(THeadlessOptions{scriptFile.string(), folder.string(), 1}, out, err);
    FILE* output = std::fopen(outputFile.c_str(), "w");
    std::fputs((out.str() + err.str()).c_str(), output);
    std::fclose(output);
    std::_Exit(status);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  std::string printed;
  if (FILE* output = std::fopen(outputFile.c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, output)) > 0) printed.append(buffer, n);
    std::fclose(output);
  }
  std::filesystem::remove_all(folder);
  if (!WIFEXITED(status)) return "the child did not end normally; it printed:\n" + printed;
  return printed;
}

TEST(OutOfMemory, EndsTheRunWithAMessageAndTheEditorGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the cap allows";
#else
  const std::string screen = runWithLittleMemory(doublingText);
  EXPECT_NE(screen.find("OUT OF MEMORY."), std::string::npos) << screen;
  EXPECT_NE(screen.find("EDITOR READY."), std::string::npos) << screen;
  // The command line still works after the run.
  EXPECT_NE(screen.find("LINE NUMBER OUT OF RANGE."), std::string::npos) << screen;
#endif
}

}  // namespace
}  // namespace tundrix
