#pragma once
// The instruction family. A compiled program is a flat array of instructions
// that the run loop executes one by one; each has one virtual operation, run.
// Instructions take their arguments from variables with fixed names and leave
// their results in others; the names are resolved to slots when compiling.

#include <cstdint>
#include <memory>
#include <optional>

#include "instructions/InstructionKinds.h"
#include "screen/Fullscreen320.h"
#include "screen/LineReader.h"
#include "values/Data.h"
#include "values/Text.h"
#include "values/VarTable.h"
#include "values/Variable.h"

namespace tundrix {

enum class TKind : uint8_t {
#define TUNDRIX_KIND_ENUM(NAME, FORM, FAST) k##NAME,
  TUNDRIX_INSTRUCTION_KINDS(TUNDRIX_KIND_ENUM)
#undef TUNDRIX_KIND_ENUM
};

enum class TKeywordForm : uint8_t { simple, statement, waits };

struct TKindInfo {
  const char16_t* name;  // the keyword, and the name the listing prints
  TKeywordForm form;
  bool fast;
};

const TKindInfo& kindInfo(TKind kind);


class TInstruction;

// A plain function that executes an instruction: given the instruction's own
// index, it returns the index before the one to run next (the run loop adds
// one). The run loop calls one of these per instruction.
using TStepFunction = int32_t (*)(TInstruction&, int32_t now);

template <class T>
int32_t stepOf(TInstruction& inst, int32_t now) {
  return static_cast<T&>(inst).T::step(now);
}

// Declares the step of a class and the plain function that calls it. The
// function is defined beside the step (TUNDRIX_STEP_FUNCTION) so that the
// step is inlined into it.
#define TUNDRIX_STEP(Class)           \
  int32_t step(int32_t now) override; \
  TStepFunction stepFunction() const override;
#define TUNDRIX_STEP_FUNCTION(Class) \
  TStepFunction Class::stepFunction() const { return &stepOf<Class>; }

class TInstruction {
 public:
  static constexpr uint8_t defaultSteps = 10;

  TInstruction(TKind kind, int32_t linenumber, TProgramData& d, TFullscreen& fs);
  TInstruction(const TInstruction&) = delete;
  TInstruction& operator=(const TInstruction&) = delete;
  virtual ~TInstruction() = default;

  uint8_t steps = defaultSteps;
  bool fast;
  TKind kind;
  int32_t ln;
  TProgramData* data;
  TFullscreen* f;

  // Executes the instruction once. An instruction that transfers control
  // stores in data->now the index before its target.
  void run() { data->now = step(data->now); }
  // The same with the position passed and returned, which is what the run
  // loop uses so that the position stays out of memory.
  virtual int32_t step(int32_t now) { return now; }
  virtual TStepFunction stepFunction() const { return &stepOf<TInstruction>; }

  // The argument lookup: nullptr, and nothing else, while a message is
  // pending; a missing variable stores NAME + " not declared." + lineError.
  TVariable* get(TVarRef entry);
  // " Line " + ln + "."
  TText lineError() const;
  // Ends the run with `message` + lineError.
  [[gnu::cold, gnu::noinline]] void failOnLine(TText message) { data->runerror = std::move(message) + lineError(); }
  // False, with "WHAT cannot be less than LEAST." (or "greater than MOST")
  // and lineError, where `value` is outside the range.
  bool inRange(const TText& what, double value, int64_t least, int64_t most);
  // Returns from a subroutine, or ends the program when no call is open:
  // the position to go on from.
  int32_t exiter();
  // Destroys the variable under the slot's name, if there is one.
  void remover(TVarRef entry);

  // The variable that `v` was copied from (the array behind ARRAY, SOURCE,
  // TARGET ...), or nullptr when it has no sender or that variable is gone.
  TVariable* behind(const TVariable& v) { return vars().follow(v.sender); }
  // A coordinate, index or count: the low 32 bits of an integer, signed.
  static int32_t low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

  // What the listing shows after the kind: operands and jump target.
  virtual TText operands() const { return TText(); }

