// Blocks, loops, switches and subroutines. An instruction that transfers
// control stores the index before its target: the run loop adds one.

#include <string>

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

TText decimal(int64_t value) { return widen(std::to_string(value)); }

TText operandText(const TVarValue* vv) {
  if (vv == nullptr) return u"(none)";
  if (vv->group == TVarValue::nameOperand) return vv->name;
  if (vv->v.getGroup() == groupText) return u"\"" + vv->v.toStr() + u"\"";
  return vv->v.toStr();
}

}  // namespace

TText TJumpInstruction::operands() const { return u"-> " + decimal(jump); }

TText TConditionInstruction::operands() const { return operandText(vv.get()) + u" " + TJumpInstruction::operands(); }

TText TInstructionSWITCH::operands() const { return operandText(vv.get()); }

void TInstructionIF::run() {
  if (!vv->toBoolean()) data->now = jump;
}

void TInstructionIFNOT::run() {
  if (vv->toBoolean()) data->now = jump;
}

void TInstructionWHILE::run() {
  if (!vv->toBoolean()) data->now = jump;
}

void TInstructionUNTIL::run() {
  if (!vv->toBoolean()) data->now = jump;
}

void TInstructionCALL::run() {
  data->stack.push_back(data->now);
  data->now = jump;
}

TText TInstructionCALL::operands() const { return name + u" " + TJumpInstruction::operands(); }

// ---------------------------------------------------------------- SWITCH

void TInstructionSWITCH::run() {
  if (data->switchValue) data->switchStack.push_back(std::move(*data->switchValue));
  data->switchValue = vv->toVar();
}

void TInstructionCASE::run() {
  if (!data->switchValue) {
    fail(u"SWITCH needed for CASE.");
    return;
  }
  const std::optional<TVariable> value = vv->toVar();
  if (!value) return;
  if (!data->switchValue->equalto(*value)) data->now = jump - 1;
}

void TInstructionENDSWITCH::run() {
  data->switchValue.reset();
  if (!data->switchStack.empty()) {
    data->switchValue = std::move(data->switchStack.back());
    data->switchStack.pop_back();
  }
}

// ---------------------------------------------------------------- FOR and NEXT

TInstructionFOR::TInstructionFOR(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText loopName)
    : TInstruction(TKind::kFOR, linenumber, d, fs), name(std::move(loopName)), entry_(d.vars.entryOf(name)) {}

void TInstructionFOR::run() {
  if (next == nullptr) {  // the linker refuses such a program; never follow nothing
    failOnLine(u"FOR " + name + u" cannot find NEXT.");
    return;
  }
  const int64_t start = vv1->toInt();
  if (!data->runerror.empty()) return;
  const int64_t end = vv2->toInt();
  if (!data->runerror.empty()) return;
  next->target = end;
  next->dir = end < start ? -1 : 1;
  vars().putScalar(entry_, TValue(start));
}

TText TInstructionFOR::operands() const {
  return name + u" = " + operandText(vv1.get()) + u" TO " + operandText(vv2.get());
}

TInstructionNEXT::TInstructionNEXT(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText loopName)
    : TJumpInstruction(TKind::kNEXT, linenumber, d, fs), name(std::move(loopName)), entry_(d.vars.entryOf(name)) {}

void TInstructionNEXT::run() {
  TVariable* loop = vars().at(entry_);
  if (loop == nullptr) {
    notDeclared(entry_);
    return;
  }
  // Its integer field would be the array's index, which must stay in range.
  if (loop->dim) {
    failOnLine(name + u" cannot be an array for NEXT.");
    return;
  }
  const int64_t value = loop->toInt();
  if (value == target) return;
  loop->group = groupInteger;
  loop->d1 = static_cast<int64_t>(static_cast<uint64_t>(value) + static_cast<uint64_t>(int64_t{dir}));
  data->now = jump - 1;
}

TText TInstructionNEXT::operands() const { return name + u" " + TJumpInstruction::operands(); }

}  // namespace tundrix
