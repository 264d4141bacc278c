/*
 * Turns the lines of a program into the list of instructions in prg, line by line, and stops at
 * the first error. For each line compileLine asks lineForm what kind it is and hands it to the
 * matching method, for statements through the table in statementWords. One line may give several
 * instructions, since printing and shortcuts are spelled out as assignments followed by a plain
 * instruction. Failures travel through the member error, which compile tests after each line. The
 * functions that classify and split a line are static and need no compile run, so other code can
 * read lines by the same rules.
 */
#include "compiler/Compiler.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace tundrix {

namespace {

TText lineSuffix(int32_t line) { return u" Line " + decimal(line) + u"."; }

size_t count(TTextView text, char16_t c) {
  size_t n = 0;
  for (const char16_t ch : text) n += ch == c ? 1 : 0;
  return n;
}

// Without the first n characters.
TTextView after(TTextView text, size_t n) { return text.substr(std::min(n, text.size())); }

// The closing quote is not required, so "HELLO without one is still a text. A lone quote is too
// short to be one.
bool isQuotedText(TTextView s) { return s.size() >= 2 && s.front() == u'"'; }

// The kinds whose keyword stands alone on its line, by keyword.
const std::unordered_map<TText, TKind>& simpleKeywords() {
  static const std::unordered_map<TText, TKind> keywords = [] {
    std::unordered_map<TText, TKind> map;
// Keywords of the statement form are left out: lineForm looks here first, and they have to reach
// the statement table instead. The macro is applied to each entry of the instruction list and
// undefined right after.
#define TUNDRIX_KEYWORD(NAME, FORM, FAST) \
  if (TKeywordForm::FORM != TKeywordForm::statement) map.emplace(u## #NAME, TKind::k##NAME);
    TUNDRIX_INSTRUCTION_KINDS(TUNDRIX_KEYWORD)
#undef TUNDRIX_KEYWORD
    return map;
  }();
  return keywords;
}

// An operator and the instruction that works it out from VARONE and VARTWO.
struct TShortcut {
  char16_t op;
  TKind kind;
};

// In the order they are tried.
constexpr TShortcut shortcuts[] = {
    {u'+', TKind::kADD},      {u'-', TKind::kSUBTRACT}, {u'*', TKind::kMULTIPLY},
    {u'/', TKind::kDIVIDE},   {u'<', TKind::kLESSER},   {u'>', TKind::kGREATER},
};

}  // namespace

TCompiler::TCompiler() = default;

// ---------------------------------------------------------------- text routines

TText TCompiler::removeQuotes(TTextView s) {
  // Drops every quote wherever it stands, unlike unquoted, which touches the two ends alone.
  TText out;
  for (const char16_t c : s) {
    if (c != u'"') out.push_back(c);
  }
  return out;
}

// The text must hold at least one character, and the first is dropped without a look, so callers
// test for the opening quote. A closing quote is removed if there is one: "HELLO" and "HELLO both
// give HELLO, and quotes in the middle stay.
TText TCompiler::unquoted(TTextView s) {
  TTextView inner = s.substr(1);
  if (!inner.empty() && inner.back() == u'"') inner.remove_suffix(1);
  return TText(inner);
}

TText TCompiler::spaces(TTextView s) { return trimSpaces(s); }

// Counts A to Z only. Callers compare the result with the size to learn whether a text is all
// letters.
int32_t TCompiler::letters(TTextView s) {
  int32_t n = 0;
  for (const char16_t c : s) n += (c >= u'A' && c <= u'Z') ? 1 : 0;
  return n;
}

// An empty text passes, with 0 letters out of 0; callers that must not accept one test for it
// themselves.
static bool allLetters(TTextView s) { return TCompiler::letters(s) == static_cast<int32_t>(s.size()); }

// A quoted text or a name alone.
static bool isPlainValue(TTextView s) { return isQuotedText(s) || (!s.empty() && allLetters(s)); }

// Takes ownership of the instruction. Once codes has reached maxInstructions it sets error and the
// instruction is dropped; otherwise prg and codes grow together.
bool TCompiler::addInstruction(std::unique_ptr<TInstruction> inst) {
  if (data->codes > maxInstructions - 1) {
    error = u"Program too large for compiler.";
    return false;
  }
  prg.push_back(std::move(inst));
  ++data->codes;
  return true;
}

// Builds an instruction, stores it and returns a pointer for filling in the rest. The list keeps
// ownership, and the pointer stays good when the list grows, because only the owning pointers
// move. It is null when the program is full, with error already set, so callers test it before
// use.
template <typename Instruction, typename... Extra>
Instruction* TCompiler::append(int32_t line, Extra&&... extra) {
  auto inst = std::make_unique<Instruction>(line, *data, *fs, std::forward<Extra>(extra)...);
  Instruction* stored = inst.get();
  return addInstruction(std::move(inst)) ? stored : nullptr;
}

// True when there is no equals sign; otherwise error is set and the caller must leave the value
// unset.
bool TCompiler::noEqual(int32_t line, TTextView s) {
  if (s.find(u'=') == TTextView::npos) return true;
  error = u"Syntax error. (Possible use of reserved word as variable.)" + lineSuffix(line);
  return false;
}

// The order of the tests matters: TRUE and FALSE are all letters and would become variable names
// if names were tried first. A name is handed over as text to be looked up, the rest as a finished
// constant. One dot makes 3.5 a real number; whatever is left goes to the integer reader without
// an error.
std::unique_ptr<TVarValue> TCompiler::makeVarValue(TTextView s) {
  if (s == u"TRUE") return std::make_unique<TVarValue>(*data, TVariable(true));
  if (s == u"FALSE") return std::make_unique<TVarValue>(*data, TVariable(false));
  if (isQuotedText(s)) return std::make_unique<TVarValue>(*data, TVariable(unquoted(s)));
  if (allLetters(s)) return std::make_unique<TVarValue>(*data, s);
  if (count(s, u'.') == 1) return std::make_unique<TVarValue>(*data, TVariable(TVariable::unStringFloat(s)));
  return std::make_unique<TVarValue>(*data, TVariable(TVariable::unStringInt(s)));
}

// Sorts a value in the same order as makeVarValue, but stores it in the assignment: the group
// tells which of d0 to d3 holds it. Unlike there, a value that fits nothing sets error.
void TCompiler::findGroup(TTextView datastr, TInstructionASSIGN& a) {
  if (datastr == u"TRUE" || datastr == u"FALSE") {
    a.d0 = datastr == u"TRUE";
    a.group = groupBoolean;
  } else if (isQuotedText(datastr)) {
    a.d3 = unquoted(datastr);
    a.group = groupText;
  } else if (allLetters(datastr)) {
    // The name shares d3 with quoted texts, so the group alone tells a variable from a text.
    a.d3 = TText(datastr);
    a.group = 4;
  } else {
    const size_t dots = count(datastr, u'.');
    const size_t dashes = count(datastr, u'-');
    // One dash is allowed for the sign, as in -5. A value with two dots, such as 1.2.3, falls
    // through to the error.
    if (dots == 0 && dashes <= 1) {
      a.d1 = TVariable::unStringInt(datastr);
      a.group = groupInteger;
    } else if (dots == 1) {
      a.d2 = TVariable::unStringFloat(datastr);
      a.group = groupReal;
    } else {
      error = TText(datastr) + u" not understood.";
    }
  }
  // This comes last, when the group and its value are in place.
  a.prepare();
}

// ---------------------------------------------------------------- the walk

void TCompiler::compile(std::span<const TText> source, TProgramData& dat, TFullscreen& tfs) {
  // Both pointers are kept and passed to each instruction made, so dat and tfs must outlive the
  // compiler's work. They are set before the walk because append uses them.
  fs = &tfs;
  data = &dat;
  // Everything left by an earlier run is cleared, so one compiler can be used again. The count in
  // data has to go back to 0 together with prg, or the size limit would count old instructions.
  error.clear();
  errorLine.reset();
  errorRow.clear();
  prg.clear();
  // Room for two instructions a line and the closing EXIT. It is only a guess to save moves: a
  // shortcut line gives three.
  prg.reserve(source.size() * 2 + 1);
  caseCounter_ = 0;
  data->codes = 0;
  data->subs.clear();
  included.clear();
  const auto lines = static_cast<int32_t>(source.size());
  for (int32_t line = 0; error.empty() && line < lines; ++line) {
    compileLine(line, source[static_cast<size_t>(line)]);
    if (!error.empty()) errorLine = line;
  }
  // The EXIT carries a line number one past the last line, and is added only to a program that
  // compiled.
  if (error.empty()) append<TInstructionEXIT>(lines);
}

std::span<const TCompiler::TStatementWord> TCompiler::statementWords() {
  using enum TWritten;
  // REM has two entries because a word matches only in the way it is written, alone or with an
  // operand. The last column is the method that compileLine calls for the line. The table is
  // static, so the returned span stays valid.
  static constexpr TStatementWord words[] = {
      {u"REM", alone, TOperand::none, &TCompiler::compileRemark},
      {u"REM", withOperand, TOperand::none, &TCompiler::compileRemark},
      {u"PRINT", withOperand, TOperand::value, &TCompiler::compilePrint<TKind::kPRINT>},
      {u"PRINTLINE", withOperand, TOperand::value, &TCompiler::compilePrint<TKind::kPRINTLINE>},
      {u"PRINTLINEWRAP", withOperand, TOperand::value, &TCompiler::compilePrint<TKind::kPRINTLINEWRAP>},
      {u"INPUTLINE", withOperand, TOperand::value, &TCompiler::compilePromptedInput},
      {u"MUSIC", withOperand, TOperand::value, &TCompiler::compilePrint<TKind::kMUSIC>},
      {u"SUB", withOperand, TOperand::subName, &TCompiler::compileSub},
      {u"ENDWHILE", alone, TOperand::none, &TCompiler::compileAlone<TInstructionENDWHILE>},
      {u"ENDIFNOT", alone, TOperand::none, &TCompiler::compileAlone<TInstructionENDIFNOT>},
      {u"ENDIF", alone, TOperand::none, &TCompiler::compileAlone<TInstructionENDIF>},
      {u"ELSE", alone, TOperand::none, &TCompiler::compileAlone<TInstructionELSE>},
      {u"REPEAT", alone, TOperand::none, &TCompiler::compileAlone<TInstructionREPEAT>},
      {u"IFNOT", withOperand, TOperand::condition, &TCompiler::compileCondition<TInstructionIFNOT>},
      {u"IF", withOperand, TOperand::condition, &TCompiler::compileCondition<TInstructionIF>},
      {u"WHILE", withOperand, TOperand::condition, &TCompiler::compileCondition<TInstructionWHILE>},
      {u"UNTIL", withOperand, TOperand::condition, &TCompiler::compileCondition<TInstructionUNTIL>},
      {u"SWITCH", withOperand, TOperand::condition, &TCompiler::compileSwitch},
      {u"CASE", withOperand, TOperand::condition, &TCompiler::compileCase},
      {u"ENDSWITCH", alone, TOperand::none, &TCompiler::compileEndSwitch},
      {u"FOR", withOperand, TOperand::range, &TCompiler::compileFor},
      {u"NEXT", withOperand, TOperand::loopName, &TCompiler::compileNext},
      {u"INCLUDE", withOperand, TOperand::fileName, &TCompiler::compileInclude},
  };
  return words;
}

// The statement that a line's first word begins, if any.
const TCompiler::TStatementWord* TCompiler::statementWordOf(TTextView text) {
  const size_t space = text.find(u' ');
  const TTextView word = text.substr(0, space);
  // A line without a space is a word alone. PRINT with nothing after it therefore finds no entry
  // and ends up as a call.
  const auto written = space == TTextView::npos ? TCompiler::TWritten::alone : TCompiler::TWritten::withOperand;
  for (const TCompiler::TStatementWord& statement : TCompiler::statementWords()) {
    if (statement.written != written || word != statement.word) continue;
    // A word that is not reserved may name a variable: `MUSIC = 5` and
    // `MUSIC + 1` stay what they were.
    if (givesWayToSub(word) && !isPlainValue(operandOf(text))) return nullptr;
    return &statement;
  }
  return nullptr;
}

// Without a space find gives npos, which after cuts down to the length of the text, so the operand
// is empty.
TText TCompiler::operandOf(TTextView text) { return spaces(after(text, text.find(u' '))); }

std::span<const TText> TCompiler::instructionWords() {
  static const std::vector<TText> words = [] {
    std::vector<TText> list;
    for (const auto& [word, kind] : simpleKeywords()) list.push_back(word);
    // The map has no fixed order; sorting gives the same list on each run, and so the same pick
    // where a search takes the first of equal matches.
    std::sort(list.begin(), list.end());
    return list;
  }();
  return words;
}

bool TCompiler::isInstructionWord(TTextView word) { return simpleKeywords().contains(TText(word)); }

// Words a program may also use as names of its own. Alone on a line they become a CALL, and in the
// statement table they count only with a plain value after them.
bool TCompiler::givesWayToSub(TTextView word) {
  return word == u"KEYHELD" || word == u"BEEP" || word == u"SOUND" || word == u"MUSIC" || word == u"SILENCE";
}

// The word must be one that isInstructionWord accepts, as at throws for an unknown one.
std::unique_ptr<TInstruction> TCompiler::instructionNamed(const TText& word, int32_t line) {
  return makeSimpleInstruction(simpleKeywords().at(word), line, *data, *fs);
}

namespace {

// The first shortcut whose operator the line holds after its first character.
const TShortcut* shortcutOf(TTextView text) {
  // The order of the table decides, not the place in the line: A-B+C is split at the plus, into
  // A-B and C. An operator in first place does not count, so that a leading sign is not taken for
  // one: -5+A is split at the plus.
  for (const TShortcut& shortcut : shortcuts) {
    const size_t at = text.find(shortcut.op);
    if (at != TTextView::npos && at != 0) return &shortcut;
  }
  return nullptr;
}

}  // namespace

// The order of the tests is part of the language. Statements go before the search for an equals
// sign, so IF A = 5 is not an assignment to a variable called IF A. Assignments go before
// shortcuts, so A = B+1 keeps its value whole.
TCompiler::TLineForm TCompiler::lineForm(TTextView text) {
  using enum TLineForm;
  if (text.empty()) return empty;
  if (isInstructionWord(text)) return instruction;
  if (statementWordOf(text) != nullptr) return statement;
  const size_t equal = text.find(u'=');
  if (equal == 0) return missingName;
  if (equal != TTextView::npos) {
    // NULL in first place belongs to the name, so NULL = 5 is an assignment, while X = NULL clears
    // X.
    const size_t null = text.find(u"NULL");
    return null != TTextView::npos && null > 0 ? clearing : assignment;
  }
  if (shortcutOf(text) != nullptr) return shortcut;
  if (allLetters(text)) return call;
  return skipped;
}

bool TCompiler::compileLine(int32_t line, TTextView text) {
  using enum TLineForm;
  switch (lineForm(text)) {
    case empty: return true;
    case instruction:
      // The linker makes the instruction where the program declares no SUB of the name.
      if (givesWayToSub(text)) return append<TInstructionCALL>(line, TText(text)) != nullptr;
      return addInstruction(instructionNamed(TText(text), line));
    // lineForm has just found an entry for this text by the same search, so the result is not
    // null.
    case statement: (this->*statementWordOf(text)->compileIt)(line, text); break;
    case missingName: error = u"Variable name needed."; break;
    case clearing: compileNull(line, text); break;
    case assignment: compileAssignment(line, text); break;
    case shortcut: compileShortcut(line, text); break;
    case call: append<TInstructionCALL>(line, TText(text)); break;
    // The line gives no instruction and no error, and the walk goes on.
    case skipped: break;
  }
  return error.empty();
}

template <typename Instruction>
void TCompiler::compileAlone(int32_t line, TTextView) {
  append<Instruction>(line);
}

// IF, IFNOT, WHILE, UNTIL, SWITCH and CASE: a keyword and one operand.
template <typename Instruction>
void TCompiler::compileCondition(int32_t line, TTextView text) {
  // The instruction is already in the list when its operand is read. If the operand holds an
  // equals sign, vv stays unset and the error ends the walk.
  auto* inst = append<Instruction>(line);
  if (inst == nullptr) return;
  const TText operand = operandOf(text);
  if (noEqual(line, operand)) inst->vv = makeVarValue(operand);
}

void TCompiler::compileSwitch(int32_t line, TTextView text) {
  caseCounter_ = 0;
  compileCondition<TInstructionSWITCH>(line, text);
}

// Every CASE but the first of a SWITCH ends the one before it.
void TCompiler::compileCase(int32_t line, TTextView text) {
  // The first CASE after a SWITCH line makes the counter 1 and adds no BREAK. The next makes it 2,
  // so a BREAK goes in ahead of the new CASE. A BREAK that no longer fits has set error already.
  if (++caseCounter_ > 1 && append<TInstructionBREAK>(line) == nullptr) return;
  compileCondition<TInstructionCASE>(line, text);
}

void TCompiler::compileEndSwitch(int32_t line, TTextView) {
  caseCounter_ = 0;
  append<TInstructionENDSWITCH>(line);
}

template <TKind kind>
void TCompiler::compilePrint(int32_t line, TTextView text) {
  // PRINT X becomes two instructions of the same line, TEXT = X and then a PRINT without operand,
  // so the program's variable TEXT changes too.
  const TText value = operandOf(text);
  auto* assign = append<TInstructionASSIGN>(line, TText(u"TEXT"));
  if (assign == nullptr) return;
  findGroup(value, *assign);
  addInstruction(makeSimpleInstruction(kind, line, *data, *fs));
}

void TCompiler::compilePromptedInput(int32_t line, TTextView text) {
  compilePrint<TKind::kPRINT>(line, text);
  // compilePrint returns nothing, so error shows whether it went well. A prompted input takes
  // three instructions: the assignment to TEXT, PRINT and INPUTLINE.
  if (error.empty()) addInstruction(makeSimpleInstruction(TKind::kINPUTLINE, line, *data, *fs));
}

// The text of an assignment or NULL line without its LET.
static TText withoutLet(TTextView text) { return TCompiler::spaces(beginsWith(text, u"LET ") ? after(text, 3) : text); }

TCompiler::TAssignmentParts TCompiler::assignmentParts(TTextView text) {
  const TText statement = withoutLet(text);
  // The line must hold an equals sign. The split is at the first one and later ones stay in the
  // value: A = "X=Y" gives A and "X=Y".
  const size_t equal = statement.find(u'=');
  return {spaces(TTextView(statement).substr(0, equal)), spaces(after(statement, equal + 1))};
}

void TCompiler::compileAssignment(int32_t line, TTextView text) {
  const TAssignmentParts parts = assignmentParts(text);
  // LET = 5 gets here because its equals sign is not in first place; with LET removed no name is
  // left.
  if (parts.name.empty()) {
    error = u"Variable name needed.";
    return;
  }
  auto* assign = append<TInstructionASSIGN>(line, parts.name);
  if (assign != nullptr) findGroup(parts.value, *assign);
}

void TCompiler::compileNull(int32_t line, TTextView text) {
  const TText name = assignmentParts(text).name;
  // For the variable called pointerName the line compiles to nothing and gives no error.
  if (name != TProgramData::pointerName) append<TInstructionNULL>(line, name);
}

// Only notes the file name in included, without quotes and outer spaces; no instruction is added.
// The 7 is the length of INCLUDE.
void TCompiler::compileInclude(int32_t, TTextView text) { included.insert(spaces(removeQuotes(after(text, 7)))); }

// Splits a line that begins with FOR, whose three letters are dropped unread. Without an equals
// sign the rest stays empty and hasEqual stays false, which callers must test first.
TCompiler::TForParts TCompiler::forParts(TTextView text) {
  const TText forText = spaces(after(text, 3));
  const size_t equal = forText.find(u'=');
  TForParts parts;
  if (equal == TText::npos) return parts;
  parts.hasEqual = true;
  parts.name = spaces(TTextView(forText).substr(0, equal));
  const TTextView range = after(forText, equal + 1);
  // The spaces on both sides keep a name such as STOP from being cut at its TO. For FOR I = 1 TO
  // 10 the range is " 1 TO 10", TO is found at 2, the start is 1 and the end begins at 2 + 4 = 6,
  // which gives 10.
  const size_t to = range.find(u" TO ");
  parts.hasTo = to != TTextView::npos;
  parts.start = spaces(parts.hasTo ? range.substr(0, to) : range);
  parts.end = spaces(after(range, parts.hasTo ? to + 4 : 3));
  return parts;
}

void TCompiler::compileFor(int32_t line, TTextView text) {
  const TForParts parts = forParts(text);
  if (!parts.hasEqual) {
    error = u"Syntax error.";
    return;
  }
  auto* loop = append<TInstructionFOR>(line, parts.name);
  if (loop == nullptr) return;
  // Each bound is set only if it has no equals sign; otherwise it stays unset and the error ends
  // the walk.
  if (noEqual(line, parts.start)) loop->vv1 = makeVarValue(parts.start);
  if (noEqual(line, parts.end)) loop->vv2 = makeVarValue(parts.end);
}

void TCompiler::compileNext(int32_t line, TTextView text) {
  const TText name = spaces(after(text, 4));
  if (noEqual(line, name)) append<TInstructionNEXT>(line, name);
}

void TCompiler::compileSub(int32_t line, TTextView text) {
  auto* sub = append<TInstructionSUB>(line);
  if (sub == nullptr) return;
  const TText name = spaces(after(text, 3));
  if (!noEqual(line, name)) return;
  if (!allLetters(name)) {
    error = u"SUB name may only contain letters." + lineSuffix(line);
  } else if (data->isReserved(name)) {
    error = name + u" is reserved word." + lineSuffix(line);
  } else if (data->isSub(name)) {
    error = name + u" is already a declared SUB." + lineSuffix(line);
  } else {
    sub->name = name;
    // The name is recorded only after it has passed every test, so of two SUBs with one name the
    // second is refused. A refused SUB leaves its instruction in the list without a name, but the
    // error stops the walk.
    data->subs.push_back(name);
  }
}

// Gives the operator and both sides without their outer spaces: PRICE * 2 becomes *, PRICE and 2.
// There is no result when shortcutOf finds no operator.
std::optional<TCompiler::TShortcutParts> TCompiler::shortcutParts(TTextView text) {
  const TShortcut* shortcut = shortcutOf(text);
  if (shortcut == nullptr) return std::nullopt;
  const size_t at = text.find(shortcut->op);
  return TShortcutParts{shortcut->op, spaces(text.substr(0, at)), spaces(after(text, at + 1))};
}

void TCompiler::compileShortcut(int32_t line, TTextView text) {
  const TShortcut* shortcut = shortcutOf(text);
  if (shortcut == nullptr) return;
  // shortcutOf takes no notice of quotes, so an operator inside a text could be chosen as the
  // place to split. Lines with a quote are therefore refused before the split.
  if (text.find(u'"') != TTextView::npos) {
    error = u"SHORTCUT " + TText(1, shortcut->op) + u" CANNOT USE A STRING VALUE. (TRY A VARIABLE CONTAINING A STRING.)" +
            lineSuffix(line);
    return;
  }
  const std::optional<TShortcutParts> parts = shortcutParts(text);
  // TOTAL * 2 becomes three instructions of the same line: VARONE = TOTAL, VARTWO = 2 and
  // MULTIPLY. Both variables lose what the program had in them.
  auto* one = append<TInstructionASSIGN>(line, TText(u"VARONE"));
  if (one == nullptr) return;
  findGroup(parts->first, *one);
  auto* two = append<TInstructionASSIGN>(line, TText(u"VARTWO"));
  if (two == nullptr) return;
  findGroup(parts->second, *two);
  addInstruction(makeSimpleInstruction(shortcut->kind, line, *data, *fs));
}

// ---------------------------------------------------------------- listing

static std::string padded(std::string text, size_t width, bool left) {
  // With left set the spaces go behind the text, otherwise in front: 7 at width 5 gets four spaces
  // before it. A text that is already wide enough is not cut.
  if (text.size() < width) text.insert(left ? text.size() : 0, width - text.size(), ' ');
  return text;
}

std::string TCompiler::listing() const {
  std::unordered_map<const TInstruction*, size_t> indexOf;
  // A FOR holds a pointer to its NEXT; this map turns the pointer back into a position in the list
  // that can be printed.
  for (size_t i = 0; i < prg.size(); ++i) indexOf.emplace(prg[i].get(), i);
  std::string out;
  for (size_t i = 0; i < prg.size(); ++i) {
    const TInstruction& inst = *prg[i];
    std::string operands = narrow(inst.operands());
    if (inst.kind == TKind::kFOR) {
      // The cast rests on the kind tested just above. The pointer may still be null, and the row
      // then says so.
      const auto* next = static_cast<const TInstructionFOR&>(inst).next;
      operands += next == nullptr ? " (no NEXT)" : " (NEXT " + std::to_string(indexOf.at(next)) + ")";
    }
    out += padded(std::to_string(i), 5, false) + "  " + padded("L" + std::to_string(inst.ln), 6, true) +
           (inst.fast ? "fast  " : "slow  ") + narrow(kindInfo(inst.kind).name) +
           (operands.empty() ? "" : " " + operands) + "\n";
  }
  return out;
}

}  // namespace tundrix
