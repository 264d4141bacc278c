/*
 * Sets up the state a program runs on and reads compiled operands from it. Construction resolves
 * the fixed names to entries of the variable table, and a name operand keeps its own entry the
 * same way, so later reads need no lookup by text. The conversions share one path: variable()
 * gives the literal or the current variable, and a missing name leaves a message in the run error
 * beside a neutral result. Only the run error therefore tells a missing name from a real 0 or
 * empty text.
 */
#include "values/Data.h"

namespace tundrix {

// The language's reserved words, fixed. InstructionListTest holds them to the
// instruction kinds and the statement words.
const std::array<const char16_t*, TProgramData::reservedWordCount> TProgramData::reservedWords = {
    u"AND",         u"OR",            u"NOT",          u"PRINT",          u"PRINTLINE",
    u"PRINTLINEWRAP", u"PRINTXY",     u"CLS",          u"GETXY",          u"LESSER",
    u"GREATER",     u"NOTEQUAL",      u"EQUAL",        u"IF",             u"ENDIF",
    u"ELSE",        u"SWITCH",        u"CASE",         u"WHILE",          u"ENDWHILE",
    u"REPEAT",      u"UNTIL",         u"FOR",          u"NEXT",           u"DIM",
    u"ADD",         u"SUBTRACT",      u"MULTIPLY",     u"DIVIDE",         u"REPLACE",
    u"ARRAYINDEX",  u"ARRAYCOUNT",    u"ARRAYCOPY",    u"GETPOINTER",     u"ARRAYDRAW",
    u"ARRAYXY",     u"RANDOM",        u"LET",          u"ON",             u"TO",
    u"SUB",         u"RGBCOLOR",      u"CONVERT",      u"LENGTH",         u"INPUT",
    u"INPUTCODE",   u"TRUE",          u"FALSE",        u"NULL",           u"COLORXY",
    u"BACKCOLORXY", u"BACKCOLORBOX",  u"COLORBOX",     u"PRINTBOX",       u"INRANGE",
    u"SCREENSAVE",  u"SCREENRESTORE", u"SCREENHIDE",   u"SETMODE",        u"INCLUDE",
    u"VALUE",       u"SETCHAR",       u"GETCHAR",      u"TEXTFILELOAD",   u"TEXTFILESAVE",
    u"TIME",        u"TIMEDATE",      u"SETTIMING",    u"IFNOT",          u"ENDIFNOT",
    u"POINTER",     u"GETMODE",       u"PARSE",        u"MEMORY",         u"INPUTLINE",
    u"SCREENCAPTURE", u"SETERROR",    u"BITMAPLOAD",   u"BITMAPSAVE",     u"PLAY",
    u"ARCHIVE",     u"ARCHIVETEXTFILE", u"ARCHIVEBITMAP", u"ARRAYREPLACE", u"TUTORIAL",
    u"RESET",
};

// ---------------------------------------------------------------- TProgramData

TProgramData::TProgramData() : reserved(reservedWords.begin(), reservedWords.end()) {
  // The set holds its own copies, so a later change to the vector does not alter what isReserved
  // answers.
  reservedSet_.insert(reserved.begin(), reserved.end());
// For X this becomes fixed.X = vars.entryOf(u"X"), so a field and its name in the table cannot
// drift apart.
#define TUNDRIX_RESOLVE_FIXED(NAME) fixed.NAME = vars.entryOf(u## #NAME);
  TUNDRIX_FIXED_NAMES(TUNDRIX_RESOLVE_FIXED)
#undef TUNDRIX_RESOLVE_FIXED
}

// The transparent hash and comparison let a view be looked up without building a TText. Case
// counts: "print" is not found.
bool TProgramData::isReserved(TTextView name) const { return reservedSet_.find(name) != reservedSet_.end(); }

bool TProgramData::isSub(TTextView name) const {
  for (const TText& sub : subs) {
    if (sub == name) return true;
  }
  return false;
}

// The alias is removed before clear() runs; a POINTER in another state is left to clear() like the
// other names.
void TProgramData::removeVars() {
  if (fixed.POINTER->state == TVarTable::State::alias) vars.remove(fixed.POINTER);
  vars.clear();
}

// ---------------------------------------------------------------- TVarValue

TVarValue::TVarValue(TProgramData& data, TVariable vari)
    : dat(&data), group(literalOperand), v(std::move(vari)) {}

TVarValue::TVarValue(TProgramData& data, TTextView varname)
    : dat(&data), group(nameOperand), name(varname), entry(data.vars.entryOf(varname)) {}

// Replaces whatever message the run error held.
const TVariable* TVarValue::missing() const {
  dat->runerror = name + u" not declared.";
  return nullptr;
}

TText TVarValue::toStr() const {
  const TVariable* var = variable();
  return var != nullptr ? var->toStr() : TText();
}

int64_t TVarValue::toInt() const {
  const TVariable* var = variable();
  return var != nullptr ? var->toInt() : 0;
}

double TVarValue::toReal() const {
  const TVariable* var = variable();
  return var != nullptr ? var->toReal() : 0.0;
}


// A literal has no table entry, so copyvar gets an empty link for it.
std::optional<TVariable> TVarValue::toVar() const {
  const TVariable* var = variable();
  if (var == nullptr) return std::nullopt;
  return var->copyvar(group == literalOperand ? TVarLink() : dat->vars.linkTo(entry));
}

}  // namespace tundrix
