// Arithmetic, comparison and logic: VARONE and VARTWO (or VAR) in, RESULT out.

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

int64_t low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Shared by the ten two-argument instructions. The arguments are looked up
// directly (no guard for a pending message): the first missing one is reported.
template <typename Compute>
void binary(TInstruction& instruction, TProgramData& data, Compute compute) {
  const TFixedSlots& fixed = data.fixed;
  const TVariable* one = data.vars.at(fixed.VARONE);
  if (one == nullptr) {
    data.runerror = u"VARONE not declared." + instruction.lineError();
    return;
  }
  const TVariable* two = data.vars.at(fixed.VARTWO);
  if (two == nullptr) {
    data.runerror = u"VARTWO not declared." + instruction.lineError();
    return;
  }
  data.vars.putScalar(fixed.RESULT, compute(one->current(), two->current()));
}

}  // namespace

void TInstructionADD::run() {
  binary(*this, *data, [](const TValue& x, const TValue& y) { return x.add(y); });
}

void TInstructionSUBTRACT::run() {
  binary(*this, *data, [](const TValue& x, const TValue& y) { return x.subtract(y); });
}

void TInstructionMULTIPLY::run() {
  binary(*this, *data, [](const TValue& x, const TValue& y) { return x.multiply(y); });
}

void TInstructionDIVIDE::run() {
  binary(*this, *data, [](const TValue& x, const TValue& y) { return x.divide(y); });
}

void TInstructionEQUALTO::run() {
  binary(*this, *data, [](const TValue& x, const TValue& y) { return TValue(x.equalto(y)); });
}

void TInstructionNOTEQUALTO::run() {
  binary(*this, *data, [](const TValue& x, const TValue& y) { return TValue(!x.equalto(y)); });
}

void TInstructionLESSER::run() {
  binary(*this, *data, [](const TValue& x, const TValue& y) { return TValue(x.lesser(y)); });
}

void TInstructionGREATER::run() {
  binary(*this, *data, [](const TValue& x, const TValue& y) { return TValue(x.greater(y)); });
}

// Two integers combine bit by bit on their low 32 bits; anything else by truth.
void TInstructionAND::run() {
  binary(*this, *data, [](const TValue& x, const TValue& y) {
    if (x.group == groupInteger && y.group == groupInteger) return TValue(low32(low32(x.d1) & low32(y.d1)));
    return TValue(x.toBoolean() && y.toBoolean());
  });
}

void TInstructionOR::run() {
  binary(*this, *data, [](const TValue& x, const TValue& y) {
    if (x.group == groupInteger && y.group == groupInteger) return TValue(low32(low32(x.d1) | low32(y.d1)));
    return TValue(x.toBoolean() || y.toBoolean());
  });
}

void TInstructionNOT::run() {
  const TVariable* var = get(data->fixed.VAR);
  if (var == nullptr) return;
  vars().putScalar(data->fixed.RESULT, TValue(!var->toBoolean()));
}

}  // namespace tundrix
