// The compiler's text routines, literal typing, statement walk, instruction
// limit and linker. The listing cases (tests/listing) show the compiled form
// of whole programs; these tests reach what a listing cannot show: operand
// kinds, the fields of an assignment, steps, the count left after an error,
// the declared SUBs and INCLUDE names, and the instruction limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FakePlatform.h"
#include "compiler/Compiler.h"
#include "values/Text.h"

namespace tundrix {
namespace {

using testing::FakePlatform;

// The compiler's messages are in mixed case as compiler.error holds them; the capitals seen in the
// CHECK tests come from the screen output. The second constant stops before the line number, and a
// test adds that number and the full stop.
const std::string tooLarge = "Program too large for compiler.";
const std::string syntaxError = "Syntax error. (Possible use of reserved word as variable.) Line ";

// A value as the tests write it: "bool:TRUE", "int:-1", "real:1.5",
// "text:A", or "name:X" for a variable name.
std::string describeLiteral(const TVariable& v) {
  // The kind goes in front because the values alone can look alike: the integer -1 and the real -1
  // both print as -1. An unexpected group is written out with its number, so a failure shows what
  // was found.
  std::ostringstream out;
  switch (v.getGroup()) {
    case groupBoolean: out << "bool:" << (v.d0 ? "TRUE" : "FALSE"); break;
    case groupInteger: out << "int:" << v.d1; break;
    case groupReal: out << "real:" << v.d2; break;
    case groupText: out << "text:" << narrow(v.d3); break;
    default: out << "group " << v.getGroup(); break;
  }
  return out.str();
}

// Tells a variable name from a literal by the operand's group, and leaves the literal's own type
// to describeLiteral.
std::string describe(const TVarValue& operand) {
  if (operand.group == TVarValue::nameOperand) return "name:" + narrow(operand.name);
  if (operand.group == TVarValue::literalOperand) return describeLiteral(operand.v);
  return "operand group " + std::to_string(operand.group);
}

// An assignment keeps its value in its own fields, numbered differently from an operand. Text (3)
// and a variable name (4) share the field d3, so the group alone tells them apart.
std::string describe(const TInstructionASSIGN& a) {
  std::ostringstream out;
  switch (a.group) {
    case 0: out << "bool:" << (a.d0 ? "TRUE" : "FALSE"); break;
    case 1: out << "int:" << a.d1; break;
    case 2: out << "real:" << a.d2; break;
    case 3: out << "text:" << narrow(a.d3); break;
    case 4: out << "name:" << narrow(a.d3); break;
    default: out << "group " << a.group; break;
  }
  return out.str();
}

// ---------------------------------------------------------------- text routines

TEST(CompilerTextTest, RemoveQuotesDropsEveryQuote) {
  // The quotes are removed wherever they stand, not just at the ends, and spaces stay: a quote
  // between two spaces leaves both spaces.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"\"", ""}, {"\"LIB\"", "LIB"}, {"A\"\"B\"", "AB"}, {"NO QUOTES", "NO QUOTES"}, {" \" ", "  "},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(narrow(TCompiler::removeQuotes(widen(text))), expected) << text;
  }
}

// A tab is not a space to this routine. It stays, and it also shields the spaces behind it: "\tA
// \t" comes back unchanged.
TEST(CompilerTextTest, SpacesTrimsOnlySpaceCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {"    ", ""},         {"  A  B  ", "A  B"}, {"X", "X"},
      {"\tA \t", "\tA \t"}, {" \tA\t ", "\tA\t"}, {"A ", "A"},         {" A", "A"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(narrow(TCompiler::spaces(widen(text))), expected) << "[" << text << "]";
  }
}

// The characters @ and [ are the neighbours of A and Z, and ` and { those of a and z, so a bound
// that is off by one is caught. Accented capitals do not count as letters either.
TEST(CompilerTextTest, LettersCountsOnlyCapitalsAToZ) {
  const std::pair<TText, int32_t> cases[] = {
      {u"", 0},     {u"ABC", 3}, {u"abc", 0},         {u"A1_B", 2},     {u"@AZ[", 2},
      {u"`az{", 0}, {u"A B", 2}, {u"\u00C4A\u00C9", 1}, {u"Z\"Y\"X", 3},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(TCompiler::letters(text), expected) << narrow(text);
  }
}

// ---------------------------------------------------------------- fixture

class CompilerTest : public ::testing::Test {
 protected:
  CompilerTest() {
    // The routines that make operands and instructions need both, as they
    // have them during a compile.
    compiler.data = data.get();
    compiler.fs = screen.get();
  }

  // The lines are kept in a fixture member, so they are still there after compile returns, when a
  // test calls the linker in a separate step.
  void setProgram(const std::vector<std::string>& lines) {
    source.clear();
    for (const std::string& line : lines) source.push_back(widen(line));
  }

  // Compiles without linking. Tests that look at instructions before their partners are set, or at
  // programs whose blocks do not pair, use this one.
  void compile(const std::vector<std::string>& lines) {
    setProgram(lines);
    compiler.compile(source, *data, *screen);
  }

  // Compiles and, when that succeeds, links.
  void build(const std::vector<std::string>& lines) {
    compile(lines);
    // The linker clears the last message when it starts, so running it after a failed compile
    // would wipe out the error the test wants to see.
    if (compiler.error.empty()) compiler.linker();
  }

  std::string error() const { return narrow(compiler.error); }

  // Uses the checked access of the vector: an index outside the program throws, and a negative one
  // becomes a huge number and throws as well.
  TInstruction& at(int32_t i) { return *compiler.prg.at(static_cast<size_t>(i)); }

  template <typename T>
  T* as(int32_t i) {
    // Gives null when the instruction is of another class. Tests that dereference the result
    // without asking rely on the program they have just compiled.
    return dynamic_cast<T*>(&at(i));
  }

  // Lists the kinds in program order, including the EXIT that ends every compile without an error.
  std::vector<std::string> kindNames() const {
    std::vector<std::string> names;
    for (const auto& inst : compiler.prg) names.push_back(narrow(kindInfo(inst->kind).name));
    return names;
  }

