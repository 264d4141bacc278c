// Arithmetic, comparison and logic: VARONE and VARTWO (or VAR) in, RESULT out.

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

int64_t low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

bool isNumber(const TValue& v) { return v.group != groupText; }

// The real reading of a boolean, integer or real.
double realOf(const TValue& v) {
  if (v.group == groupReal) return v.d2;
  if (v.group == groupInteger) return static_cast<double>(v.d1);
  return v.d0 ? 1.0 : 0.0;
}

// The arguments of a two-argument instruction, looked up directly (no guard
// for a pending message): the first missing one is reported.
struct TArguments {
  const TValue* one = nullptr;
  const TValue* two = nullptr;
  explicit operator bool() const { return one != nullptr; }
};

[[gnu::cold, gnu::noinline]] TArguments missingArgument(TInstruction& instruction, TProgramData& data, bool one) {
  data.runerror = (one ? u"VARONE not declared." : u"VARTWO not declared.") + instruction.lineError();
  return {};
}

TArguments arguments(TInstruction& instruction, TProgramData& data) {
  const TVariable* one = data.vars.at(data.fixed.VARONE);
  if (one == nullptr) [[unlikely]] return missingArgument(instruction, data, true);
  const TVariable* two = data.vars.at(data.fixed.VARTWO);
  if (two == nullptr) [[unlikely]] return missingArgument(instruction, data, false);
  return {&one->current(), &two->current()};
}

template <TArithmetic op>
void arithmetic(TInstruction& instruction, TProgramData& data) {
  const TArguments args = arguments(instruction, data);
  if (!args) return;
  const TValue& x = *args.one;
  const TValue& y = *args.two;
  if (x.group == groupInteger && y.group == groupInteger) {
    data.vars.putInteger(data.fixed.RESULT, integerArithmetic<op>(x.d1, y.d1));
  } else if (x.group == groupReal && y.group == groupReal) {
    data.vars.putReal(data.fixed.RESULT, realArithmetic<op>(x.d2, y.d2));
  } else {
    data.vars.putScalar(data.fixed.RESULT, x.arithmetic<op>(y));
  }
}

// A comparison of two numbers as reals, or of two texts if either is text.
template <typename Numbers, typename Values>
void comparison(TInstruction& instruction, TProgramData& data, Numbers numbers, Values values) {
  const TArguments args = arguments(instruction, data);
  if (!args) return;
  const TValue& x = *args.one;
  const TValue& y = *args.two;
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
    data.vars.putInteger(data.fixed.RESULT, low32(bits(low32(x.d1), low32(y.d1))));
  } else {
    data.vars.putBoolean(data.fixed.RESULT, truth(x.toBoolean(), y.toBoolean()));
  }
}

}  // namespace

void TInstructionADD::run() { arithmetic<TArithmetic::add>(*this, *data); }
void TInstructionSUBTRACT::run() { arithmetic<TArithmetic::subtract>(*this, *data); }
void TInstructionMULTIPLY::run() { arithmetic<TArithmetic::multiply>(*this, *data); }
void TInstructionDIVIDE::run() { arithmetic<TArithmetic::divide>(*this, *data); }

void TInstructionEQUALTO::run() {
  comparison(*this, *data, [](double x, double y) { return x == y; },
             [](const TValue& x, const TValue& y) { return x.equalto(y); });
}

void TInstructionNOTEQUALTO::run() {
  comparison(*this, *data, [](double x, double y) { return x != y; },
             [](const TValue& x, const TValue& y) { return !x.equalto(y); });
}

void TInstructionLESSER::run() {
  comparison(*this, *data, [](double x, double y) { return x < y; },
             [](const TValue& x, const TValue& y) { return x.lesser(y); });
}

void TInstructionGREATER::run() {
  comparison(*this, *data, [](double x, double y) { return x > y; },
             [](const TValue& x, const TValue& y) { return x.greater(y); });
}

void TInstructionAND::run() {
  logic(*this, *data, [](int64_t x, int64_t y) { return x & y; }, [](bool x, bool y) { return x && y; });
}

void TInstructionOR::run() {
  logic(*this, *data, [](int64_t x, int64_t y) { return x | y; }, [](bool x, bool y) { return x || y; });
}

void TInstructionNOT::run() {
  const TVariable* var = get(data->fixed.VAR);
  if (var == nullptr) return;
  vars().putBoolean(data->fixed.RESULT, !var->toBoolean());
}

}  // namespace tundrix
