#include "hosts/gif/GifPalette.h"

#include <algorithm>
#include <climits>

namespace tundrix {

namespace {

// The colour cube is cut into cells of 5 bits a channel: 32768 of them.
constexpr int cellBits = 5;
constexpr int cellValues = 1 << cellBits;
constexpr size_t cellCount = size_t{1} << (3 * cellBits);

int red(uint32_t color) { return static_cast<int>((color >> 16) & 0xFF); }
int green(uint32_t color) { return static_cast<int>((color >> 8) & 0xFF); }
int blue(uint32_t color) { return static_cast<int>(color & 0xFF); }

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

uint16_t cellOf(uint32_t color) {
  return static_cast<uint16_t>(((color >> 9) & 0x7C00) | ((color >> 6) & 0x03E0) | ((color >> 3) & 0x001F));
}

// A cell's coordinate on an axis: 0 red, 1 green, 2 blue.
int cellChannel(uint16_t cell, int axis) { return (cell >> (2 * cellBits - cellBits * axis)) & (cellValues - 1); }

int distance(uint32_t a, uint32_t b) {
  const int dr = red(a) - red(b);
  const int dg = green(a) - green(b);
  const int db = blue(a) - blue(b);
  return dr * dr + dg * dg + db * db;
}

// The palette is sorted by green: the search starts at the target's green
// and walks both ways until green alone is farther than the best found.
int nearestIndex(const TGifPalette& palette, uint32_t color) {
  const int g = green(color);
  const auto* begin = palette.colors.data();
  const auto* end = begin + palette.count;
  int up =
      static_cast<int>(std::lower_bound(begin, end, g, [](uint32_t c, int value) { return green(c) < value; }) - begin);
  int down = up - 1;
  int best = 0;
  int bestDistance = INT_MAX;
  const auto consider = [&](int index) {
    const int dg = green(palette.colors[static_cast<size_t>(index)]) - g;
    if (dg * dg >= bestDistance) return false;
    const int d = distance(palette.colors[static_cast<size_t>(index)], color);
    if (d < bestDistance) {
      bestDistance = d;
      best = index;
    }
    return true;
  };
  while (up < palette.count || down >= 0) {
    if (up < palette.count) up = consider(up) ? up + 1 : palette.count;
    if (down >= 0) down = consider(down) ? down - 1 : -1;
  }
  return best;
}

}  // namespace

TGifColorMapper::TGifColorMapper() : cells_(cellCount), cellIndex_(cellCount) {
  used_.reserve(cellCount);
  boxes_.reserve(TGifPalette::maxColors);
}

bool TGifColorMapper::map(const uint32_t* picture, int stride, TGifRect rect, TGifPalette& palette, uint8_t* indices) {
  if (mapExactly(picture, stride, rect, palette, indices)) return true;
  reduce(picture, stride, rect, palette, indices);
  return false;
}

bool TGifColorMapper::mapExactly(const uint32_t* picture, int stride, TGifRect rect, TGifPalette& palette,
                                 uint8_t* indices) {
  slotColors_.fill(emptySlot);
  palette.count = 0;
  uint32_t last = emptySlot;
  int lastIndex = 0;
  for (int y = 0; y < rect.height; ++y) {
    const uint32_t* row = picture + static_cast<size_t>(rect.top + y) * static_cast<size_t>(stride) + rect.left;
    for (int x = 0; x < rect.width; ++x) {
      const uint32_t color = row[x] & 0xFFFFFF;
      if (color != last) {
        lastIndex = exactIndex(color, palette);
        if (lastIndex < 0) return false;
        last = color;
      }
      *indices++ = static_cast<uint8_t>(lastIndex);
    }
  }
  return true;
}

// The palette index of `color`, added when new; -1 when the palette is full.
// The table has four times the slots of a full palette, so a free one is
// always found.
int TGifColorMapper::exactIndex(uint32_t color, TGifPalette& palette) {
  constexpr uint32_t slotMask = (1u << slotBits) - 1;
  for (uint32_t slot = (color * 2654435761u) >> (32 - slotBits);; slot = (slot + 1) & slotMask) {
    if (slotColors_[slot] == color) return slotIndices_[slot];
    if (slotColors_[slot] != emptySlot) continue;
    if (palette.count == TGifPalette::maxColors) return -1;
    slotColors_[slot] = color;
    slotIndices_[slot] = static_cast<uint8_t>(palette.count);
    palette.colors[static_cast<size_t>(palette.count)] = color;
    return palette.count++;
  }
}

void TGifColorMapper::reduce(const uint32_t* picture, int stride, TGifRect rect, TGifPalette& palette,
                             uint8_t* indices) {
  countCells(picture, stride, rect);
  cutBoxes();
  choosePalette(palette);
  mapCells(palette);
  for (int y = 0; y < rect.height; ++y) {
    const uint32_t* row = picture + static_cast<size_t>(rect.top + y) * static_cast<size_t>(stride) + rect.left;
    for (int x = 0; x < rect.width; ++x) *indices++ = cellIndex_[cellOf(row[x])];
  }
  for (const uint16_t cell : used_) cells_[cell] = TCell{};
}

void TGifColorMapper::countCells(const uint32_t* picture, int stride, TGifRect rect) {
  used_.clear();
  for (int y = 0; y < rect.height; ++y) {
    const uint32_t* row = picture + static_cast<size_t>(rect.top + y) * static_cast<size_t>(stride) + rect.left;
    for (int x = 0; x < rect.width; ++x) {
      const uint32_t color = row[x];
      const uint16_t key = cellOf(color);
      TCell& cell = cells_[key];
      if (cell.pixels++ == 0) used_.push_back(key);
      cell.red += static_cast<uint32_t>(red(color));
      cell.green += static_cast<uint32_t>(green(color));
      cell.blue += static_cast<uint32_t>(blue(color));
    }
  }
}

// Median cut: the box that promises most (many pixels over a long extent) is
// cut in two at the median pixel of its longest axis, until there are 256
// boxes or no box holds more than one cell.
void TGifColorMapper::cutBoxes() {
  boxes_.clear();
  boxes_.push_back(measured(0, static_cast<int>(used_.size())));
  while (boxes_.size() < static_cast<size_t>(TGifPalette::maxColors)) {
    size_t chosen = boxes_.size();
    uint64_t bestScore = 0;
    for (size_t i = 0; i < boxes_.size(); ++i) {
      const uint64_t score = boxes_[i].pixels * static_cast<uint64_t>(boxes_[i].extent);
      if (score > bestScore) {
        bestScore = score;
        chosen = i;
      }
    }
    if (chosen == boxes_.size()) break;
    const TBox box = boxes_[chosen];
    const int middle = splitPoint(box);
    boxes_[chosen] = measured(box.begin, middle);
    boxes_.push_back(measured(middle, box.end));
  }
}

TGifColorMapper::TBox TGifColorMapper::measured(int begin, int end) const {
  TBox box{begin, end};
  int low[3] = {cellValues, cellValues, cellValues};
  int high[3] = {-1, -1, -1};
  for (int i = begin; i < end; ++i) {
    const uint16_t cell = used_[static_cast<size_t>(i)];
    box.pixels += cells_[cell].pixels;
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], cellChannel(cell, axis));
      high[axis] = std::max(high[axis], cellChannel(cell, axis));
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (high[axis] - low[axis] > box.extent) {
      box.extent = high[axis] - low[axis];
      box.longestAxis = axis;
    }
  }
  return box;
}

