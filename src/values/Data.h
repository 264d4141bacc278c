#pragma once
// A program's run state: the counters shared by the compiler and the run
// loop, the variables, the call and switch stacks, the run error, the
// reserved words and the declared subroutines. The lines themselves are in
// the program store (machine/ProgramStore.h).
// TVarValue is a compiled operand: a literal, or a name read at each use.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "values/Text.h"
#include "values/VarTable.h"
#include "values/Variable.h"

namespace tundrix {

class TSoundChip;

// The names that instructions read and write.
#define TUNDRIX_FIXED_NAMES(F)                                                                        \
  F(RESULT) F(VARONE) F(VARTWO) F(VAR) F(TEXT) F(X) F(Y) F(TEXTCOLOR) F(BACKCOLOR) F(POINTER) F(ARRAY) \
  F(INDEX) F(WIDTH) F(RANGE) F(TEXTFILE) F(FILENAME) F(TARGET) F(SOURCE) F(CODE) F(FIXED) F(MODE)     \
  F(MIN) F(MAX) F(XONE) F(YONE) F(XTWO) F(YTWO) F(CHAR) F(RED) F(GREEN) F(BLUE)                        \
  F(KEY) F(YEAR) F(MONTH) F(DAY) F(HOUR) F(MINUTE) F(SECOND) F(WEEKDAY) F(SEPARATOR) F(PIECES)          \
  F(FILES) F(LIMIT) F(FREQUENCY) F(DURATION) F(VOICE) F(VOLUME) F(WAVE)

// Their entries in the variable table, resolved once.
struct TFixedSlots {
#define TUNDRIX_FIXED_FIELD(NAME) TVarRef NAME = nullptr;
  TUNDRIX_FIXED_NAMES(TUNDRIX_FIXED_FIELD)
#undef TUNDRIX_FIXED_FIELD
};

class TProgramData {
 public:
  static constexpr int32_t defaultTiming = 240;
  static constexpr size_t reservedWordCount = 86;
  static const std::array<const char16_t*, reservedWordCount> reservedWords;
  // The alias entry that GETPOINTER stores; it never owns its variable.
  static constexpr const char16_t* pointerName = u"POINTER";

  TProgramData();
  TProgramData(const TProgramData&) = delete;
  TProgramData& operator=(const TProgramData&) = delete;
  virtual ~TProgramData() = default;

  int32_t timing = defaultTiming;
  int32_t codes = 0;
  int32_t now = 0;
  // A fused run that ends with the NEXT of a loop around it alone
  // (Fusion.h) may run again at once: the slice sets how many more times it
  // has room for, and the run leaves how many it took.
  int32_t repeatRoom = 0;
  int32_t repeated = 0;
  TText runerror;
  // For a run error whose message names no line: a row of its own after
  // it that names the line and why, "LINE n: ...". Empty otherwise.
  TText runerrorRow;
  std::filesystem::path workFolder;  // where a running program's files live; set by the editor
  TSoundChip* sound = nullptr;       // what the sound words play on; set by the editor
  std::optional<TVariable> switchValue;
  TVarTable vars;
  std::vector<int32_t> stack;
  std::vector<TVariable> switchStack;
  std::vector<TText> reserved;
  std::vector<TText> subs;
  TFixedSlots fixed;
  uint32_t randomState = 0;  // the random generator
  bool isReserved(TTextView name) const;
  bool isSub(TTextView name) const;

  // The slot of the POINTER entry.
  TVarTable::Slot pointerSlot() const { return fixed.POINTER->slot; }

  // Destroys every variable of a run. The POINTER alias is dropped without
  // destroying the array it names, which its own name owns.
  void removeVars();

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(TTextView name) const noexcept { return std::hash<TTextView>{}(name); }
  };
  std::unordered_set<TText, NameHash, std::equal_to<>> reservedSet_;
};

class TVarValue {
 public:
  enum : int32_t { nameOperand = 0, literalOperand = 1 };

  // A literal operand; the operand owns the literal.
  TVarValue(TProgramData& data, TVariable vari);
  // A name operand; the name is resolved to its slot now, read at each use.
  TVarValue(TProgramData& data, TTextView varname);
  virtual ~TVarValue() = default;

  TProgramData* dat;
  int32_t group;
  TVariable v;  // the literal of a literal operand
  TText name;   // the name of a name operand
  TVarRef entry = nullptr;

  // The operand's value converted as TVariable converts. A name that holds
  // no variable stores name + " not declared." in the run error and gives
  // the empty text, 0, 0.0 or false.
  TText toStr() const;
  int64_t toInt() const;
  double toReal() const;
  bool toBoolean() const {
    const TVariable* var = variable();
    return var != nullptr && var->toBoolean();
  }
  // A copy of the current value (copyvar), or nothing for a missing name.
  std::optional<TVariable> toVar() const;
  // The literal, or the variable under the name; nullptr (and the message)
  // for a missing name.
  const TVariable* variable() const {
    if (group == literalOperand) return &v;
    const TVariable* found = dat->vars.at(entry);
    return found != nullptr ? found : missing();
  }

 private:
  // Stores NAME + " not declared." and gives nullptr.
  [[gnu::cold, gnu::noinline]] const TVariable* missing() const;
};

}  // namespace tundrix
