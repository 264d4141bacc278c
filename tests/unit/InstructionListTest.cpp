// The reserved words held to the one list of instruction kinds
// (InstructionKinds.h) and to the statement compiler's words: the test fails
// when a word or a kind is added to one list only, and says where the other
// belongs. CompilerTest holds the statement words to the kinds.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "compiler/Compiler.h"
#include "instructions/Instructions.h"
#include "values/Data.h"
#include "values/Text.h"

namespace tundrix {
namespace {

// The names of the instruction kinds, as the listing prints them.
std::set<std::string> kindNames() {
  std::set<std::string> names;
#define TUNDRIX_KIND_NAME(NAME, FORM, FAST) names.insert(narrow(kindInfo(TKind::k##NAME).name));
  TUNDRIX_INSTRUCTION_KINDS(TUNDRIX_KIND_NAME)
#undef TUNDRIX_KIND_NAME
  return names;
}

// Instructions whose names a program may give its variables and SUBs.
const std::set<std::string> instructionsNotReserved = {
    "ASSIGN",      // made by NAME = VALUE; no program writes the word
    "BREAK",       // made before every CASE but the first of a SWITCH
    "CALL",        // made by a SUB's name alone on its line
    "EXIT",        // ends every compiled program
    "ENDSWITCH",   // never reserved, unlike the other block ends
    "EQUALTO",     // never reserved; EQUAL and NOTEQUAL are
    "NOTEQUALTO",  //
    "SCREENSHOW",  // never reserved, unlike SCREENHIDE
    "KEYHELD",     // gives way to a program's own SUB of the name
    "BEEP",        // the sound words, likewise
    "SOUND",       //
    "MUSIC",       //
    "SILENCE",     //
};

// Reserved words that are neither an instruction nor a statement word.
const std::set<std::string> reservedNotInstructions = {
    // Words inside statements and operands: LET before an assignment, TO in
    // FOR, the two truth values, the name GETPOINTER aliases.
    "LET", "TO", "TRUE", "FALSE", "POINTER",
    // Commands of the command line.
    "ARCHIVE", "PLAY", "TUTORIAL",
    // Kept for instructions to come.
    "EQUAL", "NOTEQUAL", "ON",
};

TEST(InstructionListTest, ReservedWordsAreHeldToTheInstructionKinds) {
  const auto data = std::make_unique<TProgramData>();
  std::set<std::string> reserved;
  for (const TText& word : data->reserved) {
    EXPECT_TRUE(reserved.insert(narrow(word)).second) << narrow(word) << " is twice in TProgramData::reservedWords";
  }
  EXPECT_EQ(data->reserved.size(), 86u) << "the reserved words are the language's: none is added or dropped";

  const std::set<std::string> kinds = kindNames();
  std::set<std::string> kindsAndStatementWords = kinds;
  for (const auto& statement : TCompiler::statementWords()) kindsAndStatementWords.insert(narrow(statement.word));
  for (const std::string& name : kinds) {
    const bool isReserved = reserved.count(name) != 0;
    const bool exempt = instructionsNotReserved.count(name) != 0;
    EXPECT_TRUE(isReserved || exempt) << name << " is an instruction kind but no reserved word: add it to "
                                      << "TProgramData::reservedWords (Data.cpp), or, where programs may use it as "
                                      << "a name, to instructionsNotReserved here with the reason";
    EXPECT_FALSE(isReserved && exempt) << name << " is reserved: drop it from instructionsNotReserved";
  }
  for (const std::string& word : reserved) {
    const bool known = kindsAndStatementWords.count(word) != 0;
    const bool listed = reservedNotInstructions.count(word) != 0;
    EXPECT_TRUE(known || listed) << word << " is reserved but no instruction kind and no statement word: add its "
                                 << "kind to InstructionKinds.h, or name its role in reservedNotInstructions here";
    EXPECT_FALSE(known && listed) << word << " is an instruction kind or a statement word now: drop it from "
                                  << "reservedNotInstructions";
  }
  for (const std::string& word : reservedNotInstructions) {
    EXPECT_TRUE(reserved.count(word) != 0) << word << " is in reservedNotInstructions but not reserved";
  }
  for (const std::string& name : instructionsNotReserved) {
    EXPECT_TRUE(kinds.count(name) != 0) << name << " is in instructionsNotReserved but no instruction kind";
  }
}

}  // namespace
}  // namespace tundrix
