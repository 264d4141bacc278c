// Reading the key queue while a program runs. Neither instruction waits: an
// empty queue gives an empty text or 0, so programs poll.

#include "instructions/Instructions.h"

namespace tundrix {

int32_t TInstructionINPUT::step(int32_t now) {
  const uint8_t ch = f->keyPress();
  TText character;
  if (ch != 0) character.assign(1, static_cast<char16_t>(ch));
  vars().putScalar(data->fixed.RESULT, TValue(std::move(character)));
  return now;
}

int32_t TInstructionINPUTCODE::step(int32_t now) {
  vars().putInteger(data->fixed.RESULT, f->keyPress());
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionINPUT)
TUNDRIX_STEP_FUNCTION(TInstructionINPUTCODE)

}  // namespace tundrix
