#pragma once
// The memory budget of a run. The counting operator new (MemoryBudgetNew.cpp,
// linked into the program, the tests and the benchmarks, but not into the
// fuzz targets, which have their own) keeps the bytes in use. While a slice
// executes instructions, an allocation that would take them more than the
// run's limit past what was in use when the run began throws std::bad_alloc,
// which the slice turns into "Out of memory.". Without the counting operator
// new nothing is counted and nothing is refused.
//
// Each thread counts what it allocates and frees, without atomic operations:
// a run's variables, texts, arrays and stacks are made and destroyed on the
// thread that runs it, so its count is exact for them.

#include <cstddef>
#include <cstdint>

namespace tundrix::memory {

// The deepest that subroutine calls may nest; one more is "Out of memory.".
inline constexpr size_t maxCallDepth = 10'000'000;

// Half of physical memory, at most 8 GB.
uint64_t defaultRunLimit();
// The bytes a run may use beyond what was in use when it began.
uint64_t runLimit();
void setRunLimit(uint64_t bytes);

// The bytes that operator new has handed out on this thread, less those
// freed on it.
int64_t bytesInUse();

// A run begins: what is in use now is its baseline. Ending it disarms any
// slice guard, so what the editor does after a run never sees a refusal.
void beginRun();
void endRun();

// Refuses allocations past the budget while it lives, on its own thread and
// only within a run; declared around the execution of a slice's instructions.
class TSliceGuard {
 public:
  TSliceGuard();
  ~TSliceGuard();
  TSliceGuard(const TSliceGuard&) = delete;
  TSliceGuard& operator=(const TSliceGuard&) = delete;
};

// Lifts a slice guard of its thread while it lives: for work in the middle of
// a slice that is not the program's, such as letting the window's messages
// through.
class TSlicePause {
 public:
  TSlicePause();
  ~TSlicePause();
  TSlicePause(const TSlicePause&) = delete;
  TSlicePause& operator=(const TSlicePause&) = delete;

 private:
  bool wasArmed_;
};

// A block of `bytes` zeros, counted and refused as operator new counts and
// refuses (std::bad_alloc). A large block has its pages mapped at once, as
// huge pages where the system allows, so filling it takes no page faults.
// Given back with releaseZeroed().
void* allocateZeroed(size_t bytes);
void releaseZeroed(void* block) noexcept;

// What the counting operator new reads and writes.
namespace counting {

struct TThreadCount {
  int64_t inUse = 0;
  int64_t ceiling = 0;  // the most that may be in use while armed
  bool armed = false;
};

extern constinit thread_local TThreadCount thisThread;

inline bool refuses(size_t size) {
  if (!thisThread.armed) return false;
  const int64_t room = thisThread.ceiling - thisThread.inUse;
  return room < 0 || size > static_cast<uint64_t>(room);
}

}  // namespace counting

}  // namespace tundrix::memory