 protected:
  TVarTable& vars() { return data->vars; }
  const TFixedSlots& fixed() const { return data->fixed; }
  [[gnu::cold, gnu::noinline]] void fail(TText message) { data->runerror = std::move(message); }
  // Stores `name` + " not declared." + lineError.
  [[gnu::cold, gnu::noinline]] void notDeclared(TVarRef entry);
};

// ---------------------------------------------------------------- assignment

class TInstructionASSIGN : public TInstruction {
 public:
  TInstructionASSIGN(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText name);

  TText name;
  int32_t group = 0;  // 0-3: the literal in d0-d3; 4: the variable named in d3
  bool d0 = false;
  int64_t d1 = 0;
  double d2 = 0.0;
  TText d3;

  // Resolves the names to slots and prepares the literal; called once the
  // value has been typed into the fields.
  void prepare();

  TUNDRIX_STEP(TInstructionASSIGN)
  TText operands() const override;

  // The fast way: a number from a literal or from a scalar variable into a
  // name that holds a number or nothing. False, with nothing changed, where
  // the assignment needs the general way, which is the whole of the rule.
  [[gnu::always_inline]] bool assignsFast() {
    TNumber number;
    TVarLink sender;
    return numberToStore(number, sender) && storesNumber(number, sender);
  }
  // The fast way in its two halves, for fused runs that go on with the
  // number (Fusion.h): the number and the link to its source, and their
  // store into the target. Each is false, with nothing changed, where the
  // general way is needed.
  // A caller that has seen plain() true may skip that check (`seenPlain`).
  template <bool seenPlain = false>
  [[gnu::always_inline]] bool numberToStore(TNumber& number, TVarLink& sender) const {
    if (!seenPlain && !plain_) [[unlikely]] return false;
    if (source_ == nullptr) {
      number = literalNumber_;
      sender = TVarLink();
      return true;
    }
    const TVarRef source = source_;
    if (source->state != TVarTable::State::owned || source->var.dim || source->var.group == groupText) [[unlikely]] {
      return false;
    }
    number = source->var.number();
    sender = TVarLink{source->slot, source->generation};
    return true;
  }
  [[gnu::always_inline]] bool storesNumber(TNumber number, TVarLink sender) {
    const TVarRef target = target_;
    if (target->state == TVarTable::State::owned) [[likely]] return vars().putNumber(target, number, sender);
    return target->state == TVarTable::State::empty && vars().putNumber(target, number, sender);
  }
  // The whole fast way where the caller has the source's number and link at
  // hand: it has just stored them in the source, a scalar of its own.
  template <bool seenPlain = false>
  [[gnu::always_inline]] bool storesFromSource(TNumber number, TVarLink sender) {
    return (seenPlain || plain_) && storesNumber(number, sender);
  }
  // Whether the fast way may be taken at all; once true, it stays true.
  bool plain() const { return plain_; }
  TVarRef target() const { return target_; }
  TVarRef source() const { return source_; }

 private:
  [[gnu::cold, gnu::noinline]] int32_t stepInGeneral(int32_t now);
  void assignIntoArray(TVariable& array);
  void assignScalar();
  [[gnu::cold, gnu::noinline]] void failToCopy(const TVariable* source);
  [[gnu::cold, gnu::noinline]] void setScreenColour();

  TVarRef target_ = nullptr;
  TVarRef source_ = nullptr;
  TValue literal_;
  TNumber literalNumber_;  // the literal, while it is a number
  // Whether the name may be assigned: not a reserved word, not a declared
  // SUB. The SUB names are known once the whole program is compiled and do
  // not change while it runs, so the answer is worked out at the first run.
  enum class NameCheck : uint8_t { unknown, refused, allowed } nameCheck_ = NameCheck::unknown;
  // The common case, taken by the fast way: an allowed name that is not a
  // screen colour and not the source's own name, and a source that is not a
  // text literal.
  bool plain_ = false;
  [[gnu::cold, gnu::noinline]] bool nameAllowed();
  enum class Colour : uint8_t { none, text, back } colour_ = Colour::none;
};

class TInstructionNULL : public TInstruction {
 public:
  TInstructionNULL(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText name);
  TText name;
  TUNDRIX_STEP(TInstructionNULL)
  TText operands() const override { return name; }

