/*
 * Checks how single values and variables behave: recognising numbers in text, converting between
 * the four groups, arithmetic, comparison, copying, arrays and the sharing of texts. Most tests
 * run a table of cases through one loop, with a trace that names the failing row, and compare
 * results by group as well as by value. A variable that holds an array uses d1 as its index, and
 * its reads go to the element at that index; many of the later tests depend on this. The array
 * tests also look at how elements are stored, and the last group counts the holders of a shared
 * text to show when it is let go.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "values/Text.h"
#include "values/Variable.h"

namespace tundrix {
namespace {

constexpr int64_t int64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t int64Min = std::numeric_limits<int64_t>::min();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The default branch keeps failure messages readable even when a result carries a group number
// that is none of the four.
const char* groupName(int32_t group) {
  switch (group) {
    case groupBoolean: return "boolean";
    case groupInteger: return "integer";
    case groupReal: return "real";
    case groupText: return "text";
    default: return "unknown group";
  }
}

std::string describe(const TValue& v) {
  return std::string(groupName(v.group)) + " " + narrow(v.toStr());
}

// Same group and same value field; reals compare with == except that NaN
// matches NaN.
testing::AssertionResult sameValue(const TValue& actual, const TValue& expected) {
  bool same = actual.group == expected.group;
  if (same) {
    // Just the field that belongs to the group is compared, since the other fields say nothing
    // about the value.
    switch (expected.group) {
      case groupBoolean: same = actual.d0 == expected.d0; break;
      case groupInteger: same = actual.d1 == expected.d1; break;
      case groupReal:
        // With == the values 0.0 and -0.0 match, so tests that care about the sign of zero check
        // std::signbit as well.
        same = (std::isnan(actual.d2) && std::isnan(expected.d2)) || actual.d2 == expected.d2;
        break;
      default: same = actual.d3 == expected.d3; break;
    }
  }
  if (same) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << describe(actual) << ", expected "
                                     << describe(expected);
}

// ------------------------------------------------------- number recognition

TEST(VariableNumbers, GetTypeRecognisesIntegerAndRealFormsOnly) {
  struct Case {
    const char16_t* text;
    int32_t type;
  };
  // Type 1 is an integer form, 2 a real form and -1 no number. The limit of 12 characters counts
  // the sign and the point: "1234567890.5" has exactly 12 and passes, while "12345678901.5" has 13
  // and is no number. The wide characters near the end guard against comparing just the low byte
  // of a code unit.
  const Case cases[] = {
      // integer forms
      {u"12", 1},
      {u"-7", 1},
      {u"-5", 1},
      {u"007", 1},
      {u"0", 1},
      {u"-0", 1},
      {u"123456789012", 1},   // 12 characters: still a number
      {u"-12345678901", 1},   // 12 characters with the sign
      // real forms, a digit is not needed
      {u"1.5", 2},
      {u".5", 2},
      {u"5.", 2},
      {u"-.5", 2},
      {u".", 2},
      {u"-.", 2},
      {u"1234567890.5", 2},   // 12 characters
      // no number
      {u"-", -1},
      {u"", -1},
      {u"1234567890123", -1},  // 13 characters
      {u"12345678901.5", -1},  // 13 characters
      {u"+5", -1},
      {u"1e5", -1},
      {u"1E5", -1},
      {u"1,5", -1},
      {u"--1", -1},
      {u"5-", -1},
      {u"1-2", -1},
      {u"1.2.3", -1},
      {u"..", -1},
      {u"1 2", -1},
      {u" 1", -1},
      {u"1 ", -1},
      {u"ABC", -1},
      {u"\uFF11", -1},  // full-width digit one
      {u"\u0131", -1},  // a code unit whose low byte is the digit 1
      {u"1\u012E5", -1},  // a code unit whose low byte is '.'
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + narrow(c.text) + "\"");
    EXPECT_EQ(TVariable::getType(c.text), c.type);
  }
}

TEST(VariableNumbers, UnStringIntReadsOnly32BitIntegerForms) {
  struct Case {
    const char16_t* text;
    int64_t value;
  };
  // Failure is reported as -1 and not by an exception or a flag. The range is narrower than the
  // int64_t result suggests: "2147483647" is read, but one more gives -1, although getType still
  // calls such a text an integer form.
  const Case cases[] = {
      {u"12", 12},
      {u"007", 7},
      {u"-0", 0},
      {u"-7", -7},
      {u"2147483647", 2147483647},
      {u"-2147483648", -2147483648LL},
      {u"2147483648", -1},     // integer form beyond the 32-bit range
      {u"-2147483649", -1},
      {u"99999999999", -1},
      {u"123456789012", -1},
      {u"1.5", -1},            // real forms are no integers
      {u"5.", -1},
      {u"", -1},
      {u"-", -1},
      {u"ABC", -1},
      {u" 12", -1},
      {u"1e5", -1},
      {u"\u0131", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + narrow(c.text) + "\"");
    EXPECT_EQ(TVariable::unStringInt(c.text), c.value);
  }
}

TEST(VariableNumbers, UnStringFloatReadsIntegerAndRealForms) {
  struct Case {
    const char16_t* text;
    double value;
  };
  // Having a real form is not enough to be read: getType gives 2 for "." and "-.", yet without a
  // digit there is no value and the result is -1.0, the same as for text that is no number.
  const Case cases[] = {
      {u"5.", 5.0},
      {u"-.5", -0.5},
      {u".5", 0.5},
      {u"1.25", 1.25},
      {u"0.1", 0.1},
      {u"-7", -7.0},
      {u"007", 7.0},
      {u"99999999999", 99999999999.0},  // beyond 32 bits is fine here
      {u"123456789012", 123456789012.0},
      {u".", -1.0},   // real forms that are no number
      {u"-.", -1.0},
      {u"", -1.0},
      {u"-", -1.0},
      {u"ABC", -1.0},
      {u"1e5", -1.0},
      {u"1,5", -1.0},
      {u"1.2.3", -1.0},
      {u"1234567890123", -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + narrow(c.text) + "\"");
    // The comparison is exact, so "0.1" has to give the very double that the compiler makes of the
    // literal 0.1.
    EXPECT_EQ(TVariable::unStringFloat(c.text), c.value);
  }
}

// -------------------------------------------------------------- conversions

TEST(ValueConversions, EachGroupConvertsToTextIntegerRealAndTruth) {
  struct Case {
    TValue value;
    const char* text;
    int64_t integer;
    double real;
    bool truth;
  };
  // Text converts by its form. "3.7" is no integer form, so toInt gives -1 and does not round,
  // while toReal reads 3.7. Truth of a text depends on its length alone: "FALSE" and "0" are true
  // and just the empty text is false. Numbers are true unless exactly zero, so 1e-300 is true
  // although it prints as "0.0".
  const Case cases[] = {
      {TValue(true), "TRUE", 1, 1.0, true},
      {TValue(false), "FALSE", 0, 0.0, false},
      {TValue(0), "0", 0, 0.0, false},
      {TValue(-1), "-1", -1, -1.0, true},
      {TValue(1234567), "1234567", 1234567, 1234567.0, true},
      {TValue(int64Min), "-9223372036854775808", int64Min, -9223372036854775808.0, true},
      {TValue(int64Max), "9223372036854775807", int64Max, 9223372036854775808.0, true},
      {TValue(int64_t{9007199254740993}), "9007199254740993", 9007199254740993,
       9007199254740992.0, true},  // nearest double
      {TValue(0.0), "0.0", 0, 0.0, false},
      {TValue(-0.0), "0.0", 0, -0.0, false},
      {TValue(1e-300), "0.0", 0, 1e-300, true},  // true unless exactly zero
      {TValue(2.5), "2.5", 2, 2.5, true},
      {TValue(u"3.7"), "3.7", -1, 3.7, true},
      {TValue(u"1.5"), "1.5", -1, 1.5, true},
      {TValue(u"42"), "42", 42, 42.0, true},
      {TValue(u"99999999999"), "99999999999", -1, 99999999999.0, true},
      {TValue(u"ABC"), "ABC", -1, -1.0, true},
      {TValue(u""), "", -1, -1.0, false},
      {TValue(u"FALSE"), "FALSE", -1, -1.0, true},
      {TValue(u"0"), "0", 0, 0.0, true},
      {TValue(u" "), " ", -1, -1.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.value));
    EXPECT_EQ(narrow(c.value.toStr()), c.text);
    EXPECT_EQ(c.value.toInt(), c.integer);
    // This holds for either sign of zero, so the row for -0.0 does not prove that the sign
    // survives.
    EXPECT_EQ(c.value.toReal(), c.real);
    EXPECT_EQ(c.value.toBoolean(), c.truth);
  }
}

TEST(ValueConversions, TextIsReturnedWholeIncludingUnitsAbove255) {
  // The length is given because the text contains a zero unit; without it the literal would end
  // after three units and the final B would be lost.
  const TText text(u"A\u00E9\u4E2D\0B", 5);
  const TValue v{TText(text)};
  // Compared as wide text, so no conversion by narrow can hide a changed unit.
  EXPECT_EQ(v.toStr(), text);
}

TEST(ValueConversions, RealToIntRoundsTiesToEvenAndSaturates) {
  struct Case {
    double real;
    int64_t integer;
  };
  // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values outside the 64-bit range
  // go to the nearest limit, which must be decided before the cast, because converting such a
  // double to an integer is undefined in C++. The largest int64_t has no exact double: it becomes
  // 2^63, so the upper bound has to exclude 2^63 itself. NaN has no nearest limit and gives 0.
  const Case cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {-0.5, 0},
      {1.5, 2},
      {2.4999, 2},
      {2.5001, 3},
      {-3.7, -4},
      {-0.0, 0},
      {4503599627370497.0, 4503599627370497},  // 2^52 + 1, exact
      {-9223372036854775808.0, int64Min},      // -2^63 fits exactly
      {9223372036854775808.0, int64Max},       // 2^63 is one past the end
      {1e19, int64Max},
      {-1e19, int64Min},
      {1e300, int64Max},
      {-1e300, int64Min},
      {inf, int64Max},
      {-inf, int64Min},
      {nan, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("real " + std::to_string(c.real));
    EXPECT_EQ(TValue(c.real).toInt(), c.integer);
  }
}

TEST(ValueConversions, RealTextForm) {
  struct Case {
    double real;
    const char* text;
  };
  // Up to five decimals are kept and trailing zeros dropped, but one decimal stays: 2/3 gives
  // "0.66667" and 3.0 gives "3.0". Rounding comes before the choice of form and sign, which is why
  // 999999999999999.9 turns scientific and -0.000004 loses its minus. With 11 integer digits, the
  // limit of 15 digits leaves four decimals, as in "12345678901.2346".
  const Case cases[] = {
      {3.0, "3.0"},
      {100.0, "100.0"},
      {0.1, "0.1"},
      {-0.5, "-0.5"},
      {0.5, "0.5"},
      {2.0 / 3.0, "0.66667"},
      {-2.0 / 3.0, "-0.66667"},
      {1.0, "1.0"},
      {1.23456789, "1.23457"},
      {12.5, "12.5"},
      {0.1 + 0.2, "0.3"},
      {99999.999995, "100000.0"},  // rounding carries into the integer digits
      // zero after rounding: no sign
      {0.000001, "0.0"},
      {0.000004, "0.0"},
      {-0.000001, "0.0"},
      {-0.000004, "0.0"},
      {0.0, "0.0"},
      {-0.0, "0.0"},
      {5e-324, "0.0"},
      {0.000005, "0.00001"},  // the double lies just above the half
      {-0.000005, "-0.00001"},
      // exact binary ties at the 5th decimal go to the even digit
      {0.015625, "0.01562"},
      {0.046875, "0.04688"},
      {-0.015625, "-0.01562"},
      // from ten integer digits on, 15 significant digits are the limit
      {1234567890.123456, "1234567890.12346"},
      {12345678901.234567, "12345678901.2346"},
      {123456789012.345678, "123456789012.346"},
      {-123456789012.345678, "-123456789012.346"},
      {123456789012345.0, "123456789012345.0"},
      {999999999999999.0, "999999999999999.0"},
      {100000000000000.5, "100000000000000.0"},  // tie at the 15th digit: even
      {100000000000001.5, "100000000000002.0"},
      // 10^15 and more: scientific form
      {1e15, "1E15"},
      {999999999999999.9, "1E15"},  // rounds up to 10^15
      {1e16, "1E16"},
      {1e20, "1E20"},
      {-2.5e16, "-2.5E16"},
      {1234567890123456789.0, "1.23456789012346E18"},
      {1.5e300, "1.5E300"},
      {-1.7976931348623157e308, "-1.79769313486232E308"},
      // not finite
      {inf, "INF"},
      {-inf, "-INF"},
      {nan, "NAN"},
  };
  for (const Case& c : cases) {
    char shown[64];
    // Seventeen significant digits tell any two doubles apart, and the text form under test is not
    // used to describe its own failure. The longest output, a negative number with a three-digit
    // exponent, fits the buffer easily.
    std::snprintf(shown, sizeof shown, "%.17g", c.real);
    SCOPED_TRACE(std::string("real ") + shown);
    EXPECT_EQ(narrow(TValue(c.real).toStr()), c.text);
  }
}

// --------------------------------------------------------------- arithmetic

using Operation = TVariable (TVariable::*)(const TVariable&) const;

// One row of the arithmetic tables; op is one of the four characters that operationOf understands.
struct ArithmeticCase {
  TValue left;
  char op;
  TValue right;
  TValue result;
};

// Any character other than '+', '-' and '*' selects division, so a mistyped operator in a table is
// not noticed here.
Operation operationOf(char op) {
  switch (op) {
    case '+': return &TVariable::add;
    case '-': return &TVariable::subtract;
    case '*': return &TVariable::multiply;
    default: return &TVariable::divide;
  }
}

// Runs one row and checks three things: the result is a plain scalar without elements, it has the
// expected group and value, and neither operand has changed. Because the group counts, an integer
// 2 does not pass where 2.0 is expected.
void checkArithmetic(const ArithmeticCase& c) {
  SCOPED_TRACE(describe(c.left) + " " + c.op + " " + describe(c.right));
  const TVariable left(c.left);
  const TVariable right(c.right);
  // The parentheses around the member pointer expression are needed, since a call binds tighter
  // than .* does.
  const TVariable result = (left.*operationOf(c.op))(right);
  EXPECT_FALSE(result.dim);
  EXPECT_TRUE(result.a.empty());
  EXPECT_TRUE(sameValue(result.current(), c.result));
  // the operands stay as they were
  EXPECT_TRUE(sameValue(left.current(), c.left));
  EXPECT_TRUE(sameValue(right.current(), c.right));
}

TEST(ValueArithmetic, AnyTextOperandConcatenatesTheTextForms) {
  // Text is looked for before anything else, so the operator no longer matters: "A" - 2 gives
  // "A2". No number is read from the text either, which is why "5" / 0 gives "50" and does not
  // count as a division by zero.
  const ArithmeticCase cases[] = {
      {TValue(u"A"), '+', TValue(2), TValue(u"A2")},
      {TValue(u"A"), '-', TValue(2), TValue(u"A2")},
      {TValue(u"A"), '*', TValue(2), TValue(u"A2")},
      {TValue(u"A"), '/', TValue(2), TValue(u"A2")},
      {TValue(1.5), '-', TValue(u"X"), TValue(u"1.5X")},
      {TValue(1), '+', TValue(u"1"), TValue(u"11")},
      {TValue(true), '*', TValue(u"B"), TValue(u"TRUEB")},
      {TValue(u""), '+', TValue(3.0), TValue(u"3.0")},
      {TValue(u"5"), '/', TValue(0), TValue(u"50")},
      {TValue(u"2"), '*', TValue(u"3"), TValue(u"23")},
      {TValue(u"AB"), '-', TValue(u""), TValue(u"AB")},
  };
  for (const ArithmeticCase& c : cases) checkArithmetic(c);
}

TEST(ValueArithmetic, AnyRealOperandGivesRealArithmetic) {
  // One real operand is enough to turn the other into a real: true - 0.25 is 1.0 - 0.25, so 0.75.
  // A zero divisor of either sign gives 0.0, not an infinity, but an overflow such as 1e308 * 10
  // still gives infinity.
  const ArithmeticCase cases[] = {
      {TValue(1), '+', TValue(1.0), TValue(2.0)},
      {TValue(7.0), '/', TValue(2), TValue(3.5)},
      {TValue(7), '/', TValue(2.0), TValue(3.5)},
      {TValue(true), '-', TValue(0.25), TValue(0.75)},
      {TValue(1.5), '*', TValue(-2.0), TValue(-3.0)},
      {TValue(0.1), '+', TValue(0.2), TValue(0.1 + 0.2)},
      {TValue(1.0), '/', TValue(0.0), TValue(0.0)},  // division by zero
      {TValue(-1.0), '/', TValue(-0.0), TValue(0.0)},
      {TValue(5), '/', TValue(0.0), TValue(0.0)},
      {TValue(1.0), '/', TValue(false), TValue(0.0)},
      {TValue(1e308), '*', TValue(10.0), TValue(inf)},
      {TValue(int64Max), '+', TValue(0.0), TValue(9223372036854775808.0)},
  };
  for (const ArithmeticCase& c : cases) checkArithmetic(c);
}

TEST(ValueArithmetic, IntegersAndBooleansGive64BitIntegerArithmetic) {
  // Division drops the fraction towards zero, so -7 / 2 is -3, and a zero divisor gives 0.
  // Overflow wraps in 64 bits: the maximum times 2 is 2^64 - 2, which reads as -2. Signed overflow
  // is undefined in C++, and so is the minimum divided by -1, so plain signed operators cannot be
  // relied on for these rows.
  const ArithmeticCase cases[] = {
      {TValue(6), '*', TValue(7), TValue(42)},
      {TValue(5), '-', TValue(8), TValue(-3)},
      {TValue(7), '/', TValue(2), TValue(3)},
      {TValue(-7), '/', TValue(2), TValue(-3)},
      {TValue(7), '/', TValue(-2), TValue(-3)},
      {TValue(-7), '/', TValue(-2), TValue(3)},
      {TValue(1), '/', TValue(0), TValue(0)},
      {TValue(-5), '/', TValue(false), TValue(0)},
      {TValue(int64Max), '+', TValue(1), TValue(int64Min)},
      {TValue(int64Min), '-', TValue(1), TValue(int64Max)},
      {TValue(int64Max), '*', TValue(2), TValue(-2)},
      {TValue(int64Min), '/', TValue(-1), TValue(int64Min)},
      {TValue(int64Min), '*', TValue(-1), TValue(int64Min)},
      {TValue(int64_t{9007199254740993}), '+', TValue(1), TValue(int64_t{9007199254740994})},
      // booleans count as 1 and 0 and give an integer
      {TValue(true), '+', TValue(true), TValue(2)},
      {TValue(true), '+', TValue(1), TValue(2)},
      {TValue(false), '-', TValue(true), TValue(-1)},
      {TValue(true), '/', TValue(true), TValue(1)},
      {TValue(true), '/', TValue(false), TValue(0)},
      {TValue(5), '/', TValue(true), TValue(5)},
  };
  for (const ArithmeticCase& c : cases) checkArithmetic(c);
}

TEST(ValueArithmetic, ArraysTakePartWithTheirCurrentElement) {
  TVariable array(0);
  array.dimArrayZero(3);
  array.a.set(1, TValue(2.5));
  array.a.set(2, TValue(u"T"));
  const TVariable one(1);

  // Index 1 selects 2.5, so the sum with 1 is 3.5 and the difference 1 - 2.5 is -1.5. The rule for
  // choosing the arithmetic looks at the selected element, not at the array as a whole: index 2
  // below selects a text and the same scalar is then concatenated.
  array.d1 = 1;
  EXPECT_TRUE(sameValue(array.add(one).current(), TValue(3.5)));
  EXPECT_TRUE(sameValue(one.subtract(array).current(), TValue(-1.5)));
  array.d1 = 2;
  EXPECT_TRUE(sameValue(one.multiply(array).current(), TValue(u"1T")));
  array.d1 = 0;
  EXPECT_TRUE(sameValue(array.divide(one).current(), TValue(0)));

  TVariable empty(u"X");
  // With no element to select, the array counts as integer 0 and its former text is gone: 0 + 1
  // gives 1, and 1 / 0 gives 0.
  empty.dimArray(0);
  EXPECT_TRUE(sameValue(empty.add(one).current(), TValue(1)));
  EXPECT_TRUE(sameValue(one.divide(empty).current(), TValue(0)));
}

// -------------------------------------------------------------- comparisons

TEST(ValueComparisons, EqualLesserAndGreaterAcrossGroups) {
  struct Case {
    TValue left;
    TValue right;
    bool equal;
    bool less;
    bool more;
  };
  // Text is compared unit by unit, so 10 is less than "9" because '1' comes before '9'. Units
  // compare as unsigned numbers, which puts 0x8000 above 0x7FFF. Without a text both sides become
  // reals, so two integers above 2^53 that share a nearest double are equal. For NaN all three
  // answers are false, so none of them may be computed as the negation of the others.
  const Case cases[] = {
      // a text operand compares the text forms
      {TValue(1), TValue(u"1.0"), false, true, false},  // "1" is a prefix of "1.0"
      {TValue(1.0), TValue(u"1.0"), true, false, false},
      {TValue(u"1"), TValue(1), true, false, false},
      {TValue(true), TValue(u"TRUE"), true, false, false},
      {TValue(10), TValue(u"9"), false, true, false},
      {TValue(u"2"), TValue(10), false, false, true},
      {TValue(u"ABC"), TValue(-1), false, false, true},  // not by the number -1
      {TValue(u"AB"), TValue(u"ABC"), false, true, false},
      {TValue(u""), TValue(u"A"), false, true, false},
      {TValue(u""), TValue(u""), true, false, false},
      {TValue(u"Z"), TValue(u"a"), false, true, false},
      {TValue(u"abc"), TValue(u"ABC"), false, false, true},
      {TValue(u"\u00E9"), TValue(u"z"), false, false, true},
      {TValue(u"\xFFFF"), TValue(u"A"), false, false, true},
      {TValue(u"\x8000"), TValue(u"\x7FFF"), false, false, true},
      // otherwise the reals compare
      {TValue(true), TValue(1), true, false, false},
      {TValue(true), TValue(1.0), true, false, false},
      {TValue(false), TValue(0), true, false, false},
      {TValue(false), TValue(true), false, true, false},
      {TValue(1), TValue(1.0), true, false, false},
      {TValue(2.5), TValue(3), false, true, false},
      {TValue(10), TValue(9), false, false, true},
      {TValue(-0.0), TValue(0.0), true, false, false},
      {TValue(int64_t{9007199254740992}), TValue(int64_t{9007199254740993}), true, false, false},
      {TValue(int64Max), TValue(9223372036854775808.0), true, false, false},
      {TValue(nan), TValue(nan), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.left) + " vs " + describe(c.right));
    const TVariable left(c.left);
    const TVariable right(c.right);
    EXPECT_EQ(left.equalto(right), c.equal);
    // Each row is also run with its operands swapped: equality must stay the same, while less and
    // greater trade places.
    EXPECT_EQ(right.equalto(left), c.equal);
    EXPECT_EQ(left.lesser(right), c.less);
    EXPECT_EQ(left.greater(right), c.more);
    EXPECT_EQ(right.lesser(left), c.more);
    EXPECT_EQ(right.greater(left), c.less);
  }
}

TEST(ValueComparisons, TruthOperations) {
  struct Case {
    TValue value;
    bool truth;
  };
  // NaN is true because it does not equal zero.
  const Case cases[] = {
      {TValue(true), true},     {TValue(false), false},  {TValue(0), false},
      {TValue(-1), true},       {TValue(int64Min), true}, {TValue(0.0), false},
      {TValue(-0.0), false},    {TValue(1e-300), true},  {TValue(nan), true},
      {TValue(u""), false},     {TValue(u"FALSE"), true}, {TValue(u"0"), true},
  };
  for (const Case& x : cases) {
    const TVariable vx(x.value);
    SCOPED_TRACE(describe(x.value));
    EXPECT_EQ(vx.toBoolean(), x.truth);
    EXPECT_EQ(vx.toNot(), !x.truth);
    // Pairs each of the twelve values with all twelve, itself included, so both orders of a mixed
    // pair are covered.
    for (const Case& y : cases) {
      SCOPED_TRACE("with " + describe(y.value));
      const TVariable vy(y.value);
      EXPECT_EQ(vx.toAnd(vy), x.truth && y.truth);
      EXPECT_EQ(vx.toOr(vy), x.truth || y.truth);
    }
  }
}

// --------------------------------------------------------- copies and arrays

TEST(VariableCopy, CopyOfAScalarIsAnIndependentScalar) {
  struct Case {
    TValue value;
  };
  const Case cases[] = {{TValue(true)}, {TValue(-12)}, {TValue(2.5)}, {TValue(u"ABC")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.value));
    TVariable source(c.value);
    // An empty link stands for a copy without a known source; the table tests cover copies that do
    // record one.
    TVariable copy = source.copyvar(TVarLink());
    EXPECT_TRUE(sameValue(copy.current(), c.value));
    EXPECT_FALSE(copy.dim);
    EXPECT_TRUE(copy.a.empty());
  }

  TVariable source(u"ABC");
  TVariable copy = source.copyvar(TVarLink());
  // Writing d3 directly is allowed here because the variable is a scalar whose group is text, so
  // the group need not change.
  source.d3 = TSharedText(u"SOURCE");
  EXPECT_EQ(narrow(copy.toStr()), "ABC");
  copy.d3 = TSharedText(u"COPY");
  EXPECT_EQ(narrow(source.toStr()), "SOURCE");
}

TEST(VariableCopy, CopyOfAnArrayHolderIsAScalarOfItsCurrentElement) {
  TVariable holder(u"A");
  holder.dimArray(4);
  holder.a.set(2, TValue(u"third"));
  holder.a.set(3, TValue(7.5));
  // In an array holder d1 is the index of the current element, not an integer value, so the copy
  // below must take "third".
  holder.d1 = 2;

  TVariable copy = holder.copyvar(TVarLink());
  EXPECT_FALSE(copy.dim);
  EXPECT_TRUE(copy.a.empty());
  EXPECT_EQ(copy.getGroup(), groupText);
  EXPECT_EQ(narrow(copy.toStr()), "third");
  EXPECT_TRUE(copy.sender.empty());

  copy.d3 = TSharedText(u"changed");
  EXPECT_EQ(narrow(holder.a[2].toStr()), "third");
  // Changing the element to another group must not reach the copy either, whose own text was set
  // just above.
  holder.a.set(2, TValue(0));
  EXPECT_EQ(narrow(copy.toStr()), "changed");

  holder.d1 = 3;
  EXPECT_TRUE(sameValue(holder.copyvar(TVarLink()).current(), TValue(7.5)));
}

TEST(VariableArray, DimArrayFillsWithCopiesOfTheCurrentValue) {
  struct Case {
    TValue value;
    int32_t count;
    size_t size;
  };
  // The last two rows show that zero and negative counts both give an array without elements: the
  // variable still counts as an array, but it has no current element.
  const Case cases[] = {
      {TValue(u"A"), 3, 3},
      {TValue(7), 5, 5},
      {TValue(2.5), 1, 1},
      {TValue(true), 2, 2},
      {TValue(u"A"), 0, 0},
      {TValue(7), -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.value) + " count " + std::to_string(c.count));
    TVariable v(c.value);
    v.dimArray(c.count);
    EXPECT_TRUE(v.dim);
    EXPECT_EQ(v.d1, 0);
    // Stops the test on a wrong size, before an element that may not exist is read as the current
    // one.
    ASSERT_EQ(v.a.size(), c.size);
    for (const TValue& element : v.a) EXPECT_TRUE(sameValue(element, c.value));
    EXPECT_EQ(v.hasCurrentElement(), c.size > 0);
    if (c.size > 0) {
      EXPECT_TRUE(sameValue(v.current(), c.value));
    }
  }

  TVariable v(u"A");
  v.dimArray(3);
  EXPECT_EQ(v.d1, 0);  // the holder's own field is its index
  // The elements may share the characters of the text they were filled with, but setting one of
  // them must leave its neighbours alone.
  v.a.set(0, TValue(u"B"));  // elements are separate copies
  EXPECT_EQ(narrow(v.a[1].toStr()), "A");
}

TEST(VariableArray, EmptyOrOutOfRangeArrayReadsAsIntegerZero) {
  TVariable empty(u"A");
  empty.dimArray(0);
  TVariable negative(2.5);
  negative.dimArrayZero(-1);
  TVariable beyond(u"A");
  beyond.dimArray(3);
  beyond.d1 = 99;
  TVariable below(u"A");
  below.dimArray(3);
  below.d1 = -1;

  // Four ways to have no current element: no elements at all, a negative count, an index past the
  // end and one below zero. All of them must read as integer 0, whatever value the variable held
  // before.
  for (const TVariable* v : {&empty, &negative, &beyond, &below}) {
    SCOPED_TRACE("array of " + std::to_string(v->a.size()) + " at " + std::to_string(v->d1));
    EXPECT_TRUE(v->dim);
    EXPECT_FALSE(v->hasCurrentElement());
    EXPECT_EQ(v->getGroup(), groupInteger);
    EXPECT_EQ(narrow(v->toStr()), "0");
    EXPECT_EQ(v->toInt(), 0);
    EXPECT_EQ(v->toReal(), 0.0);
    EXPECT_FALSE(v->toBoolean());
    EXPECT_TRUE(v->equalto(TVariable(0)));

    const TVariable copy = v->copyvar(TVarLink());
    EXPECT_FALSE(copy.dim);
    EXPECT_TRUE(sameValue(copy.current(), TValue(0)));

    // The copy is still an array with the same bad index, so dimArray finds no value to fill with,
    // even where the array does have elements.
    TVariable redone = *v;
    redone.dimArray(2);  // nothing to copy: fresh integer zeros
    ASSERT_EQ(redone.a.size(), 2u);
    for (const TValue& element : redone.a) EXPECT_TRUE(sameValue(element, TValue(0)));
  }
}

TEST(VariableArray, RedimensioningCopiesTheOldCurrentElement) {
  TVariable v(7);
  v.dimArray(3);
  v.a.set(1, TValue(2.5));
  // The current element has to be read before the old elements are dropped and the index goes back
  // to 0. Here [7, 2.5, 7] at index 1 becomes four times 2.5; reading after the reset would give
  // 7.
  v.d1 = 1;
  v.dimArray(4);
  EXPECT_EQ(v.d1, 0);
  ASSERT_EQ(v.a.size(), 4u);
  for (const TValue& element : v.a) EXPECT_TRUE(sameValue(element, TValue(2.5)));

  v.a.set(3, TValue(u"last"));
  v.d1 = 3;
  // The value comes from index 3, which the new array of one element no longer has.
  v.dimArray(1);
  ASSERT_EQ(v.a.size(), 1u);
  EXPECT_TRUE(sameValue(v.current(), TValue(u"last")));
}

TEST(VariableArray, DimArrayZeroFillsWithIntegerZeros) {
  struct Case {
    int32_t count;
    size_t size;
  };
  const Case cases[] = {{3, 3}, {1, 1}, {0, 0}, {-4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count));
    TVariable v(u"A");
    v.dimArray(5);  // an earlier array is discarded
    // A non-zero index before the call shows that dimArrayZero resets it, as dimArray does.
    v.d1 = 4;
    v.dimArrayZero(c.count);
    EXPECT_TRUE(v.dim);
    EXPECT_EQ(v.d1, 0);
    ASSERT_EQ(v.a.size(), c.size);
    for (const TValue& element : v.a) EXPECT_TRUE(sameValue(element, TValue(0)));
    EXPECT_EQ(v.getGroup(), groupInteger);
  }
}

TEST(VariableArray, ElementsMayBelongToDifferentGroups) {
  TVariable v(0);
  v.dimArrayZero(4);
  v.a.set(1, TValue(u"X"));
  v.a.set(2, TValue(1.5));
  v.a.set(3, TValue(true));

  struct Case {
    int64_t index;
    int32_t group;
    const char* text;
  };
  const Case cases[] = {{0, groupInteger, "0"},
                        {1, groupText, "X"},
                        {2, groupReal, "1.5"},
                        {3, groupBoolean, "TRUE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index));
    // Moving the index is enough to change the group and text that the variable reports, while the
    // holder itself is not otherwise touched.
    v.d1 = c.index;
    EXPECT_EQ(v.getGroup(), c.group);
    EXPECT_EQ(narrow(v.toStr()), c.text);
  }
}

// ------------------------------------------------------- how elements are kept

// Values of each group with the awkward ones of reals kept bit for bit.
struct TStoreCase {
  const char* what;
  TValue element;
  TElementStore store;
  // Numbers take 8 bytes and booleans 1, because their group is known for the whole array. A text
  // element takes a full TValue, and its characters are not counted, as they are kept outside the
  // elements.
  size_t bytesPerElement;
};

const TStoreCase storeCases[] = {
    {"integer zero", TValue(0), TElementStore::integers, 8},
    {"smallest integer", TValue(int64Min), TElementStore::integers, 8},
    {"real zero", TValue(0.0), TElementStore::reals, 8},
    {"negative real zero", TValue(-0.0), TElementStore::reals, 8},
    {"not a number", TValue(nan), TElementStore::reals, 8},
    {"infinity", TValue(-inf), TElementStore::reals, 8},
    {"false", TValue(false), TElementStore::booleans, 1},
    {"true", TValue(true), TElementStore::booleans, 1},
    {"text", TValue(u"T"), TElementStore::general, sizeof(TValue)},
};

TEST(ArrayStore, AnArrayOfOneNumberGroupKeepsPlainCellsAndReadsBackEveryValueExactly) {
  for (const TStoreCase& c : storeCases) {
    SCOPED_TRACE(c.what);
    TVariable v(c.element);
    v.dimArray(5);
    EXPECT_EQ(v.a.store(), c.store);
    // The figure must match exactly, so an array filled in one go may not hold room for more than
    // its five elements.
    EXPECT_EQ(v.a.bytesHeld(), 5 * c.bytesPerElement);
    for (const TValue& element : v.a) EXPECT_TRUE(sameValue(element, c.element));
    // sameValue treats both zeros as equal, so the sign is checked on its own; this is what the
    // row with -0.0 is for.
    EXPECT_EQ(std::signbit(v.a[4].toReal()), std::signbit(c.element.toReal()));
    v.d1 = 4;
    EXPECT_TRUE(sameValue(v.current(), c.element));
    EXPECT_TRUE(sameValue(v.copyvar(TVarLink()).current(), c.element));
  }
}

TEST(ArrayStore, TheFirstElementOfAnotherGroupMakesValuesOfEveryElementKeepingThem) {
  const TValue others[] = {TValue(3), TValue(2.5), TValue(true), TValue(u"X")};
  for (const TStoreCase& c : storeCases) {
    for (const TValue& other : others) {
      SCOPED_TRACE(std::string(c.what) + " then " + describe(other));
      TVariable v(c.element);
      v.dimArray(3);
      // Writing the middle element leaves one untouched on each side, so a change of store that
      // loses or shifts values shows up in the checks below.
      v.a.set(1, other);
      // A value of the same group keeps the store, and an array of texts is already general, so it
      // stays general whatever is written.
      EXPECT_EQ(v.a.store(), other.group == c.element.group ? c.store : TElementStore::general);
      EXPECT_TRUE(sameValue(v.a[0], c.element));
      EXPECT_TRUE(sameValue(v.a[1], other));
      EXPECT_TRUE(sameValue(v.a[2], c.element));
      EXPECT_EQ(std::signbit(v.a[2].toReal()), std::signbit(c.element.toReal()));
    }
  }
}

TEST(ArrayStore, AnIntegerWrittenAsAPixelKeepsOrChangesTheStoreAsAnyValue) {
  TVariable reals(0.5);
  reals.dimArray(2);
  // The 7 must stay an integer and not be stored as 7.0, so the array gives up its store for
  // reals.
  reals.a.setInteger(0, 7);
  EXPECT_EQ(reals.a.store(), TElementStore::general);
  EXPECT_TRUE(sameValue(reals.a[0], TValue(7)));
  EXPECT_TRUE(sameValue(reals.a[1], TValue(0.5)));
  EXPECT_EQ(reals.a.integerAt(1), 0) << "0.5 rounds to even";

  TVariable pixels(0);
  pixels.dimArrayZero(2);
  // The array already keeps integers, so the write goes in without a change of store.
  pixels.a.setInteger(1, 0xFF00FF);
  EXPECT_EQ(pixels.a.store(), TElementStore::integers);
  EXPECT_EQ(pixels.a.integerAt(1), 0xFF00FF);
}

TEST(ArrayStore, CopiesAreIndependentAndKeepTheStore) {
  for (const TStoreCase& c : storeCases) {
    SCOPED_TRACE(c.what);
    TVariable v(c.element);
    v.dimArray(3);
    TElements copied(v.a);
    TElements assigned;
    assigned = v.a;
    TElements replaced;
    // Starts with another size and another store, so replaceWith has to discard both along with
    // the old texts.
    replaced.refill(7, TValue(u"old"));
    replaced.replaceWith(v.a);
    // The source changes only after all three copies are made; a copy that still shared its cells
    // would now show the new text.
    v.a.set(0, TValue(u"changed"));
    for (const TElements* copy : {&copied, &assigned, &replaced}) {
      EXPECT_EQ(copy->store(), c.store);
      ASSERT_EQ(copy->size(), 3u);
      for (const TValue& element : *copy) EXPECT_TRUE(sameValue(element, c.element));
    }
    // Moved last, since the loop above still reads the elements of copied.
    TElements moved(std::move(copied));
    EXPECT_EQ(moved.store(), c.store);
    EXPECT_TRUE(sameValue(moved[2], c.element));
  }
}

TEST(ArrayStore, AListOfValuesKeepsCellsOnlyWhenAllAreOfOneNumberGroup) {
  struct Case {
    const char* what;
    std::vector<TValue> values;
    TElementStore store;
  };
  // A mix of number groups is not converted to a common one: 1 and 1.5 stay an integer and a real
  // in a general store. An empty list has no group to go by and is general too.
  const Case cases[] = {
      {"integers", {TValue(1), TValue(-2)}, TElementStore::integers},
      {"reals", {TValue(1.5), TValue(-0.0)}, TElementStore::reals},
      {"booleans", {TValue(true), TValue(false)}, TElementStore::booleans},
      {"integer and real", {TValue(1), TValue(1.5)}, TElementStore::general},
      {"boolean and integer", {TValue(true), TValue(1)}, TElementStore::general},
      {"texts", {TValue(u"A"), TValue(u"B")}, TElementStore::general},
      {"nothing", {}, TElementStore::general},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TElements elements;
    elements.refill(c.values);
    EXPECT_EQ(elements.store(), c.store);
    ASSERT_EQ(elements.size(), c.values.size());
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_TRUE(sameValue(elements[i], c.values[i])) << i;
  }
}

TEST(ArrayStore, ReleasingOrRefillingGivesTheCellsBack) {
  TElements elements;
  elements.refill(1000, TValue(4));
  EXPECT_TRUE(elements.holdsMemory());
  // Refilling with nothing must return the memory, not just set the size to 0 and keep the room
  // for 1000 elements.
  elements.refill(0, TValue(4));
  EXPECT_FALSE(elements.holdsMemory());
  EXPECT_TRUE(elements.empty());
  elements.refill(10, TValue(2.5));
  elements.release();
  EXPECT_FALSE(elements.holdsMemory());
  EXPECT_EQ(elements.bytesHeld(), 0u);
}

// ------------------------------------------------------- shared texts

TEST(SharedText, CopiesShareTheCharactersAndTheLastHolderLetsThemGo) {
  const TValue text(u"SHARED");
  EXPECT_EQ(text.d3.holders(), 1u);
  {
    const TValue copy = text;
    TVariable variable(text);
    // The holders are the original, the constant copy and the variable; the last two go at the end
    // of this block, which brings the count back to 1.
    EXPECT_EQ(text.d3.holders(), 3u);
    EXPECT_EQ(copy.d3.view().data(), text.d3.view().data()) << "a copy copies no character";
    EXPECT_EQ(narrow(variable.toStr()), "SHARED");
  }
  EXPECT_EQ(text.d3.holders(), 1u);

  TValue moved = text;
  const TValue taken = std::move(moved);
  // A move hands the hold over without adding one: text and taken are the two holders, and moved
  // no longer counts.
  EXPECT_EQ(text.d3.holders(), 2u);
  EXPECT_EQ(moved.group, groupText);
  EXPECT_TRUE(moved.d3.empty()) << "a moved text leaves the empty text";
  EXPECT_EQ(TValue(u"").d3.holders(), 0u) << "the empty text holds nothing";
}

// Every way a variable stops holding a text lets the text go.
TEST(SharedText, AVariableThatTakesAnotherValueLetsItsTextGo) {
  struct Case {
    const char* what;
    void (*change)(TVariable& v);
    // Counts kept itself as well, so 1 means that the variable has let go completely.
    uint64_t holdersAfter;  // the kept copy and the elements that copy it
  };
  // Only dimArray leaves 3: kept and the two elements that copy the text. The variable's own hold
  // must be gone there too, because its field now serves as the index.
  const Case cases[] = {
      {"an integer", [](TVariable& v) { v.becomeInteger(1); }, 1},
      {"a boolean", [](TVariable& v) { v.becomeBoolean(true); }, 1},
      {"a real", [](TVariable& v) { v.becomeReal(0.5); }, 1},
      {"a number as a value", [](TVariable& v) { v.becomeScalar(TValue(3)); }, 1},
      {"another text", [](TVariable& v) { v.becomeScalar(TValue(u"OTHER")); }, 1},
      {"a loop counter's step", [](TVariable& v) { v.holdInteger(2); }, 1},
      {"an array", [](TVariable& v) { v.dimArray(2); }, 3},
      {"an array of zeros", [](TVariable& v) { v.dimArrayZero(2); }, 1},
      {"an array holder", [](TVariable& v) { v.becomeArrayHolder(); }, 1},
      {"a copy of a number", [](TVariable& v) { v = TVariable(4); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TValue kept(u"KEPT");
    TVariable v(kept);
    // Makes sure that the variable shares the text to begin with, so that a lower count afterwards
    // really comes from the change.
    ASSERT_EQ(kept.d3.holders(), 2u);
    c.change(v);
    EXPECT_EQ(kept.d3.holders(), c.holdersAfter);
  }
}

// A holder keeps its group, but its field is its index: never read as a text.
TEST(SharedText, AHolderWhoseGroupIsTextIsCopiedMovedAndReplacedByItsIndex) {
  TVariable holder(u"T");
  holder.dimArray(8);
  holder.d1 = 5;
  ASSERT_EQ(holder.group, groupText);
  // The group alone does not tell whether the field is a text: ownsText must also take dim into
  // account. Copying, moving or destroying this holder by its group would treat the index 5 as a
  // shared text.
  ASSERT_FALSE(holder.ownsText());

  TVariable copied(holder);
  TVariable assigned(u"OLD");
  // The target owns a text at this moment, so the assignment has to let "OLD" go before its field
  // becomes an index.
  assigned = holder;
  TVariable moved(std::move(copied));
  for (const TVariable* v : {&assigned, &moved}) {
    EXPECT_TRUE(v->dim);
    EXPECT_EQ(v->group, groupText);
    EXPECT_EQ(v->d1, 5);
    // Read through index 5 of the copied elements, so this shows that elements and index travelled
    // together.
    EXPECT_EQ(narrow(v->toStr()), "T");
  }

  TVariable scalar(u"S");
  // Goes from text to array holder and back to text, so the field changes its meaning twice in the
  // same variable.
  scalar = holder;
  scalar = TVariable(u"AGAIN");
  EXPECT_EQ(narrow(scalar.toStr()), "AGAIN");
  // The old field is an index and must not be released as a text before "X" takes its place.
  holder.becomeScalar(TValue(u"X"));
  EXPECT_FALSE(holder.dim);
  EXPECT_EQ(narrow(holder.toStr()), "X");
  moved.becomeInteger(3);
  EXPECT_EQ(moved.toInt(), 3);
}

TEST(VariableConstruction, FreshVariablesAreScalarsWithoutSender) {
  const TVariable plain;
  // A default variable is the boolean false, not an integer 0 or an empty text.
  EXPECT_TRUE(sameValue(plain.current(), TValue(false)));
  EXPECT_FALSE(plain.dim);
  EXPECT_TRUE(plain.a.empty());
  EXPECT_TRUE(plain.sender.empty());

  EXPECT_TRUE(sameValue(TVariable(true).current(), TValue(true)));
  EXPECT_TRUE(sameValue(TVariable(-3).current(), TValue(-3)));
  EXPECT_TRUE(sameValue(TVariable(int64Min).current(), TValue(int64Min)));
  EXPECT_TRUE(sameValue(TVariable(0.25).current(), TValue(0.25)));
  // A pointer to characters converts to bool by the language's standard rules, so checking the
  // group here proves that a literal reaches the constructor for texts and does not end up as
  // true.
  EXPECT_TRUE(sameValue(TVariable(u"T").current(), TValue(u"T")));
  EXPECT_TRUE(sameValue(TVariable(TText(u"T")).current(), TValue(u"T")));
}

}  // namespace
}  // namespace tundrix
