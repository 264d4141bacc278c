// CHECK: the lines the compiler takes differently from how they read, then
// the messages RUN would stop at.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "compiler/Check.h"
#include "resources/Embedded.h"

namespace tundrix {
namespace {

using Program = std::vector<std::u16string>;
using Rows = std::vector<std::string>;

// Runs checkProgram on the bare lines, with no editor or screen, and turns each finding into its
// row in the order found. The rows come out unwrapped here; the CheckCommandTest cases see the
// same texts broken at words to fit the screen.
Rows findingRows(const Program& program) {
  const std::vector<TText> lines(program.begin(), program.end());
  Rows rows;
  for (const TFinding& finding : checkProgram(lines)) rows.push_back(narrow(findingRow(finding)));
  return rows;
}

// One program and the complete list of rows it must give, in order. The program needs at least one
// line, because the loop over the table takes its first line as the trace name.
struct TMistake {
  Program program;
  Rows rows;
};

// The mistakes a beginner makes that the compiler passes over or names
// wrongly, each with the rows CHECK gives.
const TMistake mistakes[] = {
    {{u"PRINTLNE \"HI\""}, {"LINE 0: PRINTLNE IS NOT AN INSTRUCTION - PRINTLINE?"}},
    {{u"X = Y + 1"},
     {"LINE 0: Y + 1 IS MORE THAN ONE VALUE: IT IS READ AS -1 - WORK IT OUT ON THE LINE BEFORE: Y+1, THEN X = "
      "RESULT?"}},
    {{u"X = Y+1"},
     {"LINE 0: Y+1 IS MORE THAN ONE VALUE: IT IS READ AS -1 - WORK IT OUT ON THE LINE BEFORE: Y+1, THEN X = RESULT?"}},
    {{u"PLAYER1 = 5", u"PRINTLINE PLAYER1"},
     {"LINE 0: PLAYER1 IS NOT A NAME: NAMES ARE LETTERS ONLY, SO THE LINE DOES NOTHING.",
      "LINE 1: PLAYER1 IS NOT A NAME: NAMES ARE LETTERS ONLY, SO PLAYER1 IS READ AS -1."}},
    {{u"X = 1", u"IF X>5", u"PRINTLINE X", u"ENDIF"},
     {"LINE 1: X>5 IS MORE THAN ONE VALUE: IT IS READ AS -1 - WORK IT OUT ON THE LINE BEFORE: X>5, THEN IF RESULT?"}},
    {{u"N = 0", u"WHILE N<3", u"N+1", u"N = RESULT", u"ENDWHILE"},
     {"LINE 1: N<3 IS MORE THAN ONE VALUE: IT IS READ AS -1 - WORK IT OUT ON THE LINE BEFORE: N<3, THEN WHILE "
      "RESULT?"}},
    {{u"X = 5", u"IF X = 5", u"ENDIF"},
     {"LINE 1: IF CANNOT TEST WITH = - USE EQUALTO: VARONE = X, VARTWO = 5, EQUALTO, THEN IF RESULT?"}},
    {{u"X = 5", u"WHILE X = Y + 1", u"ENDWHILE"}, {"LINE 1: WHILE CANNOT TEST WITH = - USE EQUALTO."}},
    {{u"FOR I = 1 TO 10 STEP 2", u"PRINTLINE I", u"NEXT I"},
     {"LINE 0: FOR HAS NO STEP: 10 STEP 2 IS READ AS -1. A FOR COUNTS BY 1; FOR OTHER STEPS USE A WHILE LOOP."}},
    {{u"FOR I = 1TO3", u"PRINTLINE I", u"NEXT I"},
     {"LINE 0: FOR NEEDS TO WITH A SPACE ON EACH SIDE - FOR I = 1 TO 3?"}},
    {{u"SCORE = 5", u"PRINTLINE \"SCORE \" + SCORE"},
     {"LINE 1: \"SCORE \" + SCORE IS MORE THAN ONE VALUE: IT IS READ AS THE TEXT SCORE \" + SCORE."}},
    {{u"PRINTLINE (5)"}, {"LINE 0: (5) IS MORE THAN ONE VALUE: IT IS READ AS -1."}},
    {{u"FOR I = 1 TO 3", u"PRINTLINE I", u"NEXT"},
     {"LINE 0: FOR I HAS NO NEXT I BELOW IT.", "LINE 2: NEXT NEEDS THE NAME OF ITS LOOP'S VARIABLE - NEXT I?"}},
    {{u"NEXT"}, {"LINE 0: NEXT NEEDS THE NAME OF ITS LOOP'S VARIABLE, AS IN NEXT I."}},
    {{u"SUB HELLO", u"PRINTLINE \"HI\"", u"HELLO"},
     {"LINE 0: THE PROGRAM STARTS WITH SUB HELLO, SO NOTHING RUNS: THE MAIN PROGRAM ENDS AT THE FIRST SUB. PUT THE "
      "MAIN PROGRAM ABOVE IT."}},
    {{u"REM FIRST", u"", u"SUB HELLO"},
     {"LINE 2: THE PROGRAM STARTS WITH SUB HELLO, SO NOTHING RUNS: THE MAIN PROGRAM ENDS AT THE FIRST SUB. PUT THE "
      "MAIN PROGRAM ABOVE IT."}},
    {{u"GOTO 10"}, {"LINE 0: GOTO IS NOT AN INSTRUCTION, SO THE LINE IS SKIPPED."}},
    {{u"INPUT NAME"},
     {"LINE 0: INPUT TAKES NO VALUE AFTER IT, SO THE LINE IS SKIPPED. SET ITS VARIABLES ON THE LINES ABOVE."}},
    {{u"MULTIPLY 6, 7"},
     {"LINE 0: MULTIPLY TAKES NO VALUE AFTER IT, SO THE LINE IS SKIPPED. SET ITS VARIABLES ON THE LINES ABOVE."}},
    {{u"HELLO 5", u"SUB HELLO"}, {"LINE 0: HELLO IS A SUB AND TAKES NO VALUE AFTER IT, SO THE LINE IS SKIPPED."}},
    {{u"X = 1", u"(X)"}, {"LINE 1: THE LINE IS NOT UNDERSTOOD, SO IT IS SKIPPED."}},
    {{u"FOR I = 1 TO 3", u"PRINTLINE I"}, {"LINE 0: FOR I HAS NO NEXT I BELOW IT."}},
    {{u"FOR I = 1 TO 3", u"NEXT J"},
     {"LINE 0: FOR I HAS NO NEXT I BELOW IT.", "LINE 1: NEXT J HAS NO FOR J ABOVE IT."}},
    {{u"PRINTLINE 1", u"ENDIF"}, {"LINE 1: ENDIF HAS NO IF ABOVE IT."}},
    {{u"X = 1", u"WHILE X"}, {"LINE 1: WHILE HAS NO ENDWHILE BELOW IT."}},
    {{u"PRINTLNE"}, {"LINE 0: PRINTLNE IS NOT AN INSTRUCTION OR A SUB - PRINTLINE?"}},
    {{u"IF"}, {"LINE 0: IF NEEDS A VALUE AFTER IT."}},
    {{u"PLAYER2 = NULL"}, {"LINE 0: PLAYER2 IS NOT A NAME: NAMES ARE LETTERS ONLY, SO THE LINE DOES NOTHING."}},
    {{u"PRINTLINE \""}, {"LINE 0: \" IS MORE THAN ONE VALUE: IT IS READ AS -1."}},
    {{u"X = 1", u"X+Y Z"}, {"LINE 1: Y Z IS MORE THAN ONE VALUE: IT IS READ AS -1."}},
};

TEST(CheckProgram, EveryMistakeIsNamedOnItsLine) {
  for (const TMistake& mistake : mistakes) {
    SCOPED_TRACE(narrow(mistake.program.front()));
    EXPECT_EQ(findingRows(mistake.program), mistake.rows);
  }
}

// Programs read as they are written: every form of value, block and call.
TEST(CheckProgram, ProgramsReadAsWrittenHaveNoFindings) {
  // These programs hold forms that lie close to a mistake: -2 has a dash that is a sign and no
  // subtraction, the text "UNCLOSED lacks its closing quote, GREET is called above its SUB, and
  // REM stands alone. A new finding that is too eager shows up here.
  const Program fine[] = {
      {u"X = 1", u"X = 1.5", u"X = -2", u"X = \"A B\"", u"X = \"\"", u"X = TRUE", u"LET Y = X", u"PRINTLINE X", u"X+1",
       u"X = RESULT", u"IF X", u"ENDIF", u"IFNOT FALSE", u"ENDIFNOT"},
      {u"REM A COUNT", u"REM", u"", u"FOR I = 1 TO 3", u"FOR J = I TO 3", u"PRINTLINE J", u"NEXT J", u"NEXT I"},
      {u"N = 0", u"REPEAT", u"N+1", u"N = RESULT", u"UNTIL N", u"SWITCH N", u"CASE 1", u"PRINT \"ONE\"", u"ENDSWITCH",
       u"WHILE FALSE", u"ENDWHILE"},
      {u"GREET", u"CLS", u"SUB GREET", u"PRINTLINE \"HI\"", u"P = NULL"},
      {u"PRINTLINE \"UNCLOSED"},
      {u"SHOT = 0", u"ARRAY = SHOT", u"SCREENCAPTURE", u"FILENAME = \"SHOT\"", u"BITMAPSAVE"},
      {u"X = 1", u"IF X", u"PRINTLINE 1", u"ELSE", u"PRINTLINE 2", u"ENDIF", u"IFNOT X", u"ELSE", u"ENDIFNOT"},
  };
  for (const Program& program : fine) {
    SCOPED_TRACE(narrow(program.front()));
    // Comparing with an empty Rows, instead of asking whether the list is empty, makes a failure
    // print the unwanted rows.
    EXPECT_EQ(findingRows(program), Rows{});
  }
}

// An empty result means that there is no guess. The distance allowed depends on the length of the
// word: CLSS is one letter away from CLS and is matched, while GOTO, also four letters, is two
// away from NOT and is not.
TEST(CheckProgram, TheGuessIsTheNearestWordOnlyWhenItIsClose) {
  EXPECT_EQ(nearestWord(u"PRINTLNE"), u"PRINTLINE");
  EXPECT_EQ(nearestWord(u"PRNTLINEWRAP"), u"PRINTLINEWRAP");
  EXPECT_EQ(nearestWord(u"ENDWHLE"), u"ENDWHILE");
  EXPECT_EQ(nearestWord(u"CLSS"), u"CLS");
  EXPECT_EQ(nearestWord(u"GOTO"), u"") << "four letters allow one slip, NOT is two away";
  EXPECT_EQ(nearestWord(u"PRINTLINE"), u"") << "a word spelled right is no slip";
  EXPECT_EQ(nearestWord(u"SCORE"), u"");
}

class CheckCommandTest : public testing::EditorFixture<> {
 protected:
  // The file that RUN writes the program to. CHECK must not create it, so its absence tells that
  // CHECK did not go the way of RUN.
  std::filesystem::path autosaveFile() const { return editor->workFolder / "AUTOSAVE.TundrixBasic.txt"; }
};

TEST_F(CheckCommandTest, FindingsComeBeforeTheMessageRunWouldGive) {
  setProgram({u"PRINTLNE \"HI\"", u"X = 1", u"IF X = 5", u"ENDIF"});
  EXPECT_EQ(rowsAfter(u"CHECK"),
            (Rows{"", "", "LINE 0: PRINTLNE IS NOT AN INSTRUCTION", "- PRINTLINE?",
                  "LINE 2: IF CANNOT TEST WITH = - USE", "EQUALTO: VARONE = X, VARTWO = 5,", "EQUALTO, THEN IF RESULT?",
                  "SYNTAX ERROR. (POSSIBLE USE OF RESERVED", "WORD AS VARIABLE.) LINE 2.", ""}));
}

// A bare NEXT compiles as a CALL of a SUB named NEXT. That is why the message after the findings
// speaks of a missing SUB declaration and not of a loop.
TEST_F(CheckCommandTest, ALinkErrorFollowsTheFindings) {
  setProgram({u"FOR I = 1 TO 3", u"PRINTLINE I", u"NEXT"});
  EXPECT_EQ(rowsAfter(u"CHECK"),
            (Rows{"", "", "LINE 0: FOR I HAS NO NEXT I BELOW IT.", "LINE 2: NEXT NEEDS THE NAME OF ITS",
                  "LOOP'S VARIABLE - NEXT I?", "CALL NEXT CANNOT FIND SUB DECLARATION.", "LINE 2.", ""}));
}

// No finding covers an ELSE out of place, so the linker's message stands alone, directly below the
// blank rows.
TEST_F(CheckCommandTest, AMisplacedElseIsTheLinkErrorRunWouldGive) {
  setProgram({u"IF A", u"ENDIF", u"ELSE"});
  EXPECT_EQ(rowsAfter(u"CHECK"), (Rows{"", "", "ELSE CANNOT FIND IF OR IFNOT. LINE 2.", ""}));
}

// The row RUN prints after a count that does not agree is one CHECK has
// printed already: it is not printed twice.
TEST_F(CheckCommandTest, ACountThatDoesNotAgreeNamesItsLineOnce) {
  setProgram({u"IF A", u"ENDIF", u"ENDIF"});
  EXPECT_EQ(rowsAfter(u"CHECK"),
            (Rows{"", "", "LINE 2: ENDIF HAS NO IF ABOVE IT.", "MISMATCHED COUNT OF IF/ENDIF PAIRS.", ""}));
}

// The two dots give no finding but do stop the compile. The message must still appear, otherwise
// CHECK would report no problems for a program that RUN refuses.
TEST_F(CheckCommandTest, ACompileErrorAloneIsShown) {
  setProgram({u"X = 1..2"});
  EXPECT_EQ(rowsAfter(u"CHECK"), (Rows{"", "", "1..2 NOT UNDERSTOOD.", ""}));
}

TEST_F(CheckCommandTest, AProgramReadAsWrittenHasNoProblems) {
  setProgram({u"X = 1", u"PRINTLINE X"});
  EXPECT_EQ(rowsAfter(u"CHECK"), (Rows{"", "", "NO PROBLEMS FOUND.", ""}));
}

// An empty line store has an answer of its own, so that it is not mistaken for a program that
// passed.
TEST_F(CheckCommandTest, WithoutAProgramItSaysSo) {
  EXPECT_EQ(rowsAfter(u"CHECK"), (Rows{"", "", "NO PROGRAM TO CHECK.", ""}));
}

// The program has both a finding and a compile error, so CHECK goes through both stages.
// Afterwards the lines, the variables, the run flag and the editor's compiler must be as they
// were, with no autosave file written.
TEST_F(CheckCommandTest, TheProgramTheVariablesAndAutosaveStayAsTheyAre) {
  const Program program = {u"X = 1", u"IF X = 5", u"ENDIF", u"PRINTLNE 3"};
  setProgram(program);
  TProgramData& data = *editor->data;
  // This value is put straight into the program data without a run. If CHECK cleared or replaced
  // the variables, 42 would be gone.
  data.vars.put(u"KEPT", TVariable(int64_t{42}));
  rowsAfter(u"CHECK");
  EXPECT_EQ(editor->store.lines().size(), program.size());
  for (size_t i = 0; i < program.size(); ++i) EXPECT_EQ(editor->store.line(static_cast<int32_t>(i)), program[i]);
  // The next line dereferences the result, so a missing variable has to end the test here.
  ASSERT_NE(data.vars.find(u"KEPT"), nullptr);
  EXPECT_EQ(data.vars.find(u"KEPT")->toInt(), 42);
  EXPECT_FALSE(std::filesystem::exists(autosaveFile()));
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_TRUE(editor->compiler->prg.empty());
}

TEST_F(CheckCommandTest, AProgramLineNamedCheckStaysAProgramLine) {
  enter(u"0 CHECK");
  EXPECT_EQ(editor->store.lines().size(), 1u);
  EXPECT_EQ(editor->store.line(0), u"CHECK");
}

// The examples are read as written: CHECK has nothing to say about them.
TEST_F(CheckCommandTest, EveryExampleHasNoProblems) {
  // Without this check an empty set of examples would let the loop pass with nothing tested.
  ASSERT_FALSE(exampleFiles().empty());
  for (const TEmbeddedFile& file : exampleFiles()) {
    const std::string name(file.name);
    const std::string suffix = ".TundrixBasic.txt";
    if (!name.ends_with(suffix)) continue;
    SCOPED_TRACE(name);
    // Binary mode keeps the line ends as embedded. The stream is a temporary that closes at the
    // end of this statement, so the file is complete before LOAD reads it.
    std::ofstream(editor->workFolder / name, std::ios::binary) << file.bytes;
    // LOAD takes the name without the suffix. Each char is widened on its own, which is right for
    // ASCII file names.
    enter(u"LOAD " + TText(name.begin(), name.end() - static_cast<std::ptrdiff_t>(suffix.size())));
    EXPECT_EQ(rowsAfter(u"CHECK"), (Rows{"", "", "NO PROBLEMS FOUND.", ""}));
  }
}

}  // namespace
}  // namespace tundrix
