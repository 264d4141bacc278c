// The memory budget of a run: what the counting operator new counts, when it
// refuses an allocation, and the deepest call. The refusals of a real run are
// checked in a process of its own (tests/memory).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "EditorFixture.h"
#include "FakePlatform.h"
#include "instructions/Instructions.h"
#include "values/MemoryBudget.h"

namespace tundrix {
namespace {

constexpr uint64_t limit = uint64_t{1} << 20;
// Twice the limit in one request, so the outcome does not hang on the small allocations that the
// test makes itself.
constexpr size_t pastTheLimit = 2 * limit;

// One way of asking for memory and giving it back; a refusal is nullptr.
struct TAllocationForm {
  const char* name;
  // Plain function pointers are enough, since the outer lambdas in the table capture nothing.
  void* (*allocate)(size_t size);
  void (*release)(void* block);
  bool zeroes = false;  // whether the block comes as zeros
};

// Turns the exception of the throwing forms into nullptr, so that they can be checked like the
// nothrow ones. It is a template because the lambdas passed in capture the size and so do not
// convert to function pointers.
template <class Allocate>
void* orNull(Allocate allocate) {
  try {
    return allocate();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The type std::align_val_t selects the aligned overloads. The release must pass the same
// alignment as the allocation.
constexpr std::align_val_t wide{64};

// Each entry pairs an allocation with its matching release; mixing forms is undefined behaviour.
// The first entry must remain plain new, because allocates() uses it by index.
const TAllocationForm allocationForms[] = {
    {"new", [](size_t size) { return orNull([size] { return ::operator new(size); }); },
     [](void* block) { ::operator delete(block); }},
    {"new[]", [](size_t size) { return orNull([size] { return ::operator new[](size); }); },
     [](void* block) { ::operator delete[](block); }},
    {"nothrow new", [](size_t size) { return ::operator new(size, std::nothrow); },
     [](void* block) { ::operator delete(block, std::nothrow); }},
    {"aligned new", [](size_t size) { return orNull([size] { return ::operator new(size, wide); }); },
     [](void* block) { ::operator delete(block, wide); }},
    {"aligned nothrow new[]", [](size_t size) { return ::operator new[](size, wide, std::nothrow); },
     [](void* block) { ::operator delete[](block, wide, std::nothrow); }},
    {"zeroed block", [](size_t size) { return orNull([size] { return memory::allocateZeroed(size); }); },
     [](void* block) { memory::releaseZeroed(block); }, true},
};

class MemoryBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The limit is not part of the fixture and would outlast the test, so the old value is kept
    // for TearDown.
    savedLimit_ = memory::runLimit();
    memory::setRunLimit(limit);
  }
  void TearDown() override {
    // Closes a run that the test left open. Guards are locals of the test body and are gone by
    // now.
    memory::endRun();
    memory::setRunLimit(savedLimit_);
  }

 private:
  uint64_t savedLimit_ = 0;
};

// A plain allocation of `size`, given back at once; false if it was refused.
bool allocates(size_t size) {
  void* block = allocationForms[0].allocate(size);
  // After a refusal the block is null, which operator delete accepts and ignores.
  allocationForms[0].release(block);
  return block != nullptr;
}

TEST_F(MemoryBudgetTest, EveryFormCountsAtLeastWhatItHandsOutAndTakesAllOfItBackWhenFreed) {
  for (const TAllocationForm& form : allocationForms) {
    // The largest size is 32 times the limit and must still be granted, because no run or guard is
    // active here.
    for (const size_t size : {size_t{1}, size_t{100}, size_t{4096}, size_t{32} << 20}) {
      SCOPED_TRACE(std::string(form.name) + " of " + std::to_string(size));
      const int64_t before = memory::bytesInUse();
      void* block = form.allocate(size);
      ASSERT_NE(block, nullptr);
      // At least, not exactly: the count may include more than the size asked for. The release
      // must still bring it back to the exact starting value.
      EXPECT_GE(memory::bytesInUse() - before, static_cast<int64_t>(size));
      if (form.zeroes) {
        const auto* bytes = static_cast<const unsigned char*>(block);
        EXPECT_EQ(std::count(bytes, bytes + size, 0), static_cast<std::ptrdiff_t>(size));
      }
      form.release(block);
      EXPECT_EQ(memory::bytesInUse(), before);
    }
  }
}

TEST_F(MemoryBudgetTest, EveryFormIsRefusedPastTheLimitWhileAGuardOfARunLives) {
  memory::beginRun();
  const memory::TSliceGuard guard;
  for (const TAllocationForm& form : allocationForms) {
    SCOPED_TRACE(form.name);
    // Half the limit must succeed, or a guard that refused everything would pass too. It is
    // released first, so that the next request is judged alone.
    void* within = form.allocate(limit / 2);
    EXPECT_NE(within, nullptr);
    form.release(within);
    EXPECT_EQ(form.allocate(pastTheLimit), nullptr);
  }
}

enum class TStep { beginRun, endRun, guard, pause, resume };

struct TSituation {
  const char* name;
  std::vector<TStep> steps;
  bool refused;
};

TEST_F(MemoryBudgetTest, OnlyAGuardWithinARunRefuses) {
  const TSituation situations[] = {
      {"nothing", {}, false},
      {"a run without a guard", {TStep::beginRun}, false},
      {"a guard without a run", {TStep::guard}, false},
      {"a guard within a run", {TStep::beginRun, TStep::guard}, true},
      {"a guard after the run ended", {TStep::beginRun, TStep::endRun, TStep::guard}, false},
      {"a run that ended under the guard", {TStep::beginRun, TStep::guard, TStep::endRun}, false},
      {"a guard within the next run", {TStep::beginRun, TStep::endRun, TStep::beginRun, TStep::guard}, true},
      {"a paused guard", {TStep::beginRun, TStep::guard, TStep::pause}, false},
      {"a guard after its pause", {TStep::beginRun, TStep::guard, TStep::pause, TStep::resume}, true},
      {"a pause in which the run ended",
       {TStep::beginRun, TStep::guard, TStep::pause, TStep::endRun, TStep::resume},
       false},
  };
  for (const TSituation& situation : situations) {
    SCOPED_TRACE(situation.name);
    {
      // Optionals let a step create or destroy the guard and the pause at any point, even in an
      // order that nested scopes could not express, such as a run that ends under a living guard.
      std::optional<memory::TSliceGuard> guard;
      std::optional<memory::TSlicePause> pause;
      for (const TStep step : situation.steps) {
        switch (step) {
          case TStep::beginRun: memory::beginRun(); break;
          case TStep::endRun: memory::endRun(); break;
          case TStep::guard: guard.emplace(); break;
          case TStep::pause: pause.emplace(); break;
          case TStep::resume: pause.reset(); break;
        }
      }
      // The outcome is stored and the guard dropped before the check, so that the test library
      // does not allocate under a guard. The pause goes first, in the reverse order of creation.
      const bool refused = !allocates(pastTheLimit);
      pause.reset();
      guard.reset();
      EXPECT_EQ(refused, situation.refused);
    }
    // Some situations leave their run open; the next one must start without a run.
    memory::endRun();
    EXPECT_TRUE(allocates(pastTheLimit)) << "nothing is refused once the guard is gone";
  }
}

TEST_F(MemoryBudgetTest, WhatIsFreedUnderTheGuardCanBeUsedAgain) {
  memory::beginRun();
  const memory::TSliceGuard guard;
  // The passes add up to 75 times the limit, so they succeed only if each release is credited
  // back.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(allocates(limit * 3 / 4)) << "pass " << i;

  void* held = ::operator new(limit * 3 / 4);
  EXPECT_FALSE(allocates(limit / 2)) << "the held block and this one pass the limit";
  ::operator delete(held);
  EXPECT_TRUE(allocates(limit / 2));
}

TEST_F(MemoryBudgetTest, TheLimitCountsFromWhatWasInUseWhenTheRunBegan) {
  // Four times the limit is held before the run begins. If it counted against the run, even the
  // request for half the limit would be refused.
  void* before = ::operator new(4 * limit);
  memory::beginRun();
  {
    const memory::TSliceGuard guard;
    EXPECT_TRUE(allocates(limit / 2));
    EXPECT_FALSE(allocates(limit + 1));
  }
  ::operator delete(before);
}

TEST_F(MemoryBudgetTest, AGuardRefusesOnlyOnItsOwnThread) {
  memory::beginRun();
  const memory::TSliceGuard guard;
  bool otherAllocated = false;
  std::thread other([&otherAllocated] { otherAllocated = allocates(pastTheLimit); });
  // The join also orders the other thread's write to the flag before the read below.
  other.join();
  EXPECT_TRUE(otherAllocated);
  // Shows that the limit was in force on this thread, so the success of the other one was not due
  // to a missing guard.
  EXPECT_FALSE(allocates(pastTheLimit));
}

// ---------------------------------------------------------------- call depth

TEST(CallDepth, TheCallPastTheDeepestEndsTheRunWithOutOfMemoryAndPushesNothing) {
  testing::FakePlatform platform;
  TFullscreen fs{platform};
  TProgramData data;
  TInstructionCALL call(3, data, fs, u"DEEPER");
  call.jump = 9;
  // One entry short of the deepest, so the first call fills the last place and the second is the
  // one too many.
  data.stack.assign(memory::maxCallDepth - 1, 0);

  // The position at the time of the call is what gets pushed, so 4 must be on top of the stack
  // while the run moves on to the jump target 9.
  data.now = 4;
  call.run();
  EXPECT_EQ(data.runerror, u"");
  EXPECT_EQ(data.now, 9);
  EXPECT_EQ(data.stack.size(), memory::maxCallDepth);
  EXPECT_EQ(data.stack.back(), 4);

  call.run();
  EXPECT_EQ(narrow(data.runerror), "Out of memory.");
  EXPECT_EQ(data.now, 9) << "the run goes nowhere";
  EXPECT_EQ(data.stack.size(), memory::maxCallDepth);
}

class RunMemoryTest : public testing::EditorFixture<> {};

TEST_F(RunMemoryTest, ARunThatCallsPastTheDeepestEndsWithOutOfMemoryAndGivesBackWhatItUsed) {
  // DEEPER calls itself and never returns, so each call leaves one more entry on the stack.
  setProgram({u"VAR = 100000", u"SETTIMING", u"DEEPER", u"SUB DEEPER", u"DEEPER"});
  enter(u"CLS");
  const int64_t before = memory::bytesInUse();
  enter(u"RUN");
  // Reckons with 100000 calls per tick, the value the program puts in VAR: ten million calls take
  // 100 ticks, and 10 are spare. The bound keeps a run that never fails from looping forever.
  constexpr int enoughTicks = static_cast<int>(memory::maxCallDepth / 100000) + 10;
  for (int i = 0; i < enoughTicks && editor->prgRunning; ++i) tick();
  ASSERT_FALSE(editor->prgRunning);

  const std::vector<std::string> rows = rowsFrom(0);
  const std::vector<std::string> end = {"OUT OF MEMORY.", "", "EDITOR READY.", ""};
  ASSERT_GE(rows.size(), end.size());
  EXPECT_EQ(std::vector<std::string>(rows.end() - 4, rows.end()), end);
  // Leaves room for small changes in use, but not for the stack: ten million entries would pass 1
  // MiB even at one byte each.
  constexpr int64_t slack = int64_t{1} << 20;
  EXPECT_LE(memory::bytesInUse() - before, slack) << "the stack of ten million calls is given back";
}

}  // namespace
}  // namespace tundrix
