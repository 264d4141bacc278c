// The program's operator new and delete: malloc and free that keep the count
// of the memory budget. The usable size of a block is what is counted, so a
// block's free takes away exactly what its allocation added.

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "values/MemoryBudget.h"

namespace {

namespace counting = tundrix::memory::counting;

// malloc already meets the default alignment. A larger one is a power of two and a multiple of the
// pointer size, as posix_memalign demands. Blocks from both are given back with free, so release()
// need not know which was used.
void* tryAllocate(size_t size, size_t alignment) noexcept {
  if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return std::malloc(size);
  void* block = nullptr;
  return ::posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}

// The handler is fetched again on each turn, because it may free memory, install another handler
// or remove itself. The loop ends with a block, with an exception from the handler, or with
// bad_alloc once no handler is left.
[[gnu::cold, gnu::noinline]] void* allocateAfterHandlers(size_t size, size_t alignment) {
  for (;;) {
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
    if (void* block = tryAllocate(size, alignment)) return block;
  }
}

// A budget refusal throws before the new handlers are tried; they run only when the system has no
// memory.
inline void* allocate(size_t size, size_t alignment) {
  // malloc(0) may return null, which would look like a failure here.
  if (size == 0) size = 1;
  if (counting::refuses(size)) [[unlikely]] throw std::bad_alloc();
  void* block = tryAllocate(size, alignment);
  if (block == nullptr) [[unlikely]] block = allocateAfterHandlers(size, alignment);
  // Counted only once the block exists. The usable size can exceed the size that refuses() tested:
  // with room for 20 bytes, a request for 20 passes, and if 24 are usable the room becomes -4 and
  // the next request is refused.
  counting::thisThread.inUse += static_cast<int64_t>(::malloc_usable_size(block));
  return block;
}

// Turns both a budget refusal and exhausted memory into the null that the nothrow forms promise.
void* allocateOrNull(size_t size, size_t alignment) noexcept {
  try {
    return allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

inline void release(void* block) noexcept {
  if (block == nullptr) return;
  // The size must be read before free, after which the block may not be asked.
  counting::thisThread.inUse -= static_cast<int64_t>(::malloc_usable_size(block));
  std::free(block);
}

// Zero is below the default alignment, so it selects malloc.
constexpr size_t plain = 0;

}  // namespace

void* operator new(size_t size) { return allocate(size, plain); }
void* operator new[](size_t size) { return allocate(size, plain); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size, plain); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size, plain); }
void* operator new(size_t size, std::align_val_t alignment) { return allocate(size, static_cast<size_t>(alignment)); }
void* operator new[](size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<size_t>(alignment));
}

// The size and alignment arguments are ignored, since free needs neither and the count uses the
// usable size.
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, size_t) noexcept { release(block); }
void operator delete[](void* block, size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
