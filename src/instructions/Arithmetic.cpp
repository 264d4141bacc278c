// Arithmetic, comparison and logic: VARONE and VARTWO (or VAR) in, RESULT out.

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

// Anything that isn't text takes the numeric path in a comparison, booleans included.
bool isNumber(const TValue& v) { return v.group != groupText; }

// The real reading of a boolean, integer or real.
double realOf(const TValue& v) {
  if (v.group == groupReal) return v.d2;
  // A double is exact for whole numbers only up to 2^53, so two different integers beyond that can
  // compare equal.
  if (v.group == groupInteger) return static_cast<double>(v.d1);
  // TRUE reads as 1.0 and FALSE as 0.0, so TRUE compared with the integer 1 is equal.
  return v.d0 ? 1.0 : 0.0;
}

// The arguments of a two-argument instruction, looked up directly (no guard
// for a pending message): the first missing one is reported.
struct TArguments {
  const TValue* one = nullptr;
  const TValue* two = nullptr;
  // Testing `one` is enough: arguments() fills both pointers or, through missingArgument, neither.
  explicit operator bool() const { return one != nullptr; }
};

// The empty result tells the caller to leave RESULT untouched. Kept out of line so that building
// the message adds nothing to the usual path.
[[gnu::cold, gnu::noinline]] TArguments missingArgument(TInstruction& instruction, TProgramData& data, bool one) {
  data.runerror = (one ? u"VARONE not declared." : u"VARTWO not declared.") + instruction.lineError();
  return {};
}

// VARONE is checked first, so when both are missing the message names only VARONE.
TArguments arguments(TInstruction& instruction, TProgramData& data) {
  const TVariable* one = data.vars.at(data.fixed.VARONE);
  if (one == nullptr) [[unlikely]] return missingArgument(instruction, data, true);
  const TVariable* two = data.vars.at(data.fixed.VARTWO);
  if (two == nullptr) [[unlikely]] return missingArgument(instruction, data, false);
  return {&one->current(), &two->current()};
}

// The kind of RESULT follows the operands: integers 2 and 3 go through integerArithmetic and give
// an integer, 2.0 and 3.0 through realArithmetic and give a real. A missing argument leaves RESULT
// as it was.
template <TArithmetic op>
[[gnu::cold, gnu::noinline]] int32_t arithmeticInGeneral(TInstruction& instruction, TProgramData& data, int32_t now) {
  const TArguments args = arguments(instruction, data);
  if (!args) return now;
  const TValue& x = *args.one;
  const TValue& y = *args.two;
  if (x.group == groupInteger && y.group == groupInteger) {
    data.vars.putInteger(data.fixed.RESULT, integerArithmetic<op>(x.d1, y.d1));
  } else if (x.group == groupReal && y.group == groupReal) {
    data.vars.putReal(data.fixed.RESULT, realArithmetic<op>(x.d2, y.d2));
  } else {
    // Mixed kinds, booleans and texts end here, for example 2 with 3.0; TValue::arithmetic decides
    // what kind comes out.
    data.vars.putScalar(data.fixed.RESULT, x.arithmetic<op>(y));
  }
  return now;
}

// The fast way, or else the general way.
template <TKind operation, TArithmetic op>
int32_t arithmetic(TInstruction& instruction, TProgramData& data, int32_t now) {
  // True means the work is done and nothing more may be written. On false the general way starts
  // from the beginning and reports any missing argument. `operation` and `op` must name the same
  // operation, or the two ways would disagree.
  if (shortcut::operationFast<operation>(data)) return now;
  return arithmeticInGeneral<op>(instruction, data, now);
}

// A comparison of two numbers as reals, or of two texts if either is text.
template <typename Numbers, typename Values>
void comparison(TInstruction& instruction, TProgramData& data, Numbers numbers, Values values) {
  const TArguments args = arguments(instruction, data);
  if (!args) return;
  const TValue& x = *args.one;
  const TValue& y = *args.two;
  // One text is enough to send both operands to `values`: 10 against "9" is not compared as 10.0
  // and 9.0.
  const bool result = isNumber(x) && isNumber(y) ? numbers(realOf(x), realOf(y)) : values(x, y);
  data.vars.putBoolean(data.fixed.RESULT, result);
}

