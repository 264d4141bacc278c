/*
 * Checks the data a program runs on: its start values, the reserved words, the declared subs and
 * how its variables are removed when one name aliases another's array. Then it checks operands,
 * which are bound to that data when they are built and convert a literal or a named variable on
 * request. The plain tests build their own TProgramData, while the fixture holds one for each
 * test. Operand, variables and runerror therefore share one object: a test changes a variable,
 * evaluates the operand and reads any message from runerror.
 */
#include <gtest/gtest.h>

#include <memory>

#include "values/Data.h"
#include "values/Text.h"

namespace tundrix {
namespace {

TEST(ProgramData, StartsEmptyWithTheDefaultTiming) {
  const auto data = std::make_unique<TProgramData>();
  EXPECT_EQ(data->timing, 240);
  EXPECT_EQ(data->codes, 0);
  EXPECT_EQ(data->now, 0);
  EXPECT_TRUE(data->runerror.empty());
  EXPECT_FALSE(data->switchValue.has_value());
  EXPECT_TRUE(data->vars.empty());
  EXPECT_TRUE(data->stack.empty());
  EXPECT_TRUE(data->switchStack.empty());
  EXPECT_TRUE(data->subs.empty());
}

TEST(ProgramData, ReservedWordsInTheirOrder) {
  const auto data = std::make_unique<TProgramData>();
  // The assertion ends the test if the table has another size, because the loop below indexes up
  // to 85, the last of 86 entries.
  ASSERT_EQ(data->reserved.size(), 86u);
  const struct {
    size_t index;
    const char* word;
  } landmarks[] = {{0, "AND"},          {3, "PRINT"},        {13, "IF"},       {37, "LET"},
                   {39, "TO"},          {48, "NULL"},        {59, "INCLUDE"},  {66, "TIMEDATE"},
                   {70, "POINTER"},     {79, "PLAY"},        {83, "ARRAYREPLACE"}, {85, "RESET"}};
  // Twelve fixed positions stand for the whole order. If a word ahead of LET moved behind it, LET
  // would slip from 37 to 36 and fail here, although the size would still be 86.
  for (const auto& landmark : landmarks) {
    EXPECT_EQ(narrow(data->reserved[landmark.index]), landmark.word) << "at " << landmark.index;
  }
  for (size_t i = 0; i < data->reserved.size(); ++i) {
    // Starting at i + 1 compares each pair once and no word with itself, 86 * 85 / 2 = 3655 pairs
    // in all.
    for (size_t j = i + 1; j < data->reserved.size(); ++j) {
      EXPECT_NE(data->reserved[i], data->reserved[j]) << narrow(data->reserved[i]) << " twice";
    }
  }
}

TEST(ProgramData, WhichWordsAreReserved) {
  const auto data = std::make_unique<TProgramData>();
  const struct {
    const char16_t* word;
    bool reserved;
  } cases[] = {
      {u"ADD", true},       {u"TIMEDATE", true},   {u"ELSE", true},     {u"POINTER", true},
      {u"TRUE", true},      {u"RESET", true},      {u"EQUALTO", false}, {u"NOTEQUALTO", false},
      {u"ENDSWITCH", false}, {u"SCREENSHOW", false}, {u"REM", false},    {u"add", false},
      {u"ADDX", false},     {u"", false},
  };
  // The lookup takes the whole word in its exact case: ADD is reserved, while add and ADDX are
  // not.
  for (const auto& c : cases) {
    EXPECT_EQ(data->isReserved(c.word), c.reserved) << narrow(c.word);
  }
}

TEST(ProgramData, DeclaredSubs) {
  const auto data = std::make_unique<TProgramData>();
  // DRAW is declared so that DRAWX and draw can show that neither a longer word nor another case
  // counts as a match.
  data->subs = {u"DRAW", u"MOVE"};
  EXPECT_TRUE(data->isSub(u"MOVE"));
  EXPECT_FALSE(data->isSub(u"DRAWX"));
  EXPECT_FALSE(data->isSub(u"draw"));
}

// The array POINTER aliases is owned by its own name: removing the variables
// destroys it exactly once (the sanitizer build catches a second time).
TEST(ProgramData, RemoveVarsDestroysAnAliasedArrayOnce) {
  const auto data = std::make_unique<TProgramData>();
  const auto scores = data->vars.slotOf(u"SCORES");
  data->vars.put(scores, TVariable(u"ELEMENT TEXT LONG ENOUGH FOR THE HEAP")).dimArray(1000);
  // POINTER gets a link to the slot of SCORES and not a variable of its own, so both names lead to
  // the same array.
  data->vars.alias(data->pointerSlot(), data->vars.linkTo(scores));
  data->vars.put(u"X", TVariable(2.5));
  // The link is taken while the array still exists. After the removal it must resolve to null and
  // not to the place where the array was.
  const TVarLink link = data->vars.linkTo(scores);

  data->removeVars();
  EXPECT_TRUE(data->vars.empty());
  EXPECT_EQ(data->vars.follow(link), nullptr);
  EXPECT_EQ(data->vars.at(data->pointerSlot()), nullptr);
  EXPECT_EQ(data->vars.find(u"X"), nullptr);
}

// An entry POINTER that owns its variable (it was stored, not aliased) is
// destroyed with the others instead of being left behind.
TEST(ProgramData, RemoveVarsDestroysAnOwnedPointerEntry) {
  const auto data = std::make_unique<TProgramData>();
  data->vars.put(data->pointerSlot(), TVariable(u"OWNED AND LONG ENOUGH FOR THE HEAP"));
  data->removeVars();
  EXPECT_TRUE(data->vars.empty());
}

class VarValueTest : public ::testing::Test {
 protected:
  std::unique_ptr<TProgramData> data = std::make_unique<TProgramData>();
};

// The integer result depends on the kind of value: the text 1.5 gives -1, although toReal reads it
// as 1.5, and the real 2.5 gives 2. The -1 comes without a message, so runerror does not tell a
// caller about it.
TEST_F(VarValueTest, LiteralOperandsConvertTheirValueAndNeverTouchTheRunError) {
  const TVarValue text(*data, TVariable(u"1.5"));
  EXPECT_EQ(narrow(text.toStr()), "1.5");
  EXPECT_EQ(text.toInt(), -1);
  EXPECT_DOUBLE_EQ(text.toReal(), 1.5);
  EXPECT_TRUE(text.toBoolean());

  const TVarValue real(*data, TVariable(2.5));
  EXPECT_EQ(real.toInt(), 2);
  EXPECT_EQ(narrow(real.toVar()->toStr()), "2.5");
  EXPECT_TRUE(data->runerror.empty());
}

TEST_F(VarValueTest, NameOperandsReadTheVariableAtEachEvaluation) {
  // X does not exist yet, so building the operand must not look the name up. The same operand then
  // gives 7 and, once X is replaced, SEVEN, which would fail if it kept the first value or its
  // type.
  const TVarValue operand(*data, u"X");
  data->vars.put(u"X", TVariable(7));
  EXPECT_EQ(operand.toInt(), 7);
  data->vars.put(u"X", TVariable(u"SEVEN"));
  EXPECT_EQ(narrow(operand.toStr()), "SEVEN");
  EXPECT_TRUE(operand.toBoolean());
  EXPECT_TRUE(data->runerror.empty());
}

TEST_F(VarValueTest, AMissingNameGivesEmptyResultsAndTheNotDeclaredMessage) {
  const TVarValue operand(*data, u"GHOST");
  const struct {
    const char* conversion;
    bool (*givesEmpty)(const TVarValue&);
  } conversions[] = {
      {"toStr", [](const TVarValue& o) { return o.toStr().empty(); }},
      {"toInt", [](const TVarValue& o) { return o.toInt() == 0; }},
      {"toReal", [](const TVarValue& o) { return o.toReal() == 0.0; }},
      {"toBoolean", [](const TVarValue& o) { return !o.toBoolean(); }},
      {"toVar", [](const TVarValue& o) { return !o.toVar().has_value(); }},
  };
  for (const auto& c : conversions) {
    SCOPED_TRACE(c.conversion);
    // The message is set afresh for each conversion. Otherwise the one left by toStr would satisfy
    // the check for the four that follow, and it also shows that an earlier message is replaced.
    data->runerror = u"AN EARLIER MESSAGE";
    EXPECT_TRUE(c.givesEmpty(operand));
    EXPECT_EQ(narrow(data->runerror), "GHOST not declared.");
  }
}

TEST_F(VarValueTest, AnOperandOnAnAliasWhoseArrayIsGoneIsNotDeclared) {
  const TVarValue operand(*data, u"POINTER");
  const auto scores = data->vars.slotOf(u"SCORES");
  data->vars.put(scores, TVariable(1)).dimArray(2);
  data->vars.alias(data->pointerSlot(), data->vars.linkTo(scores));
  EXPECT_EQ(operand.toInt(), 1);

  // Removing the array leaves POINTER with a link that no longer resolves. The operand then gives
  // 0 instead of the element's 1, and the message names POINTER, as the operand was written, and
  // not SCORES.
  data->vars.remove(scores);
  EXPECT_EQ(operand.toInt(), 0);
  EXPECT_EQ(narrow(data->runerror), "POINTER not declared.");
}

TEST_F(VarValueTest, ToVarOfAnArrayCopiesTheCurrentElementAndLeavesTheIndex) {
  const auto scores = data->vars.slotOf(u"SCORES");
  TVariable& array = data->vars.put(scores, TVariable(0));
  array.dimArray(3);
  array.a.set(1, TValue(u"SECOND"));
  // Makes the element at index 1, set to SECOND just above, the current one. The reference is to
  // the stored variable, so the operand sees this index.
  array.d1 = 1;

  const TVarValue operand(*data, u"SCORES");
  const std::optional<TVariable> copy = operand.toVar();
  ASSERT_TRUE(copy.has_value());
  // The copy is a plain value without the array's elements. Only its sender still leads back to
  // the slot of SCORES.
  EXPECT_FALSE(copy->dim);
  EXPECT_TRUE(copy->a.empty());
  EXPECT_EQ(narrow(copy->toStr()), "SECOND");
  EXPECT_EQ(copy->sender, data->vars.linkTo(scores));
  EXPECT_EQ(array.d1, 1);
}

}  // namespace
}  // namespace tundrix
