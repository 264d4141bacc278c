// RANDOM, RGBCOLOR, INRANGE, MEMORY, TIME, TIMEDATE and SETERROR, run one at a
// time on a program data of their own; and RANDOM once inside the editor, seeded at start-up.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "EditorFixture.h"
#include "FakePlatform.h"
#include "instructions/Instructions.h"

namespace tundrix {
namespace {

constexpr int32_t lineNumber = 7;

class UtilitiesTest : public ::testing::Test {
 protected:
  void set(const char16_t* name, TVariable value) { data.vars.put(name, std::move(value)); }
  const TVariable* var(const char16_t* name) { return data.vars.find(name); }

  // Runs one instruction of the kind; the run error it leaves.
  std::string run(TKind kind) {
    std::unique_ptr<TInstruction> instruction = makeSimpleInstruction(kind, lineNumber, data, fs);
    instruction->run();
    return narrow(data.runerror);
  }

  testing::FakePlatform platform;
  TFullscreen fs{platform};
  TProgramData data;
};

// ---------------------------------------------------------------- RANDOM

struct TDraw {
  int64_t range;
  uint32_t state;  // the generator's state after the draw
  int64_t value;
};

TEST_F(UtilitiesTest, RandomDrawsFromTheGeneratorAndScalesByTheRange) {
  // From state 1: state := state * 134775813 + 1 (mod 2^32), and the value is
  // (state * range) >> 32, worked out by hand; a negative range takes part
  // as an unsigned number and the result is read as a signed one.
  const TDraw draws[] = {
      {6, 134775814u, 0},            // 134775814 * 6 = 808654884 < 2^32
      {6, 3698175007u, 5},           // 22189050042 >> 32 = 5
      {6, 870078620u, 1},            // 5220471720 >> 32 = 1
      {1, 1172187917u, 0},           // a range of 1 gives 0 only
      {0, 2884733762u, 0},           // a range of 0 gives 0
      {1000000, 1368768587u, 318691},
      {2147483647, 694906232u, 347453115},
      {-6, 1598751577u, 1598751574},  // -6 taken as 4294967290
      {-1, 1828254910u, 1828254909},
      {(int64_t{1} << 32) + 6, 352239543u, 0},  // only the low 32 bits count: 6
  };
  data.randomState = 1;
  for (const TDraw& draw : draws) {
    SCOPED_TRACE(draw.range);
    set(u"RANGE", TVariable(draw.range));
    EXPECT_EQ(run(TKind::kRANDOM), "");
    EXPECT_EQ(data.randomState, draw.state);
    ASSERT_NE(var(u"RESULT"), nullptr);
    EXPECT_EQ(var(u"RESULT")->getGroup(), groupInteger);
    EXPECT_EQ(var(u"RESULT")->toInt(), draw.value);
  }
}

TEST_F(UtilitiesTest, RandomStaysWithinARangeOfSix) {
  data.randomState = 12345;
  set(u"RANGE", TVariable(6));
  std::vector<int> seen(6);
  for (int i = 0; i < 600; ++i) {
    ASSERT_EQ(run(TKind::kRANDOM), "");
    const int64_t value = var(u"RESULT")->toInt();
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 6);
    ++seen[static_cast<size_t>(value)];
  }
  for (int count : seen) EXPECT_GT(count, 0) << "every face comes up";
}

TEST_F(UtilitiesTest, RandomWithoutRangeFailsAndDrawsNothing) {
  data.randomState = 99;
  set(u"RESULT", TVariable(u"KEPT"));
  EXPECT_EQ(run(TKind::kRANDOM), "RANGE not declared. Line 7.");
  EXPECT_EQ(data.randomState, 99u);
  EXPECT_EQ(narrow(var(u"RESULT")->toStr()), "KEPT");
}

// The generator is the editor's, seeded from the start options, and goes on
// from run to run.
class UtilitiesInTheEditorTest : public testing::EditorFixture<> {
 protected:
  UtilitiesInTheEditorTest() : EditorFixture(1) {}

