#pragma once
// Runs of instructions that the run loop may take in one step.
//
// A shortcut such as S+I compiles to three instructions (VARONE = S,
// VARTWO = I, ADD), and its result is nearly always stored or tested by the
// next one (S = RESULT, IF RESULT ...). Such a run is most of what the loops
// of a program execute, and calling each of its instructions on its own
// costs more than what they do. A fused run does the same instructions one
// after the other through their fast ways, in one call; where one of them
// cannot take its fast way, it and those after it run as themselves. A run
// counts as all its instructions, and the instructions it stands for keep
// their places: a jump into the middle of one runs them one by one.

#include <cstdint>
#include <memory>
#include <vector>

#include "instructions/Instructions.h"

namespace tundrix {

// A fused step and the number of instructions it stands for (0: none).
// A run that `repeats` ends with the NEXT of a loop whose body it is: where
// NEXT goes back to the run's start, the step runs it again, up to
// TProgramData::repeatRoom more times, and leaves in
// TProgramData::repeated how many it ran.
struct TFusedRun {
  std::unique_ptr<TInstruction> step;
  int32_t span = 0;
  bool repeats = false;
};

// The run that starts at `at`, or none when the instructions there do not
// form one: the assignments to VARONE and VARTWO, a shortcut's operation,
// and optionally after it a condition (IF, IFNOT, WHILE, UNTIL) or an
// assignment, which NEXT may follow.
TFusedRun fuseRunAt(const std::vector<std::unique_ptr<TInstruction>>& program, size_t at);

}  // namespace tundrix
