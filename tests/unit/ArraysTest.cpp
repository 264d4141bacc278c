// DIM, ARRAYINDEX, ARRAYCOUNT, ARRAYCOPY, GETPOINTER and ARRAYREPLACE, run one
// at a time on a program data of their own. ARRAY, SOURCE and TARGET are given their
// sender link as an assignment from a variable gives it.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "instructions/Instructions.h"

namespace tundrix {
namespace {

// Runs the array instructions one at a time against a set of named variables and checks the run
// error text and the variables left behind. A test puts its variables, links ARRAY, SOURCE or
// TARGET to them, runs one instruction of a given kind, then looks the variables up again by name.
// The program data is the state they share: the instruction reads its arguments there and leaves
// its result and its error there. A link has to be made after the variable it names, because
// putting a variable again under the same name leaves earlier links without a live target. Loops
// that reuse the program data clear the run error before each case.
constexpr int32_t lineNumber = 7;

// The members are public because the case tables hold plain function pointers that reach the
// helpers and the program data through an ArraysTest reference.
class ArraysTest : public ::testing::Test {
 public:
  // Replaces whatever is held under the name, so links made to the earlier variable go dead. The
  // returned reference is the stored variable, which a test may go on changing.
  TVariable& set(const char16_t* name, TVariable value) { return data.vars.put(name, std::move(value)); }
  // Gives nullptr for a name that is not held, and also for POINTER once the array it stood for
  // has been replaced or removed.
  TVariable* var(const char16_t* name) { return data.vars.find(name); }

  // Builds an array holder from an integer scalar. In a holder d1 is the current index, whereas in
  // an integer value it is the number itself, so index 1 over {1, 9, 3} makes 9 the current
  // element.
  TVariable& setArray(const char16_t* name, const std::vector<TValue>& elements, int64_t index = 0) {
    TVariable array(int64_t{0});
    array.a.refill(elements);
    array.becomeArrayHolder();
    array.d1 = index;
    return set(name, std::move(array));
  }
  // `name` = `from`: a copy of the current value whose sender is `from`.
  void link(const char16_t* name, const char16_t* from) { set(name, data.vars.copyOf(from)); }

  // Runs one instruction of the kind; the run error it leaves.
  std::string run(TKind kind) {
    std::unique_ptr<TInstruction> instruction = makeSimpleInstruction(kind, lineNumber, data, fs);
    instruction->run();
    return narrow(data.runerror);
  }

