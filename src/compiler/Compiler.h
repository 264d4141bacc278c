#pragma once
// Turns the program's lines into a flat array of instructions and links the
// blocks. The first error stops the work; its message is in `error`.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "instructions/Instructions.h"
#include "screen/Fullscreen320.h"
#include "values/Data.h"
#include "values/Text.h"

namespace tundrix {

class TCompiler {
 public:
  static constexpr int32_t maxInstructions = 50000;

  TCompiler();
  TCompiler(const TCompiler&) = delete;
  TCompiler& operator=(const TCompiler&) = delete;

  TText error;
  // The program line the error is about, when it is about one (whether or
  // not its message names it).
  std::optional<int32_t> errorLine;
  // For a message that names no line although one can be named: a row of
  // its own after it, "LINE n: ...". Empty otherwise.
  TText errorRow;
  TProgramData* data = nullptr;
  TFullscreen* fs = nullptr;
  // Entries 0 to data->codes - 1 are the compiled program.
  std::vector<std::unique_ptr<TInstruction>> prg;
  std::unordered_set<TText> included;

  // Appends an instruction; the 50001st is refused with a message.
  bool addInstruction(std::unique_ptr<TInstruction> inst);
  static TText removeQuotes(TTextView s);
  // A text that opens with a quote loses it, and its closing quote if it has one.
  static TText unquoted(TTextView s);
  static TText spaces(TTextView s);
  static int32_t letters(TTextView s);
  std::unique_ptr<TVarValue> makeVarValue(TTextView s);
  bool noEqual(int32_t line, TTextView s);
  void findGroup(TTextView datastr, TInstructionASSIGN& a);

  // Compiles `source`, one line for each line number from 0.
  void compile(std::span<const TText> source, TProgramData& dat, TFullscreen& tfs);
  TText linkLine(int32_t prgLine) const;
  // The instruction an instruction word alone on its line makes.
  std::unique_ptr<TInstruction> instructionNamed(const TText& word, int32_t line);
  void linker();

  // Frees the instructions of the last compile.
  void releaseProgram() { prg.clear(); }

  // The compiled program, an instruction a line: index, source line, fast
  // flag, kind and operands.
  std::string listing() const;

  // A word that begins a statement: alone on its line, or followed by a
  // space and its operand. A line is looked up here by its first word (after
  // the kinds whose keyword stands alone, before assignments, shortcuts and
  // calls).
  enum class TWritten : uint8_t { alone, withOperand };
  // What the operand of a statement is read as.
  enum class TOperand : uint8_t { none, value, condition, range, loopName, subName, fileName };
  struct TStatementWord {
    const char16_t* word;
    TWritten written;
    TOperand operand;
    void (TCompiler::*compileIt)(int32_t line, TTextView text);
  };
  static std::span<const TStatementWord> statementWords();
  // The statement that a line's first word begins, if any.
  static const TStatementWord* statementWordOf(TTextView text);
  // The operand of a statement: what follows its word.
  static TText operandOf(TTextView text);
  // The keywords of the instructions that stand alone on their line.
  static std::span<const TText> instructionWords();
  static bool isInstructionWord(TTextView word);
  // An instruction word that no word reserves: a line holding it alone calls
  // the program's own SUB of that name where there is one.
  static bool givesWayToSub(TTextView word);

  // How a line is taken, in the order the forms are tried.
  enum class TLineForm : uint8_t { empty, instruction, statement, missingName, clearing, assignment, shortcut, call,
                                   skipped };
  static TLineForm lineForm(TTextView text);
  // The name and the value of an assignment or NULL line (without its LET).
  struct TAssignmentParts {
    TText name;
    TText value;
  };
  static TAssignmentParts assignmentParts(TTextView text);
  // A FOR line: its variable, and the values before and after " TO ".
  struct TForParts {
    bool hasEqual = false;
    bool hasTo = false;
    TText name;
    TText start;
    TText end;
  };
  static TForParts forParts(TTextView text);
  // A shortcut line's operator and the values on either side of it.
  struct TShortcutParts {
    char16_t op = 0;
    TText first;
    TText second;
  };
  static std::optional<TShortcutParts> shortcutParts(TTextView text);

 private:
  bool compileLine(int32_t line, TTextView text);
  void compileRemark(int32_t, TTextView) {}
  template <typename Instruction>
  void compileAlone(int32_t line, TTextView text);
  template <typename Instruction>
  void compileCondition(int32_t line, TTextView text);
  void compileSwitch(int32_t line, TTextView text);
  void compileCase(int32_t line, TTextView text);
  void compileEndSwitch(int32_t line, TTextView text);
  template <TKind kind>
  void compilePrint(int32_t line, TTextView text);
  // INPUTLINE with a prompt: PRINT of the prompt, then INPUTLINE.
  void compilePromptedInput(int32_t line, TTextView text);
  void compileAssignment(int32_t line, TTextView text);
  void compileNull(int32_t line, TTextView text);
  void compileInclude(int32_t line, TTextView text);
  void compileFor(int32_t line, TTextView text);
  void compileNext(int32_t line, TTextView text);
  void compileSub(int32_t line, TTextView text);
  void compileShortcut(int32_t line, TTextView text);
  void checkForLoops();
  // The pairs' counts agree, or `error` says which do not and, on the row
  // after it, a line that is out of pair.
  void checkCounts(const std::array<int32_t, 256>& counts);

  template <typename Instruction, typename... Extra>
  Instruction* append(int32_t line, Extra&&... extra);

  int32_t caseCounter_ = 0;
};

}  // namespace tundrix