 private:
  TVarRef entry_;
};

// ---------------------------------------------------------------- control flow

// An instruction with a jump target that the linker fills.
class TJumpInstruction : public TInstruction {
 public:
  using TInstruction::TInstruction;
  int32_t jump = 0;
  TText operands() const override;
};

// An instruction with a condition operand and a jump target.
class TConditionInstruction : public TJumpInstruction {
 public:
  using TJumpInstruction::TJumpInstruction;
  std::unique_ptr<TVarValue> vv;
  TText operands() const override;
};

// The instructions that test a condition differ only in their kind and
// their step.
#define TUNDRIX_DECLARE_CONDITION(NAME)                                      \
  class TInstruction##NAME : public TConditionInstruction {                  \
   public:                                                                   \
    TInstruction##NAME(int32_t linenumber, TProgramData& d, TFullscreen& fs) \
        : TConditionInstruction(TKind::k##NAME, linenumber, d, fs) {}        \
    TUNDRIX_STEP(TInstruction##NAME)                                         \
  };
TUNDRIX_DECLARE_CONDITION(IF)
TUNDRIX_DECLARE_CONDITION(IFNOT)
TUNDRIX_DECLARE_CONDITION(WHILE)
TUNDRIX_DECLARE_CONDITION(UNTIL)
TUNDRIX_DECLARE_CONDITION(CASE)
#undef TUNDRIX_DECLARE_CONDITION

// Inline: fused runs (Fusion.h) end with them.
inline int32_t TInstructionIF::step(int32_t now) { return vv->toBoolean() ? now : jump; }
inline int32_t TInstructionIFNOT::step(int32_t now) { return vv->toBoolean() ? jump : now; }
inline int32_t TInstructionWHILE::step(int32_t now) { return vv->toBoolean() ? now : jump; }
inline int32_t TInstructionUNTIL::step(int32_t now) { return vv->toBoolean() ? now : jump; }

class TInstructionSWITCH : public TInstruction {
 public:
  TInstructionSWITCH(int32_t linenumber, TProgramData& d, TFullscreen& fs) : TInstruction(TKind::kSWITCH, linenumber, d, fs) {}
  std::unique_ptr<TVarValue> vv;
  TUNDRIX_STEP(TInstructionSWITCH)
  TText operands() const override;
};

class TInstructionENDWHILE : public TJumpInstruction {
 public:
  TInstructionENDWHILE(int32_t linenumber, TProgramData& d, TFullscreen& fs)
      : TJumpInstruction(TKind::kENDWHILE, linenumber, d, fs) {}
  int32_t step(int32_t) override { return jump - 1; }
  TStepFunction stepFunction() const override { return &stepOf<TInstructionENDWHILE>; }
};

// Reached at the end of an IF or IFNOT block's first part: goes on after the
// block's closer. The block's opener jumps past it when the first part is
// skipped.
class TInstructionELSE : public TJumpInstruction {
 public:
  TInstructionELSE(int32_t linenumber, TProgramData& d, TFullscreen& fs)
      : TJumpInstruction(TKind::kELSE, linenumber, d, fs) {}
  int32_t step(int32_t) override { return jump; }
  TStepFunction stepFunction() const override { return &stepOf<TInstructionELSE>; }
};

class TInstructionBREAK : public TJumpInstruction {
 public:
  TInstructionBREAK(int32_t linenumber, TProgramData& d, TFullscreen& fs) : TJumpInstruction(TKind::kBREAK, linenumber, d, fs) {}
  int32_t step(int32_t) override { return jump - 1; }
  TStepFunction stepFunction() const override { return &stepOf<TInstructionBREAK>; }
};

class TInstructionCALL : public TJumpInstruction {
 public:
  TInstructionCALL(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText subName)
      : TJumpInstruction(TKind::kCALL, linenumber, d, fs), name(std::move(subName)) {}
  TText name;
  TUNDRIX_STEP(TInstructionCALL)
  TText operands() const override;
};

class TInstructionSUB : public TInstruction {
 public:
  TInstructionSUB(int32_t linenumber, TProgramData& d, TFullscreen& fs) : TInstruction(TKind::kSUB, linenumber, d, fs) {}
  TText name;
  int32_t step(int32_t) override { return exiter(); }
  TStepFunction stepFunction() const override { return &stepOf<TInstructionSUB>; }
  TText operands() const override { return name; }
};

class TInstructionEXIT : public TInstruction {
 public:
  TInstructionEXIT(int32_t linenumber, TProgramData& d, TFullscreen& fs) : TInstruction(TKind::kEXIT, linenumber, d, fs) {}
  int32_t step(int32_t) override { return exiter(); }
  TStepFunction stepFunction() const override { return &stepOf<TInstructionEXIT>; }
};

// Instructions that do nothing themselves: the partners that others jump to.
template <TKind K>
class TMarkerInstruction : public TInstruction {
 public:
  TMarkerInstruction(int32_t linenumber, TProgramData& d, TFullscreen& fs) : TInstruction(K, linenumber, d, fs) {}
  int32_t step(int32_t now) override { return now; }
  TStepFunction stepFunction() const override { return &stepOf<TMarkerInstruction>; }
};
using TInstructionENDIF = TMarkerInstruction<TKind::kENDIF>;
using TInstructionENDIFNOT = TMarkerInstruction<TKind::kENDIFNOT>;
using TInstructionREPEAT = TMarkerInstruction<TKind::kREPEAT>;

class TInstructionENDSWITCH : public TInstruction {
 public:
  TInstructionENDSWITCH(int32_t linenumber, TProgramData& d, TFullscreen& fs)
      : TInstruction(TKind::kENDSWITCH, linenumber, d, fs) {}
  TUNDRIX_STEP(TInstructionENDSWITCH)
};

class TInstructionNEXT : public TJumpInstruction {
 public:
  TInstructionNEXT(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText loopName);
  TText name;
  int32_t dir = 0;
  int64_t target = 0;
  TUNDRIX_STEP(TInstructionNEXT)
  TText operands() const override;

 private:
  [[gnu::cold, gnu::noinline]] int32_t stepInGeneral(int32_t now);
  TVarRef entry_;
};

// Inline: the run loop takes it without a call. An element of an array goes
// the general way without reading the source first.
inline int32_t TInstructionASSIGN::step(int32_t now) {
  if (target_->var.dim || !assignsFast()) [[unlikely]] return stepInGeneral(now);
  return now;
}

// Inline: fused runs (Fusion.h) may end with it. The fast way: an integer
// counter of its own.
inline int32_t TInstructionNEXT::step(int32_t now) {
  TVariable& loop = entry_->var;
  if (entry_->state != TVarTable::State::owned || loop.dim || loop.group != groupInteger) [[unlikely]] {
    return stepInGeneral(now);
  }
  const int64_t value = loop.d1;
  if (value == target) return now;
  loop.d1 = static_cast<int64_t>(static_cast<uint64_t>(value) + static_cast<uint64_t>(int64_t{dir}));
  return jump - 1;
}

class TInstructionFOR : public TInstruction {
 public:
  TInstructionFOR(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText loopName);
  TText name;
  std::unique_ptr<TVarValue> vv1;
  std::unique_ptr<TVarValue> vv2;
  TInstructionNEXT* next = nullptr;  // set by the linker; not owned
  TUNDRIX_STEP(TInstructionFOR)
  TText operands() const override;

 private:
  TVarRef entry_;
};

// ---------------------------------------------------------------- simple instructions

// The kinds whose keyword stands alone on its line add no field; their run is
// defined with their family (Arithmetic.cpp, Output.cpp, Utilities.cpp).
#define TUNDRIX_DECLARE_simple(NAME)                                                 \
  class TInstruction##NAME final : public TInstruction {                             \
   public:                                                                           \
    TInstruction##NAME(int32_t linenumber, TProgramData& d, TFullscreen& fs)         \
        : TInstruction(TKind::k##NAME, linenumber, d, fs) {}                         \
    TUNDRIX_STEP(TInstruction##NAME)                                                 \
  };
#define TUNDRIX_DECLARE_statement(NAME)
#define TUNDRIX_DECLARE_waits(NAME)
#define TUNDRIX_DECLARE_SIMPLE_CLASS(NAME, FORM, FAST) TUNDRIX_DECLARE_##FORM(NAME)
TUNDRIX_INSTRUCTION_KINDS(TUNDRIX_DECLARE_SIMPLE_CLASS)
#undef TUNDRIX_DECLARE_SIMPLE_CLASS
#undef TUNDRIX_DECLARE_waits
#undef TUNDRIX_DECLARE_statement
#undef TUNDRIX_DECLARE_simple

// A line typed by the user (LineReader.h). Until Enter, each step takes the
// keys of its tick and returns to itself, and the run loop, since the
// instruction is not fast, ends the slice before it: the run waits one step
// a tick, with the screen shown between them.
class TInstructionINPUTLINE final : public TInstruction {
 public:
  TInstructionINPUTLINE(int32_t linenumber, TProgramData& d, TFullscreen& fs)
      : TInstruction(TKind::kINPUTLINE, linenumber, d, fs), reader_(fs.platform()) {}
  TUNDRIX_STEP(TInstructionINPUTLINE)
  // The run stops while the line is read.
  void abandon() { reader_.abandon(*f); }

 private:
  bool begin();
  TLineReader reader_;
};

// ---------------------------------------------------------------- fast ways of the shortcuts

// The operations that the shortcuts compile to take VARONE and VARTWO and
// leave RESULT. Their fast ways, shared by their steps and by fused runs
// (Fusion.h): two scalar numbers in, the result into a RESULT that holds a
// number or nothing. False, with nothing changed, where the general way is
// needed.
namespace shortcut {

[[gnu::always_inline]] inline bool scalarsOfGroup(TVarRef one, TVarRef two, int32_t group) {
  using State = TVarTable::State;
  return one->state == State::owned && two->state == State::owned && one->var.group == group &&
         two->var.group == group && !one->var.dim && !two->var.dim;
}

// The operation (ADD, SUBTRACT, MULTIPLY, DIVIDE, LESSER, GREATER) on two
// integers, stored in RESULT if it holds a plain scalar; `stored` is the
// number it holds then. Two integers compare as reals, as every two numbers do.
template <TKind operation>
[[gnu::always_inline]] inline bool storesResult(TVarTable& vars, TVarRef result, int64_t x, int64_t y,
                                                TNumber& stored) {
  if constexpr (operation == TKind::kLESSER || operation == TKind::kGREATER) {
    const bool value = operation == TKind::kLESSER ? static_cast<double>(x) < static_cast<double>(y)
                                                   : static_cast<double>(x) > static_cast<double>(y);
    stored = TNumber{groupBoolean, value ? 1u : 0u};
    return vars.putBooleanIfPlain(result, value);
  } else {
    constexpr TArithmetic op = operation == TKind::kADD        ? TArithmetic::add
                               : operation == TKind::kSUBTRACT ? TArithmetic::subtract
                               : operation == TKind::kMULTIPLY ? TArithmetic::multiply
                                                               : TArithmetic::divide;
    const int64_t value = integerArithmetic<op>(x, y);
    stored = TNumber{groupInteger, static_cast<uint64_t>(value)};
    return vars.putIntegerIfPlain(result, value);
  }
}

// The operation's fast way: two scalar integers in VARONE and VARTWO.
template <TKind operation>
[[gnu::always_inline]] inline bool operationFast(TProgramData& data) {
  const TVarRef one = data.fixed.VARONE;
  const TVarRef two = data.fixed.VARTWO;
  TNumber stored;
  return scalarsOfGroup(one, two, groupInteger) &&
         storesResult<operation>(data.vars, data.fixed.RESULT, one->var.d1, two->var.d1, stored);
}

}  // namespace shortcut

// Makes an instruction of a kind whose keyword stands alone on its line, or
// nullptr for a kind that the statement forms make.
std::unique_ptr<TInstruction> makeSimpleInstruction(TKind kind, int32_t linenumber, TProgramData& d, TFullscreen& fs);

}  // namespace tundrix
