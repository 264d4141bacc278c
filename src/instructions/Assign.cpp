// Assignment and the clearing of a variable.

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

// Marks a right-hand side that is a variable: d3 then holds that variable's name instead of a
// text.
constexpr int32_t groupVariable = 4;

TText quotedText(const TText& text) { return u"\"" + text + u"\""; }

// Moves an array's current index on, back to 0 after the last element.
void advanceIndex(TVariable& array) {
  // With three elements the index runs 0, 1, 2, 0. An empty array ends at 0 too, which is not a
  // valid element, so users check hasCurrentElement first.
  ++array.d1;
  if (array.d1 >= static_cast<int64_t>(array.a.size())) array.d1 = 0;
}

}  // namespace

// Only the name is taken here. `group` and its value in d0 to d3 must be set before prepare()
// runs, and prepare() before the first step.
TInstructionASSIGN::TInstructionASSIGN(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText variableName)
    : TInstruction(TKind::kASSIGN, linenumber, d, fs), name(std::move(variableName)) {}

// Resolves names to entries and builds the literal once, so that a step repeats neither.
void TInstructionASSIGN::prepare() {
  target_ = vars().entryOf(name);
  if (name == u"TEXTCOLOR") colour_ = Colour::text;
  if (name == u"BACKCOLOR") colour_ = Colour::back;
  switch (group) {
    case groupBoolean: literal_ = TValue(d0); break;
    case groupInteger: literal_ = TValue(d1); break;
    case groupReal: literal_ = TValue(d2); break;
    case groupText: literal_ = TValue(d3); break;
    // assignScalar tells a variable from a literal by whether source_ is set.
    default: source_ = vars().entryOf(d3); break;
  }
  if (group != groupText && group != groupVariable) literalNumber_ = TVariable(literal_).number();
}

// Permission is remembered, so an allowed name is checked once; a refused one is checked and
// reported again at each step.
bool TInstructionASSIGN::nameAllowed() {
  if (data->isReserved(name)) {
    failOnLine(name + u" is a reserved word.");
    nameCheck_ = NameCheck::refused;
  } else if (data->isSub(name)) {
    failOnLine(name + u" is a declared SUB.");
    nameCheck_ = NameCheck::refused;
  } else {
    nameCheck_ = NameCheck::allowed;
  }
  return nameCheck_ == NameCheck::allowed;
}

int32_t TInstructionASSIGN::stepInGeneral(int32_t now) {
  if (nameCheck_ != NameCheck::allowed && !nameAllowed()) return now;
  // Set only once the name has passed, and false for screen colours, self-assignment and text
  // literals.
  plain_ = colour_ == Colour::none && source_ != target_ && group != groupText;
  TVariable* target = vars().at(target_);
  if (target != nullptr && target->dim) [[unlikely]] {
    assignIntoArray(*target);
  } else {
    assignScalar();
  }
  return now;
}

// The target's index is checked before the source is touched, so a failure there leaves the
// source's index where it was.
void TInstructionASSIGN::assignIntoArray(TVariable& array) {
  if (!array.hasCurrentElement()) {
    fail(u"Index out of range.");
    return;
  }
  TValue value;
  if (group == groupVariable) {
    TVariable* source = vars().at(source_);
    if (source == nullptr) {
      notDeclared(source_);
      return;
    }
    if (source->dim && !source->hasCurrentElement()) {
      failOnLine(u"Index out of range.");
      return;
    }
    value = source->current();
    // With A = A, four elements and index 1, element 1 is read, the index moves to 2, element 2 is
    // written and the index ends at 3.
    if (source->dim) advanceIndex(*source);
  } else {
    value = literal_;
  }
  // The index may have moved if the source is the array itself.
  array.a.set(static_cast<size_t>(array.d1), std::move(value));
  advanceIndex(array);
}

void TInstructionASSIGN::assignScalar() {
  if (source_ == nullptr) {
    vars().putScalar(target_, literal_);
  } else {
    // The old variable goes first: X = X finds nothing to copy.
    TVariable* source = source_ == target_ ? nullptr : vars().at(source_);
    // A source array needs a valid index, since only its current element is copied.
    if (source == nullptr || (source->dim && !source->hasCurrentElement())) [[unlikely]] {
      failToCopy(source);
      return;
    }
    // The link goes along with the value because the array instructions reach their array through
    // it. Copying comes before advancing, or the next element would be taken.
    vars().putScalar(target_, source->current(), vars().linkTo(source_));
    if (source->dim) [[unlikely]] advanceIndex(*source);
  }
  if (colour_ != Colour::none) [[unlikely]] setScreenColour();
}

// The target is removed even though nothing was assigned, so no stale value survives. X = X thus
// removes X and reports it as not declared.
void TInstructionASSIGN::failToCopy(const TVariable* source) {
  remover(target_);
  if (source == nullptr) {
    notDeclared(source_);
  } else {
    failOnLine(u"Index out of range.");
  }
}

void TInstructionASSIGN::setScreenColour() {
  // Read back from the variable just stored, so literals and copies convert alike; -1 becomes
  // 0xFFFFFFFF.
  const auto colour = static_cast<uint32_t>(vars().at(target_)->toInt());
  if (colour_ == Colour::text) {
    f->defaultColor1 = colour;
  } else {
    f->defaultColor2 = colour;
  }
}

// Quotes tell a text from a variable: X = "Y" against X = Y.
TText TInstructionASSIGN::operands() const {
  switch (group) {
    case groupBoolean: return name + u" = " + (d0 ? u"TRUE" : u"FALSE");
    case groupInteger: return name + u" = " + TValue(d1).toStr();
    case groupReal: return name + u" = " + TValue(d2).toStr();
    case groupText: return name + u" = " + quotedText(d3);
    default: return name + u" = " + d3;
  }
}

// entry_ is looked up from the member `name`, as the parameter has been moved from; `name` must
// therefore be declared before entry_.
TInstructionNULL::TInstructionNULL(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText variableName)
    : TInstruction(TKind::kNULL, linenumber, d, fs), name(std::move(variableName)), entry_(d.vars.entryOf(name)) {}

int32_t TInstructionNULL::step(int32_t now) {
  remover(entry_);
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionASSIGN)
TUNDRIX_STEP_FUNCTION(TInstructionNULL)

}  // namespace tundrix
