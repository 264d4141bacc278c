/*
 * Trims equal rows from the top and bottom, then narrows the columns over the rows that are left.
 */
#include "hosts/web/ChangedArea.h"

#include <algorithm>

namespace tundrix::web {

std::optional<TArea> changedArea(const uint32_t* before, const uint32_t* after, int width, int height) {
  const auto rowOf = [width](const uint32_t* picture, int y) { return picture + static_cast<ptrdiff_t>(y) * width; };
  const auto rowChanged = [&](int y) { return !std::equal(rowOf(before, y), rowOf(before, y) + width, rowOf(after, y)); };
  int top = 0;
  while (top < height && !rowChanged(top)) ++top;
  if (top == height) return std::nullopt;
  // Needs no lower bound: row `top` is known to differ, so the loop stops there at the latest.
  int bottom = height - 1;
  while (!rowChanged(bottom)) --bottom;
  int left = width;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint32_t* was = rowOf(before, y);
    const uint32_t* is = rowOf(after, y);
    // Looks only left of the best column so far, so `left` can only shrink.
    for (int x = 0; x < left; ++x) {
      if (was[x] != is[x]) {
        left = x;
        break;
      }
    }
    for (int x = width - 1; x > right; --x) {
      if (was[x] != is[x]) {
        right = x;
        break;
      }
    }
  }
  return TArea{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace tundrix::web
