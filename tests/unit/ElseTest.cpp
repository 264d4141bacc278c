// ELSE: which part of an IF or IFNOT block runs, in nested blocks, in loops
// and with SWITCH inside, run as the editor runs a program.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "values/Text.h"

namespace tundrix {
namespace {

class ElseTest : public testing::EditorFixture<> {
 protected:
  // Runs the program to its end and gives what it printed: each marker line
  // `A = 1` is run as PRINT "A=1 ".
  std::string markersAfterRun(const std::vector<std::u16string>& program) {
    std::vector<std::u16string> printing;
    for (const std::u16string& line : program) {
      const bool marker = line.size() > 4 && line[0] >= u'A' && line[0] <= u'F' && line.substr(1, 3) == u" = ";
      printing.push_back(marker ? u"PRINT \"" + line.substr(0, 1) + u"=" + line.substr(4) + u" \"" : line);
    }
    setProgram(printing);
    enter(u"CLS");
    enter(u"RUN");
    for (int i = 0; i < 100 && editor->prgRunning; ++i) tick();
    EXPECT_FALSE(editor->prgRunning);
    EXPECT_EQ(narrow(editor->data->runerror), "");
    // What it printed lies between these two rows.
    std::string printed;
    bool running = false;
    for (int y = 0; y < textRows; ++y) {
      const std::string text = row(y);
      if (text == "EDITOR READY.") break;
      if (running) printed += text;
      if (text == "RUNNING...") running = true;
    }
    while (!printed.empty() && printed.back() == ' ') printed.pop_back();
    return printed;
  }
};

TEST_F(ElseTest, ThePartAfterElseRunsWhenThePartBeforeItDidNot) {
  const struct {
    std::vector<std::u16string> program;
    std::string markers;
  } cases[] = {
      {{u"X = 1", u"IF X", u"A = 1", u"ELSE", u"B = 1", u"ENDIF", u"C = 1"}, "A=1 C=1"},
      {{u"X = 0", u"IF X", u"A = 1", u"ELSE", u"B = 1", u"ENDIF", u"C = 1"}, "B=1 C=1"},
      {{u"X = 0", u"IFNOT X", u"A = 1", u"ELSE", u"B = 1", u"ENDIFNOT", u"C = 1"}, "A=1 C=1"},
      {{u"X = \"YES\"", u"IFNOT X", u"A = 1", u"ELSE", u"B = 1", u"ENDIFNOT", u"C = 1"}, "B=1 C=1"},
      // Nothing before ELSE, or nothing after it.
      {{u"X = 0", u"IF X", u"ELSE", u"B = 1", u"ENDIF"}, "B=1"},
      {{u"X = 1", u"IF X", u"ELSE", u"B = 1", u"ENDIF"}, ""},
      {{u"X = 1", u"IF X", u"A = 1", u"ELSE", u"ENDIF", u"C = 1"}, "A=1 C=1"},
      // An IF with its ELSE in each part of an IFNOT block with its own.
      {{u"X = 0", u"Y = 0", u"IFNOT X", u"IF Y", u"A = 1", u"ELSE", u"B = 1", u"ENDIF", u"C = 1", u"ELSE", u"D = 1",
        u"ENDIFNOT", u"E = 1"},
       "B=1 C=1 E=1"},
      {{u"X = 0", u"Y = 1", u"IFNOT X", u"IF Y", u"A = 1", u"ELSE", u"B = 1", u"ENDIF", u"C = 1", u"ELSE", u"D = 1",
        u"ENDIFNOT", u"E = 1"},
       "A=1 C=1 E=1"},
      {{u"X = 1", u"Y = 1", u"IFNOT X", u"A = 1", u"ELSE", u"IF Y", u"B = 1", u"ELSE", u"C = 1", u"ENDIF", u"D = 1",
        u"ENDIFNOT", u"E = 1"},
       "B=1 D=1 E=1"},
      // In a loop each pass takes its own part.
      {{u"FOR I = 1 TO 3", u"VARONE = I", u"VARTWO = 2", u"EQUALTO", u"IF RESULT", u"A = 1", u"ELSE", u"B = 1",
        u"ENDIF", u"NEXT I"},
       "B=1 A=1 B=1"},
      // Whole loops and SWITCH blocks in either part.
      {{u"X = 0", u"IF X", u"A = 1", u"ELSE", u"N = 0", u"WHILE N", u"ENDWHILE", u"SWITCH 2", u"CASE 2", u"B = 2",
        u"ENDSWITCH", u"ENDIF", u"C = 1"},
       "B=2 C=1"},
      {{u"X = 1", u"IF X", u"SWITCH 2", u"CASE 2", u"A = 2", u"ENDSWITCH", u"ELSE", u"B = 1", u"ENDIF"}, "A=2"},
      // A SUB called from either part comes back into it.
      {{u"X = 0", u"IF X", u"A = 1", u"ELSE", u"MARK", u"C = 1", u"ENDIF", u"SUB MARK", u"B = 1"}, "B=1 C=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.program[0]) + " ... " + c.markers);
    EXPECT_EQ(markersAfterRun(c.program), c.markers);
  }
}

TEST_F(ElseTest, AMisplacedElseStopsTheRunBeforeAnythingRuns) {
  setProgram({u"A = 1", u"IF A", u"ELSE", u"ELSE", u"ENDIF"});
  const Rows rows = rowsAfter(u"RUN");
  EXPECT_FALSE(editor->prgRunning);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "ELSE IS THE SECOND ELSE OF ITS BLOCK."), rows.end())
      << ::testing::PrintToString(rows);
  EXPECT_EQ(editor->data->vars.find(u"A"), nullptr);
}

TEST_F(ElseTest, ElseStaysAReservedWord) {
  setProgram({u"ELSE = 1"});
  editor->executeLine(u"RUN");
  for (int i = 0; i < 100 && editor->prgRunning; ++i) tick();
  EXPECT_EQ(narrow(editor->data->runerror), "ELSE is a reserved word. Line 0.");
}

}  // namespace
}  // namespace tundrix
