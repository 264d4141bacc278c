// Running a program: RUN, the slice of each tick, the end of a run, and the
// predefined colour variables.

#include <algorithm>
#include <chrono>
#include <new>

#include "editor/Editor.h"
#include "instructions/Fusion.h"
#include "values/MemoryBudget.h"

namespace tundrix {

namespace {

struct TPredefined {
  const char16_t* name;
  uint32_t colour;
};

// TEXTCOLOR and BACKCOLOR come first, from the screen's current colours.
constexpr TPredefined colourConstants[] = {
    {u"COLORBLACK", 0x000000},        {u"COLORWHITE", 0xFFFFFF},        {u"COLORRED", 0xFF0000},
    {u"COLORYELLOW", 0xFFFF00},       {u"COLORGREEN", 0x00FF00},        {u"COLORBLUE", 0x0000FF},
    {u"COLORVIOLET", 0xFF00FF},       {u"COLORPURPLE", 0xA000FF},       {u"COLORORANGE", 0xC08000},
    {u"COLORBROWN", 0x5C3000},        {u"COLORINDIGO", 0x00FFFF},       {u"COLORCYAN", 0xC0FFFF},
    {u"COLORGREY", 0x808080},         {u"COLORPINK", 0xFF80C0},         {u"COLORLIGHTGREY", 0xC0C0C0},
    {u"COLORDARKGREY", 0x404040},     {u"COLORPASTELBLUE", 0xD0D1F0},   {u"COLORPASTELGREEN", 0xD1F0D0},
    {u"COLORPASTELYELLOW", 0xEFEFCF}, {u"COLORPASTELRED", 0xF0D0D1},
};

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

}  // namespace

void TEditorSystem::presentText() {
  fs->showMapLetter();
  fs->showMapPixel();
}

void TEditorSystem::commandRun(bool autosave) {
  if (store.empty()) {
    print(u"No Program to Run.");
    blankRow();
    return;
  }
  // Without the autosave, the run follows the blank row of the command
  // that loaded the program.
  if (autosave) {
    blankRow();
    printAutosave();
    blankRow();
  }
  print(u"Compiling...");
  presentText();
  compiler->compile(store.lines(), *data, *fs);
  if (compiler->error.empty()) {
    print(u"Linking...");
    presentText();
    compiler->linker();
  }
  if (compiler->error.empty()) {
    startRun();
    return;
  }
  blankRow();
  fs->txprintlnwrap(compiler->error);
  blankRow();
  compiler->releaseProgram();
  presentText();
}

void TEditorSystem::startRun() {
  memory::beginRun();
  print(u"Running...");
  data->removeVars();
  data->switchStack.clear();
  loadVars();
  data->switchValue.reset();
  data->stack.clear();
  fs->offscreen = false;
  fs->validMaps.fill(-1);
  data->now = 0;
  data->runerror.clear();
  blankRow();
  presentText();
  fs->saveLastScreen();
  code_.clear();
  fusedRuns_.clear();
  const auto& program = compiler->prg;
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
  prgRunning = true;
}

void TEditorSystem::loadVars() {
  data->vars.putScalar(data->fixed.TEXTCOLOR, TValue(int64_t{fs->defaultColor1}));
  data->vars.putScalar(data->fixed.BACKCOLOR, TValue(int64_t{fs->defaultColor2}));
  for (const TPredefined& constant : colourConstants) {
    data->vars.putScalar(data->vars.slotOf(constant.name), TValue(int64_t{constant.colour}));
  }
}

// The first instruction runs whatever it is; the ones after it only while
// they are fast (or the screen is hidden), at most `timing` of them. Now and
// then the clock is read: a slice that runs long lets the window's events
// through every 100 ms, and Escape ends the run there. Where events arrive
// only between ticks, the slice stops there instead and goes on at the next
// tick (`resumed`).
void TEditorSystem::runSlice(bool resumed) {
  TProgramData& d = *data;
  int32_t now = d.now;
  try {
    const memory::TSliceGuard budget;
    int32_t counter = 0;
    if (resumed) {
      counter = *pausedSlice_;
      pausedSlice_.reset();
    } else {
      const TCode& first = code_[static_cast<size_t>(now)];
      now = first.firstStep(*first.first, now);
      if (!d.runerror.empty()) return endRunAt(now);
      ++now;
    }
    TSliceWatch watch;
    for (;;) {
      const int32_t chunkEnd = counter + watch.chunkLength();
      const TChunkEnd end =
          dispatchesBySwitch ? runChunk<true>(now, counter, chunkEnd) : runChunk<false>(now, counter, chunkEnd);
      if (end == TChunkEnd::runError) return endRunAt(now);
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
      if (platform_.keyHeld(vk::escape)) return endRunAt(now);
      if (platform_.closeRequested()) break;
    }
    d.now = now;
  } catch (const std::bad_alloc&) {
    pausedSlice_.reset();
    d.now = now;
    d.runerror = u"Out of memory.";
    prgExit();
  }
}

// The kind alone does not tell the class: the step must be that class's too.
TEditorSystem::TDispatch TEditorSystem::dispatchOf(TKind kind, TStepFunction step) {
  const auto is = [&]<class Class>(TKind itsKind) { return kind == itsKind && step == &stepOf<Class>; };
  if (is.template operator()<TInstructionASSIGN>(TKind::kASSIGN)) return TDispatch::assign;
  if (is.template operator()<TInstructionNEXT>(TKind::kNEXT)) return TDispatch::next;
  if (is.template operator()<TInstructionIF>(TKind::kIF)) return TDispatch::ifTrue;
  if (is.template operator()<TInstructionIFNOT>(TKind::kIFNOT)) return TDispatch::ifFalse;
  if (is.template operator()<TInstructionWHILE>(TKind::kWHILE)) return TDispatch::whileTrue;
  if (is.template operator()<TInstructionUNTIL>(TKind::kUNTIL)) return TDispatch::untilTrue;
  if (is.template operator()<TInstructionENDWHILE>(TKind::kENDWHILE)) return TDispatch::jumpBack;
  if (is.template operator()<TInstructionENDIF>(TKind::kENDIF)) return TDispatch::marker;
  if (is.template operator()<TInstructionEXIT>(TKind::kEXIT)) return TDispatch::exit;
  if (is.template operator()<TInstructionCALL>(TKind::kCALL)) return TDispatch::call;
  return TDispatch::byPointer;
}

namespace {

template <class Class>
[[gnu::always_inline]] inline int32_t stepAs(TInstruction& instruction, int32_t now) {
  return static_cast<Class&>(instruction).Class::step(now);
}

}  // namespace

size_t TEditorSystem::switchedEntryCount() const {
  return static_cast<size_t>(std::count_if(code_.begin(), code_.end(), [](const TCode& entry) {
    return entry.dispatch != TDispatch::byPointer;
  }));
}

// The entry's own step, through the switch or its pointer.
template <bool bySwitch>
[[gnu::always_inline]] inline int32_t TEditorSystem::take(const TCode& entry, int32_t now) {
  TInstruction& instruction = *entry.instruction;
  if constexpr (bySwitch) {
    switch (entry.dispatch) {
      case TDispatch::assign: return stepAs<TInstructionASSIGN>(instruction, now);
      case TDispatch::next: return stepAs<TInstructionNEXT>(instruction, now);
      case TDispatch::ifTrue: return stepAs<TInstructionIF>(instruction, now);
      case TDispatch::ifFalse: return stepAs<TInstructionIFNOT>(instruction, now);
      case TDispatch::whileTrue: return stepAs<TInstructionWHILE>(instruction, now);
      case TDispatch::untilTrue: return stepAs<TInstructionUNTIL>(instruction, now);
      case TDispatch::jumpBack: return stepAs<TInstructionENDWHILE>(instruction, now);
      case TDispatch::marker: return stepAs<TInstructionENDIF>(instruction, now);
      case TDispatch::exit: return stepAs<TInstructionEXIT>(instruction, now);
      case TDispatch::call: return stepAs<TInstructionCALL>(instruction, now);
      case TDispatch::byPointer: break;
    }
  }
  return entry.step(instruction, now);
}

// The entry at `chunk.now` that does not fit the fast way: the chunk's end,
// the program's end, a run that repeats or does not fit whole, SETTIMING, a
// slow instruction. False when the chunk ends there (with `chunk.ended`).
bool TEditorSystem::takeSlowly(TChunk& chunk) {
  TProgramData& d = *data;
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
  } else if (!next.fast() && !next.repeats && !fs->offscreen) {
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
TEditorSystem::TChunkEnd TEditorSystem::runChunk(int32_t& nowAt, int32_t& counterAt, int32_t chunkEnd) {
  TProgramData& d = *data;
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

void TEditorSystem::endRunAt(int32_t now) {
  data->now = now;
  prgExit();
}

void TEditorSystem::prgExit() {
  memory::endRun();
  prgRunning = false;
  data->timing = TProgramData::defaultTiming;
  fs->displayMode = 0;
  fs->clearMapPixel();
  if (!data->runerror.empty()) fs->txprintlnwrap(data->runerror);
  data->switchValue.reset();
  data->switchStack.clear();
  data->switchStack.shrink_to_fit();
  data->stack.clear();
  data->stack.shrink_to_fit();
  code_.clear();
  fusedRuns_.clear();
  compiler->releaseProgram();
  data->removeVars();
  blankRow();
  print(u"EDITOR READY.");
  blankRow();
}

}  // namespace tundrix
