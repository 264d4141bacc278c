// The part of the picture the page redraws: every changed pixel inside it,
// nothing when nothing changed.

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "hosts/web/ChangedArea.h"

namespace tundrix::web {
namespace {

constexpr int width = 16;
constexpr int height = 9;

struct AreaCase {
  const char* what;
  std::vector<std::pair<int, int>> changed;  // x, y
  std::optional<TArea> expected;
};

TEST(ChangedArea, HoldsEveryChangedPixelAndNoMore) {
  const AreaCase cases[] = {
      {"nothing changed", {}, std::nullopt},
      {"one pixel", {{5, 3}}, TArea{5, 3, 1, 1}},
      {"the first pixel", {{0, 0}}, TArea{0, 0, 1, 1}},
      {"the last pixel", {{width - 1, height - 1}}, TArea{width - 1, height - 1, 1, 1}},
      {"a cell", {{8, 4}, {15, 4}, {8, 8}, {15, 8}}, TArea{8, 4, 8, 5}},
      // the leftmost change is on a later row than the rightmost
      {"a diagonal", {{12, 1}, {7, 2}, {2, 6}}, TArea{2, 1, 11, 6}},
      {"opposite corners", {{0, height - 1}, {width - 1, 0}}, TArea{0, 0, width, height}},
  };
  for (const AreaCase& c : cases) {
    const std::vector<uint32_t> before(width * height, 0x102030);
    std::vector<uint32_t> after = before;
    for (const auto& [x, y] : c.changed) after[static_cast<size_t>(y * width + x)] = 0xFFFFFF;
    EXPECT_EQ(changedArea(before.data(), after.data(), width, height), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tundrix::web
