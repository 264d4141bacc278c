#pragma once
// Where the 320 x 180 picture goes in a window of any size: scaled by the
// largest whole number that fits and centred, so that every pixel of the
// screen is the same square of the window's pixels. A window smaller than the
// screen gets the picture shrunk to fit, keeping its shape.

#include <algorithm>

#include "platform/Platform.h"

namespace tundrix {

struct TPictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const TPictureRect&, const TPictureRect&) = default;
};

constexpr TPictureRect fitPicture(int windowWidth, int windowHeight) {
  windowWidth = std::max(windowWidth, 0);
  windowHeight = std::max(windowHeight, 0);
  const int scale = std::min(windowWidth / screenWidth, windowHeight / screenHeight);
  int width = screenWidth * scale;
  int height = screenHeight * scale;
  if (scale == 0) {
    // As wide as the window, unless that makes it too tall.
    width = windowWidth;
    height = windowWidth * screenHeight / screenWidth;
    if (height > windowHeight) {
      height = windowHeight;
      width = windowHeight * screenWidth / screenHeight;
    }
  }
  return TPictureRect{(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

}  // namespace tundrix
