// Blocks, loops, switches and subroutines. An instruction that transfers
// control stores the index before its target: the run loop adds one.

#include <string>

#include "instructions/Instructions.h"
#include "values/MemoryBudget.h"

namespace tundrix {

namespace {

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

int32_t TInstructionCALL::step(int32_t now) {
  if (data->stack.size() >= memory::maxCallDepth) [[unlikely]] {
    fail(u"Out of memory.");
    return now;
  }
  // Keeps the CALL's own index, from which the run loop's step of one leads to the instruction
  // after it. Unlike CASE and NEXT, which give jump - 1, this returns jump itself: with jump 40,
  // index 41 runs next.
  data->stack.push_back(now);
  return jump;
}

TText TInstructionCALL::operands() const { return name + u" " + TJumpInstruction::operands(); }

// ---------------------------------------------------------------- SWITCH

int32_t TInstructionSWITCH::step(int32_t now) {
  // Switches nest: the value of the enclosing one is put aside before it is overwritten, and
  // ENDSWITCH brings it back.
  if (data->switchValue) data->switchStack.push_back(std::move(*data->switchValue));
  data->switchValue = vv->toVar();
  return now;
}

int32_t TInstructionCASE::step(int32_t now) {
  if (!data->switchValue) {
    fail(u"SWITCH needed for CASE.");
    return now;
  }
  const std::optional<TVariable> value = vv->toVar();
  if (!value) return now;
  // On a mismatch control goes to the instruction at jump: for jump 20 this gives 19 and the run
  // loop adds one.
  return data->switchValue->equalto(*value) ? now : jump - 1;
}

int32_t TInstructionENDSWITCH::step(int32_t now) {
  // Reset first, so that the outermost ENDSWITCH leaves no value and a CASE after it is refused.
  data->switchValue.reset();
  if (!data->switchStack.empty()) {
    data->switchValue = std::move(data->switchStack.back());
    data->switchStack.pop_back();
  }
  return now;
}

// ---------------------------------------------------------------- FOR and NEXT

TInstructionFOR::TInstructionFOR(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText loopName)
    : TInstruction(TKind::kFOR, linenumber, d, fs), name(std::move(loopName)), entry_(d.vars.entryOf(name)) {}

int32_t TInstructionFOR::step(int32_t now) {
  if (next == nullptr) {  // the linker refuses such a program; never follow nothing
    failOnLine(u"FOR " + name + u" cannot find NEXT.");
    return now;
  }
  const int64_t start = vv1->toInt();
  if (!data->runerror.empty()) return now;
  const int64_t end = vv2->toInt();
  if (!data->runerror.empty()) return now;
  // The end and the direction are kept in the paired NEXT, so the end is not worked out again on
  // each pass. 5 TO 1 gives dir -1; equal bounds give 1.
  next->target = end;
  next->dir = end < start ? -1 : 1;
  vars().putInteger(entry_, start);
  return now;
}

TText TInstructionFOR::operands() const {
  return name + u" = " + operandText(vv1.get()) + u" TO " + operandText(vv2.get());
}

TInstructionNEXT::TInstructionNEXT(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText loopName)
    : TJumpInstruction(TKind::kNEXT, linenumber, d, fs), name(std::move(loopName)), entry_(d.vars.entryOf(name)) {}

int32_t TInstructionNEXT::stepInGeneral(int32_t now) {
  TVariable* loop = vars().at(entry_);
  if (loop == nullptr) [[unlikely]] {
    notDeclared(entry_);
    return now;
  }
  // Its integer field would be the array's index, which must stay in range.
  if (loop->dim) [[unlikely]] {
    failOnLine(name + u" cannot be an array for NEXT.");
    return now;
  }
  const int64_t value = loop->toInt();
  // Tested before stepping, so the body also runs for the target and the variable keeps that value
  // afterwards: 1 TO 3 runs with 1, 2 and 3 and leaves 3.
  if (value == target) return now;
  // Added as unsigned, where dir -1 becomes 2^64 - 1 and wraps round to one less; signed overflow
  // would be undefined.
  loop->holdInteger(static_cast<int64_t>(static_cast<uint64_t>(value) + static_cast<uint64_t>(int64_t{dir})));
  return jump - 1;
}

TText TInstructionNEXT::operands() const { return name + u" " + TJumpInstruction::operands(); }

TUNDRIX_STEP_FUNCTION(TInstructionIF)
TUNDRIX_STEP_FUNCTION(TInstructionIFNOT)
TUNDRIX_STEP_FUNCTION(TInstructionWHILE)
TUNDRIX_STEP_FUNCTION(TInstructionUNTIL)
TUNDRIX_STEP_FUNCTION(TInstructionCALL)
TUNDRIX_STEP_FUNCTION(TInstructionSWITCH)
TUNDRIX_STEP_FUNCTION(TInstructionCASE)
TUNDRIX_STEP_FUNCTION(TInstructionENDSWITCH)
TUNDRIX_STEP_FUNCTION(TInstructionFOR)
TUNDRIX_STEP_FUNCTION(TInstructionNEXT)

}  // namespace tundrix
