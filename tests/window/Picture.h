#pragma once
// Pictures of the display and of headless references, 8-bit RGB, each
// remembering where on the screen it lies.

#include <cstdint>
#include <string>
#include <vector>

namespace tundrix::driver {

struct TArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool contains(const TArea& other) const;
};

struct TPicture {
  TArea area;
  std::vector<uint8_t> rgb;  // area.width * area.height pixels, row by row

  // The pixel at screen position (x, y), which must lie in the area.
  const uint8_t* at(int x, int y) const;
  uint8_t* at(int x, int y);
};

// A PNG file as a picture of the screen from (0, 0); false with the reason in
// `error` when it cannot be read.
bool readPng(const std::string& path, TPicture& picture, std::string& error);
bool writePng(const std::string& path, const TPicture& picture);

// How many pixels of `area` differ between `shown` and `reference`; -1 when
// either picture lacks part of `area`. Without an area: all of `shown`.
int64_t differingPixels(const TPicture& shown, const TPicture& reference, const TArea& area);
int64_t differingPixels(const TPicture& shown, const TPicture& reference);

}  // namespace tundrix::driver
