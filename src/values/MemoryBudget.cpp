#include "values/MemoryBudget.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace tundrix::memory {

namespace counting {

constinit thread_local TThreadCount thisThread;

}  // namespace counting

namespace {

constexpr uint64_t largestDefaultLimit = uint64_t{8} << 30;
// Far beyond any machine, and small enough that baseline + limit cannot overflow.
constexpr uint64_t largestLimit = uint64_t{1} << 60;

uint64_t chosenLimit = 0;  // 0: the default
bool runOpen = false;
int64_t runCeiling = 0;  // the most that may be in use during the open run

}  // namespace

uint64_t defaultRunLimit() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return largestDefaultLimit;
  return std::min(static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 2, largestDefaultLimit);
}

uint64_t runLimit() { return chosenLimit != 0 ? chosenLimit : defaultRunLimit(); }

void setRunLimit(uint64_t bytes) { chosenLimit = std::clamp<uint64_t>(bytes, 1, largestLimit); }

int64_t bytesInUse() { return counting::thisThread.inUse; }

namespace {

constexpr uintptr_t smallPage = 4096;
constexpr uintptr_t hugePage = uintptr_t{2} << 20;

// The whole pages of a block of `align`-sized pages inside [start, start + bytes).
struct TPageRange {
  uintptr_t first;
  uintptr_t last;
};
TPageRange wholePages(void* block, size_t bytes, uintptr_t align) {
  const auto start = reinterpret_cast<uintptr_t>(block);
  return {(start + align - 1) & ~(align - 1), (start + bytes) & ~(align - 1)};
}

// Maps a large block's pages at once, as huge pages where it can: a program
// that fills its array then takes no page fault, and the pages cost one
// fault in 512 to map.
void mapPagesNow([[maybe_unused]] void* block, [[maybe_unused]] size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (const TPageRange huge = wholePages(block, bytes, hugePage); huge.last > huge.first) {
    ::madvise(reinterpret_cast<void*>(huge.first), huge.last - huge.first, MADV_HUGEPAGE);
  }
#endif
#ifdef MADV_POPULATE_WRITE
  if (const TPageRange pages = wholePages(block, bytes, smallPage); pages.last > pages.first) {
    ::madvise(reinterpret_cast<void*>(pages.first), pages.last - pages.first, MADV_POPULATE_WRITE);
  }
#endif
}

}  // namespace

void* allocateZeroed(size_t bytes) {
  if (counting::refuses(bytes)) throw std::bad_alloc();
  void* block = std::calloc(bytes, 1);
  if (block == nullptr) throw std::bad_alloc();
  if (bytes >= 2 * hugePage) mapPagesNow(block, bytes);
  counting::thisThread.inUse += static_cast<int64_t>(::malloc_usable_size(block));
  return block;
}

void releaseZeroed(void* block) noexcept {
  if (block == nullptr) return;
  counting::thisThread.inUse -= static_cast<int64_t>(::malloc_usable_size(block));
  std::free(block);
}

void beginRun() {
  runCeiling = bytesInUse() + static_cast<int64_t>(runLimit());
  runOpen = true;
}

void endRun() {
  runOpen = false;
  counting::thisThread.armed = false;
}

TSliceGuard::TSliceGuard() {
  if (!runOpen) return;
  counting::thisThread.ceiling = runCeiling;
  counting::thisThread.armed = true;
}

TSliceGuard::~TSliceGuard() { counting::thisThread.armed = false; }

TSlicePause::TSlicePause() : wasArmed_(counting::thisThread.armed) { counting::thisThread.armed = false; }

// A run that ended during the pause stays disarmed.
TSlicePause::~TSlicePause() { counting::thisThread.armed = wasArmed_ && runOpen; }

}  // namespace tundrix::memory
