// The command line: picks the window, the headless machine or an information
// mode, and hands it the options.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/HeadlessMain.h"
#include "hosts/sdl/SdlMain.h"
#include "values/MemoryBudget.h"

namespace {

// Turns the command line into one TArguments record, checks it and starts the front end it asks
// for. The reader walks the arguments once from left to right and stops at the first error; which
// options go together is tested only after the last one, because they may come in any order. An
// error text is the sole sign of failure, so whatever refuses an argument must set error_. main
// prints that text and returns 2, or passes the finished record to run, which sets the memory
// limit before it starts anything.
constexpr int badArguments = 2;
constexpr uint64_t bytesPerMegabyte = uint64_t{1} << 20;
// More than any machine has; a larger limit means the same.
constexpr uint64_t largestMemoryLimit = uint64_t{1} << 40;

using tundrix::largestScale;

// The largest scale comes from the same constant that scaleFrom checks against, so the help and
// the check cannot disagree.
const std::string usage =
    "Usage:\n"
    "  tundrix [OPTIONS] [--run] [FILE]  full screen\n"
    "  tundrix --window [--scale N] ...  in a window of 320N x 180N (default N = 3, at most " +
    std::to_string(largestScale) +
    ")\n"
    "  tundrix --headless SCRIPT ...     run a script with no window (SCRIPT may be - for standard input)\n"
    "  tundrix --listing FILE            print the compiled form of a program file (or its compile or\n"
    "                                    link error: exit status 1)\n"
    "  tundrix --help | -h | --version\n"
    "\n"
    "  FILE                    a program file loaded at start-up, as LOAD loads one\n"
    "  --run                   run FILE at once\n"
    "  --fullscreen            start full screen (the default; F11 or Alt+Enter switch)\n"
    "  --mute                  start with the sound muted (F10 mutes and unmutes)\n"
    "  --documents DIR         the folder that stands for the user's documents folder\n"
    "  --seed N                seed the random generator with N instead of the clock\n"
    "  --memory-limit MB       the memory a run may use before it ends with \"Out of memory.\"\n"
    "                          (default half of physical memory, at most 8 GB)\n"
    "\n"
    "Keys in the window: F11 or Alt+Enter full screen or window, F8 screenshot, F9 start or stop\n"
    "recording a GIF, F10 mutes or unmutes, Print Screen copies the picture, Escape stops a program.\n";

enum class TMode { fullScreen, window, headless, listing, help, version };

struct TArguments {
  TMode mode = TMode::fullScreen;
  // Doubles as the mark that a mode was chosen: mode alone cannot tell the default full screen
  // from a typed --fullscreen.
  std::string modeOption;  // as typed, for messages; empty for full screen
  std::string file;        // the script of --headless, the program of --listing
  std::optional<std::string> programFile;  // loaded at start-up
  bool run = false;
  bool mute = false;
  // Empty means not given, which differs from any value: --seed 0 is a seed. The reader needs this
  // to notice a second use and a wrong combination, and runWindowed to keep its default scale.
  std::optional<int> scale;
  std::optional<std::string> documents;
  std::optional<uint32_t> seed;
  std::optional<uint64_t> memoryLimit;  // megabytes
};

bool isDecimal(std::string_view text) {
  // The test for emptiness is needed because an empty text holds no wrong character and would pass
  // the search. Signs, spaces and points are refused.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The low 32 bits of a decimal number of any length.
uint32_t low32Bits(std::string_view digits) {
  uint32_t value = 0;
  // Expects digits only, so callers check with isDecimal first. Unsigned arithmetic wraps modulo
  // 2^32 at each step, which leaves the same low bits as reducing the whole number at the end:
  // 4294967297 gives 1.
  for (const char digit : digits) value = value * 10 + static_cast<uint32_t>(digit - '0');
  return value;
}

// A whole number of megabytes from 1 on; a number past the largest limit is
// that limit.
std::optional<uint64_t> megabytesFrom(std::string_view text) {
  if (!isDecimal(text)) return std::nullopt;
  uint64_t megabytes = 0;
  for (const char digit : text) {
    // Limiting after each digit, not once at the end, keeps the sum from overflowing however long
    // the text is: the value before a step is at most 2^40, so ten times it plus 9 still fits in
    // 64 bits.
    megabytes = std::min(megabytes * 10 + static_cast<uint64_t>(digit - '0'), largestMemoryLimit);
  }
  if (megabytes < 1) return std::nullopt;
  return megabytes;
}

std::optional<int> scaleFrom(std::string_view text) {
  // The limit of two characters also keeps std::stoi from throwing on a number too large for an
  // int. It counts leading zeros: 03 is read as 3, but 003 is refused.
  if (!isDecimal(text) || text.size() > 2) return std::nullopt;
  const int scale = std::stoi(std::string(text));
  if (scale < 1 || scale > largestScale) return std::nullopt;
  return scale;
}

// Holds views into the caller's characters, which must outlive the reading. What goes into
// TArguments is copied into strings, so the result does not depend on them.
class TArgumentReader {
 public:
  explicit TArgumentReader(std::vector<std::string_view> arguments) : arguments_(std::move(arguments)) {}

  // An empty text, or what is wrong with the arguments.
  std::string read(TArguments& result) {
    while (at_ < arguments_.size() && error_.empty()) readOne(result);
    if (error_.empty()) checkCombination(result);
    return error_;
  }

 private:
  void readOne(TArguments& result) {
    const std::string_view option = arguments_[at_++];
    // Tested before any option, so that after "--" even an argument such as --run, or a second
    // "--", is taken as a file name.
    if (optionsEnded_) {
      readProgramFile(result, option);
    } else if (option == "--") {
      optionsEnded_ = true;
    } else if (option == "--window" || option == "--fullscreen") {
      setMode(result, option == "--window" ? TMode::window : TMode::fullScreen, option);
    } else if (option == "--run") {
      if (once(result.run, option)) result.run = true;
    } else if (option == "--mute") {
      if (once(result.mute, option)) result.mute = true;
    } else if (option == "--headless" || option == "--listing") {
      // Takes the value before setting the mode, so a missing file is reported ahead of a clash of
      // modes.
      const std::optional<std::string_view> file = value(option);
      if (!file) return;
      setMode(result, option == "--headless" ? TMode::headless : TMode::listing, option);
      result.file = std::string(*file);
    } else if (option == "--help" || option == "-h") {
      setMode(result, TMode::help, option);
    } else if (option == "--version") {
      setMode(result, TMode::version, option);
    } else if (option == "--scale") {
      readScale(result);
    } else if (option == "--documents") {
      const std::optional<std::string_view> folder = value(option);
      if (folder && once(result.documents.has_value(), option)) result.documents = std::string(*folder);
    } else if (option == "--seed") {
      readSeed(result);
    } else if (option == "--memory-limit") {
      // The branches for exact names must stay above the next one, which refuses whatever else
      // starts with a dash, a lone "-" included.
      readMemoryLimit(result);
    } else if (option.starts_with("-")) {
      error_ = "unknown option '" + std::string(option) + "'";
    } else {
      readProgramFile(result, option);
    }
  }

  void readProgramFile(TArguments& result, std::string_view file) {
    if (result.programFile) {
      error_ = "one program file at a time, not '" + *result.programFile + "' and '" + std::string(file) + "'";
    } else if (file.empty()) {
      error_ = "the program file's name is empty";
    } else {
      result.programFile = std::string(file);
    }
  }

  void readScale(TArguments& result) {
    const std::optional<std::string_view> text = value("--scale");
    // The order matters: when the value is missing, value has already set the error, and calling
    // once could replace it with "is given twice".
    if (!text || !once(result.scale.has_value(), "--scale")) return;
    result.scale = scaleFrom(*text);
    if (!result.scale) {
      error_ = "--scale needs a whole number from 1 to " + std::to_string(largestScale) + ", not '" +
               std::string(*text) + "'";
    }
  }

  void readSeed(TArguments& result) {
    const std::optional<std::string_view> text = value("--seed");
    if (!text || !once(result.seed.has_value(), "--seed")) return;
    if (isDecimal(*text)) {
      result.seed = low32Bits(*text);
    } else {
      error_ = "--seed needs a decimal number, not '" + std::string(*text) + "'";
    }
  }

  void readMemoryLimit(TArguments& result) {
    const std::optional<std::string_view> text = value("--memory-limit");
    if (!text || !once(result.memoryLimit.has_value(), "--memory-limit")) return;
    result.memoryLimit = megabytesFrom(*text);
    if (!result.memoryLimit) {
      error_ = "--memory-limit needs a whole number of megabytes from 1 up, not '" + std::string(*text) + "'";
    }
  }

  // The value after an option; an option in its place means it is missing.
  std::optional<std::string_view> value(std::string_view option) {
    // Only two dashes count as an option, so "-" can be the script that stands for standard input.
    // A seed of -5 also gets through here and is then refused by readSeed with its own message.
    if (at_ >= arguments_.size() || arguments_[at_].starts_with("--")) {
      error_ = std::string(option) + " needs a value";
      return std::nullopt;
    }
    // Moves past the value, so that readOne does not meet it again as an argument.
    return arguments_[at_++];
  }

  bool once(bool alreadyGiven, std::string_view option) {
    if (alreadyGiven) error_ = std::string(option) + " is given twice";
    return !alreadyGiven;
  }

  void setMode(TArguments& result, TMode mode, std::string_view option) {
    // Two mode options are refused even when they agree: --window --window fails just as --help
    // --version does.
    if (!result.modeOption.empty()) {
      error_ = "choose one of " + result.modeOption + " and " + std::string(option);
      return;
    }
    result.mode = mode;
    result.modeOption = std::string(option);
  }

  void checkCombination(const TArguments& result) {
    if (result.scale && result.mode != TMode::window) {
      error_ = "--scale goes with --window only";
    } else if (result.run && !result.programFile) {
      // Comes before the tests by mode, so --listing X --run reports the missing program file.
      error_ = "--run needs a program file";
    } else if (result.mute && result.mode != TMode::window && result.mode != TMode::fullScreen) {
      // modeOption cannot be empty here, since a mode other than full screen is set only by a
      // typed option.
      error_ = "--mute does not go with " + result.modeOption;
    } else if (result.mode == TMode::listing || result.mode == TMode::help || result.mode == TMode::version) {
      // These tests do not exclude each other and a later one overwrites the error: with both
      // --documents and --seed, the message names --seed.
      if (result.documents) error_ = "--documents does not go with " + result.modeOption;
      if (result.seed) error_ = "--seed does not go with " + result.modeOption;
      if (result.memoryLimit) error_ = "--memory-limit does not go with " + result.modeOption;
      if (result.run) error_ = "--run does not go with " + result.modeOption;
      if (result.programFile) {
        error_ = "unexpected argument '" + *result.programFile + "' with " + result.modeOption;
      }
    }
  }

  std::vector<std::string_view> arguments_;
  size_t at_ = 0;
  bool optionsEnded_ = false;  // after "--" every argument is the program file
  std::string error_;
};

tundrix::TStartOptions startOptions(const TArguments& arguments) {
  tundrix::TStartOptions start{.seed = arguments.seed, .runProgramFile = arguments.run};
  if (arguments.programFile) start.programFile = *arguments.programFile;
  return start;
}

int runWindowed(const TArguments& arguments) {
  tundrix::TWindowOptions options;
  options.windowed = arguments.mode == TMode::window;
  // Without --scale the default that TWindowOptions brings is kept. In full screen the scale is
  // never given, as checkCombination has refused it.
  options.scale = arguments.scale.value_or(options.scale);
  options.muted = arguments.mute;
  options.documents = arguments.documents;
  options.start = startOptions(arguments);
  return tundrix::runWindow(options);
}

int runScript(const TArguments& arguments) {
  const tundrix::THeadlessOptions options{arguments.file, arguments.documents, startOptions(arguments)};
  return tundrix::runHeadless(options, std::cout, std::cerr);
}

int run(const TArguments& arguments) {
  // The product cannot overflow: at most 2^40 megabytes times 2^20 is 2^60. Without the option
  // setRunLimit is not called.
  if (arguments.memoryLimit) tundrix::memory::setRunLimit(*arguments.memoryLimit * bytesPerMegabyte);
  switch (arguments.mode) {
    case TMode::help: std::cout << usage; return 0;
    case TMode::version: std::cout << "Tundrix Basic " << TUNDRIX_VERSION << '\n'; return 0;
    case TMode::listing: return tundrix::runListing(arguments.file, std::cout, std::cerr);
    case TMode::headless: return runScript(arguments);
    case TMode::fullScreen:
    case TMode::window: return runWindowed(arguments);
  }
  // Reached only if mode holds none of the listed values. With no default case, a compiler can
  // warn when a new mode is not handled.
  return badArguments;
}

}  // namespace

int main(int argc, char** argv) {
  TArguments arguments;
  // The reader is a temporary that is gone after this statement, so read returns its error as a
  // copy.
  const std::string error = TArgumentReader(std::vector<std::string_view>(argv + 1, argv + argc)).read(arguments);
  if (!error.empty()) {
    std::cerr << "tundrix: " << error << "\ntry 'tundrix --help'\n";
    return badArguments;
  }
  return run(arguments);
}
