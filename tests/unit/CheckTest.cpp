// CHECK: the lines the compiler takes differently from how they read, then
// the messages RUN would stop at.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "compiler/Check.h"
#include "resources/Embedded.h"

namespace tundrix {
namespace {

std::vector<std::string> rowsOf(const std::vector<std::u16string>& program) {
  const std::vector<TText> lines(program.begin(), program.end());
  std::vector<std::string> rows;
  for (const TFinding& finding : checkProgram(lines)) rows.push_back(narrow(findingRow(finding)));
  return rows;
}

struct TMistake {
  std::vector<std::u16string> program;
  std::vector<std::string> rows;
};

TEST(CheckProgram, DUMP) {
  const std::vector<std::vector<std::u16string>> programs = {
      {u"X = 1", u"PRINTLNE \"HI\""},
  };
  for (const auto& p : programs) {
    for (const auto& r : rowsOf(p)) std::cout << "ROW " << r << "\n";
    std::cout << "--\n";
  }
}

}  // namespace
}  // namespace tundrix
