// Runs past the memory budget, each in a tundrix process of its own started
// with --memory-limit: the run ends with "Out of memory.", the editor goes on
// with the program intact, and the peak memory of the process stays near the
// budget. Without the budget such a run would take all the machine's memory,
// so the process is also capped far above the budget: an address-space limit,
// or under the address sanitizer (which reserves terabytes of address space)
// its resident-memory limit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* tundrixProgram = TUNDRIX_EXECUTABLE;
constexpr int screenRows = 22;
constexpr long safetyCapMegabytes = 3072;

struct TOutcome {
  bool exited = false;
  int status = -1;
  std::string out;
  std::string err;
  long peakMegabytes = 0;
};

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder, removed with the object.
class TWorkFolder {
 public:
  TWorkFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tundrix-memory.XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TWorkFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  TWorkFolder(const TWorkFolder&) = delete;
  TWorkFolder& operator=(const TWorkFolder&) = delete;

  std::filesystem::path path;
};

void capMemory() {
#if defined(__SANITIZE_ADDRESS__)
  const char* given = std::getenv("ASAN_OPTIONS");
  std::string options = given != nullptr ? given : "";
  if (!options.empty()) options += ':';
  // The quarantine would keep up to 256 MB of freed blocks resident, which
  // is no part of what a run may use.
  options += "quarantine_size_mb=16:hard_rss_limit_mb=" + std::to_string(safetyCapMegabytes);
  ::setenv("ASAN_OPTIONS", options.c_str(), 1);
#else
  const rlim_t cap = static_cast<rlim_t>(safetyCapMegabytes) << 20;
  const rlimit limit{cap, cap};
  ::setrlimit(RLIMIT_AS, &limit);
#endif
}

void redirect(const std::filesystem::path& file, int stream, int flags) {
  const int descriptor = ::open(file.c_str(), flags, 0600);
  if (descriptor < 0) std::_Exit(126);
  ::dup2(descriptor, stream);
  ::close(descriptor);
}

