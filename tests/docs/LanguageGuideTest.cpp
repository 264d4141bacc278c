// Every example of the language guide runs here, so the guide can never
// drift from the system. The guide holds two kinds of examples:
//
//   ```basic            program lines as typed ("0 PRINTLINE X"), numbered
//   ```keys             (optional) headless script steps carried out after RUN
//   ```output           what the program prints below "RUNNING..." (or the
//                       compile error), up to "EDITOR READY."
//
//   ```session          lines typed at the command line, one after the other
//   ```keys             (optional) headless script steps carried out after them
//   ```screen           the text screen afterwards, blank rows at the end left out
//
// A session starts on a cleared screen. A program is typed line by line, the
// screen is cleared, RUN is typed and the machine idles until the program
// ends. Each example runs on a fresh machine with its own documents folder
// (holding TILES.bmp, a 2 x 2 picture: red, green over blue, white) and the
// random generator seeded with 1.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRun.h"

namespace tundrix {
namespace {

using headlessrun::dropTrailingBlankRows;
using headlessrun::joined;
using headlessrun::programOutput;
using headlessrun::rightTrimmed;

constexpr size_t longestTypedLine = 39;

struct TGuideExample {
  int line = 0;                        // where the example starts in the guide
  std::string kind;                    // "basic" or "session"
  std::vector<std::string> input;      // program lines or typed lines
  std::vector<std::string> keys;       // script steps after RUN, or after the typed lines
  std::vector<std::string> expected;   // output or screen rows
  std::string problem;                 // a guide that cannot be read as examples
};

// Test names and failures point at the guide instead of dumping bytes.
void PrintTo(const TGuideExample& example, std::ostream* out) {
  *out << "the example at docs/LANGUAGE.md:" << example.line;
}

TGuideExample problemAt(int line, std::string problem) {
  TGuideExample example;
  example.line = line;
  example.problem = std::move(problem);
  return example;
}

class TGuideReader {
 public:
  explicit TGuideReader(std::istream& in) {
    for (std::string line; std::getline(in, line);) lines_.push_back(rightTrimmed(line));
  }

  std::vector<TGuideExample> examples() {
    std::vector<TGuideExample> found;
    while (at_ < lines_.size()) {
      const std::string fence = lines_[at_];
      if (fence == "```basic" || fence == "```session") {
        found.push_back(example(fence.substr(3)));
      } else if (fence == "```keys" || fence == "```output" || fence == "```screen") {
        found.push_back(problemAt(lineNumber(), fence + " block without an example above it"));
        block();
      } else {
        ++at_;
      }
    }
    return found;
  }

 private:
  int lineNumber() const { return static_cast<int>(at_) + 1; }

  // The lines of the fenced block that starts at the current line.
  std::vector<std::string> block() {
    std::vector<std::string> body;
    for (++at_; at_ < lines_.size() && lines_[at_] != "```"; ++at_) body.push_back(lines_[at_]);
    ++at_;
    return body;
  }

  // The info string of the next fenced block, skipping blank lines only.
  std::string nextFence() {
    while (at_ < lines_.size() && lines_[at_].empty()) ++at_;
    if (at_ >= lines_.size() || !lines_[at_].starts_with("```")) return {};
    return lines_[at_].substr(3);
  }

  TGuideExample example(const std::string& kind) {
    TGuideExample example = problemAt(lineNumber(), "");
    example.kind = kind;
    example.input = block();
    const std::string answer = kind == "basic" ? "output" : "screen";
    if (nextFence() == "keys") example.keys = block();
    if (nextFence() != answer) {
      example.problem = "no ```" + answer + " block under the example";
      return example;
    }
    example.expected = block();
    while (!example.expected.empty() && example.expected.back().empty()) example.expected.pop_back();
    return example;
  }

  std::vector<std::string> lines_;
  size_t at_ = 0;
};

std::vector<TGuideExample> guideExamples() {
  std::ifstream guide(TUNDRIX_GUIDE);
  if (!guide) return {problemAt(0, std::string("cannot read ") + TUNDRIX_GUIDE)};
  return TGuideReader(guide).examples();
}

// TILES.bmp: 2 x 2, 24 bits, bottom row first (blue, white), then red, green.
void writeTiles(const std::filesystem::path& folder) {
  const uint8_t bytes[] = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,   // file header
      40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,  // size, width, height, planes, bits
      0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      255, 0, 0, 255, 255, 255, 0, 0,  // blue, white, fill
      0, 0, 255, 0, 255, 0, 0, 0,      // red, green, fill
  };
  std::ofstream file(folder / "TILES.bmp", std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// "0 PRINTLINE X" as typed; the numbers count up from 0, as LIST shows them.
std::string numberingProblem(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string number = std::to_string(i);
    if (!lines[i].starts_with(number) || (lines[i].size() > number.size() && lines[i][number.size()] != ' ')) {
      return "program line " + std::to_string(i) + " does not begin with its number: " + lines[i];
    }
  }
  return {};
}

std::string lengthProblem(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.size() > longestTypedLine) return "longer than a typed line may be: " + line;
  }
  return {};
}