  // The platform stands before the fullscreen object because members are constructed in
  // declaration order and fs is built from it.
  testing::FakePlatform platform;
  TFullscreen fs{platform};
  TProgramData data;
};

std::vector<TValue> integers(std::initializer_list<int64_t> values) {
  std::vector<TValue> elements;
  for (const int64_t v : values) elements.emplace_back(v);
  return elements;
}

// ---------------------------------------------------------------- DIM

TEST_F(ArraysTest, DimFillsTheArrayWithTheCurrentValue) {
  const struct {
    const char* what;
    TVariable before;
    int64_t range;
    TValue expected;
  } cases[] = {
      {"integer", TVariable(int64_t{0}), 5, TValue(int64_t{0})},
      {"text", TVariable(u"?"), 3, TValue(u"?")},
      {"real", TVariable(2.5), 1, TValue(2.5)},
      {"no elements", TVariable(u"x"), 0, TValue()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data.runerror.clear();
    set(u"X", c.before);
    // The link is made anew for each case, since putting X again has just cut the one from the
    // case before.
    link(u"ARRAY", u"X");
    set(u"RANGE", TVariable(c.range));
    ASSERT_EQ(run(TKind::kDIM), "");
    const TVariable& x = *var(u"X");
    ASSERT_TRUE(x.dim);
    EXPECT_EQ(x.d1, 0);
    ASSERT_EQ(x.a.size(), static_cast<size_t>(c.range));
    // With range 0 the body does not run, so the expected value of the "no elements" case is not
    // compared; that case checks just the array flag, the index and the size.
    for (const TValue& element : x.a) {
      // The group is compared on its own because equalto also matches across groups, for example a
      // real 1.0 with an integer 1.
      EXPECT_EQ(element.group, c.expected.group);
      EXPECT_TRUE(element.equalto(c.expected));
    }
  }
}

TEST_F(ArraysTest, DimOfAnArrayCopiesItsCurrentElement) {
  // The current element is 9, at index 1, so a range of 4 gives 9, 9, 9, 9. The old three elements
  // are gone and the index is back at 0.
  setArray(u"X", integers({1, 9, 3}), 1);
  link(u"ARRAY", u"X");
  set(u"RANGE", TVariable(int64_t{4}));
  ASSERT_EQ(run(TKind::kDIM), "");
  const TVariable& x = *var(u"X");
  ASSERT_EQ(x.a.size(), 4u);
  for (const TValue& element : x.a) EXPECT_EQ(element.toInt(), 9);
  EXPECT_EQ(x.d1, 0);
}

TEST_F(ArraysTest, DimOfAnEmptyArrayFillsWithIntegerZeros) {
  TVariable& x = setArray(u"X", {});
  // The holder is given the text group before the link is made, to show that the fill value does
  // not follow the holder's group: with no current element to copy, the new elements are integer
  // zeros.
  x.group = groupText;
  link(u"ARRAY", u"X");
  set(u"RANGE", TVariable(int64_t{2}));
  ASSERT_EQ(run(TKind::kDIM), "");
  ASSERT_EQ(var(u"X")->a.size(), 2u);
  for (const TValue& element : var(u"X")->a) {
    EXPECT_EQ(element.group, groupInteger);
    EXPECT_EQ(element.d1, 0);
  }
}

TEST_F(ArraysTest, DimAcceptsTenMillionElementsInLittleMemory) {
  set(u"X", TVariable(int64_t{3}));
  // Ten million is the largest range accepted; the next test has ten million and one refused.
  link(u"ARRAY", u"X");
  set(u"RANGE", TVariable(int64_t{10000000}));
  ASSERT_EQ(run(TKind::kDIM), "");
  const TVariable& x = *var(u"X");
  ASSERT_EQ(x.a.size(), 10000000u);
  EXPECT_EQ(x.a.back().toInt(), 3);
  EXPECT_EQ(x.a.bytesHeld(), size_t{8} * 10000000u) << "an integer a cell of 8 bytes";
}

TEST_F(ArraysTest, DimRefusesARangeAboveTheLimitWithoutTruncatingIt) {
  // The second range is 4294967301, whose low 32 bits are 5. A check made after cutting it to 32
  // bits would let it through as an array of five elements.
  for (const int64_t range : {int64_t{10000001}, (int64_t{1} << 32) + 5}) {
    SCOPED_TRACE(range);
    data.runerror.clear();
    set(u"X", TVariable(int64_t{4}));
    link(u"ARRAY", u"X");
    set(u"RANGE", TVariable(range));
    EXPECT_EQ(run(TKind::kDIM), "Exceeded array range limit. Line 7.");
    EXPECT_FALSE(var(u"X")->dim);
  }
}

// A negative range is passed over without an error and keeps both elements and index, unlike range
// 0, which does make an empty array.
TEST_F(ArraysTest, DimWithANegativeRangeChangesNothing) {
  setArray(u"X", integers({1, 2, 3}), 2);
  link(u"ARRAY", u"X");
  set(u"RANGE", TVariable(int64_t{-1}));
  EXPECT_EQ(run(TKind::kDIM), "");
  EXPECT_EQ(var(u"X")->a.size(), 3u);
  EXPECT_EQ(var(u"X")->d1, 2);
}

// ARRAY holding a literal, or a link to a variable that has been replaced or
// removed since: no variable to make an array of.
TEST_F(ArraysTest, DimWithoutALiveLinkIsADimError) {
  const struct {
    const char* what;
    void (*breakLink)(TProgramData&);
  } cases[] = {
      {"literal", [](TProgramData& d) { d.vars.put(u"ARRAY", TVariable(int64_t{5})); }},
      {"replaced", [](TProgramData& d) { d.vars.put(u"X", TVariable(int64_t{8})); }},
      {"removed", [](TProgramData& d) { d.vars.remove(u"X"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data.runerror.clear();
    set(u"X", TVariable(int64_t{4}));
    link(u"ARRAY", u"X");
    set(u"RANGE", TVariable(int64_t{3}));
    // The link has to be broken after it was made: the "replaced" case puts a new X under the same
    // name, and ARRAY must not take that one for its sender.
    c.breakLink(data);
    EXPECT_EQ(run(TKind::kDIM), "DIM error. Line 7.");
    // The "removed" case leaves no X to look at.
    if (var(u"X") != nullptr) {
      EXPECT_FALSE(var(u"X")->dim);
    }
  }
}

TEST_F(ArraysTest, MissingArgumentsAreReportedInOrder) {
  const struct {
    TKind kind;
    std::vector<const char16_t*> declared;
    const char* expected;
  } cases[] = {
      {TKind::kDIM, {}, "ARRAY not declared. Line 7."},
      {TKind::kDIM, {u"ARRAY"}, "RANGE not declared. Line 7."},
      {TKind::kARRAYINDEX, {u"ARRAY"}, "INDEX not declared. Line 7."},
      {TKind::kARRAYCOUNT, {}, "ARRAY not declared. Line 7."},
      {TKind::kARRAYCOPY, {u"TARGET"}, "SOURCE not declared. Line 7."},
      {TKind::kARRAYCOPY, {u"SOURCE"}, "TARGET not declared. Line 7."},
      {TKind::kGETPOINTER, {}, "ARRAY not declared. Line 7."},
  };
  for (const auto& c : cases) {
    data.runerror.clear();
    // Names declared by the case before would otherwise count as given.
    data.vars.clear();
    // The arguments are plain integers, not arrays. ARRAYINDEX with ARRAY = 1 and no INDEX still
    // reports INDEX, so the check for declared arguments comes before the check for an array.
    for (const char16_t* name : c.declared) set(name, TVariable(int64_t{1}));
    EXPECT_EQ(run(c.kind), c.expected);
  }
}

// ---------------------------------------------------------------- ARRAYINDEX and ARRAYCOUNT

TEST_F(ArraysTest, ArrayIndexMovesTheIndexWithinTheElementsOnly) {
  // Every case starts at index 1, which no accepted case ends on, so an index that failed to move
  // would show. Index 3 is one past the last of three elements. 4294967298 is taken as 2 and
  // 4294967296 as 0, where DIM refuses a range that large.
  const struct {
    int64_t index;
    const char* expected;
    int64_t after;
  } cases[] = {
      {0, "", 0},
      {2, "", 2},
      {3, "Index out of range. Line 7.", 1},
      {-1, "Index out of range. Line 7.", 1},
      {(int64_t{1} << 32) + 2, "", 2},  // the low 32 bits
      {int64_t{1} << 32, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    data.runerror.clear();
    setArray(u"SCORES", integers({10, 20, 30}), 1);
    link(u"ARRAY", u"SCORES");
    set(u"INDEX", TVariable(c.index));
    EXPECT_EQ(run(TKind::kARRAYINDEX), c.expected);
    EXPECT_EQ(var(u"SCORES")->d1, c.after);
  }
}

TEST_F(ArraysTest, ArrayIndexAndArrayCountRefuseAnythingButALiveArray) {
  const struct {
    TKind kind;
    const char* expected;
  } kinds[] = {
      {TKind::kARRAYINDEX, "Can only ARRAYINDEX an array. Line 7."},
      {TKind::kARRAYCOUNT, "ARRAYCOUNT requires an array. Line 7."},
  };
  for (const auto& k : kinds) {
    // A scalar; a literal; an array replaced under its name; an array removed.
    for (int way = 0; way < 4; ++way) {
      SCOPED_TRACE(way);
      data.runerror.clear();
      setArray(u"SCORES", integers({1, 2}));
      link(u"ARRAY", u"SCORES");
      set(u"INDEX", TVariable(int64_t{0}));
      if (way == 0) {
        set(u"SCORES", TVariable(int64_t{1}));
        // Linking again keeps the link live, so this way fails because its target is a scalar and
        // not because the link is dead.
        link(u"ARRAY", u"SCORES");
      }
      if (way == 1) set(u"ARRAY", TVariable(int64_t{1}));
      // SCORES is an array again with the same elements, yet ARRAY is still linked to the one that
      // was replaced, so both instructions refuse it.
      if (way == 2) setArray(u"SCORES", integers({1, 2}));
      if (way == 3) data.vars.remove(u"SCORES");
      EXPECT_EQ(run(k.kind), k.expected);
      // Nothing in the loops clears the variables, so this also holds for the runs before: a
      // refused instruction leaves no RESULT.
      EXPECT_EQ(var(u"RESULT"), nullptr);
    }
  }
}

TEST_F(ArraysTest, ArrayCountGivesTheElementCount) {
  // An empty array is still an array here and counts as 0, while ARRAYCOPY refuses one as its
  // source.
  for (const size_t count : {size_t{0}, size_t{1}, size_t{5}}) {
    setArray(u"SCORES", std::vector<TValue>(count, TValue(u"x")));
    link(u"ARRAY", u"SCORES");
    ASSERT_EQ(run(TKind::kARRAYCOUNT), "");
    EXPECT_EQ(var(u"RESULT")->group, groupInteger);
    EXPECT_EQ(var(u"RESULT")->toInt(), static_cast<int64_t>(count));
  }
}

// ---------------------------------------------------------------- ARRAYCOPY

TEST_F(ArraysTest, ArrayCopyMakesAnIndependentArrayOfAScalar) {
  setArray(u"S", integers({1, 2, 3, 4}), 2);
  set(u"T", TVariable(u"old"));
  link(u"SOURCE", u"S");
  link(u"TARGET", u"T");
  ASSERT_EQ(run(TKind::kARRAYCOPY), "");
  EXPECT_EQ(var(u"RESULT")->toInt(), 4);
  TVariable& s = *var(u"S");
  const TVariable& t = *var(u"T");
  ASSERT_TRUE(t.dim);
  EXPECT_EQ(t.d1, 0);
  EXPECT_EQ(t.group, groupText) << "the holder keeps its own group";
  ASSERT_EQ(t.a.size(), 4u);
  // Changing the source after the copy, even to a value of another group, must not reach the
  // target; T still reads 1, 2, 3, 4.
  s.a.set(0, TValue(u"changed"));
  for (int64_t i = 0; i < 4; ++i) EXPECT_EQ(t.a[static_cast<size_t>(i)].toInt(), i + 1);
  EXPECT_EQ(s.d1, 2) << "the source's index does not move";
}

TEST_F(ArraysTest, ArrayCopyReplacesTheElementsOfAnArray) {
  setArray(u"S", {TValue(u"a"), TValue(u"b")});
  // The target starts longer than the source and at index 3, which would lie outside the two
  // elements it receives; hence the index has to go back to 0.
  setArray(u"T", integers({7, 7, 7, 7, 7}), 3);
  link(u"SOURCE", u"S");
  link(u"TARGET", u"T");
  ASSERT_EQ(run(TKind::kARRAYCOPY), "");
  EXPECT_EQ(var(u"RESULT")->toInt(), 2);
  ASSERT_EQ(var(u"T")->a.size(), 2u);
  EXPECT_EQ(narrow(var(u"T")->a[1].toStr()), "b");
  EXPECT_EQ(var(u"T")->d1, 0);
}

TEST_F(ArraysTest, ArrayCopyRefusals) {
  // Each case spoils one thing in an otherwise valid copy from S to T. In "source empty" the
  // elements are released in place, so S stays the same variable and its link stays live; that is
  // why the error is about emptiness and not about SOURCE being no array.
  const struct {
    const char* what;
    void (*prepare)(ArraysTest&);
    const char* expected;
  } cases[] = {
      {"source a scalar", [](ArraysTest& t) {
         t.set(u"S", TVariable(int64_t{1}));
         t.link(u"SOURCE", u"S");
       },
       "ARRAYCOPY requires SOURCE to be an array. Line 7."},
      {"source replaced", [](ArraysTest& t) { t.setArray(u"S", integers({1})); },
       "ARRAYCOPY requires SOURCE to be an array. Line 7."},
      {"source removed", [](ArraysTest& t) { t.data.vars.remove(u"S"); },
       "ARRAYCOPY requires SOURCE to be an array. Line 7."},
      {"target a literal", [](ArraysTest& t) { t.set(u"TARGET", TVariable(int64_t{1})); },
       "TARGET requires a variable instead of a value. Line 7."},
      {"target removed", [](ArraysTest& t) { t.data.vars.remove(u"T"); },
       "TARGET requires a variable instead of a value. Line 7."},
      {"target is source", [](ArraysTest& t) { t.link(u"TARGET", u"S"); },
       "TARGET and SOURCE must be different for ARRAYCOPY. Line 7."},
      {"source empty", [](ArraysTest& t) { t.var(u"S")->a.release(); }, "Array in SOURCE is empty. Line 7."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data.runerror.clear();
    data.vars.clear();
    setArray(u"S", integers({1, 2}));
    set(u"T", TVariable(int64_t{5}));
    link(u"SOURCE", u"S");
    link(u"TARGET", u"T");
    // Runs after both links are made, so that replacing or removing S or T leaves a dead link
    // behind.
    c.prepare(*this);
    EXPECT_EQ(run(TKind::kARRAYCOPY), c.expected);
    EXPECT_EQ(var(u"RESULT"), nullptr);
  }
}

// The refusal does not leave the target as it was: the scalar 5 is gone and T is an empty array at
// index 0, although the run ends in an error.
TEST_F(ArraysTest, ArrayCopyFromAnEmptyArrayLeavesTheTargetAnArray) {
  setArray(u"S", {});
  set(u"T", TVariable(int64_t{5}));
  link(u"SOURCE", u"S");
  link(u"TARGET", u"T");
  EXPECT_EQ(run(TKind::kARRAYCOPY), "Array in SOURCE is empty. Line 7.");
  EXPECT_TRUE(var(u"T")->dim);
  EXPECT_EQ(var(u"T")->d1, 0);
  EXPECT_TRUE(var(u"T")->a.empty());
}

// ---------------------------------------------------------------- GETPOINTER

TEST_F(ArraysTest, GetPointerAliasesTheLastArrayAndOwnsNeither) {
  setArray(u"A", integers({1}));
  setArray(u"B", integers({2, 3}));
  link(u"ARRAY", u"A");
  ASSERT_EQ(run(TKind::kGETPOINTER), "");
  // Compares addresses, not contents: looking up POINTER gives the very variable A, not a copy of
  // it.
  EXPECT_EQ(var(u"POINTER"), var(u"A"));
  link(u"ARRAY", u"B");
  ASSERT_EQ(run(TKind::kGETPOINTER), "");
  EXPECT_EQ(var(u"POINTER"), var(u"B"));
  // Moving the alias from A to B must leave A and its element in place.
  ASSERT_NE(var(u"A"), nullptr);
  EXPECT_EQ(var(u"A")->a.size(), 1u);

  // ARRAY = POINTER reaches B itself.
  link(u"ARRAY", u"POINTER");
  ASSERT_EQ(run(TKind::kARRAYCOUNT), "");
  EXPECT_EQ(var(u"RESULT")->toInt(), 2);

  data.vars.remove(data.pointerSlot());
  EXPECT_EQ(var(u"B")->a.size(), 2u) << "dropping the alias keeps the array";
}

TEST_F(ArraysTest, PointerToADestroyedArrayReadsAsMissing) {
  setArray(u"A", integers({1}));
  link(u"ARRAY", u"A");
  ASSERT_EQ(run(TKind::kGETPOINTER), "");
  set(u"A", TVariable(int64_t{4}));
  // The name A is held again, but by a new variable; the alias belonged to the array that was
  // replaced and does not pass on to its successor.
  EXPECT_EQ(var(u"POINTER"), nullptr);
  data.vars.remove(u"A");
  EXPECT_EQ(var(u"POINTER"), nullptr);
}

TEST_F(ArraysTest, GetPointerOfANonArrayFailsWithoutLineAndKeepsTheAlias) {
  setArray(u"A", integers({1}));
  link(u"ARRAY", u"A");
  ASSERT_EQ(run(TKind::kGETPOINTER), "");
  set(u"X", TVariable(int64_t{1}));
  link(u"ARRAY", u"X");
  // This error carries no line number, unlike the others expected in these tests. The failed run
  // leaves the alias from the earlier, successful one.
  EXPECT_EQ(run(TKind::kGETPOINTER), "GETPOINTER requires an array.");
  EXPECT_EQ(var(u"POINTER"), var(u"A"));
}

// ---------------------------------------------------------------- ARRAYREPLACE

std::vector<std::string> textForms(const TVariable& array) {
  std::vector<std::string> out;
  for (const TValue& element : array.a) out.push_back(narrow(element.toStr()) + "/" + std::to_string(element.group));
  return out;
}

TEST_F(ArraysTest, ArrayReplaceReplacesEveryElementThatEqualtoFindsEqual) {
  using V = std::vector<std::string>;
  const std::string i = "/" + std::to_string(groupInteger);
  const std::string t = "/" + std::to_string(groupText);
  const std::string b = "/" + std::to_string(groupBoolean);
  const std::string r = "/" + std::to_string(groupReal);
  // For the first case, {1, 2, 1, 3} with 1 replaced by 9 becomes 9, 2, 9, 3 and RESULT is 2, the
  // number of elements changed. The store column is how the elements are held afterwards: integers
  // stay in the integer store as long as integers go in, while one text among them, or reals in
  // place of all of them, makes it general.
  const struct {
    const char* what;
    std::vector<TValue> elements;
    TValue one, two;
    int64_t replaced;
    V after;
    TElementStore store;
  } cases[] = {
      {"integers", integers({1, 2, 1, 3}), TValue(1), TValue(9), 2, V{"9" + i, "2" + i, "9" + i, "3" + i},
       TElementStore::integers},
      {"a real finds an integer", integers({1, 2}), TValue(1.0), TValue(5), 1, V{"5" + i, "2" + i},
       TElementStore::integers},
      {"a text goes in", integers({1, 2, 1}), TValue(1), TValue(u"X"), 2, V{"X" + t, "2" + i, "X" + t},
       TElementStore::general},
      {"a text finds a number by its printed form", integers({1, 2}), TValue(u"2"), TValue(0), 1,
       V{"1" + i, "0" + i}, TElementStore::integers},
      {"texts as written", {TValue(u"A"), TValue(u"a"), TValue(u"A")}, TValue(u"A"), TValue(u"Z"), 2,
       V{"Z" + t, "a" + t, "Z" + t}, TElementStore::general},
      {"booleans", {TValue(true), TValue(false)}, TValue(true), TValue(false), 1, V{"FALSE" + b, "FALSE" + b},
       TElementStore::booleans},
      {"a real into integers", integers({4, 4}), TValue(4), TValue(0.5), 2, V{"0.5" + r, "0.5" + r},
       TElementStore::general},  // another group makes the elements general
      {"nothing equal", integers({1, 2}), TValue(7), TValue(0), 0, V{"1" + i, "2" + i}, TElementStore::integers},
      {"no elements", {}, TValue(7), TValue(0), 0, V{}, TElementStore::general},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data.runerror.clear();
    setArray(u"A", c.elements, 1);
    link(u"ARRAY", u"A");
    set(u"VARONE", TVariable(c.one));
    set(u"VARTWO", TVariable(c.two));
    EXPECT_EQ(run(TKind::kARRAYREPLACE), "");
    ASSERT_NE(var(u"RESULT"), nullptr);
    EXPECT_EQ(var(u"RESULT")->getGroup(), groupInteger);
    EXPECT_EQ(var(u"RESULT")->toInt(), c.replaced);
    EXPECT_EQ(textForms(*var(u"A")), c.after);
    // The store of an array without elements is left unchecked, so the value in the "no elements"
    // case is there just to fill the column.
    if (!c.elements.empty()) {
      EXPECT_EQ(var(u"A")->a.store(), c.store);
    }
  }
}

TEST_F(ArraysTest, ArrayReplaceNeedsAnArrayAndBothValues) {
  const struct {
    const char* what;
    bool array, one, two;
    std::string error;
  } cases[] = {
      {"no ARRAY", false, true, true, "ARRAY not declared. Line 7."},
      {"no VARONE", true, false, true, "VARONE not declared. Line 7."},
      {"no VARTWO", true, true, false, "VARTWO not declared. Line 7."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data.runerror.clear();
    // Without this, VARONE or VARTWO from the case before would still be declared and the expected
    // error would not come.
    data.removeVars();
    setArray(u"A", integers({1}));
    if (c.array) link(u"ARRAY", u"A");
    if (c.one) set(u"VARONE", TVariable(int64_t{1}));
    if (c.two) set(u"VARTWO", TVariable(int64_t{2}));
    EXPECT_EQ(run(TKind::kARRAYREPLACE), c.error);
    // The values given are 1 and 2, so an element still reading 1 shows that nothing was replaced
    // before the arguments were checked.
    EXPECT_EQ(var(u"A")->a[0].toInt(), 1);
  }
  set(u"ARRAY", TVariable(int64_t{1}));  // a value, not an array
  set(u"VARONE", TVariable(int64_t{1}));
  set(u"VARTWO", TVariable(int64_t{2}));
  // The last case of the loop left its VARTWO error here.
  data.runerror.clear();
  EXPECT_EQ(run(TKind::kARRAYREPLACE), "ARRAYREPLACE requires an array. Line 7.");
  EXPECT_EQ(var(u"RESULT"), nullptr);
}

}  // namespace
}  // namespace tundrix
