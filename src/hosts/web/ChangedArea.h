#pragma once
// The part of a picture that changed since it was last shown: the page
// redraws only that, which costs a browser much less when little changes
// (the cursor's blink).

#include <cstdint>
#include <optional>

namespace tundrix::web {

struct TArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const TArea&, const TArea&) = default;
};

// The smallest rectangle holding every pixel that differs between two
// pictures of `width` x `height`; none when they are equal.
std::optional<TArea> changedArea(const uint32_t* before, const uint32_t* after, int width, int height);

}  // namespace tundrix::web