std::string scriptFor(const TGuideExample& example) {
  if (example.kind != "session") return headlessrun::programScript(example.input, example.keys);
  std::string script = "line CLS\n";
  for (const std::string& line : example.input) script += headlessrun::typedLine(line) + "idle\n";
  for (const std::string& step : example.keys) script += step + "\n";
  return script + "screen\n";
}

// The guide's examples find their program folder made, holding TILES.bmp.
void prepareGuideDocuments(const std::filesystem::path& documents) {
  std::filesystem::create_directories(documents / "Tundrix Basic");
  writeTiles(documents / "Tundrix Basic");
}

class LanguageGuide : public ::testing::TestWithParam<TGuideExample> {};

TEST_P(LanguageGuide, ExampleShowsWhatTheSystemDoes) {
  const TGuideExample& example = GetParam();
  ASSERT_EQ(example.problem, "");
  if (example.kind == "basic") {
    ASSERT_EQ(numberingProblem(example.input), "");
  }
  ASSERT_EQ(lengthProblem(example.input), "");

  const headlessrun::TRunResult result =
      headlessrun::runScript(scriptFor(example), "guide-" + std::to_string(example.line), prepareGuideDocuments);
  ASSERT_EQ(result.problem, "");
  std::vector<std::string> actual = result.screen;
  if (example.kind == "basic") {
    actual = programOutput(actual);
  } else {
    dropTrailingBlankRows(actual);
  }
  EXPECT_EQ(joined(actual), joined(example.expected))
      << "docs/LANGUAGE.md:" << example.line << " shows\n" << joined(actual) << "where the guide says\n"
      << joined(example.expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, LanguageGuide, ::testing::ValuesIn(guideExamples()),
                         [](const ::testing::TestParamInfo<TGuideExample>& example) {
                           return "line_" + std::to_string(example.param.line);
                         });

TEST(LanguageGuideReader, FindsEveryKindOfBlock) {
  std::istringstream guide(
      "text\n```basic\n0 PRINTLINE 1\n```\n\n```output\n1\n\n```\n"
      "```basic\n0 INPUT\n```\n```keys\nkey A\n```\n```output\nA\n```\n"
      "```session\nEDIT\n```\n```keys\nkey ESC\n```\n```screen\nEDIT\n```\n"
      "```basic\n0 X = 1\n```\nprose\n```output\n```\n"
      "```output\nstray\n```\n");
  const std::vector<TGuideExample> found = TGuideReader(guide).examples();
  ASSERT_EQ(found.size(), 6u);
  EXPECT_EQ(found[0].input, std::vector<std::string>{"0 PRINTLINE 1"});
  EXPECT_EQ(found[0].expected, std::vector<std::string>{"1"});
  EXPECT_EQ(found[1].keys, std::vector<std::string>{"key A"});
  EXPECT_EQ(found[2].kind, "session");
  EXPECT_EQ(found[2].keys, std::vector<std::string>{"key ESC"});
  EXPECT_NE(found[3].problem, "") << "prose between an example and its output";
  EXPECT_NE(found[4].problem, "") << "the output block after the prose belongs to no example";
  EXPECT_NE(found[5].problem, "") << "an output block with no example";
}

TEST(LanguageGuideOutput, TakesTheRowsBetweenTheRunMessagesAndEditorReady) {
  const std::vector<std::string> screen = {"RUN", "", "AUTOSAVE SAVED. 1 LINES.", "", "COMPILING...", "LINKING...",
                                           "RUNNING...", "", "HELLO", "", "WORLD", "", "EDITOR READY.", "", ""};
  EXPECT_EQ(programOutput(screen), (std::vector<std::string>{"HELLO", "", "WORLD"}));
  const std::vector<std::string> failed = {"RUN", "", "COMPILING...", "", "SYNTAX ERROR.", "", ""};
  EXPECT_EQ(programOutput(failed), std::vector<std::string>{"SYNTAX ERROR."});
  const std::vector<std::string> cleared = {"8", "", "EDITOR READY.", ""};
  EXPECT_EQ(programOutput(cleared), std::vector<std::string>{"8"});
}

}  // namespace
}  // namespace tundrix
