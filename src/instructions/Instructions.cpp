/*
 * Gives all instructions their common ground: the facts about each kind, the making of
 * keyword-only instructions, and the helpers that steps call. Failures travel through
 * data->runerror: a helper stores the message there and returns false or nullptr, so a caller
 * tests the result before going on.
 */
#include "instructions/Instructions.h"

#include <string>

namespace tundrix {

namespace {

// Generated from the same list as TKind, so a kind's value is its index here: kASSIGN is 0, kNULL
// is 1.
constexpr TKindInfo kinds[] = {
#define TUNDRIX_KIND_INFO(NAME, FORM, FAST) {u## #NAME, TKeywordForm::FORM, FAST},
    TUNDRIX_INSTRUCTION_KINDS(TUNDRIX_KIND_INFO)
#undef TUNDRIX_KIND_INFO
};

}  // namespace

const TKindInfo& kindInfo(TKind kind) { return kinds[static_cast<size_t>(kind)]; }

TInstruction::TInstruction(TKind k, int32_t linenumber, TProgramData& d, TFullscreen& fs)
    : fast(kindInfo(k).fast), kind(k), ln(linenumber), data(&d), f(&fs) {}

TText TInstruction::lineError() const { return u" Line " + decimal(ln) + u"."; }

// Both bounds are allowed and the value is not rounded first: with `most` at 10, 10 passes and
// 10.5 fails.
bool TInstruction::inRange(const TText& what, double value, int64_t least, int64_t most) {
  if (value < static_cast<double>(least)) {
    failOnLine(what + u" cannot be less than " + decimal(least) + u".");
    return false;
  }
  if (value > static_cast<double>(most)) {
    failOnLine(what + u" cannot be greater than " + decimal(most) + u".");
    return false;
  }
  return true;
}

void TInstruction::notDeclared(TVarRef entry) { data->runerror = entry->name + u" not declared." + lineError(); }

TVariable* TInstruction::get(TVarRef entry) {
  // Keeps the first message: a later lookup that also fails must not replace it.
  if (!data->runerror.empty()) return nullptr;
  TVariable* found = vars().at(entry);
  if (found == nullptr) notDeclared(entry);
  return found;
}

int32_t TInstruction::exiter() {
  if (data->stack.empty()) return data->codes;
  // The run loop adds one to the returned position, so a popped 7 goes on at 8.
  const int32_t call = data->stack.back();
  data->stack.pop_back();
  return call;
}

void TInstruction::remover(TVarRef entry) { vars().remove(entry); }

std::unique_ptr<TInstruction> makeSimpleInstruction(TKind kind, int32_t linenumber, TProgramData& d, TFullscreen& fs) {
  switch (kind) {
#define TUNDRIX_MAKE_simple(NAME) \
  case TKind::k##NAME:            \
    return std::make_unique<TInstruction##NAME>(linenumber, d, fs);
// Expands to nothing, so these kinds get no case and reach the default.
#define TUNDRIX_MAKE_statement(NAME)
#define TUNDRIX_MAKE_waits(NAME) TUNDRIX_MAKE_simple(NAME)
#define TUNDRIX_MAKE(NAME, FORM, FAST) TUNDRIX_MAKE_##FORM(NAME)
    TUNDRIX_INSTRUCTION_KINDS(TUNDRIX_MAKE)
#undef TUNDRIX_MAKE
#undef TUNDRIX_MAKE_waits
#undef TUNDRIX_MAKE_statement
#undef TUNDRIX_MAKE_simple
    default:
      return nullptr;
  }
}

}  // namespace tundrix
