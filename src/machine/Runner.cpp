#include "machine/Runner.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "machine/Fusion.h"
#include "values/MemoryBudget.h"

namespace tundrix {

namespace {

using TSliceClock = std::chrono::steady_clock;

// The clock is read after a chunk of instructions. A chunk starts as one
// instruction and doubles while it takes less than a millisecond, up to
// 1024 fast instructions; slow instructions keep it short. So a slice of
// fast instructions reads the clock about once in a thousand, and one of
// slow instructions after each of them.
constexpr int32_t longestChunk = 1024;
constexpr auto shortChunk = std::chrono::milliseconds(1);
constexpr auto slowChunk = std::chrono::milliseconds(10);
constexpr auto keepAliveEvery = std::chrono::milliseconds(100);

// The clock of one slice. Once the slice has run 100 ms, and every 100 ms
// after that, the window's events are due to be let through.
class TSliceWatch {
 public:
  int32_t chunkLength() const { return chunk_; }

  // Reads the clock after a chunk; true when the window's events are due.
  bool eventsDue() {
    const TSliceClock::time_point now = TSliceClock::now();
    const auto took = now - chunkStart_;
    if (took < shortChunk) {
      chunk_ = std::min(chunk_ * 2, longestChunk);
    } else if (took > slowChunk) {
      chunk_ = 1;
    }
    chunkStart_ = now;
    if (now < nextKeepAlive_) return false;
    nextKeepAlive_ = now + keepAliveEvery;
    return true;
  }

