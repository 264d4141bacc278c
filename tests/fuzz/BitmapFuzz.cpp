// Feeds arbitrary bytes to the bitmap reader as a whole file. Besides the
// sanitizers' findings, a reading that breaks the reader's own promise (an
// accepted bitmap whose pixels do not match its sides, or pixels kept after
// a refusal) stops the run.

#include <cstddef>
#include <cstdint>
#include <span>

#include "instructions/BitMapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const tundrix::TTundrixBitMap bitmap(std::span<const uint8_t>(bytes, size));
  if (!bitmap.error.empty()) {
    if (!bitmap.data.empty()) __builtin_trap();
    return 0;
  }
  const auto& h = bitmap.head;
  if (h.width < 1 || h.width > tundrix::TTundrixBitMap::maxSide) __builtin_trap();
  if (h.height < 1 || h.height > tundrix::TTundrixBitMap::maxSide) __builtin_trap();
  if (bitmap.data.size() != static_cast<size_t>(h.width) * static_cast<size_t>(h.height) * 3) __builtin_trap();
  if (bitmap.data.size() != h.size) __builtin_trap();
  return 0;
}
