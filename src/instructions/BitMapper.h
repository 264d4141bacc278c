#pragma once
// The bitmap reader: uncompressed 24-bit Windows bitmaps of at most
// 1280 x 1280 pixels. Every refusal is an upper-case message in `error`;
// nothing is read outside the file, whatever its header claims.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "values/Text.h"

namespace tundrix {

// The first 34 bytes of the file, little-endian, without gaps.
struct TBitMapHeader {
  static constexpr size_t bytes = 34;

  uint8_t H1 = 0;
  uint8_t H2 = 0;
  uint32_t size = 0;  // after reading: width x height x 3, not the file's value
  uint16_t res1 = 0;
  uint16_t res2 = 0;
  uint32_t offset = 0;  // where the pixel rows start
  uint32_t headersize = 0;
  int32_t width = 0;   // after reading: never negative unless unrepresentable
  int32_t height = 0;  // likewise; the file's sign chooses the row order
  uint16_t planes = 0;
  uint16_t bpp = 0;
  uint32_t compression = 0;

  static TBitMapHeader decode(const uint8_t (&raw)[bytes]);
};

// Where the reader takes the file's bytes from.
class TBitMapSource {
 public:
  virtual ~TBitMapSource() = default;
  virtual uint64_t size() const = 0;
  // Exactly `count` bytes from `position`; false when they are not all there.
  virtual bool readAt(uint64_t position, uint8_t* out, size_t count) = 0;
};

class TTundrixBitMap {
 public:
  static constexpr int32_t maxSide = 1280;
  static constexpr uint32_t maxSize = 1280 * 1280 * 3;

  static constexpr const char16_t* notFound = u"BITMAP FILE NOT FOUND.";
  static constexpr const char16_t* invalidFile = u"INVALID BITMAP FILE.";
  static constexpr const char16_t* cannotOpen = u"COULD NOT OPEN BITMAP FILE.";
  static constexpr const char16_t* notABitmap = u"NOT A BITMAP FILE.";
  static constexpr const char16_t* unsupported = u"UNSUPPORTED BITMAP FORMAT.";
  static constexpr const char16_t* tooLarge = u"BITMAP TOO LARGE.";

  // Reads folder / (filename + ".bmp"). On a folder that does not tell
  // letter cases apart, a file whose name differs only in case is found
  // too; here the exact name is tried first, then such a file.
  TTundrixBitMap(const std::filesystem::path& folder, TTextView filename);
  // Reads the bytes of a whole bitmap file.
  explicit TTundrixBitMap(std::span<const uint8_t> file);

  TBitMapHeader head;
  std::vector<uint8_t> data;  // top row first, 3 bytes (blue, green, red) a pixel, no fill
  TText error;

 private:
  void read(TBitMapSource& source);
  bool readHeader(TBitMapSource& source, bool& topDown);
  TText refusalOfHeader() const;
  bool readRows(TBitMapSource& source, bool topDown);
};

// The file of an uncompressed 24-bit bitmap, bottom row first as the reader
// expects: `colours` holds 0x00RRGGBB values, top row first, `width` to a
// row; its size must be a whole number of rows.
std::string encodeBitmap(std::span<const uint32_t> colours, int32_t width);

}  // namespace tundrix
