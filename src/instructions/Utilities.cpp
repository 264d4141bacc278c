// Utilities: random numbers, colour numbers, bounds, memory, the clock and
// the run errors a program raises itself.

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

// One step of the generator: the next state, and from it a number between 0
// and n - 1 (for n >= 1). The formula takes n as an unsigned number; for a
// negative n its result is then read as a signed 32-bit integer.
int32_t nextRandom(uint32_t& state, int32_t n) {
  state = state * 134775813u + 1u;
  const uint64_t product = uint64_t{state} * static_cast<uint32_t>(n);
  return static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
}

// The local clock in milliseconds: whole days since 30 December 1899, plus
// four, in milliseconds, plus the milliseconds since midnight; wrapped to 32
// bits. 1 January 1970, where the wall clock counts from, is day 25569.
int32_t millisecondClock(const TWallTime& time) {
  constexpr uint64_t dayLength = 86400000;  // milliseconds
  constexpr uint64_t daysBefore1970 = 25569 + 4;
  return TInstruction::low32(
      static_cast<int64_t>(daysBefore1970 * dayLength + static_cast<uint64_t>(time.localMilliseconds())));
}

}  // namespace

int32_t TInstructionRANDOM::step(int32_t now) {
  const TVariable* range = vars().at(data->fixed.RANGE);
  if (range == nullptr) {
    failOnLine(u"RANGE not declared.");
    return now;
  }
  vars().putInteger(data->fixed.RESULT, nextRandom(data->randomState, low32(range->toInt())));
  return now;
}

int32_t TInstructionRGBCOLOR::step(int32_t now) {
  const TVariable* red = vars().at(data->fixed.RED);
  const TVariable* green = vars().at(data->fixed.GREEN);
  const TVariable* blue = vars().at(data->fixed.BLUE);
  if (red == nullptr || green == nullptr || blue == nullptr) {
    failOnLine(u"RED, GREEN or BLUE not declared.");
    return now;
  }
  // Components are not clamped: one above 255 spills into the next.
  const uint64_t colour = static_cast<uint64_t>(blue->toInt()) + static_cast<uint64_t>(green->toInt()) * 256u +
                          static_cast<uint64_t>(red->toInt()) * 65536u;
  vars().putReal(data->fixed.RESULT, static_cast<double>(colour));
  return now;
}

int32_t TInstructionINRANGE::step(int32_t now) {
  const TVariable* min = get(data->fixed.MIN);
  const TVariable* max = get(data->fixed.MAX);
  const TVariable* var = get(data->fixed.VAR);
  if (!data->runerror.empty()) return now;
  const int32_t lo = low32(min->toInt());
  const int32_t hi = low32(max->toInt());
  const int32_t v = low32(var->toInt());
  int32_t fixedValue = v;
  bool within = true;
  if (v < lo) {
    fixedValue = lo;
    within = false;
  } else if (v > hi) {
    fixedValue = hi;
    within = false;
  }
  vars().putBoolean(data->fixed.RESULT, within);
  vars().putInteger(data->fixed.FIXED, fixedValue);
  return now;
}

int32_t TInstructionMEMORY::step(int32_t now) {
  vars().putInteger(data->fixed.RESULT, f->memoryAvail());
  return now;
}

int32_t TInstructionTIME::step(int32_t now) {
  vars().putInteger(data->fixed.RESULT, millisecondClock(f->platform().wallTime()));
  return now;
}

// An empty TEXT still ends the run: the message is then the line alone.
int32_t TInstructionSETERROR::step(int32_t now) {
  const TVariable* text = get(data->fixed.TEXT);
  if (text == nullptr) return now;
  const TText message = text->toStr();
  if (message.empty()) {
    fail(lineError().substr(1));
    return now;
  }
  failOnLine(message);
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionRANDOM)
TUNDRIX_STEP_FUNCTION(TInstructionRGBCOLOR)
TUNDRIX_STEP_FUNCTION(TInstructionINRANGE)
TUNDRIX_STEP_FUNCTION(TInstructionMEMORY)
TUNDRIX_STEP_FUNCTION(TInstructionTIME)
TUNDRIX_STEP_FUNCTION(TInstructionSETERROR)

}  // namespace tundrix
