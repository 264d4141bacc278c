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

TEST(Text, UnitsAboveOneByteNarrowToAQuestionMark) {
  EXPECT_EQ(narrow(u"A\u0100B\uFFFF"), "A?B?");
}

}  // namespace
}  // namespace tundrix
