#pragma once
// PNG and BMP encoding of 0x00RRGGBB pictures.

#include <cstdint>
#include <string>
#include <vector>

namespace tundrix {

// Encodes width x height pixels (row-major, 0x00RRGGBB) as an 8-bit RGB PNG.
// Returns an empty vector when encoding fails.
std::vector<uint8_t> encodePng(const uint32_t* pixels, int width, int height);

// Encodes the pixels as a 24-bit bottom-up BMP file.
std::vector<uint8_t> encodeBmp(const uint32_t* pixels, int width, int height);

// Writes the PNG encoding to a file; false when encoding or writing fails.
bool writePngFile(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace tundrix
