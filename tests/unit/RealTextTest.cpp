// The browser build shows and reads reals with printf and strtod; they must
// give exactly the texts and values that to_chars and from_chars give here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "values/RealText.h"

namespace tundrix {
namespace {

// Formats the same reals and parses the same texts in two ways and demands equal results, with
// formatReal and parseReal as the reference. The numbers are fixed edge cases and random
// magnitudes, none of them negative; the texts are a list of good and malformed ones followed by
// random decimals. The seeds are fixed, so a failure can be repeated.
std::vector<double> edgeMagnitudes() {
  return {0.0,
          0.5,
          1.0,
          0.1,
          0.000005,
          0.0000049999999999,
          0.000015,
          2.5,
          999999999999999.5,
          1e15,
          123456789012345678.0,
          1e300,
          std::numeric_limits<double>::min(),
          std::numeric_limits<double>::denorm_min(),
          std::numeric_limits<double>::max(),
          std::nextafter(1.0, 2.0),
          std::nextafter(0.1, 0.0)};
}

// Doubles spread over every decade the machine shows, with random digits.
std::vector<double> randomMagnitudes() {
  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-20, 20);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
  // Halfway cases at the 5th decimal, where rounding ties are decided.
  for (int i = 0; i < 2000; ++i) values.push_back((static_cast<double>(i) + 0.5) / 100000.0);
  // For example, i = 2 gives 0.000025, midway between 0.00002 and 0.00003, where the tiny error of
  // the stored double decides the rounding.
  return values;
}

TEST(RealText, PrintfGivesTheTextsOfToChars) {
  std::vector<double> values = edgeMagnitudes();
  const std::vector<double> spread = randomMagnitudes();
  values.insert(values.end(), spread.begin(), spread.end());
  struct Form {
    TRealForm form;
    int precision;
  };
  for (const Form form : {Form{TRealForm::scientific, 14}, Form{TRealForm::fixed, 5}}) {
    for (const double value : values) {
      if (form.form == TRealForm::fixed && value > 1e20) continue;  // never shown in fixed form
      // ASSERT stops at the first difference, which keeps thousands of similar failures out of the
      // output.
      ASSERT_EQ(formatRealWithPrintf(value, form.form, form.precision), formatReal(value, form.form, form.precision))
          << "value " << value;
    }
  }
}

TEST(RealText, StrtodReadsWhatFromCharsReads) {
  const std::vector<std::string> texts = {
      "0", "5", "-5", "5.", ".5", "-.5", "-5.", "0.1", "123456789012", "-12345678901", "3.14159265358",
      "999999999999", "0.0000000001", ".", "-", "-.", "", "1.2.3", "--1", "1-", " 1", "1 ", "+1", "0x10",
      "inf", "-INF", "nan", "infinity", "0x1p3", "1e5", "1E-5", "e5", "1e", "00012.50"};
  for (const std::string& text : texts) {
    const std::optional<double> expected = parseReal(text);
    const std::optional<double> actual = parseRealWithStrtod(text);
    // Tests agreement only: a text may be refused, but then by both. It must come first, since
    // *actual is read below.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << "'" << text << "'";
    // NaN is unequal even to itself, so for it only has_value is compared.
    if (expected && !std::isnan(*expected)) {
      EXPECT_EQ(*actual, *expected) << "'" << text << "'";
    }
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string text = std::to_string(random() % 1000000000000);
    // The point may land anywhere, before the first digit and after the last included: three
    // digits have four places.
    text.insert(random() % (text.size() + 1), ".");
    // The sign goes in after the point, so it is in front: .5 becomes -.5.
    if (random() % 2) text.insert(0, "-");
    ASSERT_EQ(parseRealWithStrtod(text), parseReal(text)) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace tundrix
