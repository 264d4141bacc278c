/*
 * Checks the table that keeps a program's variables under their names. Each test builds its own
 * table, so the tests share no state and can run in any order. A name is first turned into a slot,
 * a slot then holds either a variable of its own or an alias to another name's variable, and a
 * link taken from a slot or found in a copy's sender leads back through follow. Most of the tests
 * change the table after taking a link, slot or pointer and then check whether it still leads to
 * the same variable or reads as absent.
 */
#include <gtest/gtest.h>

#include "values/Text.h"
#include "values/VarTable.h"

namespace tundrix {
namespace {

// A null pointer becomes a marker text, so a failed lookup shows up as a mismatch in the test's
// message instead of crashing the run.
std::string textOf(const TVariable* v) { return v == nullptr ? "<absent>" : narrow(v->toStr()); }

TEST(VarTable, NamesKeepTheirSlotAndRegisteringAddsNoEntry) {
  TVarTable table;
  const auto x = table.slotOf(u"X");
  const auto y = table.slotOf(u"Y");
  EXPECT_NE(x, y);
  EXPECT_EQ(table.slotOf(u"X"), x);
  EXPECT_EQ(table.findSlot(u"Y"), y);
  // findSlot does not register the name it is asked for, whereas slotOf hands out a slot on first
  // use.
  EXPECT_EQ(table.findSlot(u"Z"), TVarTable::noSlot);
  EXPECT_EQ(narrow(table.nameOf(y)), "Y");
  // X and Y have slots by now, but emptiness goes by the variables stored, not by the names known.
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.at(x), nullptr);
  EXPECT_EQ(table.find(u"Z"), nullptr);
  // noSlot may be passed to at, so the result of a failed findSlot needs no check before the
  // lookup.
  EXPECT_EQ(table.at(TVarTable::noSlot), nullptr);
}

TEST(VarTable, NamesAreCaseSensitive) {
  TVarTable table;
  table.put(u"a", TVariable(1));
  table.put(u"A", TVariable(2));
  EXPECT_EQ(textOf(table.find(u"a")), "1");
  EXPECT_EQ(textOf(table.find(u"A")), "2");
  EXPECT_EQ(table.size(), 2u);
}

TEST(VarTable, InsertReplaceAndRemoveBehaveAsADictionary) {
  TVarTable table;
  table.put(u"X", TVariable(5));
  EXPECT_EQ(textOf(table.find(u"X")), "5");
  table.put(u"X", TVariable(u"A"));
  EXPECT_EQ(textOf(table.find(u"X")), "A");
  EXPECT_EQ(table.size(), 1u);

  EXPECT_TRUE(table.remove(u"X"));
  EXPECT_EQ(table.find(u"X"), nullptr);
  EXPECT_FALSE(table.remove(u"X"));
  // Removing a name that was never registered gives the same false as removing one whose variable
  // is already gone.
  EXPECT_FALSE(table.remove(u"NEVER"));
  EXPECT_TRUE(table.empty());

  table.put(u"X", TVariable(7));
  EXPECT_EQ(textOf(table.find(u"X")), "7");
}

TEST(VarTable, ManyNamesStayReachableWhileTheTableGrows) {
  TVarTable table;
  TVariable* first = &table.put(u"V0", TVariable(0));
  for (int i = 1; i < 1000; ++i) table.put(widen("V" + std::to_string(i)), TVariable(i));
  EXPECT_EQ(first, table.find(u"V0"));  // adding names never moves a variable
  // Steps of 97 sample eleven names, from V0 to V970, spread over the whole growth of the table.
  for (int i = 0; i < 1000; i += 97) {
    EXPECT_EQ(textOf(table.find(widen("V" + std::to_string(i)))), std::to_string(i));
  }
  EXPECT_EQ(table.size(), 1000u);
}

TEST(VarTable, CopiesRecordTheirSourceAsSender) {
  TVarTable table;
  const auto scores = table.slotOf(u"SCORES");
  // put returns the variable as it stands in the table, so dimArray turns the stored variable into
  // an array, not a temporary.
  table.put(scores, TVariable(3)).dimArray(4);
  TVariable copy = table.copyOf(table.entryOf(scores));
  EXPECT_EQ(copy.sender, table.linkTo(scores));
  EXPECT_EQ(table.follow(copy.sender), table.at(scores));
  EXPECT_TRUE(table.follow(copy.sender)->dim);
}

TEST(VarTable, ACopyThroughAnAliasRecordsTheVariableItNames) {
  TVarTable table;
  const auto scores = table.slotOf(u"SCORES");
  table.put(scores, TVariable(3)).dimArray(4);
  const auto pointer = table.slotOf(u"POINTER");
  table.alias(pointer, table.linkTo(scores));
  const TVariable copy = table.copyOf(table.entryOf(pointer));
  EXPECT_EQ(copy.sender, table.linkTo(scores));
  EXPECT_EQ(table.follow(copy.sender), table.at(scores));
}

// A link to a variable must never reach whatever later stands under its name.
TEST(VarTable, LinksToReplacedOrRemovedVariablesReadAsAbsent) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, which lets them convert to this plain function pointer.
    void (*change)(TVarTable&, TVarTable::Slot);
  };
  const Case cases[] = {
      {"replaced by a scalar", [](TVarTable& t, TVarTable::Slot s) { t.put(s, TVariable(9)); }},
      {"replaced by an array",
       [](TVarTable& t, TVarTable::Slot s) { t.put(s, TVariable(1)).dimArray(2); }},
      {"removed", [](TVarTable& t, TVarTable::Slot s) { t.remove(s); }},
      {"removed and declared again",
       [](TVarTable& t, TVarTable::Slot s) {
         t.remove(s);
         t.put(s, TVariable(9));
       }},
      {"cleared", [](TVarTable& t, TVarTable::Slot) { t.clear(); }},
      {"cleared and declared again",
       [](TVarTable& t, TVarTable::Slot s) {
         t.clear();
         t.put(s, TVariable(9));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVarTable table;
    const auto slot = table.slotOf(u"SCORES");
    table.put(slot, TVariable(0)).dimArray(3);
    const TVarLink link = table.copyOf(table.entryOf(slot)).sender;
    // The link must work before the change, otherwise the null expected below would prove nothing.
    ASSERT_NE(table.follow(link), nullptr);

    c.change(table, slot);
    // In the cases that declare the name again, a variable stands under the same slot, so a link
    // has to identify the variable itself and not just its slot.
    EXPECT_EQ(table.follow(link), nullptr);
  }
}

TEST(VarTable, ChangingAVariableInPlaceKeepsLinksToIt) {
  TVarTable table;
  const auto slot = table.slotOf(u"A");
  TVariable& a = table.put(slot, TVariable(0));
  const TVarLink link = table.copyOf(table.entryOf(slot)).sender;
  a.dimArray(5);  // DIM changes the variable itself, not the name's object
  EXPECT_EQ(table.follow(link), &a);
}

TEST(VarTable, AnAliasReadsTheVariableOfAnotherNameAndNeverOwnsIt) {
  TVarTable table;
  const auto scores = table.slotOf(u"SCORES");
  const auto pointer = table.slotOf(u"POINTER");
  table.put(scores, TVariable(4)).dimArray(3);

  table.alias(pointer, table.linkTo(scores));
  EXPECT_TRUE(table.isAlias(pointer));
  EXPECT_EQ(table.at(pointer), table.at(scores));
  EXPECT_EQ(table.linkTo(pointer), table.linkTo(scores));
  // An alias counts as an entry, so one array and one alias to it make a size of 2.
  EXPECT_EQ(table.size(), 2u);

  // Removing the alias leaves the array whole.
  EXPECT_TRUE(table.remove(pointer));
  ASSERT_NE(table.at(scores), nullptr);
  EXPECT_EQ(table.at(scores)->a.size(), 3u);
}

TEST(VarTable, AnAliasToADestroyedVariableReadsAsAbsent) {
  TVarTable table;
  const auto scores = table.slotOf(u"SCORES");
  const auto pointer = table.slotOf(u"POINTER");
  table.put(scores, TVariable(4)).dimArray(3);
  table.alias(pointer, table.linkTo(scores));

  table.remove(scores);
  EXPECT_EQ(table.at(pointer), nullptr);
  // A dead alias yields an empty link instead of handing on the stale one it holds.
  EXPECT_TRUE(table.linkTo(pointer).empty());

  table.put(scores, TVariable(1)).dimArray(3);  // a new array under the old name
  EXPECT_EQ(table.at(pointer), nullptr);
}

TEST(VarTable, AliasingReplacesAnOwnedVariableAndStoringReplacesAnAlias) {
  TVarTable table;
  const auto a = table.slotOf(u"A");
  const auto b = table.slotOf(u"B");
  table.put(a, TVariable(1)).dimArray(2);
  table.put(b, TVariable(u"OWNED"));
  // Taken while B still owns its text, so that it can show below that aliasing B destroys that
  // variable.
  const TVarLink linkToOwned = table.linkTo(b);

  table.alias(b, table.linkTo(a));
  EXPECT_EQ(table.follow(linkToOwned), nullptr);
  EXPECT_EQ(table.at(b), table.at(a));

  table.put(b, TVariable(7));
  EXPECT_FALSE(table.isAlias(b));
  EXPECT_EQ(textOf(table.at(b)), "7");
  // Storing under B ends the alias and does not write through it: A still has its two elements.
  EXPECT_EQ(table.at(a)->a.size(), 2u);
  EXPECT_EQ(table.size(), 2u);
}

TEST(VarTable, ClearDestroysEveryVariableOnceAndKeepsTheNames) {
  TVarTable table;
  const auto scores = table.slotOf(u"SCORES");
  const auto pointer = table.slotOf(u"POINTER");
  // The array can be reached under two names, so clear must destroy it through its owner and
  // merely drop the alias.
  table.put(scores, TVariable(u"A LONG TEXT THAT LIVES ON THE HEAP")).dimArray(100);
  table.alias(pointer, table.linkTo(scores));
  table.put(u"X", TVariable(1));

  table.clear();  // the sanitizer build reports a double destruction or a leak
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.at(scores), nullptr);
  EXPECT_EQ(table.at(pointer), nullptr);
  // Slots handed out before clear stay valid, so code that keeps them need not look the names up
  // again.
  EXPECT_EQ(table.findSlot(u"SCORES"), scores);
}

}  // namespace
}  // namespace tundrix
