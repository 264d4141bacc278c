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

constexpr uintptr_t hugePage = uintptr_t{2} << 20;

// Asks for the block's whole 2 MB pages to come as huge pages when touched:
// filling a large array then takes one page fault in 512.
void preferHugePages([[maybe_unused]] void* block, [[maybe_unused]] size_t bytes) {
#ifdef MADV_HUGEPAGE
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
  const uintptr_t last = (start + bytes) & ~(hugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace

void* allocateZeroed(size_t bytes) {
  if (counting::refuses(bytes)) throw std::bad_alloc();
  void* block = std::calloc(bytes, 1);
  if (block == nullptr) throw std::bad_alloc();
  if (bytes >= 2 * hugePage) preferHugePages(block, bytes);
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
