#include "platform/Platform.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tundrix {

void TPlatform::warn(const std::string& line) { std::fprintf(stderr, "tundrix: %s\n", line.c_str()); }

// The local offset is the local calendar and clock read as UTC, less the
// moment: a time zone that counts leap seconds has them in it as well.
TWallTime TPlatform::wallTime() {
  using namespace std::chrono;
  const system_clock::time_point now = system_clock::now();
  const std::time_t stamp = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&stamp, &local);
  const std::time_t localAsUtc = timegm(&local);
  return TWallTime{duration_cast<milliseconds>(now.time_since_epoch()).count(),
                   static_cast<int32_t>(localAsUtc - stamp)};
}

// Large blocks have mappings of their own, counted apart (`hblkhd`): once the
// allocator has raised its threshold for them, `uordblks` alone misses them.
uint64_t TPlatform::memoryInUse() {
#ifdef __EMSCRIPTEN__
  // The browser's allocator has no large blocks of their own.
  const struct mallinfo info = mallinfo();
  return static_cast<uint64_t>(info.uordblks);
#else
  const struct mallinfo2 info = mallinfo2();
  return uint64_t{info.uordblks} + uint64_t{info.hblkhd};
#endif
}

}  // namespace tundrix
