/*
 * Reads and writes PNG files as packed RGB, three bytes a pixel, and counts the pixels in which
 * two pictures differ. Each picture's area places it in a common coordinate space, so pictures
 * with different origins are compared at the same x and y.
 */
#include "Picture.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace tundrix::driver {

// Shared edges count as inside, so an area contains itself.
bool TArea::contains(const TArea& other) const {
  return other.x >= x && other.y >= y && other.x + other.width <= x + width &&
         other.y + other.height <= y + height;
}

// With an area at 10,5 and a width of 4, the point 11,6 is pixel 5, at byte 15. The range is not
// checked here.
const uint8_t* TPicture::at(int x, int y) const {
  const size_t index = static_cast<size_t>(y - area.y) * static_cast<size_t>(area.width) + static_cast<size_t>(x - area.x);
  return rgb.data() + 3 * index;
}

uint8_t* TPicture::at(int x, int y) { return const_cast<uint8_t*>(std::as_const(*this).at(x, y)); }

bool readPng(const std::string& path, TPicture& picture, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    error = image.message;
    return false;
  }
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
  image.format = PNG_FORMAT_RGB;
  picture.area = TArea{0, 0, static_cast<int>(image.width), static_cast<int>(image.height)};
  picture.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool writePng(const std::string& path, const TPicture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.area.width);
  image.height = static_cast<png_uint_32>(picture.area.height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
}

int64_t differingPixels(const TPicture& shown, const TPicture& reference, const TArea& area) {
  // -1 keeps "cannot be compared" apart from 0, "no difference".
  if (!shown.area.contains(area) || !reference.area.contains(area)) return -1;
  int64_t differing = 0;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      if (!std::equal(shown.at(x, y), shown.at(x, y) + 3, reference.at(x, y))) ++differing;
    }
  }
  return differing;
}

// The reference may be larger than the shown picture, but must cover it.
int64_t differingPixels(const TPicture& shown, const TPicture& reference) {
  return differingPixels(shown, reference, shown.area);
}

}  // namespace tundrix::driver