  std::vector<std::string> printedBy(const std::vector<std::u16string>& program) {
    setProgram(program);
    editor->executeLine(u"CLS");
    screen().txprintnext();
    editor->executeLine(u"RUN");
    for (int i = 0; i < 100 && editor->prgRunning; ++i) tick();
    EXPECT_FALSE(editor->prgRunning);
    return {row(8), row(9)};  // the rows after RUN's own
  }
};

TEST_F(UtilitiesInTheEditorTest, TheSeedOfTheStartOptionsGivesTheSequence) {
  const std::vector<std::u16string> program = {u"RANGE = 1000000", u"RANDOM", u"PRINTLINE RESULT", u"RANDOM",
                                               u"PRINTLINE RESULT"};
  // States 134775814 and 3698175007, times 10^6, shifted right by 32.
  EXPECT_EQ(printedBy(program), (std::vector<std::string>{"31379", "861048"}));
  // The next run goes on with states 870078620 and 1172187917.
  EXPECT_EQ(printedBy(program), (std::vector<std::string>{"202580", "272921"}));
}

// ---------------------------------------------------------------- RGBCOLOR

struct TColourCase {
  int64_t red;
  int64_t green;
  int64_t blue;
  double colour;
};

TEST_F(UtilitiesTest, RgbColorComposesARealColourNumberWithoutClamping) {
  const TColourCase cases[] = {
      {255, 128, 0, 16744448.0},
      {0, 0, 255, 255.0},
      {1, 0, 0, 65536.0},
      {0, 256, 0, 65536.0},  // spills into red
      {0, 0, 0, 0.0},
      {255, 255, 255, 16777215.0},
      {0, 0, -1, 18446744073709551615.0},  // wraps in 64 bits unsigned
  };
  for (const TColourCase& c : cases) {
    SCOPED_TRACE(c.colour);
    set(u"RED", TVariable(c.red));
    set(u"GREEN", TVariable(c.green));
    set(u"BLUE", TVariable(c.blue));
    EXPECT_EQ(run(TKind::kRGBCOLOR), "");
    ASSERT_NE(var(u"RESULT"), nullptr);
    EXPECT_EQ(var(u"RESULT")->getGroup(), groupReal);
    EXPECT_EQ(var(u"RESULT")->toReal(), c.colour);
  }
}

TEST_F(UtilitiesTest, RgbColorConvertsTextAndRealComponents) {
  set(u"RED", TVariable(u"2"));
  set(u"GREEN", TVariable(1.5));  // rounds to even: 2
  set(u"BLUE", TVariable(true));
  EXPECT_EQ(run(TKind::kRGBCOLOR), "");
  EXPECT_EQ(var(u"RESULT")->toReal(), 2 * 65536.0 + 2 * 256.0 + 1.0);
}

TEST_F(UtilitiesTest, RgbColorWithAnyComponentMissingFails) {
  for (const char16_t* missing : {u"RED", u"GREEN", u"BLUE"}) {
    SCOPED_TRACE(narrow(missing));
    data.runerror.clear();
    for (const char16_t* name : {u"RED", u"GREEN", u"BLUE"}) set(name, TVariable(1));
    data.vars.remove(missing);
    set(u"RESULT", TVariable(u"KEPT"));
    EXPECT_EQ(run(TKind::kRGBCOLOR), "RED, GREEN or BLUE not declared. Line 7.");
    EXPECT_EQ(narrow(var(u"RESULT")->toStr()), "KEPT");
  }
}

// ---------------------------------------------------------------- INRANGE

struct TRangeCase {
  TVariable min;
  TVariable max;
  TVariable value;
  bool within;
  int64_t fixed;
};

TEST_F(UtilitiesTest, InRangeTestsAndClampsTheValue) {
  const TRangeCase cases[] = {
      {TVariable(1), TVariable(10), TVariable(0), false, 1},
      {TVariable(1), TVariable(10), TVariable(1), true, 1},
      {TVariable(1), TVariable(10), TVariable(10), true, 10},
      {TVariable(1), TVariable(10), TVariable(11), false, 10},
      {TVariable(-5), TVariable(-2), TVariable(-3), true, -3},
      // With the bounds the wrong way round nothing is within.
      {TVariable(10), TVariable(1), TVariable(5), false, 10},
      {TVariable(10), TVariable(1), TVariable(12), false, 1},
      // Reals round to the nearest, ties to even.
      {TVariable(0), TVariable(2), TVariable(2.5), true, 2},
      {TVariable(0), TVariable(2), TVariable(3.5), false, 2},
      // Only the low 32 bits count, signed.
      {TVariable(0), TVariable(10), TVariable((int64_t{1} << 32) + 5), true, 5},
      {TVariable(0), TVariable(10), TVariable(int64_t{0xFFFFFFFF}), false, 0},
      {TVariable(u"3"), TVariable(u"4"), TVariable(u"4"), true, 4},
  };
  for (const TRangeCase& c : cases) {
    SCOPED_TRACE(narrow(c.min.toStr() + u".." + c.max.toStr() + u": " + c.value.toStr()));
    set(u"MIN", c.min);
    set(u"MAX", c.max);
    set(u"VAR", c.value);
    set(u"FIXED", TVariable(u"OLD"));
    EXPECT_EQ(run(TKind::kINRANGE), "");
    ASSERT_NE(var(u"RESULT"), nullptr);
    ASSERT_NE(var(u"FIXED"), nullptr);
    EXPECT_EQ(var(u"RESULT")->getGroup(), groupBoolean);
    EXPECT_EQ(var(u"RESULT")->toBoolean(), c.within);
    EXPECT_EQ(var(u"FIXED")->getGroup(), groupInteger);
    EXPECT_EQ(var(u"FIXED")->toInt(), c.fixed);
  }
}

TEST_F(UtilitiesTest, InRangeReportsTheFirstMissingArgumentOnly) {
  const std::vector<const char16_t*> names = {u"MIN", u"MAX", u"VAR"};
  for (const char16_t* missing : names) {
    SCOPED_TRACE(narrow(missing));
    data.runerror.clear();
    data.vars.clear();
    bool before = true;
    for (const char16_t* name : names) {
      if (name == missing) before = false;
      if (before) set(name, TVariable(1));  // everything after the missing one is missing too
    }
    EXPECT_EQ(run(TKind::kINRANGE), narrow(missing) + " not declared. Line 7.");
    EXPECT_EQ(var(u"RESULT"), nullptr);
    EXPECT_EQ(var(u"FIXED"), nullptr);
  }
}

// ---------------------------------------------------------------- MEMORY and TIME

TEST_F(UtilitiesTest, MemoryReportsTheBytesInUseAsTheEditorCommandDoes) {
  const int64_t before = fs.memoryAvail();
  EXPECT_EQ(run(TKind::kMEMORY), "");
  const int64_t after = fs.memoryAvail();
  ASSERT_NE(var(u"RESULT"), nullptr);
  EXPECT_EQ(var(u"RESULT")->getGroup(), groupInteger);
  const int64_t reading = var(u"RESULT")->toInt();
  EXPECT_GE(reading, 0);
  // Allowing for what the test itself allocates in between. (Under the
  // address sanitizer the memory manager reports nothing: all three are 0.)
  constexpr int64_t slack = 64 * 1024;
  EXPECT_GE(reading, std::min(before, after) - slack);
  EXPECT_LE(reading, std::max(before, after) + slack);
}

// The clock worked out another way: local wall-clock milliseconds since
// 1 January 1970 (day 25569 after 30 December 1899), plus four days.
int32_t expectedClock() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int64_t utcMilliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const int64_t localMilliseconds = utcMilliseconds + int64_t{local.tm_gmtoff} * 1000;
  const uint64_t reading = static_cast<uint64_t>(localMilliseconds) + uint64_t{25569 + 4} * 86400000u;
  return static_cast<int32_t>(static_cast<uint32_t>(reading));
}

