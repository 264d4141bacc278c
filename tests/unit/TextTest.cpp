#include <gtest/gtest.h>

#include "values/Text.h"

namespace tundrix {
namespace {

TEST(Text, EveryByteSurvivesWideningAndNarrowing) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const TText wide = widen(all);
  ASSERT_EQ(wide.size(), 256u);
  EXPECT_EQ(wide[0xE9], u'\u00E9');
  EXPECT_EQ(wide[0xFF], u'\u00FF');
  EXPECT_EQ(narrow(wide), all);
}

// The desktop's clipboard speaks UTF-8; texts are 16-bit units.
TEST(Text, Utf8ComesInAsUnitsWithLfLineEnds) {
  const struct {
    std::string utf8;
    TText text;
  } cases[] = {
      {"PRINT 1", u"PRINT 1"},
      {"caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a\r\nb\rc\nd", u"a\nb\nc\nd"},
      {"\r\r\n", u"\n\n"},
      {"x\xC3", u"x\uFFFD"},                     // cut short
      {"\xC0\x80", u"\uFFFD\uFFFD"},             // an overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},   // a surrogate
      {"\xFF\x41", u"\uFFFDA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(textFromUtf8(c.utf8), c.text);
  }
}

TEST(Text, UnitsGoOutAsUtf8) {
  EXPECT_EQ(utf8FromText(u"caf\u00E9 \u20AC\n"), "caf\xC3\xA9 \xE2\x82\xAC\n");
  EXPECT_EQ(utf8FromText(u"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8FromText(TText(1, u'\xD800') + u"A"), "\xEF\xBF\xBD" "A");
  EXPECT_EQ(textFromUtf8(utf8FromText(u"every \u00FF and \u0100")), u"every \u00FF and \u0100");
}

TEST(Text, UnitsAboveOneByteNarrowToAQuestionMark) {
  EXPECT_EQ(narrow(u"A\u0100B\uFFFF"), "A?B?");
}

// The width of a number as decimal writes it, at the ends of each digit count
// and of the range.
TEST(Text, DecimalWidthIsTheLengthOfTheDecimalDigits) {
  const int64_t values[] = {0, 1, 9, 10, 99, 100, 9999, 10000, -1, -9, -10, -99, -100,
                            INT64_MAX, INT64_MIN, INT64_MIN + 1, 999999999999999999, 1000000000000000000};
  for (const int64_t value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(decimalWidth(value), static_cast<int32_t>(decimal(value).size()));
  }
}

}  // namespace
}  // namespace tundrix
