#pragma once
// The colours of one GIF image: at most 256, each pixel an index into them.
// A rectangle of few colours keeps them exactly; one of more is reduced to
// 256 by median cut, each pixel taking the nearest of those.

#include <array>
#include <cstdint>
#include <vector>

namespace tundrix {

struct TGifRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const TGifRect&, const TGifRect&) = default;
};

struct TGifPalette {
  static constexpr int maxColors = 256;
  std::array<uint32_t, maxColors> colors{};  // 0x00RRGGBB
  int count = 0;
};

// Keeps its tables from one image to the next, so that an image allocates nothing.
class TGifColorMapper {
 public:
  TGifColorMapper();

  // The pixels of `rect` in a picture `stride` pixels wide, as indices into
  // `palette`, row by row (rect.width * rect.height of them). True when the
  // colours are exact, false when they were reduced.
  bool map(const uint32_t* picture, int stride, TGifRect rect, TGifPalette& palette, uint8_t* indices);

 private:
  // A box of the colour cube: cells_[begin, end) of `used_`.
  struct TBox {
    int begin = 0;
    int end = 0;
    uint64_t pixels = 0;
    int longestAxis = 0;  // 0 red, 1 green, 2 blue
    int extent = 0;       // of the longest axis, in cells
  };
  // The pixels of one cell of the colour cube (5 bits a channel) and the
  // sums of their channels.
  struct TCell {
    uint32_t pixels = 0;
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
  };

  bool mapExactly(const uint32_t* picture, int stride, TGifRect rect, TGifPalette& palette, uint8_t* indices);
  int exactIndex(uint32_t color, TGifPalette& palette);
  void reduce(const uint32_t* picture, int stride, TGifRect rect, TGifPalette& palette, uint8_t* indices);
  void countCells(const uint32_t* picture, int stride, TGifRect rect);
  void cutBoxes();
  TBox measured(int begin, int end) const;
  int splitPoint(const TBox& box);
  void choosePalette(TGifPalette& palette) const;
  void mapCells(const TGifPalette& palette);

  static constexpr int slotBits = 10;
  static constexpr uint32_t emptySlot = 0xFFFFFFFF;
  std::array<uint32_t, 1 << slotBits> slotColors_{};
  std::array<uint8_t, 1 << slotBits> slotIndices_{};

  std::vector<TCell> cells_;
  std::vector<uint16_t> used_;  // the cells with pixels, in no order
  std::vector<uint8_t> cellIndex_;
  std::vector<TBox> boxes_;
};

}  // namespace tundrix