// Reorders the box's cells so that those at or below the median of its
// longest axis come first; returns where the others begin. Both halves keep
// at least one cell, as the box spans more than one value on that axis.
int TGifColorMapper::splitPoint(const TBox& box) {
  const int axis = box.longestAxis;
  uint64_t pixelsAt[cellValues] = {};
  int highest = 0;
  for (int i = box.begin; i < box.end; ++i) {
    const uint16_t cell = used_[static_cast<size_t>(i)];
    pixelsAt[cellChannel(cell, axis)] += cells_[cell].pixels;
    highest = std::max(highest, cellChannel(cell, axis));
  }
  int median = 0;
  uint64_t atOrBelow = pixelsAt[0];
  while (atOrBelow * 2 < box.pixels) atOrBelow += pixelsAt[++median];
  median = std::min(median, highest - 1);
  const auto first = used_.begin() + box.begin;
  const auto middle =
      std::partition(first, used_.begin() + box.end, [&](uint16_t cell) { return cellChannel(cell, axis) <= median; });
  return box.begin + static_cast<int>(middle - first);
}

// Each box's colour is the mean of its pixels; the palette is sorted by
// green for nearestIndex.
void TGifColorMapper::choosePalette(TGifPalette& palette) const {
  palette.count = static_cast<int>(boxes_.size());
  for (size_t b = 0; b < boxes_.size(); ++b) {
    uint64_t sum[3] = {};
    for (int i = boxes_[b].begin; i < boxes_[b].end; ++i) {
      const TCell& cell = cells_[used_[static_cast<size_t>(i)]];
      sum[0] += cell.red;
      sum[1] += cell.green;
      sum[2] += cell.blue;
    }
    const uint64_t pixels = boxes_[b].pixels;
    const auto mean = [pixels](uint64_t total) { return static_cast<uint32_t>((total + pixels / 2) / pixels); };
    palette.colors[b] = rgb(mean(sum[0]), mean(sum[1]), mean(sum[2]));
  }
  std::sort(palette.colors.begin(), palette.colors.begin() + palette.count,
            [](uint32_t a, uint32_t b) { return green(a) < green(b); });
}

// Each cell takes the palette colour nearest to the mean of its pixels.
void TGifColorMapper::mapCells(const TGifPalette& palette) {
  for (const uint16_t key : used_) {
    const TCell& cell = cells_[key];
    const auto mean = [&cell](uint32_t total) { return (total + cell.pixels / 2) / cell.pixels; };
    const uint32_t color = rgb(mean(cell.red), mean(cell.green), mean(cell.blue));
    cellIndex_[key] = static_cast<uint8_t>(nearestIndex(palette, color));
  }
}

}  // namespace tundrix