 private:
  TSliceClock::time_point chunkStart_ = TSliceClock::now();
  TSliceClock::time_point nextKeepAlive_ = chunkStart_ + keepAliveEvery;
  int32_t chunk_ = 1;
};

template <class Class>
[[gnu::always_inline]] inline int32_t stepAs(TInstruction& instruction, int32_t now) {
  return static_cast<Class&>(instruction).Class::step(now);
}

}  // namespace

void TRunner::load(const std::vector<std::unique_ptr<TInstruction>>& program) {
  unload();
  for (size_t at = 0; at < program.size(); ++at) {
    TInstruction& instruction = *program[at];
    const bool setsTiming = instruction.kind == TKind::kSETTIMING;
    const TStepFunction step = instruction.stepFunction();
    TCode code{step, &instruction, step, &instruction, 1, TCode::neverFits, setsTiming, false,
               dispatchOf(instruction.kind, step)};
    bool fast = instruction.fast && !setsTiming;
    TFusedRun run = fusesRuns ? fuseRunAt(program, at) : TFusedRun();
    if (run.span > 0) {
      code.step = run.step->stepFunction();
      code.instruction = run.step.get();
      code.span = run.span;
      code.repeats = run.repeats;
      fast = fast && !run.repeats;
      code.dispatch = TDispatch::byPointer;
      fusedRuns_.push_back(std::move(run.step));
    }
    if (fast) code.fastSpan = code.span;
    code_.push_back(code);
  }
  // A step returns at most the program's length (a return with no CALL to
  // go back to): the run loop may look at two entries past the last.
  const TCode programEnd{nullptr, nullptr, nullptr, nullptr, 1, TCode::neverFits, false, false,
                         TDispatch::byPointer};
  code_.insert(code_.end(), 2, programEnd);
}

void TRunner::unload() {
  code_.clear();
  fusedRuns_.clear();
  pausedSlice_.reset();
}

TRunner::TSliceEnd TRunner::runSlice() {
  int32_t now = data_.now;
  try {
    const memory::TSliceGuard budget;
    const TCode& first = code_[static_cast<size_t>(now)];
    now = first.firstStep(*first.first, now);
    data_.now = now;
    if (!data_.runerror.empty()) return TSliceEnd::runEnds;
    data_.now = now + 1;
  } catch (const std::bad_alloc&) {
    data_.now = now;
    data_.runerror = u"Out of memory.";
    return TSliceEnd::runEnds;
  }
  return continueSlice(0);
}

TRunner::TSliceEnd TRunner::resumeSlice() {
  const int32_t counter = *pausedSlice_;
  pausedSlice_.reset();
  return continueSlice(counter);
}

// Now and then the clock is read: a slice that runs long lets the window's
// events through every 100 ms, and Escape ends the run there. Where events
// arrive only between ticks, the slice pauses there instead.
TRunner::TSliceEnd TRunner::continueSlice(int32_t counter) {
  TProgramData& d = data_;
  int32_t now = d.now;
  TSliceEnd sliceEnd = TSliceEnd::goesOn;
  try {
    const memory::TSliceGuard budget;
    TSliceWatch watch;
    for (;;) {
      const int32_t chunkEnd = counter + watch.chunkLength();
      const TChunkEnd end =
          dispatchesBySwitch ? runChunk<true>(now, counter, chunkEnd) : runChunk<false>(now, counter, chunkEnd);
      if (end == TChunkEnd::runError) {
        sliceEnd = TSliceEnd::runEnds;
        break;
      }
      if (end == TChunkEnd::slowWaits || now >= d.codes || counter >= d.timing) break;
      if (!watch.eventsDue()) continue;
      if (!platform_.waitsInsideTick()) {
        pausedSlice_ = counter;
        break;
      }
      {
        const memory::TSlicePause windowEvents;
        platform_.keepAlive();
      }
      if (platform_.keyHeld(vk::escape)) {
        sliceEnd = TSliceEnd::runEnds;
        break;
      }
      if (platform_.closeRequested()) break;
    }
  } catch (const std::bad_alloc&) {
    pausedSlice_.reset();
    d.runerror = u"Out of memory.";
    sliceEnd = TSliceEnd::runEnds;
  }
  d.now = now;
  return sliceEnd;
}

// The kind alone does not tell the class: the step must be that class's too.
TRunner::TDispatch TRunner::dispatchOf(TKind kind, TStepFunction step) {
#define TUNDRIX_DISPATCH_OF(NAME) \
  if (kind == TKind::k##NAME && step == &stepOf<TInstruction##NAME>) return TDispatch::k##NAME;
  TUNDRIX_SWITCHED_KINDS(TUNDRIX_DISPATCH_OF)
#undef TUNDRIX_DISPATCH_OF
  return TDispatch::byPointer;
}

size_t TRunner::switchedEntryCount() const {
  return static_cast<size_t>(std::count_if(code_.begin(), code_.end(), [](const TCode& entry) {
    return entry.dispatch != TDispatch::byPointer;
  }));
}

// The entry's own step, through the switch or its pointer.
template <bool bySwitch>
[[gnu::always_inline]] inline int32_t TRunner::take(const TCode& entry, int32_t now) {
  TInstruction& instruction = *entry.instruction;
  if constexpr (bySwitch) {
    switch (entry.dispatch) {
#define TUNDRIX_DISPATCH_STEP(NAME) \
  case TDispatch::k##NAME:          \
    return stepAs<TInstruction##NAME>(instruction, now);
      TUNDRIX_SWITCHED_KINDS(TUNDRIX_DISPATCH_STEP)
#undef TUNDRIX_DISPATCH_STEP
      case TDispatch::byPointer: break;
    }
  }
  return entry.step(instruction, now);
}

// The entry at `chunk.now` that does not fit the fast way: the chunk's end,
// the program's end, a run that repeats or does not fit whole, SETTIMING, a
// slow instruction. False when the chunk ends there (with `chunk.ended`).
bool TRunner::takeSlowly(TChunk& chunk) {
  TProgramData& d = data_;
  const TCode& next = code_[static_cast<size_t>(chunk.now)];
  if (chunk.now >= d.codes || chunk.room <= 0) return false;
  int32_t counted = 1;
  if (next.repeats && next.span <= chunk.room) {
    d.repeatRoom = chunk.room / next.span - 1;
    chunk.now = next.step(*next.instruction, chunk.now);
    counted = next.span * (1 + d.repeated);
  } else if (next.setsTiming) {
    chunk.now = next.step(*next.instruction, chunk.now);
    const int32_t counter = chunk.limit - chunk.room;
    chunk.limit = std::min(d.timing, chunk.chunkEnd);
    chunk.room = chunk.limit - counter;
  } else if (!next.fast() && !next.repeats && !fs_.offscreen) {
    chunk.ended = TChunkEnd::slowWaits;
    return false;
  } else {
    // A run counts as all its instructions; where the chunk has no room
    // for all of them, its first instruction runs alone.
    chunk.now = next.firstStep(*next.first, chunk.now);
  }
  if (!d.runerror.empty()) {
    chunk.ended = TChunkEnd::runError;
    return false;
  }
  ++chunk.now;
  chunk.room -= counted;
  return true;
}

// One comparison per instruction decides whether the chunk takes it its fast
// way: the chunk's end, the program's end, a slow instruction and a run longer
// than the room left all make `fastSpan` larger than the room. The other ways
// are apart (takeSlowly), so that the loop keeps its few values in registers.
template <bool bySwitch>
TRunner::TChunkEnd TRunner::runChunk(int32_t& nowAt, int32_t& counterAt, int32_t chunkEnd) {
  TProgramData& d = data_;
  const TCode* code = code_.data();
  const int32_t limit = std::min(d.timing, chunkEnd);
  TChunk chunk{nowAt, limit - counterAt, limit, chunkEnd, TChunkEnd::done};
  int32_t now = chunk.now;
  int32_t room = chunk.room;  // instructions the chunk may still count
  for (;;) {
    const TCode& next = code[now];
    if (next.fastSpan > room) [[unlikely]] {
      chunk.now = now;
      chunk.room = room;
      const bool goesOn = takeSlowly(chunk);
      now = chunk.now;
      room = chunk.room;
      if (!goesOn) break;
      continue;
    }
    room -= next.fastSpan;
    now = take<bySwitch>(next, now);
    if (!d.runerror.empty()) [[unlikely]] {
      chunk.ended = TChunkEnd::runError;
      break;
    }
    ++now;
  }
  nowAt = now;
  counterAt = chunk.limit - room;
  return chunk.ended;
}

}  // namespace tundrix
