#pragma once
// Typing a program into a fresh headless machine, running it and reading what
// it printed: the machinery behind the tests that run the language guide's
// examples and the course's examples.
//
// A program is typed line by line, the screen is cleared, RUN is typed, the
// script steps given with it are carried out (keys a program reads), and the
// machine idles until the program ends. Each run has its own documents folder
// and the random generator seeded with 1.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/Loader.h"
#include "hosts/headless/HeadlessPlatform.h"
#include "hosts/headless/Script.h"

namespace tundrix::headlessrun {

constexpr int screenRows = 22;

inline std::string rightTrimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  return text;
}

inline void dropTrailingBlankRows(std::vector<std::string>& rows) {
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
}

// What a documents folder holds before the machine starts. Without it the
// folder is empty, as on the first start on a new computer: the machine makes
// the program folder and puts the example programs and PICTURE.bmp into it.
using TPrepareDocuments = std::function<void(const std::filesystem::path& documents)>;

// A documents folder of its own, removed again afterwards. `name` tells the
// folders of one test process apart.
class TFreshFolder {
 public:
  TFreshFolder(const std::string& name, const TPrepareDocuments& prepare)
      : path_(std::filesystem::temp_directory_path() / ("tundrix-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    if (prepare) prepare(path_);
  }
  ~TFreshFolder() { std::filesystem::remove_all(path_); }
  TFreshFolder(const TFreshFolder&) = delete;
  TFreshFolder& operator=(const TFreshFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct TRunResult {
  std::string problem;
  std::vector<std::string> screen;  // the last printed screen, rows right-trimmed
};

inline TRunResult failedRun(std::string problem) {
  TRunResult result;
  result.problem = std::move(problem);
  return result;
}

// Runs a headless script on a fresh machine; the script must end with a
// `screen` step.
inline TRunResult runScript(const std::string& script, const std::string& name, const TPrepareDocuments& prepare = {}) {
  TParsedScript parsed = parseScript(script);
  if (parsed.error) return failedRun(describe(*parsed.error));
  TFreshFolder documents(name, prepare);
  THeadlessPlatform platform(documents.path().string());
  TForm1 form(platform, TStartOptions{.seed = 1});
  std::ostringstream out;
  TScriptRunner runner(form, platform, std::move(parsed.steps), out);
  if (!runner.run()) return failedRun(describe(*runner.error()));
  std::vector<std::string> rows;
  std::istringstream printed(out.str());
  for (std::string row; std::getline(printed, row);) rows.push_back(rightTrimmed(row));
  if (rows.size() < screenRows) return failedRun("the script printed no screen");
  rows.erase(rows.begin(), rows.end() - screenRows);
  TRunResult result;
  result.screen = std::move(rows);
  return result;
}

inline std::string typedLine(const std::string& line) { return "line " + line + "\n"; }

// The script that types `program` (lines such as "0 PRINTLINE X"), runs it,
// carries out `keys` and shows the screen once the program has ended.
inline std::string programScript(const std::vector<std::string>& program, const std::vector<std::string>& keys) {
  std::string script;
  for (const std::string& line : program) script += typedLine(line);
  script += "line CLS\nline RUN\n";
  for (const std::string& step : keys) script += step + "\n";
  return script + "idle\nscreen\n";
}

// The rows a run printed: below the last of the run's own messages and the
// blank row after it, without the blank row and "EDITOR READY." at the end.
inline std::vector<std::string> programOutput(const std::vector<std::string>& screen) {
  size_t marker = screen.size();
  for (size_t row = 0; row < screen.size(); ++row) {
    if (screen[row] == "COMPILING..." || screen[row] == "LINKING..." || screen[row] == "RUNNING...") marker = row;
  }
  // A program that switched modes has cleared the screen: all of it is its own.
  const size_t first = marker == screen.size() ? 0 : std::min(marker + 2, screen.size());
  std::vector<std::string> output(screen.begin() + static_cast<std::ptrdiff_t>(first), screen.end());
  dropTrailingBlankRows(output);
  if (!output.empty() && output.back() == "EDITOR READY.") {
    output.pop_back();
    dropTrailingBlankRows(output);
  }
  return output;
}

inline std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

}  // namespace tundrix::headlessrun