TEST_F(UtilitiesTest, TimeReadsTheLocalMillisecondClockWrappedTo32Bits) {
  const int32_t before = expectedClock();
  EXPECT_EQ(run(TKind::kTIME), "");
  const int32_t after = expectedClock();
  ASSERT_NE(var(u"RESULT"), nullptr);
  EXPECT_EQ(var(u"RESULT")->getGroup(), groupInteger);
  const auto reading = static_cast<int32_t>(var(u"RESULT")->toInt());
  EXPECT_EQ(var(u"RESULT")->toInt(), reading) << "a signed 32-bit number";
  // Differences across the 32-bit wrap still come out right.
  const auto sinceBefore = static_cast<int32_t>(static_cast<uint32_t>(reading) - static_cast<uint32_t>(before));
  const auto untilAfter = static_cast<int32_t>(static_cast<uint32_t>(after) - static_cast<uint32_t>(reading));
  EXPECT_GE(sinceBefore, 0);
  EXPECT_GE(untilAfter, 0);
}

// The local date and time of a reading, the local time's offset from UTC,
// and what TIME gives for it (worked out apart: whole days since 30 December
// 1899 plus four, times 86400000, plus the milliseconds since midnight, as a
// signed 32-bit number).
struct TClockCase {
  std::chrono::year_month_day date;
  int hour, minute, second, millisecond;
  int32_t offset;  // seconds ahead of UTC
  int32_t expected;
};

