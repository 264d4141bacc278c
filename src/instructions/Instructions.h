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

enum class TKeywordForm : uint8_t { simple, statement };

struct TKindInfo {
  const char16_t* name;  // the keyword, and the name the listing prints
  TKeywordForm form;
  bool fast;
};

const TKindInfo& kindInfo(TKind kind);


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

  virtual void run() {}

  // The argument lookup: nullptr, and nothing else, while a message is
  // pending; a missing variable stores NAME + " not declared." + lineError.
  TVariable* get(TVarRef entry);
  // " Line " + ln + "."
  TText lineError() const;
  // Returns from a subroutine, or ends the program when no call is open.
  void exiter();
  // Destroys the variable under the slot's name, if there is one.
  void remover(TVarRef entry);

  // What the listing shows after the kind: operands and jump target.
  virtual TText operands() const { return TText(); }

 protected:
  TVarTable& vars() { return data->vars; }
  const TFixedSlots& fixed() const { return data->fixed; }
  [[gnu::cold, gnu::noinline]] void fail(TText message) { data->runerror = std::move(message); }
  [[gnu::cold, gnu::noinline]] void failOnLine(TText message) { data->runerror = std::move(message) + lineError(); }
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

  void run() override;
  TText operands() const override;

 private:
  void assignIntoArray(TVariable& array);
  void assignScalar();
  [[gnu::cold, gnu::noinline]] void failToCopy(const TVariable* source);
  [[gnu::cold, gnu::noinline]] void setScreenColour();

  TVarRef target_ = nullptr;
  TVarRef source_ = nullptr;
  TValue literal_;
  // Whether the name may be assigned: not a reserved word, not a declared
  // SUB. The SUB names are known once the whole program is compiled and do
  // not change while it runs, so the answer is worked out at the first run.
  enum class NameCheck : uint8_t { unknown, refused, allowed } nameCheck_ = NameCheck::unknown;
  [[gnu::cold, gnu::noinline]] bool nameAllowed();
  enum class Colour : uint8_t { none, text, back } colour_ = Colour::none;
};

class TInstructionNULL : public TInstruction {
 public:
  TInstructionNULL(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText name);
  TText name;
  void run() override;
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

class TInstructionIF : public TConditionInstruction {
 public:
  TInstructionIF(int32_t linenumber, TProgramData& d, TFullscreen& fs) : TConditionInstruction(TKind::kIF, linenumber, d, fs) {}
  void run() override;
};

class TInstructionIFNOT : public TConditionInstruction {
 public:
  TInstructionIFNOT(int32_t linenumber, TProgramData& d, TFullscreen& fs)
      : TConditionInstruction(TKind::kIFNOT, linenumber, d, fs) {}
  void run() override;
};

class TInstructionWHILE : public TConditionInstruction {
 public:
  TInstructionWHILE(int32_t linenumber, TProgramData& d, TFullscreen& fs)
      : TConditionInstruction(TKind::kWHILE, linenumber, d, fs) {}
  void run() override;
};

class TInstructionUNTIL : public TConditionInstruction {
 public:
  TInstructionUNTIL(int32_t linenumber, TProgramData& d, TFullscreen& fs)
      : TConditionInstruction(TKind::kUNTIL, linenumber, d, fs) {}
  void run() override;
};

class TInstructionCASE : public TConditionInstruction {
 public:
  TInstructionCASE(int32_t linenumber, TProgramData& d, TFullscreen& fs)
      : TConditionInstruction(TKind::kCASE, linenumber, d, fs) {}
  void run() override;
};

class TInstructionSWITCH : public TInstruction {
 public:
  TInstructionSWITCH(int32_t linenumber, TProgramData& d, TFullscreen& fs) : TInstruction(TKind::kSWITCH, linenumber, d, fs) {}
  std::unique_ptr<TVarValue> vv;
  void run() override;
  TText operands() const override;
};

class TInstructionENDWHILE : public TJumpInstruction {
 public:
  TInstructionENDWHILE(int32_t linenumber, TProgramData& d, TFullscreen& fs)
      : TJumpInstruction(TKind::kENDWHILE, linenumber, d, fs) {}
  void run() override { data->now = jump - 1; }
};

class TInstructionBREAK : public TJumpInstruction {
 public:
  TInstructionBREAK(int32_t linenumber, TProgramData& d, TFullscreen& fs) : TJumpInstruction(TKind::kBREAK, linenumber, d, fs) {}
  void run() override { data->now = jump - 1; }
};

class TInstructionCALL : public TJumpInstruction {
 public:
  TInstructionCALL(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText subName)
      : TJumpInstruction(TKind::kCALL, linenumber, d, fs), name(std::move(subName)) {}
  TText name;
  void run() override;
  TText operands() const override;
};

class TInstructionSUB : public TInstruction {
 public:
  TInstructionSUB(int32_t linenumber, TProgramData& d, TFullscreen& fs) : TInstruction(TKind::kSUB, linenumber, d, fs) {}
  TText name;
  void run() override { exiter(); }
  TText operands() const override { return name; }
};

class TInstructionEXIT : public TInstruction {
 public:
  TInstructionEXIT(int32_t linenumber, TProgramData& d, TFullscreen& fs) : TInstruction(TKind::kEXIT, linenumber, d, fs) {}
  void run() override { exiter(); }
};

// Instructions that do nothing themselves: the partners that others jump to.
template <TKind K>
class TMarkerInstruction : public TInstruction {
 public:
  TMarkerInstruction(int32_t linenumber, TProgramData& d, TFullscreen& fs) : TInstruction(K, linenumber, d, fs) {}
};
using TInstructionENDIF = TMarkerInstruction<TKind::kENDIF>;
using TInstructionENDIFNOT = TMarkerInstruction<TKind::kENDIFNOT>;
using TInstructionREPEAT = TMarkerInstruction<TKind::kREPEAT>;

class TInstructionENDSWITCH : public TInstruction {
 public:
  TInstructionENDSWITCH(int32_t linenumber, TProgramData& d, TFullscreen& fs)
      : TInstruction(TKind::kENDSWITCH, linenumber, d, fs) {}
  void run() override;
};

class TInstructionNEXT : public TJumpInstruction {
 public:
  TInstructionNEXT(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText loopName);
  TText name;
  int32_t dir = 0;
  int64_t target = 0;
  void run() override;
  TText operands() const override;

 private:
  TVarRef entry_;
};

class TInstructionFOR : public TInstruction {
 public:
  TInstructionFOR(int32_t linenumber, TProgramData& d, TFullscreen& fs, TText loopName);
  TText name;
  std::unique_ptr<TVarValue> vv1;
  std::unique_ptr<TVarValue> vv2;
  TInstructionNEXT* next = nullptr;  // set by the linker; not owned
  void run() override;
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
    void run() override;                                                             \
  };
#define TUNDRIX_DECLARE_statement(NAME)
#define TUNDRIX_DECLARE_SIMPLE_CLASS(NAME, FORM, FAST) TUNDRIX_DECLARE_##FORM(NAME)
TUNDRIX_INSTRUCTION_KINDS(TUNDRIX_DECLARE_SIMPLE_CLASS)
#undef TUNDRIX_DECLARE_SIMPLE_CLASS
#undef TUNDRIX_DECLARE_statement
#undef TUNDRIX_DECLARE_simple

// Makes an instruction of a kind whose keyword stands alone on its line, or
// nullptr for a kind that the statement forms make.
std::unique_ptr<TInstruction> makeSimpleInstruction(TKind kind, int32_t linenumber, TProgramData& d, TFullscreen& fs);

}  // namespace tundrix