[[noreturn]] void becomeTundrix(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
  redirect("/dev/null", STDIN_FILENO, O_RDONLY);
  redirect(folder / "out", STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
  redirect(folder / "err", STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
  capMemory();
  std::vector<char*> argv{const_cast<char*>(tundrixProgram)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(tundrixProgram, argv.data());
  std::_Exit(127);
}

// Runs tundrix with the arguments in a fresh folder; "@" in an argument stands
// for that folder.
TOutcome runTundrix(std::vector<std::string> arguments, const std::string& script = "") {
  const TWorkFolder work;
  std::filesystem::create_directory(work.path / "documents");
  std::ofstream(work.path / "script") << script;
  for (std::string& argument : arguments) {
    const size_t at = argument.find('@');
    if (at != std::string::npos) argument.replace(at, 1, work.path.string());
  }

  const pid_t child = ::fork();
  if (child == 0) becomeTundrix(arguments, work.path);
  TOutcome outcome;
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return outcome;
  outcome.exited = WIFEXITED(status);
  outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
  outcome.out = fileText(work.path / "out");
  outcome.err = fileText(work.path / "err");
  outcome.peakMegabytes = usage.ru_maxrss / 1024;
  return outcome;
}

TOutcome runScript(const std::string& script, int budgetMegabytes) {
  return runTundrix({"--headless", "@/script", "--documents", "@/documents", "--seed", "1", "--memory-limit",
                     std::to_string(budgetMegabytes)},
                    script);
}

std::string describe(const TOutcome& outcome) {
  return "status " + std::to_string(outcome.status) + (outcome.exited ? "" : " (killed)") + ", peak " +
         std::to_string(outcome.peakMegabytes) + " MB\nstdout:\n" + outcome.out + "stderr:\n" + outcome.err;
}

// The screens that `screen` printed, each as its rows without trailing spaces.
std::vector<std::vector<std::string>> screensOf(const std::string& out) {
  std::vector<std::vector<std::string>> screens;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (screens.empty() || screens.back().size() == screenRows) screens.emplace_back();
    line.erase(line.find_last_not_of(' ') + 1);
    screens.back().push_back(line);
  }
  return screens;
}

bool hasRowsInOrder(const std::vector<std::string>& screen, const std::vector<std::string>& rows) {
  auto at = screen.begin();
  for (const std::string& row : rows) {
    at = std::find(at, screen.end(), row);
    if (at == screen.end()) return false;
    ++at;
  }
  return true;
}

// Types the program, runs it twice and lists it, with a screen after each.
std::string scriptFor(const std::vector<std::string>& program) {
  std::string script;
  for (size_t i = 0; i < program.size(); ++i) script += "line " + std::to_string(i) + " " + program[i] + "\n";
  const std::string runAndShow = "line CLS\nline RUN\nidle\nscreen\n";
  return script + runAndShow + runAndShow + "line CLS\nline LIST\nidle\nscreen\n";
}

// What a run that stays small peaks at, for comparison.
long smallRunPeakMegabytes() {
  static const long peak = runScript(scriptFor({"X = 1"}), 16).peakMegabytes;
  return peak;
}

struct TRunPastTheBudget {
  const char* name;
  std::vector<std::string> program;
  int budgetMegabytes;
  long growthMegabytes;  // the most that the peak may pass that of a small run
};

const std::vector<std::string> endlessRecursion = {"VAR = 100000", "SETTIMING", "DEEPER", "SUB DEEPER", "DEEPER"};

TEST(MemoryLimit, ARunPastItsBudgetEndsWithOutOfMemoryAndTheEditorGoesOn) {
  const TRunPastTheBudget cases[] = {
      {"endless recursion", endlessRecursion, 16, 48},
      {"a text that doubles",
       {"X = \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"", "WHILE TRUE", "X+X", "X = RESULT", "ENDWHILE"},
       16,
       48},
      {"an array of ten million", {"X = 0", "ARRAY = X", "RANGE = 10000000", "DIM"}, 16, 48},
      // The call depth ends it long before a budget this large.
      {"recursion past the deepest call", endlessRecursion, 1024, 256},
  };
  for (const TRunPastTheBudget& c : cases) {
    SCOPED_TRACE(c.name);
    const TOutcome outcome = runScript(scriptFor(c.program), c.budgetMegabytes);
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << describe(outcome);
    const std::vector<std::vector<std::string>> screens = screensOf(outcome.out);
    ASSERT_EQ(screens.size(), 3u) << describe(outcome);
    for (int run = 0; run < 2; ++run) {
      EXPECT_TRUE(hasRowsInOrder(screens[run], {"RUNNING...", "OUT OF MEMORY.", "EDITOR READY."}))
          << "run " << run + 1 << "\n" << describe(outcome);
    }
    std::vector<std::string> listing = {"LIST"};
    for (size_t i = 0; i < c.program.size(); ++i) listing.push_back(std::to_string(i) + " " + c.program[i]);
    EXPECT_TRUE(hasRowsInOrder(screens[2], listing)) << describe(outcome);
    EXPECT_LE(outcome.peakMegabytes, smallRunPeakMegabytes() + c.growthMegabytes)
        << "a small run peaks at " << smallRunPeakMegabytes() << " MB\n" << describe(outcome);
  }
}

// ---------------------------------------------------------------- the option

struct TArgumentCase {
  std::vector<std::string> arguments;
  int status;
  std::string message;  // the first line of standard error
};

TEST(MemoryLimit, TheOptionTakesWholeMegabytesAndGoesWithTheMachineModesOnly) {
  const std::string usage = runTundrix({"--help"}).out;
  ASSERT_NE(usage.find("--memory-limit MB"), std::string::npos) << usage;

  const TArgumentCase cases[] = {
      {{"--headless", "@/script", "--documents", "@/documents", "--memory-limit", "1"}, 0, ""},
      {{"--memory-limit", "99999999999999999999999", "--headless", "@/script", "--documents", "@/documents"}, 0, ""},
      {{"--headless", "@/script", "--memory-limit", "0"}, 2,
       "tundrix: --memory-limit needs a whole number of megabytes from 1 up, not '0'"},
      {{"--headless", "@/script", "--memory-limit", "-5"}, 2,
       "tundrix: --memory-limit needs a whole number of megabytes from 1 up, not '-5'"},
      {{"--headless", "@/script", "--memory-limit", "1.5"}, 2,
       "tundrix: --memory-limit needs a whole number of megabytes from 1 up, not '1.5'"},
      {{"--headless", "@/script", "--memory-limit"}, 2, "tundrix: --memory-limit needs a value"},
      {{"--memory-limit", "8", "--memory-limit", "8", "--headless", "@/script"}, 2,
       "tundrix: --memory-limit is given twice"},
      {{"--listing", "@/script", "--memory-limit", "8"}, 2, "tundrix: --memory-limit does not go with --listing"},
      {{"--memory-limit", "8", "--version"}, 2, "tundrix: --memory-limit does not go with --version"},
      {{"-h", "--memory-limit", "8"}, 2, "tundrix: --memory-limit does not go with -h"},
      {{"-h", "--help"}, 2, "tundrix: choose one of -h and --help"},
  };
  for (const TArgumentCase& c : cases) {
    std::string line;
    for (const std::string& argument : c.arguments) line += " " + argument;
    SCOPED_TRACE(line);
    const TOutcome outcome = runTundrix(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << describe(outcome);
    if (c.message.empty()) {
      EXPECT_EQ(outcome.err, "");
    } else {
      EXPECT_EQ(outcome.err, c.message + "\ntry 'tundrix --help'\n");
    }
  }

  const TOutcome shortHelp = runTundrix({"-h"});
  EXPECT_EQ(shortHelp.status, 0);
  EXPECT_EQ(shortHelp.out, usage);
}

}  // namespace