TWallTime readingOf(const TClockCase& c) {
  using namespace std::chrono;
  const int64_t localSeconds = int64_t{sys_days{c.date}.time_since_epoch().count()} * 86400 +
                               (c.hour * 60 + c.minute) * 60 + c.second;
  return TWallTime{(localSeconds - c.offset) * 1000 + c.millisecond, c.offset};
}

TEST_F(UtilitiesTest, TimeCountsTheLocalDateAndTimeOfTheClock) {
  using namespace std::chrono;
  const TClockCase cases[] = {
      {1970y / 1 / 1, 0, 0, 0, 0, 0, 1894009856},                // day 25569, midnight
      {2024y / 1 / 5, 3, 4, 5, 6, 3600, 1215838350},             // one digit in every field
      {1999y / 12 / 31, 12, 0, 0, 0, 0, -652162560},             // past the 32-bit wrap
      {2026y / 12 / 14, 23, 59, 59, 999, -18000, -404487169},    // already the 15th by UTC
      {2026y / 12 / 15, 0, 0, 0, 0, 19800, -404487168},          // midnight: still the 14th by UTC
  };
  for (const TClockCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.date.year()));
    platform.clock = readingOf(c);
    EXPECT_EQ(run(TKind::kTIME), "");
    ASSERT_NE(var(u"RESULT"), nullptr);
    EXPECT_EQ(var(u"RESULT")->getGroup(), groupInteger);
    EXPECT_EQ(var(u"RESULT")->toInt(), c.expected);
  }
}

// The figure is the platform's, capped at the largest 32-bit unsigned number.
TEST_F(UtilitiesTest, MemoryReportsThePlatformsFigure) {
  const std::pair<uint64_t, int64_t> figures[] = {
      {0, 0},
      {123456789, 123456789},
      {0xFFFFFFFFu, 0xFFFFFFFFu},
      {uint64_t{1} << 32, 0xFFFFFFFFu},
      {uint64_t{5} << 40, 0xFFFFFFFFu},
  };
  for (const auto& [inUse, reported] : figures) {
    SCOPED_TRACE(inUse);
    platform.memory = inUse;
    EXPECT_EQ(run(TKind::kMEMORY), "");
    ASSERT_NE(var(u"RESULT"), nullptr);
    EXPECT_EQ(var(u"RESULT")->toInt(), reported);
  }
}

// ---------------------------------------------------------------- TIMEDATE

struct TClockReading {
  TWallTime clock;
  const char* text;
  std::vector<int64_t> parts;  // YEAR MONTH DAY HOUR MINUTE SECOND WEEKDAY
};