// Two integers combine bit by bit on their low 32 bits; anything else by truth.
template <typename Bits, typename Truth>
void logic(TInstruction& instruction, TProgramData& data, Bits bits, Truth truth) {
  const TArguments args = arguments(instruction, data);
  if (!args) return;
  const TValue& x = *args.one;
  const TValue& y = *args.two;
  if (x.group == groupInteger && y.group == groupInteger) {
    // Operands and result are all cut to 32 bits, so higher bits of an operand never reach RESULT.
    // 6 and 3 give 2 under AND and 7 under OR.
    data.vars.putInteger(data.fixed.RESULT,
                         TInstruction::low32(bits(TInstruction::low32(x.d1), TInstruction::low32(y.d1))));
  } else {
    // One operand that is not an integer changes the outcome's kind: 2 AND 1 is the integer 0, but
    // 2 AND TRUE is a boolean made from both truth values.
    data.vars.putBoolean(data.fixed.RESULT, truth(x.toBoolean(), y.toBoolean()));
  }
}

}  // namespace

// The enum values pick both ways at compile time; each of the four arithmetic steps differs only
// in this pair.
int32_t TInstructionADD::step(int32_t now) {
  return arithmetic<TKind::kADD, TArithmetic::add>(*this, *data, now);
}
int32_t TInstructionSUBTRACT::step(int32_t now) {
  return arithmetic<TKind::kSUBTRACT, TArithmetic::subtract>(*this, *data, now);
}
int32_t TInstructionMULTIPLY::step(int32_t now) {
  return arithmetic<TKind::kMULTIPLY, TArithmetic::multiply>(*this, *data, now);
}
int32_t TInstructionDIVIDE::step(int32_t now) {
  return arithmetic<TKind::kDIVIDE, TArithmetic::divide>(*this, *data, now);
}

// Has no fast way: every equality test goes through comparison().
int32_t TInstructionEQUALTO::step(int32_t now) {
  comparison(*this, *data, [](double x, double y) { return x == y; },
             [](const TValue& x, const TValue& y) { return x.equalto(y); });
  return now;
}

// Both lambdas are exact opposites of those in EQUALTO, so for the same operands the two
// instructions never agree, not even for a NaN.
int32_t TInstructionNOTEQUALTO::step(int32_t now) {
  comparison(*this, *data, [](double x, double y) { return x != y; },
             [](const TValue& x, const TValue& y) { return !x.equalto(y); });
  return now;
}

// The fast way is tried first; only when it declines are the arguments looked up and checked here.
int32_t TInstructionLESSER::step(int32_t now) {
  if (shortcut::operationFast<TKind::kLESSER>(*data)) return now;
  comparison(*this, *data, [](double x, double y) { return x < y; },
             [](const TValue& x, const TValue& y) { return x.lesser(y); });
  return now;
}

// In the general comparison equal numbers give FALSE here and in LESSER, and so does a NaN on
// either side.
int32_t TInstructionGREATER::step(int32_t now) {
  if (shortcut::operationFast<TKind::kGREATER>(*data)) return now;
  comparison(*this, *data, [](double x, double y) { return x > y; },
             [](const TValue& x, const TValue& y) { return x.greater(y); });
  return now;
}

// Nothing is short-circuited: both arguments are looked up and read before the lambda runs, so
// VARTWO must exist even when VARONE is false.
int32_t TInstructionAND::step(int32_t now) {
  logic(*this, *data, [](int64_t x, int64_t y) { return x & y; }, [](bool x, bool y) { return x && y; });
  return now;
}

int32_t TInstructionOR::step(int32_t now) {
  logic(*this, *data, [](int64_t x, int64_t y) { return x | y; }, [](bool x, bool y) { return x || y; });
  return now;
}

// Unlike AND and OR, this never works on bits: an integer is read by its truth and RESULT is a
// boolean. Without VAR, RESULT keeps its value.
int32_t TInstructionNOT::step(int32_t now) {
  if (const TVariable* var = get(data->fixed.VAR)) vars().putBoolean(data->fixed.RESULT, !var->toBoolean());
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionADD)
TUNDRIX_STEP_FUNCTION(TInstructionSUBTRACT)
TUNDRIX_STEP_FUNCTION(TInstructionMULTIPLY)
TUNDRIX_STEP_FUNCTION(TInstructionDIVIDE)
TUNDRIX_STEP_FUNCTION(TInstructionEQUALTO)
TUNDRIX_STEP_FUNCTION(TInstructionNOTEQUALTO)
TUNDRIX_STEP_FUNCTION(TInstructionLESSER)
TUNDRIX_STEP_FUNCTION(TInstructionGREATER)
TUNDRIX_STEP_FUNCTION(TInstructionAND)
TUNDRIX_STEP_FUNCTION(TInstructionOR)
TUNDRIX_STEP_FUNCTION(TInstructionNOT)

}  // namespace tundrix
