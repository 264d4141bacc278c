#pragma once
// The run loop. The machine room sits beside the compiler, over the
// instructions, the screen and the values, and under the editor:
//
//   TRunner         takes a compiled program one slice a tick: the table of
//                   what runs at each place (fused runs, the commonest
//                   instructions by a switch where that is cheaper), the
//                   chunked loop, the slice's clock and its memory budget.
//   TProgramStore   the program's lines and the program files' rules.
//
// The runner prints nothing. A slice tells its caller when the run ends (the
// program's end, EXIT, Escape held during a long slice, a run error in
// TProgramData::runerror); the editor prints the messages and tidies up.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "instructions/Instructions.h"
#include "platform/Platform.h"
#include "screen/Fullscreen320.h"
#include "values/Data.h"

namespace tundrix {

// The kinds whose instructions the switch takes, each of the class
// TInstructionNAME: the assignments, conditions, loops, block ends and calls
// that most of a program's steps are.
#define TUNDRIX_SWITCHED_KINDS(X) \
  X(ASSIGN) X(NEXT) X(IF) X(IFNOT) X(WHILE) X(UNTIL) X(ENDWHILE) X(ENDIF) X(EXIT) X(CALL)

class TRunner {
 public:
  TRunner(TProgramData& data, TFullscreen& fullscreen, TPlatform& platform)
      : data_(data), fs_(fullscreen), platform_(platform) {}
  TRunner(const TRunner&) = delete;
  TRunner& operator=(const TRunner&) = delete;

  // Whether the slice takes fused runs of instructions (Fusion.h) in one
  // step; they behave as the instructions one by one do, which tests check
  // by turning them off.
  bool fusesRuns = true;
  // Whether the slice takes the commonest instructions by a switch rather
  // than by a call through a pointer: the cheaper in the browser, where such
  // a call costs several times a native one; natively the call is. Tests
  // check the switch natively by turning it on.
#ifdef __EMSCRIPTEN__
  bool dispatchesBySwitch = true;
#else
  bool dispatchesBySwitch = false;
#endif

  // Takes a compiled and linked program, which must outlive the run; the run
  // starts at TProgramData::now.
  void load(const std::vector<std::unique_ptr<TInstruction>>& program);
  // Forgets the program (the run has ended).
  void unload();

  enum class TSliceEnd { goesOn, runEnds };
  // Runs a tick's slice: the instruction at TProgramData::now whatever it
  // is, then those after it while they are fast (or the screen is hidden),
  // at most TProgramData::timing of them. A slice that runs long lets the
  // window's events through every 100 ms and ends the run there if Escape is
  // held; where events arrive only between ticks, it pauses instead and
  // resumeSlice goes on with it at the next tick. `runEnds`: the run ends
  // now, TProgramData::now at the place where it stopped.
  TSliceEnd runSlice();
  TSliceEnd resumeSlice();
  bool paused() const { return pausedSlice_.has_value(); }
  // Forgets a paused slice (the run ends, or the window closes).
  void dropPause() { pausedSlice_.reset(); }

  size_t fusedRunCount() const { return fusedRuns_.size(); }
  // The entries the switch takes (with `dispatchesBySwitch`).
  size_t switchedEntryCount() const;

  // How the run loop takes an entry: the commonest instructions (those of
  // TUNDRIX_SWITCHED_KINDS) by a switch into their steps, inlined into the
  // loop where they are small; the others by a call through `step`.
  enum class TDispatch : uint8_t {
    byPointer,
#define TUNDRIX_DISPATCH_ENUM(NAME) k##NAME,
    TUNDRIX_SWITCHED_KINDS(TUNDRIX_DISPATCH_ENUM)
#undef TUNDRIX_DISPATCH_ENUM
  };
  // How the switch takes an instruction of this kind and step.
  static TDispatch dispatchOf(TKind kind, TStepFunction step);

 private:
  // The slice from `counter` instructions counted, at TProgramData::now.
  TSliceEnd continueSlice(int32_t counter);
  enum class TChunkEnd { done, slowWaits, runError };
  // Runs instructions from `now` while they are fast (or the screen is
  // hidden), until `counter` reaches the slice's size or `chunkEnd`. Apart
  // from the slice, so that no handler of its surrounds each instruction (in
  // the browser, every call made inside a try goes through the page's
  // script), and so that the loop has the registers to itself.
  // `bySwitch`: the commonest instructions taken by a switch (TDispatch).
  template <bool bySwitch>
  [[gnu::noinline]] TChunkEnd runChunk(int32_t& now, int32_t& counter, int32_t chunkEnd);
  // A chunk's place, room and size limit as the slow way changes them.
  struct TChunk {
    int32_t now;
    int32_t room;
    int32_t limit;
    int32_t chunkEnd;  // the counter's value where the chunk ends
    TChunkEnd ended;
  };
  [[gnu::noinline]] bool takeSlowly(TChunk& chunk);

  // The program as the slice reads it: at each place, what the slice runs
  // there and how many instructions that counts as (more than one for a
  // fused run, whose first instruction alone is kept for the end of a
  // slice), and whether it may go the fast way. An instruction that sets the
  // slice's size and a run that repeats itself count as not fast here and are
  // told apart in the slow path, so that the loop need not read the size or
  // the room for repeats after every instruction. Two entries past the
  // program's end never fit, so that the loop need not compare its place with
  // the end.
  struct TCode {
    TStepFunction step;
    TInstruction* instruction;
    TStepFunction firstStep;
    TInstruction* first;
    int32_t span;
    // `span` where the chunk may take the entry its fast way, `neverFits`
    // where it may not (a slow instruction, SETTIMING, a run that repeats,
    // the entry after the program's end).
    int32_t fastSpan;
    bool setsTiming;
    bool repeats;
    TDispatch dispatch;
    static constexpr int32_t neverFits = INT32_MAX;
    bool fast() const { return fastSpan != neverFits; }
  };
  template <bool bySwitch>
  static int32_t take(const TCode& entry, int32_t now);

  TProgramData& data_;
  TFullscreen& fs_;
  TPlatform& platform_;
  std::vector<TCode> code_;
  std::vector<std::unique_ptr<TInstruction>> fusedRuns_;
  // The instructions run so far in a slice that paused to let events
  // through.
  std::optional<int32_t> pausedSlice_;
};

}  // namespace tundrix
