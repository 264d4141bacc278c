// Arrays: DIM, ARRAYINDEX, ARRAYCOUNT, ARRAYCOPY, GETPOINTER and ARRAYREPLACE.
// Each reaches its array through the sender link of ARRAY, SOURCE or TARGET;
// a link to a variable that no longer exists counts as no link.

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

constexpr int64_t maxArrayRange = 10000000;

// `behind` when it is an array, else nullptr.
TVariable* arrayOrNull(TVariable* behind) { return behind != nullptr && behind->dim ? behind : nullptr; }

// The element count as the integer that RESULT receives.
int64_t countOf(const TVariable& array) { return static_cast<int64_t>(array.a.size()); }

}  // namespace

int32_t TInstructionDIM::step(int32_t now) {
  const TVariable* array = get(data->fixed.ARRAY);
  const TVariable* range = get(data->fixed.RANGE);
  if (!data->runerror.empty()) return now;
  const int64_t count = range->toInt();
  if (count > maxArrayRange) {
    failOnLine(u"Exceeded array range limit.");
    return now;
  }
  TVariable* target = behind(*array);
  if (target == nullptr) {
    failOnLine(u"DIM error.");
    return now;
  }
  // A negative range leaves the variable as it is.
  if (count >= 0) target->dimArray(static_cast<int32_t>(count));
  return now;
}

int32_t TInstructionARRAYINDEX::step(int32_t now) {
  const TVariable* array = get(data->fixed.ARRAY);
  const TVariable* index = get(data->fixed.INDEX);
  if (!data->runerror.empty()) return now;
  TVariable* target = arrayOrNull(behind(*array));
  if (target == nullptr) {
    failOnLine(u"Can only ARRAYINDEX an array.");
    return now;
  }
  const int32_t i = low32(index->toInt());
  if (i < 0 || static_cast<size_t>(i) >= target->a.size()) {
    failOnLine(u"Index out of range.");
    return now;
  }
  target->d1 = i;
  return now;
}

int32_t TInstructionARRAYCOUNT::step(int32_t now) {
  const TVariable* array = get(data->fixed.ARRAY);
  if (array == nullptr) return now;
  const TVariable* target = arrayOrNull(behind(*array));
  if (target == nullptr) {
    failOnLine(u"ARRAYCOUNT requires an array.");
    return now;
  }
  vars().putInteger(data->fixed.RESULT, countOf(*target));
  return now;
}

int32_t TInstructionARRAYCOPY::step(int32_t now) {
  const TVariable* sourceArg = get(data->fixed.SOURCE);
  const TVariable* targetArg = get(data->fixed.TARGET);
  if (!data->runerror.empty()) return now;
  const TVariable* source = arrayOrNull(behind(*sourceArg));
  if (source == nullptr) {
    failOnLine(u"ARRAYCOPY requires SOURCE to be an array.");
    return now;
  }
  TVariable* target = behind(*targetArg);
  if (target == nullptr) {
    failOnLine(u"TARGET requires a variable instead of a value.");
    return now;
  }
  if (target == source) {
    failOnLine(u"TARGET and SOURCE must be different for ARRAYCOPY.");
    return now;
  }
  target->becomeArrayHolder();
  if (source->a.empty()) {
    failOnLine(u"Array in SOURCE is empty.");
    return now;
  }
  target->a.replaceWith(source->a);
  vars().putInteger(data->fixed.RESULT, countOf(*target));
  return now;
}

int32_t TInstructionGETPOINTER::step(int32_t now) {
  const TVariable* array = get(data->fixed.ARRAY);
  if (array == nullptr) return now;
  if (arrayOrNull(behind(*array)) == nullptr) {
    fail(u"GETPOINTER requires an array.");
    return now;
  }
  // The alias never owns: the array stays its own name's.
  vars().alias(data->pointerSlot(), array->sender);
  return now;
}

int32_t TInstructionARRAYREPLACE::step(int32_t now) {
  const TVariable* array = get(data->fixed.ARRAY);
  const TVariable* one = get(data->fixed.VARONE);
  const TVariable* two = get(data->fixed.VARTWO);
  if (!data->runerror.empty()) return now;
  TVariable* target = arrayOrNull(behind(*array));
  if (target == nullptr) {
    failOnLine(u"ARRAYREPLACE requires an array.");
    return now;
  }
  // As EQUALTO compares: numbers as reals, a text with anything as texts.
  const TValue sought = one->current();
  const TValue replacement = two->current();
  int64_t replaced = 0;
  for (size_t i = 0; i < target->a.size(); ++i) {
    if (!target->a.element(i).equalto(sought)) continue;
    target->a.set(i, replacement);
    ++replaced;
  }
  vars().putInteger(data->fixed.RESULT, replaced);
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionDIM)
TUNDRIX_STEP_FUNCTION(TInstructionARRAYINDEX)
TUNDRIX_STEP_FUNCTION(TInstructionARRAYCOUNT)
TUNDRIX_STEP_FUNCTION(TInstructionARRAYCOPY)
TUNDRIX_STEP_FUNCTION(TInstructionGETPOINTER)
TUNDRIX_STEP_FUNCTION(TInstructionARRAYREPLACE)

}  // namespace tundrix