TEST_F(UtilitiesTest, TimeDateGivesTheLocalDateAndTimeAsTextAndNumbers) {
  // Worked out with a calendar; weekday 1 is Monday.
  const TClockReading readings[] = {
      {{0, 0}, "1970-01-01 00:00:00", {1970, 1, 1, 0, 0, 0, 4}},
      {{1704420245006, 3600}, "2024-01-05 03:04:05", {2024, 1, 5, 3, 4, 5, 5}},  // milliseconds dropped
      {{1709251199999, 0}, "2024-02-29 23:59:59", {2024, 2, 29, 23, 59, 59, 4}},
      {{1704065400000, 3600}, "2024-01-01 00:30:00", {2024, 1, 1, 0, 30, 0, 1}},    // the offset passes midnight
      {{1709253000000, -3600}, "2024-02-29 23:30:00", {2024, 2, 29, 23, 30, 0, 4}},  // and back over it
      {{951825600000, 0}, "2000-02-29 12:00:00", {2000, 2, 29, 12, 0, 0, 2}},       // every 400 years a leap day
      {{4107542400000, 0}, "2100-03-01 00:00:00", {2100, 3, 1, 0, 0, 0, 1}},        // none in 2100
      {{1704628800000, 0}, "2024-01-07 12:00:00", {2024, 1, 7, 12, 0, 0, 7}},       // Sunday
      {{-1, 0}, "1969-12-31 23:59:59", {1969, 12, 31, 23, 59, 59, 3}},
  };
  const char16_t* names[] = {u"YEAR", u"MONTH", u"DAY", u"HOUR", u"MINUTE", u"SECOND", u"WEEKDAY"};
  for (const TClockReading& reading : readings) {
    SCOPED_TRACE(reading.text);
    platform.clock = reading.clock;
    EXPECT_EQ(run(TKind::kTIMEDATE), "");
    ASSERT_NE(var(u"RESULT"), nullptr);
    EXPECT_EQ(var(u"RESULT")->getGroup(), groupText);
    EXPECT_EQ(narrow(var(u"RESULT")->toStr()), reading.text);
    for (size_t i = 0; i < reading.parts.size(); ++i) {
      ASSERT_NE(var(names[i]), nullptr) << narrow(names[i]);
      EXPECT_EQ(var(names[i])->getGroup(), groupInteger) << narrow(names[i]);
      EXPECT_EQ(var(names[i])->toInt(), reading.parts[i]) << narrow(names[i]);
    }
  }
}

// ---------------------------------------------------------------- SETERROR

struct TRaisedError {
  TVariable text;
  std::string error;
};

TEST_F(UtilitiesTest, SetErrorEndsTheRunWithTheTextAndTheLine) {
  const TRaisedError cases[] = {
      {TVariable(TText(u"Score too high.")), "Score too high. Line 7."},
      {TVariable(TText(u"no stop")), "no stop Line 7."},  // taken as written
      {TVariable(int64_t{42}), "42 Line 7."},           // as PRINT would write it
      {TVariable(TText()), "Line 7."},                  // still ends the run
  };
  for (const TRaisedError& c : cases) {
    SCOPED_TRACE(c.error);
    data.runerror.clear();
    set(u"TEXT", c.text);
    EXPECT_EQ(run(TKind::kSETERROR), c.error);
  }
}

TEST_F(UtilitiesTest, SetErrorWithoutTextNamesTheMissingVariable) {
  EXPECT_EQ(run(TKind::kSETERROR), "TEXT not declared. Line 7.");
}

TEST_F(UtilitiesTest, SetErrorLeavesAnEarlierErrorAsItWas) {
  set(u"TEXT", TVariable(TText(u"later")));
  data.runerror = u"first";
  EXPECT_EQ(run(TKind::kSETERROR), "first");
}

// Started without a seed, the generator's state is the clock's milliseconds
// since 1970 (UTC), their low 32 bits.
TEST(UtilitiesClockSeed, WithoutASeedTheGeneratorStartsFromTheClock) {
  const std::filesystem::path documents =
      std::filesystem::temp_directory_path() / ("tundrix-clock-seed-" + std::to_string(::getpid()));
  std::filesystem::create_directories(documents / "Tundrix Basic");
  testing::FakePlatform platform;
  platform.documents = documents.string();
  platform.clock = TWallTime{1704420245006, 3600};
  {
    TForm1 form(platform, TStartOptions{});
    form.FormPaint();
    ASSERT_NE(form.editorSystem(), nullptr);
    EXPECT_EQ(form.editorSystem()->data->randomState, 3613195790u);  // 1704420245006 mod 2^32
  }
  std::filesystem::remove_all(documents);
}

}  // namespace
}  // namespace tundrix