  // The order of these members matters. The screen is built on the platform, and the compiler
  // holds pointers to the screen and the data, so it is declared last and destroyed first.
  FakePlatform platform;
  std::unique_ptr<TFullscreen> screen = std::make_unique<TFullscreen>(platform);
  std::unique_ptr<TProgramData> data = std::make_unique<TProgramData>();
  std::vector<TText> source;  // the program's lines
  TCompiler compiler;
};

// ---------------------------------------------------------------- literal typing

TEST_F(CompilerTest, MakeVarValueTypesAnOperandByTheFirstRuleThatApplies) {
  // The rules run from the keywords over quoted text and names to numbers, and whatever is left
  // reads as -1. An empty text counts as a name. The -1 is a real if the text has a single dot, as
  // in 1.2X, and an integer otherwise. One more than the largest 32-bit integer also gives -1, and
  // no case sets an error.
  const std::pair<TText, const char*> cases[] = {
      {u"TRUE", "bool:TRUE"},
      {u"FALSE", "bool:FALSE"},
      {u"true", "int:-1"},  // lower case is no keyword and no name
      {u"\"HI\"", "text:HI"},
      {u"\"\"", "text:"},
      {u"\"", "int:-1"},  // one character: no quoted text
      {u"\"OPEN", "text:OPEN"},
      {u"\"A\"B\"", "text:A\"B"},
      {u"\"1.5\"", "text:1.5"},
      {u"ABC", "name:ABC"},
      {u"PRINT", "name:PRINT"},  // not compared with the reserved words
      {u"", "name:"},
      {u"A B", "int:-1"},
      {u"42", "int:42"},
      {u"-7", "int:-7"},
      {u"2147483647", "int:2147483647"},
      {u"-2147483648", "int:-2147483648"},
      {u"2147483648", "int:-1"},
      {u"5A", "int:-1"},
      {u"X+1", "int:-1"},
      {u"1.2.3", "int:-1"},
      {u"1.5", "real:1.5"},
      {u"-.5", "real:-0.5"},
      {u"1.2X", "real:-1"},
      {u".", "real:-1"},
  };
  for (const auto& [text, expected] : cases) {
    const std::unique_ptr<TVarValue> operand = compiler.makeVarValue(text);
    ASSERT_NE(operand, nullptr) << narrow(text);
    EXPECT_EQ(describe(*operand), expected) << "[" << narrow(text) << "]";
    EXPECT_EQ(operand->dat, data.get()) << narrow(text);
  }
  EXPECT_EQ(error(), "");
}

// Mostly the same typing as makeVarValue, but written into the fields of an assignment. The
// difference is in the refusals: 1.2.3 is the integer -1 as an operand and an error as an assigned
// value, which the next test covers.
TEST_F(CompilerTest, FindGroupTypesAValueIntoTheAssignment) {
  const std::pair<TText, const char*> cases[] = {
      {u"TRUE", "bool:TRUE"},
      {u"FALSE", "bool:FALSE"},
      {u"\"A\"B\"", "text:A\"B"},
      {u"\"\"", "text:"},
      {u"\"X", "text:X"},
      {u"\"", "int:-1"},
      {u"ABC", "name:ABC"},
      {u"PRINT", "name:PRINT"},
      {u"", "name:"},
      {u"42", "int:42"},
      {u"-42", "int:-42"},
      {u"007", "int:7"},
      {u"2147483647", "int:2147483647"},
      {u"-2147483648", "int:-2147483648"},
      {u"2147483648", "int:-1"},
      {u"123456789012", "int:-1"},   // a number text, outside the 32-bit range
      {u"1234567890123", "int:-1"},  // 13 characters: no number text
      {u"-", "int:-1"},
      {u"5A", "int:-1"},
      {u"1-2", "int:-1"},
      {u"X+1", "int:-1"},
      {u"1.5", "real:1.5"},
      {u"-1.5", "real:-1.5"},
      {u"5.", "real:5"},
      {u".5", "real:0.5"},
      {u"1.5-", "real:-1"},
      {u"1.-2-", "real:-1"},  // one dot: any number of dashes is a real
      {u".", "real:-1"},
      {u"1.2X", "real:-1"},
  };
  for (const auto& [text, expected] : cases) {
    // One compiler serves all cases, so a message left by one would be taken for the next one's.
    compiler.error.clear();
    TInstructionASSIGN a(0, *data, *screen, u"X");
    compiler.findGroup(text, a);
    EXPECT_EQ(describe(a), expected) << "[" << narrow(text) << "]";
    EXPECT_EQ(error(), "") << narrow(text);
  }
}

// Two dots are refused in any case, two dashes only when there is no dot. So 1--2 fails here while
// 1.-2-, with its one dot, passes in the test above as the real -1.
TEST_F(CompilerTest, FindGroupRefusesTwoDotsOrTwoDashesWithoutADot) {
  const TText refused[] = {u"1..2", u"1.2.3", u"..", u"1--2", u"--", u"-1-", u"A-B-C", u"1.2.-3.-"};
  for (const TText& text : refused) {
    compiler.error.clear();
    TInstructionASSIGN a(0, *data, *screen, u"X");
    // 99 is none of the groups 0 to 4 that describe knows, so any write to the field by a refused
    // value would show.
    a.group = 99;
    compiler.findGroup(text, a);
    EXPECT_EQ(error(), narrow(text) + " not understood.");
    EXPECT_EQ(a.group, 99) << narrow(text) << ": the group is left as it was";
  }
}

// The check looks at characters only, so an equals sign inside quotes is refused too. The 17 is
// just a line number that has to come back in the message.
TEST_F(CompilerTest, NoEqualRefusesAnEqualsSignAnywhere) {
  const std::pair<TText, bool> cases[] = {
      {u"X", true}, {u"", true}, {u"X<1", true}, {u"X=1", false}, {u"=", false}, {u"\"A=B\"", false}, {u"X=", false},
  };
  for (const auto& [text, passes] : cases) {
    compiler.error.clear();
    EXPECT_EQ(compiler.noEqual(17, text), passes) << narrow(text);
    EXPECT_EQ(error(), passes ? "" : syntaxError + "17.") << narrow(text);
  }
}

// ---------------------------------------------------------------- the instruction limit

TEST_F(CompilerTest, AddInstructionStoresFiftyThousandAndRefusesTheNext) {
  // No compile has run yet, so the counter is set by hand before instructions are added directly.
  data->codes = 0;
  // Each instruction gets its own index as its line number. After the refusal, finding 49999 at
  // the last place proves that nothing was overwritten.
  for (int32_t i = 0; i < TCompiler::maxInstructions; ++i) {
    ASSERT_TRUE(compiler.addInstruction(std::make_unique<TInstructionEXIT>(i, *data, *screen))) << i;
  }
  EXPECT_EQ(data->codes, 50000);
  EXPECT_EQ(at(49999).ln, 49999);
  EXPECT_EQ(error(), "");

  EXPECT_FALSE(compiler.addInstruction(std::make_unique<TInstructionEXIT>(50000, *data, *screen)));
  EXPECT_EQ(error(), tooLarge);
  EXPECT_EQ(data->codes, 50000);
  EXPECT_EQ(compiler.prg.size(), 50000u);
  EXPECT_EQ(at(49999).ln, 49999);
}

// The line store holds 10000 lines of at most three instructions each, so
// only a source longer than the editor keeps reaches the limit in a compile.
TEST_F(CompilerTest, CompileStopsAtTheInstructionLimit) {
  struct Case {
    std::vector<std::string> tail;  // after 16666 shortcut lines: 49998 instructions
    bool fits;
    std::string last;  // the instruction at index 49999
    int32_t lastLine;
  };
  const Case cases[] = {
      {{"PRINT"}, true, "EXIT", 16667},                    // 49999 and EXIT: exactly 50000
      {{"CASE 1"}, true, "EXIT", 16667},                   // a first CASE has no BREAK
      {{"PRINT \"A\""}, false, "PRINT", 16666},            // EXIT would be the 50001st
      {{"A+B"}, false, "ASSIGN VARTWO", 16666},            // ADD is refused
      {{"PRINT", "A+B"}, false, "ASSIGN VARONE", 16667},   // VARTWO is refused, and ADD not made
      {{"PRINT", "CASE 1", "CASE 2"}, false, "CASE", 16667},  // the BREAK is refused, its CASE not made
      {{"PRINT", "PRINT 5"}, false, "ASSIGN TEXT", 16667},     // PRINT is refused
      {{"PRINT", "PRINT", "PRINT 5"}, false, "PRINT", 16667},  // the ASSIGN is refused, the PRINT not made
  };
  for (const Case& c : cases) {
    std::string tail;
    for (const std::string& line : c.tail) tail += line + "; ";
    SCOPED_TRACE(tail);
    std::vector<std::string> lines(16666, "X+1");
    lines.insert(lines.end(), c.tail.begin(), c.tail.end());
    compile(lines);
    EXPECT_EQ(error(), c.fits ? "" : tooLarge);
    // The count is 50000 in every case: the program that fits fills the store exactly, and one
    // that does not is cut off there.
    EXPECT_EQ(data->codes, 50000);
    EXPECT_EQ(compiler.prg.size(), 50000u);
    std::string last = narrow(kindInfo(at(49999).kind).name);
    // The name is added for an ASSIGN because one statement can make two of them, and the kind
    // alone would not tell which was stored last.
    if (auto* a = as<TInstructionASSIGN>(49999)) last += " " + narrow(a->name);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(at(49999).ln, c.lastLine);
  }
}

// ---------------------------------------------------------------- the walk

TEST_F(CompilerTest, SubsAreKeptInDeclarationOrderAndIncludesOnce) {
  // Three spellings give the same include: "LIB" twice and once without its closing quote. OTHER
  // has no quotes and spaces around it, and the quote inside A"B is dropped. INCLUDE makes no
  // instruction, so only the three SUBs and the EXIT remain.
  compile({"SUB CHARLIE", "INCLUDE \"LIB\"", "SUB ALPHA", "INCLUDE \"LIB\"", "INCLUDE  OTHER ", "INCLUDE \"LIB",
           "SUB BRAVO", "INCLUDE \"A\"B\""});
  ASSERT_EQ(error(), "");
  const std::vector<TText> subs = {u"CHARLIE", u"ALPHA", u"BRAVO"};
  EXPECT_EQ(data->subs, subs);
  // The set makes the comparison independent of the order, but it would also hide a name kept
  // twice. The size check on the compiler's own container covers that.
  const std::set<TText> included(compiler.included.begin(), compiler.included.end());
  EXPECT_EQ(included, (std::set<TText>{u"LIB", u"OTHER", u"AB"}));
  EXPECT_EQ(compiler.included.size(), 3u);
  EXPECT_EQ(kindNames(), (std::vector<std::string>{"SUB", "SUB", "SUB", "EXIT"}));

  // The next compile starts both afresh.
  compile({"SUB DELTA"});
  ASSERT_EQ(error(), "");
  EXPECT_EQ(data->subs, std::vector<TText>{u"DELTA"});
  EXPECT_TRUE(compiler.included.empty());
}

TEST_F(CompilerTest, EveryInstructionTakesTenStepsAndTheFastFlagOfItsKind) {
  struct Line {
    const char* text;
    std::vector<std::pair<const char*, bool>> instructions;  // kind, fast
  };
  // One program that makes the listed kinds, line by line, with a flag for whether each is fast.
  // The flag belongs to the instruction and not to the line: PRINT 1 is a fast ASSIGN followed by
  // a PRINT that is not. The program is only compiled, so CALL and NEXT need no linked partners.
  const std::vector<Line> program = {
      {"X = 1", {{"ASSIGN", true}}},
      {"X = NULL", {{"NULL", true}}},
      {"PRINT 1", {{"ASSIGN", true}, {"PRINT", false}}},
      {"PRINTLINE 1", {{"ASSIGN", true}, {"PRINTLINE", false}}},
      {"PRINTLINEWRAP 1", {{"ASSIGN", true}, {"PRINTLINEWRAP", false}}},
      {"PRINT", {{"PRINT", false}}},
      {"PRINTLINE", {{"PRINTLINE", false}}},
      {"PRINTLINEWRAP", {{"PRINTLINEWRAP", false}}},
      {"PRINTXY", {{"PRINTXY", false}}},
      {"CLS", {{"CLS", false}}},
      {"SCREENHIDE", {{"SCREENHIDE", false}}},
      {"SCREENSHOW", {{"SCREENSHOW", false}}},
      {"ADD", {{"ADD", true}}},
      {"SUBTRACT", {{"SUBTRACT", true}}},
      {"MULTIPLY", {{"MULTIPLY", true}}},
      {"DIVIDE", {{"DIVIDE", true}}},
      {"EQUALTO", {{"EQUALTO", true}}},
      {"NOTEQUALTO", {{"NOTEQUALTO", true}}},
      {"LESSER", {{"LESSER", true}}},
      {"GREATER", {{"GREATER", true}}},
      {"NOT", {{"NOT", true}}},
      {"AND", {{"AND", true}}},
      {"OR", {{"OR", true}}},
      {"SETTIMING", {{"SETTIMING", true}}},
      {"X+1", {{"ASSIGN", true}, {"ASSIGN", true}, {"ADD", true}}},
      {"X-1", {{"ASSIGN", true}, {"ASSIGN", true}, {"SUBTRACT", true}}},
      {"X*1", {{"ASSIGN", true}, {"ASSIGN", true}, {"MULTIPLY", true}}},
      {"X/1", {{"ASSIGN", true}, {"ASSIGN", true}, {"DIVIDE", true}}},
      {"X<1", {{"ASSIGN", true}, {"ASSIGN", true}, {"LESSER", true}}},
      {"X>1", {{"ASSIGN", true}, {"ASSIGN", true}, {"GREATER", true}}},
      {"IF X", {{"IF", true}}},
      {"ENDIF", {{"ENDIF", true}}},
      {"IFNOT X", {{"IFNOT", true}}},
      {"ENDIFNOT", {{"ENDIFNOT", true}}},
      {"WHILE X", {{"WHILE", true}}},
      {"ENDWHILE", {{"ENDWHILE", true}}},
      {"REPEAT", {{"REPEAT", true}}},
      {"UNTIL X", {{"UNTIL", true}}},
      {"FOR I=1 TO 2", {{"FOR", true}}},
      {"NEXT I", {{"NEXT", true}}},
      {"SWITCH X", {{"SWITCH", true}}},
      {"CASE 1", {{"CASE", true}}},
      {"CASE 2", {{"BREAK", true}, {"CASE", true}}},
      {"ENDSWITCH", {{"ENDSWITCH", true}}},
      {"SUB DRAW", {{"SUB", true}}},
      {"DRAW", {{"CALL", true}}},
  };
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, bool>> expected;
  std::vector<int32_t> lineOf;
  for (const Line& line : program) {
    for (const auto& [kind, fast] : line.instructions) {
      expected.emplace_back(kind, fast);
      // The line about to be added has the number lines.size(), and all its instructions share it.
      // "X+1" therefore adds the same number three times.
      lineOf.push_back(static_cast<int32_t>(lines.size()));
    }
    lines.emplace_back(line.text);
  }
  expected.emplace_back("EXIT", true);
  // The EXIT bears the number after the last line, which is the count of lines.
  lineOf.push_back(static_cast<int32_t>(lines.size()));

  compile(lines);
  ASSERT_EQ(error(), "");
  ASSERT_EQ(data->codes, static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i < data->codes; ++i) {
    const TInstruction& inst = at(i);
    const std::string kind = narrow(kindInfo(inst.kind).name);
    EXPECT_EQ(kind, expected[static_cast<size_t>(i)].first) << "instruction " << i;
    EXPECT_EQ(inst.fast, expected[static_cast<size_t>(i)].second) << kind << " at " << i;
    EXPECT_EQ(inst.steps, 10) << kind << " at " << i;
    EXPECT_EQ(inst.ln, lineOf[static_cast<size_t>(i)]) << kind << " at " << i;
    // Each instruction must point to the very data and screen given to compile, so the addresses
    // are compared.
    EXPECT_EQ(inst.data, data.get()) << kind << " at " << i;
    EXPECT_EQ(inst.f, screen.get()) << kind << " at " << i;
  }
}

// An error lets its own line finish what it makes and then ends the walk. The count left behind
// shows this, and no EXIT is added.
TEST_F(CompilerTest, AnErrorEndsTheWalkAfterItsLine) {
  struct Case {
    const char* line3;
    int32_t made;  // instructions that the failing line still creates
    std::string message;
  };
  const Case cases[] = {
      {"IF X=1", 1, syntaxError + "3."},
      {"IFNOT X=1", 1, syntaxError + "3."},
      {"WHILE X=1", 1, syntaxError + "3."},
      {"UNTIL X=1", 1, syntaxError + "3."},
      {"SWITCH X=1", 1, syntaxError + "3."},
      {"CASE X=1", 1, syntaxError + "3."},
      {"FOR I=1 TO X=1", 1, syntaxError + "3."},
      {"FOR I=A=1 TO 3", 1, syntaxError + "3."},
      {"NEXT I=1", 0, syntaxError + "3."},
      {"SUB X=1", 1, syntaxError + "3."},
      {"SUB PRINT", 1, "PRINT is reserved word. Line 3."},
      {"SUB A1", 1, "SUB name may only contain letters. Line 3."},
      {"SUB DRAW", 1, "DRAW is already a declared SUB. Line 3."},
      {"FOR I", 0, "Syntax error."},
      {"LET = 5", 0, "Variable name needed."},
      {"=5", 0, "Variable name needed."},
      {"X = 1..2", 1, "1..2 not understood."},
      {"PRINT 1.2.3", 2, "1.2.3 not understood."},
      {"X+\"A\"", 0, "SHORTCUT + CANNOT USE A STRING VALUE. (TRY A VARIABLE CONTAINING A STRING.) Line 3."},
      {"1--2+3--4", 3, "3--4 not understood."},
      {"1--2+3", 3, "1--2 not understood."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line3);
    // Lines 0 to 2 make 1 + 2 + 1 instructions.
    compile({"X = 1", "PRINT 2", "SUB DRAW", c.line3, "PRINT 4", "Y = 5", "IF Y", "ENDIF", "Z+1", "SUB OTHER"});
    EXPECT_EQ(error(), c.message);
    EXPECT_EQ(data->codes, 4 + c.made);
    EXPECT_EQ(compiler.prg.size(), static_cast<size_t>(data->codes));
    for (int32_t i = 0; i < data->codes; ++i) {
      EXPECT_NE(at(i).kind, TKind::kEXIT) << i;
      EXPECT_LE(at(i).ln, 3) << i;
    }
    EXPECT_EQ(data->subs, std::vector<TText>{u"DRAW"});
  }
}

// Without an operand these words do not match their statement and fall through to the call of a
// SUB. The compile is content; only the linker, which looks for a SUB of that name, reports it.
TEST_F(CompilerTest, AKeywordWithoutItsOperandIsACall) {
  const char* keywords[] = {"IF", "IFNOT", "WHILE", "UNTIL", "SWITCH", "CASE", "FOR", "NEXT", "SUB", "INCLUDE", "REMARK"};
  for (const char* keyword : keywords) {
    SCOPED_TRACE(keyword);
    compile({keyword});
    ASSERT_EQ(error(), "");
    ASSERT_EQ(kindNames(), (std::vector<std::string>{"CALL", "EXIT"}));
    EXPECT_EQ(narrow(as<TInstructionCALL>(0)->name), keyword);
    compiler.linker();
    EXPECT_EQ(error(), "CALL " + std::string(keyword) + " cannot find SUB declaration. Line 0.");
  }
}

TEST_F(CompilerTest, ASubMayNotBearAReservedWord) {
  // Reserved words that are no statement are refused too; statements that
  // are not reserved are accepted.
  const std::pair<const char*, bool> cases[] = {
      {"PRINT", false},  {"TIMEDATE", false}, {"ELSE", false},    {"POINTER", false},   {"TO", false},
      {"NULL", false},   {"RESET", false},    {"TRUE", false},    {"EQUALTO", true},    {"NOTEQUALTO", true},
      {"ENDSWITCH", true}, {"SCREENSHOW", true}, {"REM", true},   {"DRAW", true},
  };
  for (const auto& [name, allowed] : cases) {
    SCOPED_TRACE(name);
    compile({"PRINT", "SUB " + std::string(name)});
    if (allowed) {
      EXPECT_EQ(error(), "");
      EXPECT_EQ(data->subs, std::vector<TText>{widen(name)});
    } else {
      EXPECT_EQ(error(), std::string(name) + " is reserved word. Line 1.");
      // A refused name must not stay among the declared SUBs.
      EXPECT_TRUE(data->subs.empty());
    }
  }
}

// The spaces around the equals sign and after the keyword are optional. A FOR without TO still
// compiles, and its end value is then an operand with an empty name.
TEST_F(CompilerTest, ForAndNextFields) {
  compile({"FOR I=1 TO 10", "FOR  J = A TO \"Z\"", "FOR K=1", "NEXT   I"});
  ASSERT_EQ(error(), "");
  auto* i = as<TInstructionFOR>(0);
  auto* j = as<TInstructionFOR>(1);
  auto* k = as<TInstructionFOR>(2);
  auto* next = as<TInstructionNEXT>(3);
  // A wrong class gives a null pointer, so all four are tested before their fields are read.
  ASSERT_TRUE(i && j && k && next);
  EXPECT_EQ(narrow(i->name), "I");
  EXPECT_EQ(describe(*i->vv1), "int:1");
  EXPECT_EQ(describe(*i->vv2), "int:10");
  EXPECT_EQ(narrow(j->name), "J");
  EXPECT_EQ(describe(*j->vv1), "name:A");
  EXPECT_EQ(describe(*j->vv2), "text:Z");
  EXPECT_EQ(narrow(k->name), "K");
  EXPECT_EQ(describe(*k->vv1), "int:1");
  EXPECT_EQ(describe(*k->vv2), "name:");
  EXPECT_EQ(narrow(next->name), "I");
  EXPECT_EQ(i->next, nullptr) << "only the linker sets it";
}

TEST_F(CompilerTest, ConditionOperandsAreMadeByMakeVarValue) {
  compile({"IF TRUE", "IFNOT X", "WHILE \"A\"", "UNTIL 1.5", "SWITCH FALSE", "CASE 5A"});
  ASSERT_EQ(error(), "");
  const char* expected[] = {"bool:TRUE", "name:X", "text:A", "real:1.5", "bool:FALSE", "int:-1"};
  for (int32_t i = 0; i < 6; ++i) {
    // The operand is reached through either of two classes. A cast that does not fit gives null
    // and leaves vv alone, so an instruction of neither class fails the assertion below instead of
    // being skipped.
    const std::unique_ptr<TVarValue>* vv = nullptr;
    if (auto* c = dynamic_cast<TConditionInstruction*>(&at(i))) vv = &c->vv;
    if (auto* s = dynamic_cast<TInstructionSWITCH*>(&at(i))) vv = &s->vv;
    ASSERT_TRUE(vv != nullptr && *vv != nullptr) << i;
    EXPECT_EQ(describe(**vv), expected[i]) << i;
  }
}

// ---------------------------------------------------------------- statement words

// The statement kinds that no word of their own makes, and lines that make
// one.
const std::pair<const char*, std::vector<std::string>> statementsWithoutWord[] = {
    {"ASSIGN", {"X = 1"}},
    {"NULL", {"X = NULL"}},
    {"BREAK", {"SWITCH X", "CASE 1", "CASE 2"}},
    {"CALL", {"SUB DRAW", "DRAW"}},
    {"EXIT", {}},
};

// Statement words that make no instruction.
const std::set<std::string> wordsWithoutInstruction = {"REM", "INCLUDE"};

std::set<std::string> statementWordSet() {
  std::set<std::string> words;
  for (const TCompiler::TStatementWord& statement : TCompiler::statementWords()) words.insert(narrow(statement.word));
  return words;
}

// Guards the list of kinds against the table of words. A statement kind must either have its word
// in the table or be listed with lines that make it, and not both, so a kind added without either
// fails here by name.
TEST_F(CompilerTest, EveryStatementKindIsMadeByItsWordOrByTheLinesListedForIt) {
  const std::set<std::string> words = statementWordSet();
// Expands once for each entry of the instruction list and keeps the names whose form is a
// statement. New kinds join the test without a change here.
#define TUNDRIX_STATEMENT_KIND(NAME, FORM, FAST)                                    \
  if (TKeywordForm::FORM == TKeywordForm::statement) statementKinds.push_back(#NAME);
  std::vector<std::string> statementKinds;
  TUNDRIX_INSTRUCTION_KINDS(TUNDRIX_STATEMENT_KIND)
#undef TUNDRIX_STATEMENT_KIND
  for (const std::string& name : statementKinds) {
    SCOPED_TRACE(name);
    const auto* without = std::find_if(std::begin(statementsWithoutWord), std::end(statementsWithoutWord),
                                       [&](const auto& entry) { return entry.first == name; });
    const bool listed = without != std::end(statementsWithoutWord);
    if (words.count(name) != 0) {
      EXPECT_FALSE(listed) << name << " has a statement word now: drop it from statementsWithoutWord";
      continue;
    }
    ASSERT_TRUE(listed) << name << " is a statement kind that no word makes: add its word to "
                        << "TCompiler::statementWords (Compiler.cpp), or the lines that make it to "
                        << "statementsWithoutWord here";
    compile(without->second);
    ASSERT_EQ(error(), "");
    const std::vector<std::string> made = kindNames();
    // The kind may stand anywhere in the program: the BREAK, for instance, comes between two
    // CASEs. EXIT is listed with no lines at all, since an empty program already makes one.
    EXPECT_NE(std::find(made.begin(), made.end(), name), made.end()) << "the lines listed make none";
  }
}

// A word makes the instruction of the kind it names (the last it makes, as
// CASE may make a BREAK first); REM and INCLUDE make none.
TEST_F(CompilerTest, EveryStatementWordMakesTheKindItNames) {
  std::set<std::string> kinds;
// Unlike the macro in the test above, this one takes every kind whatever its form, because the
// question is only whether the word names a kind at all.
#define TUNDRIX_KIND_NAME(NAME, FORM, FAST) kinds.insert(#NAME);
  TUNDRIX_INSTRUCTION_KINDS(TUNDRIX_KIND_NAME)
#undef TUNDRIX_KIND_NAME
  for (const TCompiler::TStatementWord& statement : TCompiler::statementWords()) {
    const std::string word = narrow(statement.word);
    const bool alone = statement.written == TCompiler::TWritten::alone;
    // Builds the shortest line the word accepts. Most words that need something after them take a
    // plain X, but FOR X would be a syntax error and gets a full range.
    const std::string line = alone ? word : word + (word == "FOR" ? " I = 1 TO 2" : " X");
    SCOPED_TRACE(line);
    compile({line});
    ASSERT_EQ(error(), "");
    std::vector<std::string> made = kindNames();
    // The compile has just been checked for errors, so the last name is certain to be the EXIT and
    // the list is not empty.
    made.pop_back();  // the EXIT
    // REM and INCLUDE must make nothing and also must not be kinds, so this list cannot fall out
    // of step with the instruction list unnoticed.
    if (wordsWithoutInstruction.count(word) != 0) {
      EXPECT_TRUE(made.empty()) << word << " made " << made.size() << " instructions";
      EXPECT_EQ(kinds.count(word), 0u) << word << " is an instruction kind now: drop it from wordsWithoutInstruction";
      continue;
    }
    ASSERT_EQ(kinds.count(word), 1u) << word << " is a statement word but no instruction kind: add its kind to "
                                     << "InstructionKinds.h, or the word to wordsWithoutInstruction here";
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.back(), word);
  }
}

// ---------------------------------------------------------------- linker

TEST_F(CompilerTest, TheLaterOfTwoNextLinesIsLeftInItsFor) {
  build({"FOR I=1 TO 2", "NEXT I", "NEXT I"});
  EXPECT_EQ(error(), "MISMATCHED COUNT OF FOR/NEXT PAIRS.");
  EXPECT_EQ(as<TInstructionFOR>(0)->next, as<TInstructionNEXT>(2));
  EXPECT_EQ(as<TInstructionNEXT>(1)->jump, 1);
  EXPECT_EQ(as<TInstructionNEXT>(2)->jump, 1);
}

TEST_F(CompilerTest, LinkerStartsWithoutTheLastMessage) {
  compile({"IF A", "ENDIF"});
  ASSERT_EQ(error(), "");
  // A text planted here would still be there after the linker if it did not clear it, and a good
  // program would then look like a failed one. The jump of the IF, to its ENDIF at index 1, shows
  // that the linking was done.
  compiler.error = u"left over";
  compiler.linker();
  EXPECT_EQ(error(), "");
  EXPECT_EQ(as<TInstructionIF>(0)->jump, 1);
}

// The line an error is about: the failing line of a compile, the linked
// instruction's line of a search, and for counts that differ, the line out
// of pair as the lines read (blocks nested, NEXT by name), named on a row of
// its own after the message, which stays as it was.
TEST_F(CompilerTest, AnErrorKnowsItsLineAndACountThatDiffersNamesOne) {
  // The line is empty only for programs without an error. The row is filled only when the counts
  // differ, since the other messages concern a single known line. A value like 1..2 has its line
  // recorded although its message does not mention it.
  const struct {
    std::vector<std::string> program;
    std::string message;
    std::optional<int32_t> line;
    std::string row;
  } cases[] = {
      {{"IF A", "ENDIF", "ENDIF"}, "MISMATCHED COUNT OF IF/ENDIF PAIRS.", 2, "LINE 2: ENDIF HAS NO IF ABOVE IT."},
      // Both IFs take the one ENDIF; read nested, the first is left open.
      {{"IF A", "IF B", "X = 1", "ENDIF"}, "MISMATCHED COUNT OF IF/ENDIF PAIRS.", 0, "LINE 0: IF HAS NO ENDIF BELOW IT."},
      {{"IFNOT A", "ENDIFNOT", "REM", "ENDIFNOT"}, "MISMATCHED COUNT OF IFNOT/ENDIFNOT PAIRS.", 3,
       "LINE 3: ENDIFNOT HAS NO IFNOT ABOVE IT."},
      {{"REPEAT", "REPEAT", "UNTIL X"}, "MISMATCHED COUNT OF REPEAT/UNTIL PAIRS.", 0,
       "LINE 0: REPEAT HAS NO UNTIL BELOW IT."},
      {{"SWITCH X", "CASE 1", "ENDSWITCH", "ENDSWITCH"}, "MISMATCHED COUNT OF SWITCH/ENDSWITCH PAIRS.", 3,
       "LINE 3: ENDSWITCH HAS NO SWITCH ABOVE IT."},
      {{"FOR I = 1 TO 2", "FOR J = 1 TO 2", "NEXT J"}, "MISMATCHED COUNT OF FOR/NEXT PAIRS.", 0,
       "LINE 0: FOR I HAS NO NEXT I BELOW IT."},
      // NEXT pairs by name, not by place: the inner FOR is closed.
      {{"FOR I = 1 TO 2", "FOR J = 1 TO 2", "NEXT I"}, "MISMATCHED COUNT OF FOR/NEXT PAIRS.", 1,
       "LINE 1: FOR J HAS NO NEXT J BELOW IT."},
      {{"FOR I = 1 TO 2", "NEXT I", "NEXT I"}, "MISMATCHED COUNT OF FOR/NEXT PAIRS.", 2,
       "LINE 2: NEXT I HAS NO FOR I ABOVE IT."},
      {{"WHILE X", "ENDWHILE", "ENDWHILE"}, "MISMATCHED COUNT OF WHILE/ENDWHILE PAIRS.", 2,
       "LINE 2: ENDWHILE HAS NO WHILE ABOVE IT."},
      {{"REM", "ENDIF", "IF A"}, "ENDIF not found. Line 2.", 2, ""},
      {{"FOR I=1 TO 2", "NEXT I", "FOR J=1 TO 2", "NEXT I"}, "FOR J cannot find NEXT. Line 2.", 2, ""},
      {{"PRINTLINE 1", "X = 1..2"}, "1..2 not understood.", 1, ""},
      {{"REM", "REM", "IF X=1"}, syntaxError + "2.", 2, ""},
      {{"IF A", "ENDIF"}, "", std::nullopt, ""},
      // ELSE belongs to the innermost open IF or IFNOT block.
      {{"IF A", "ENDIF", "ELSE"}, "ELSE cannot find IF or IFNOT. Line 2.", 2, ""},
      {{"REM", "ELSE", "IF A", "ENDIF"}, "ELSE cannot find IF or IFNOT. Line 1.", 1, ""},
      {{"IF A", "ELSE", "X = 1", "ELSE", "ENDIF"}, "ELSE is the second ELSE of its block. Line 3.", 3, ""},
      {{"IFNOT A", "IF B", "ELSE", "ENDIF", "ELSE", "ELSE", "ENDIFNOT"}, "ELSE is the second ELSE of its block. Line 5.",
       5, ""},
      {{"IF A", "WHILE B", "ELSE", "ENDWHILE", "ENDIF"}, "ELSE is inside a loop or SWITCH: close it before ELSE. Line 2.",
       2, ""},
      {{"IFNOT A", "FOR I = 1 TO 2", "ELSE", "NEXT I", "ENDIFNOT"},
       "ELSE is inside a loop or SWITCH: close it before ELSE. Line 2.", 2, ""},
      {{"IF A", "SWITCH B", "CASE 1", "ELSE", "ENDSWITCH", "ENDIF"},
       "ELSE is inside a loop or SWITCH: close it before ELSE. Line 3.", 3, ""},
      // An IF block closed by the other kind's closer: the IF has no ENDIF.
      {{"IF A", "ELSE", "ENDIFNOT"}, "ENDIF not found. Line 0.", 0, ""},
      {{"IF A", "ELSE", "ENDIF", "IFNOT B", "ELSE", "ENDIFNOT"}, "", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program.back());
    build(c.program);
    EXPECT_EQ(error(), c.message);
    EXPECT_EQ(compiler.errorLine, c.line);
    EXPECT_EQ(narrow(compiler.errorRow), c.row);
  }
}

// A long program with partners far apart, nested blocks and many calls:
// every partner must be the one the searches define.
TEST_F(CompilerTest, LinksALargeProgramWithEveryBlockKind) {
  // What the linker must have set: the instruction at this index, its kind as a cross-check of the
  // index, and the index it jumps to.
  struct Jump {
    int32_t at;
    TKind kind;
    int32_t target;
  };
  std::vector<std::string> lines;
  std::vector<Jump> jumps;
  std::vector<std::pair<int32_t, int32_t>> loops;  // FOR index, NEXT index
  std::vector<std::pair<int32_t, int>> calls;     // CALL index, SUB number
  int32_t codes = 0;
  // Appends a line that makes `made` instructions; the index of the last.
  auto add = [&](const std::string& line, int32_t made) {
    lines.push_back(line);
    codes += made;
    return codes - 1;
  };
  // Makes names of letters only, as SUB names require: 0 gives SAA, 27 gives SBB and 99 gives SDV.
  auto subName = [](int k) { return std::string{'S', static_cast<char>('A' + k / 26), static_cast<char>('A' + k % 26)}; };
  auto call = [&](int k) { calls.emplace_back(add(subName(k), 1), k); };

  add("REM LINKER CHECK", 0);
  const int32_t outerWhile = add("WHILE OUTER", 1);
  const int32_t outerRepeat = add("REPEAT", 1);
  add("SWITCH Z", 1);
  const int32_t outerCase = add("CASE 0", 1);
  const int32_t outerFor = add("FOR K=1 TO 10", 1);
  // Chosen to fill the program to 10000 lines. Each group has ten lines, whether even or odd,
  // which makes 9790; six lines come before them, four after, and the 100 SUBs add two each.
  constexpr int groups = 979;
  for (int g = 0; g < groups; ++g) {
    call(g % 100);
    if (g % 2 == 0) {
      const int32_t ifAt = add("IF A", 1);
      const int32_t whileAt = add("WHILE B", 1);
      const int32_t repeatAt = add("REPEAT", 1);
      add("X+1", 3);
      const int32_t untilAt = add("UNTIL C", 1);
      const int32_t endWhile = add("ENDWHILE", 1);
      const int32_t endIf = add("ENDIF", 1);
      add("PRINT \"A\"", 2);
      jumps.push_back({ifAt, TKind::kIF, endIf});
      jumps.push_back({whileAt, TKind::kWHILE, endWhile});
      jumps.push_back({endWhile, TKind::kENDWHILE, whileAt});
      jumps.push_back({untilAt, TKind::kUNTIL, repeatAt});
    } else {
      add("SWITCH E", 1);
      const int32_t case1 = add("CASE 1", 1);
      const int32_t forAt = add("FOR I=1 TO 3", 1);
      const int32_t nextAt = add("NEXT I", 1);
      const int32_t case2 = add("CASE 2", 2);
      const int32_t endSwitch = add("ENDSWITCH", 1);
      const int32_t ifNot = add("IFNOT F", 1);
      const int32_t endIfNot = add("ENDIFNOT", 1);
      // A CASE that does not match goes on to the next CASE, and the last one to the ENDSWITCH.
      // The BREAK in front of the second CASE leaves the block at the same ENDSWITCH.
      jumps.push_back({case1, TKind::kCASE, case2});
      jumps.push_back({case2 - 1, TKind::kBREAK, endSwitch});
      jumps.push_back({case2, TKind::kCASE, endSwitch});
      // NEXT goes back to the instruction after its FOR, not to the FOR itself. This loop has no
      // body, so that target is the NEXT's own index.
      jumps.push_back({nextAt, TKind::kNEXT, forAt + 1});
      jumps.push_back({ifNot, TKind::kIFNOT, endIfNot});
      loops.emplace_back(forAt, nextAt);
    }
    // The two calls of a group use different steps through the 100 names, so neighbouring calls go
    // to SUBs far apart. Group 0 calls SAA and SAD.
    call((g * 7 + 3) % 100);
  }
  const int32_t nextK = add("NEXT K", 1);
  const int32_t outerEndSwitch = add("ENDSWITCH", 1);
  const int32_t outerUntil = add("UNTIL DONE", 1);
  const int32_t outerEndWhile = add("ENDWHILE", 1);
  jumps.push_back({outerWhile, TKind::kWHILE, outerEndWhile});
  jumps.push_back({outerEndWhile, TKind::kENDWHILE, outerWhile});
  jumps.push_back({outerUntil, TKind::kUNTIL, outerRepeat});
  // Between this CASE and its ENDSWITCH lie hundreds of inner SWITCH blocks with CASEs and
  // ENDSWITCHes of their own. A search that did not count the nesting would stop at the first of
  // them.
  jumps.push_back({outerCase, TKind::kCASE, outerEndSwitch});
  jumps.push_back({nextK, TKind::kNEXT, outerFor + 1});
  loops.emplace_back(outerFor, nextK);
  // SUBs after the main program; some bodies call a SUB before, some one after.
  std::vector<int32_t> subAt(100);
  for (int k = 0; k < 100; ++k) {
    subAt[static_cast<size_t>(k)] = add("SUB " + subName(k), 1);
    if (k < 42) {
      // Flipping the lowest bit pairs the SUBs: SUB 0 calls SUB 1 below it, and SUB 1 calls SUB 0
      // above it.
      call(k ^ 1);
    } else {
      add("PRINT", 1);
    }
  }
  ASSERT_EQ(lines.size(), 10000u);
  // Two calls in each of the 979 groups make 1958, and the first 42 SUBs add one each.
  ASSERT_EQ(calls.size(), 2000u);

  build(lines);
  ASSERT_EQ(error(), "");
  // The one extra instruction is the EXIT. If a count given to add were wrong, the totals would
  // differ and the test would end here, before any index is used.
  ASSERT_EQ(data->codes, codes + 1);
  for (const Jump& j : jumps) {
    // Makes sure that the index leads to the intended instruction, so that a wrong jump below is
    // the linker's doing and not a slip in the counting.
    ASSERT_EQ(at(j.at).kind, j.kind) << "instruction " << j.at;
    auto* inst = dynamic_cast<TJumpInstruction*>(&at(j.at));
    ASSERT_NE(inst, nullptr) << j.at;
    EXPECT_EQ(inst->jump, j.target) << narrow(kindInfo(j.kind).name) << " at " << j.at;
  }
  for (const auto& [forAt, nextAt] : loops) {
    auto* loop = as<TInstructionFOR>(forAt);
    ASSERT_NE(loop, nullptr) << forAt;
    // A FOR holds a pointer to its NEXT instead of an index. Each of these NEXTs was also in the
    // jump list and has been checked there, so this cannot pass by comparing null with null.
    EXPECT_EQ(loop->next, as<TInstructionNEXT>(nextAt)) << "FOR at " << forAt;
  }
  for (const auto& [callAt, k] : calls) {
    auto* c = as<TInstructionCALL>(callAt);
    ASSERT_NE(c, nullptr) << callAt;
    // A CALL jumps to the SUB instruction itself, whether the SUB is declared before or after the
    // call.
    EXPECT_EQ(c->jump, subAt[static_cast<size_t>(k)]) << "CALL " << subName(k) << " at " << callAt;
  }
}

}  // namespace
}  // namespace tundrix
