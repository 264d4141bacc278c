/*
 * Encodes pictures in memory, as PNG through libpng and as BMP by filling in the headers by hand.
 * For PNG, libpng hands its output piece by piece to a callback that appends to the caller's
 * vector, and writePngFile puts the finished bytes on disk. Both encoders ignore the top byte of a
 * pixel and store three bytes for it.
 */
#include "hosts/png/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <fstream>

namespace tundrix {

namespace {

// The io pointer is the vector given to png_set_write_fn. libpng calls this many times for one
// picture, so the data must be appended.
void appendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Given a null flush function, libpng would install its own, which takes the io pointer for a
// FILE.
void flushNothing(png_structp) {}

// Lowest byte first: 54 in four bytes becomes 36 00 00 00 in hexadecimal. The bytes must already
// exist in `out`, which does not grow here.
void putLittleEndian(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// libpng reports errors by longjmp; nothing here owns a C++ object that the
// jump could skip the destructor of, except `out`, which lives in the caller.
static bool encodeInto(std::vector<uint8_t>& out, const uint32_t* pixels, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Made before setjmp, so that after a jump back it is still whole and is freed by the normal
  // return.
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, appendToVector, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Below zlib's default of 6: faster, for a somewhat larger file.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      // Red first: 0x00112233 is stored as 11 22 33.
      row[3 * static_cast<size_t>(x)] = static_cast<png_byte>(source[x] >> 16);
      row[3 * static_cast<size_t>(x) + 1] = static_cast<png_byte>(source[x] >> 8);
      row[3 * static_cast<size_t>(x) + 2] = static_cast<png_byte>(source[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::vector<uint8_t> encodePng(const uint32_t* pixels, int width, int height) {
  std::vector<uint8_t> out;
  // After a failure `out` can hold the beginning of a PNG, so an empty vector is returned in its
  // place.
  if (width <= 0 || height <= 0 || !encodeInto(out, pixels, width, height)) return {};
  return out;
}

std::vector<uint8_t> encodeBmp(const uint32_t* pixels, int width, int height) {
  constexpr size_t headerSize = 14 + 40;
  // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes and gets (15 + 3) & ~3
  // = 16.
  const size_t rowSize = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const size_t imageSize = rowSize * static_cast<size_t>(height);
  // The zeros serve as the row padding and as the header fields not set below, among them the
  // compression field, where 0 means none.
  std::vector<uint8_t> out(headerSize + imageSize, 0);
  out[0] = 'B';
  out[1] = 'M';
  putLittleEndian(out, 2, static_cast<uint32_t>(out.size()), 4);
  putLittleEndian(out, 10, headerSize, 4);
  putLittleEndian(out, 14, 40, 4);
  putLittleEndian(out, 18, static_cast<uint32_t>(width), 4);
  putLittleEndian(out, 22, static_cast<uint32_t>(height), 4);
  putLittleEndian(out, 26, 1, 2);
  putLittleEndian(out, 28, 24, 2);
  putLittleEndian(out, 34, static_cast<uint32_t>(imageSize), 4);
  for (int y = 0; y < height; ++y) {
    // A positive height in the header means bottom row first, so file row 0 takes picture row
    // height - 1.
    const uint32_t* source = pixels + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width);
    uint8_t* target = out.data() + headerSize + rowSize * static_cast<size_t>(y);
    for (int x = 0; x < width; ++x) {
      // BMP wants blue first, the reverse of the PNG rows: 0x00112233 is stored as 33 22 11.
      target[3 * x] = static_cast<uint8_t>(source[x]);
      target[3 * x + 1] = static_cast<uint8_t>(source[x] >> 8);
      target[3 * x + 2] = static_cast<uint8_t>(source[x] >> 16);
    }
  }
  return out;
}

bool writePngFile(const std::string& path, const uint32_t* pixels, int width, int height) {
  // Encoding comes before opening, so a failed encoding leaves an existing file as it was.
  const std::vector<uint8_t> png = encodePng(pixels, width, height);
  if (png.empty()) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // The flush brings out errors of buffered writes before the state is tested. A file that did not
  // open also ends up here as false.
  return static_cast<bool>(file.flush());
}

}  // namespace tundrix
