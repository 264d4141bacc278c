// Utilities: random numbers, colour numbers, bounds, memory, the clock, the
// date and the run errors a program raises itself.

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

// One step of the generator: the next state, and from it a number between 0
// and n - 1 (for n >= 1). The formula takes n as an unsigned number; for a
// negative n its result is then read as a signed 32-bit integer.
int32_t nextRandom(uint32_t& state, int32_t n) {
  state = state * 134775813u + 1u;
  const uint64_t product = uint64_t{state} * static_cast<uint32_t>(n);
  return static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
}

// The local clock in milliseconds: whole days since 30 December 1899, plus
// four, in milliseconds, plus the milliseconds since midnight; wrapped to 32
// bits. 1 January 1970, where the wall clock counts from, is day 25569.
int32_t millisecondClock(const TWallTime& time) {
  constexpr uint64_t dayLength = 86400000;  // milliseconds
  constexpr uint64_t daysBefore1970 = 25569 + 4;
  return TInstruction::low32(
      static_cast<int64_t>(daysBefore1970 * dayLength + static_cast<uint64_t>(time.localMilliseconds())));
}

// A moment on the local calendar and clock.
struct TCalendarTime {
  int64_t year;
  int64_t month;    // 1 to 12
  int64_t day;      // 1 to 31
  int64_t hour;
  int64_t minute;
  int64_t second;
  int64_t weekday;  // 1 Monday to 7 Sunday
};

int64_t floorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Days since 1 January 1970 as a date of the Gregorian calendar, counted in
// eras of 400 years (146097 days) that begin on 1 March.
TCalendarTime calendarOf(int64_t localMilliseconds) {
  constexpr int64_t dayLength = 86400;  // seconds
  const int64_t seconds = floorDivide(localMilliseconds, 1000);
  const int64_t days = floorDivide(seconds, dayLength);
  const int64_t secondOfDay = seconds - days * dayLength;
  const int64_t shifted = days + 719468;  // days from 1 March of year 0
  const int64_t era = floorDivide(shifted, 146097);
  const int64_t dayOfEra = shifted - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  const int64_t daysAfterAMonday = days + 3;  // 1 January 1970 was a Thursday
  const int64_t weekday = daysAfterAMonday - floorDivide(daysAfterAMonday, 7) * 7 + 1;
  return {year, month, day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60, weekday};
}

TText timeDateText(const TCalendarTime& t) {
  return zeroPadded(t.year, 4) + u"-" + zeroPadded(t.month, 2) + u"-" + zeroPadded(t.day, 2) + u" " +
         zeroPadded(t.hour, 2) + u":" + zeroPadded(t.minute, 2) + u":" + zeroPadded(t.second, 2);
}

}  // namespace

int32_t TInstructionRANDOM::step(int32_t now) {
  const TVariable* range = vars().at(data->fixed.RANGE);
  if (range == nullptr) {
    failOnLine(u"RANGE not declared.");
    return now;
  }
  vars().putInteger(data->fixed.RESULT, nextRandom(data->randomState, low32(range->toInt())));
  return now;
}

int32_t TInstructionRGBCOLOR::step(int32_t now) {
  const TVariable* red = vars().at(data->fixed.RED);
  const TVariable* green = vars().at(data->fixed.GREEN);
  const TVariable* blue = vars().at(data->fixed.BLUE);
  if (red == nullptr || green == nullptr || blue == nullptr) {
    failOnLine(u"RED, GREEN or BLUE not declared.");
    return now;
  }
  // Components are not clamped: one above 255 spills into the next.
  const uint64_t colour = static_cast<uint64_t>(blue->toInt()) + static_cast<uint64_t>(green->toInt()) * 256u +
                          static_cast<uint64_t>(red->toInt()) * 65536u;
  vars().putReal(data->fixed.RESULT, static_cast<double>(colour));
  return now;
}

int32_t TInstructionINRANGE::step(int32_t now) {
  const TVariable* min = get(data->fixed.MIN);
  const TVariable* max = get(data->fixed.MAX);
  const TVariable* var = get(data->fixed.VAR);
  if (!data->runerror.empty()) return now;
  const int32_t lo = low32(min->toInt());
  const int32_t hi = low32(max->toInt());
  const int32_t v = low32(var->toInt());
  int32_t fixedValue = v;
  bool within = true;
  if (v < lo) {
    fixedValue = lo;
    within = false;
  } else if (v > hi) {
    fixedValue = hi;
    within = false;
  }
  vars().putBoolean(data->fixed.RESULT, within);
  vars().putInteger(data->fixed.FIXED, fixedValue);
  return now;
}

int32_t TInstructionMEMORY::step(int32_t now) {
  vars().putInteger(data->fixed.RESULT, f->memoryAvail());
  return now;
}

int32_t TInstructionTIME::step(int32_t now) {
  vars().putInteger(data->fixed.RESULT, millisecondClock(f->platform().wallTime()));
  return now;
}

int32_t TInstructionTIMEDATE::step(int32_t now) {
  const TCalendarTime t = calendarOf(f->platform().wallTime().localMilliseconds());
  vars().putScalar(data->fixed.RESULT, TValue(timeDateText(t)));
  vars().putInteger(data->fixed.YEAR, t.year);
  vars().putInteger(data->fixed.MONTH, t.month);
  vars().putInteger(data->fixed.DAY, t.day);
  vars().putInteger(data->fixed.HOUR, t.hour);
  vars().putInteger(data->fixed.MINUTE, t.minute);
  vars().putInteger(data->fixed.SECOND, t.second);
  vars().putInteger(data->fixed.WEEKDAY, t.weekday);
  return now;
}

// An empty TEXT still ends the run: the message is then the line alone.
int32_t TInstructionSETERROR::step(int32_t now) {
  const TVariable* text = get(data->fixed.TEXT);
  if (text == nullptr) return now;
  const TText message = text->toStr();
  if (message.empty()) {
    fail(lineError().substr(1));
    return now;
  }
  failOnLine(message);
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionRANDOM)
TUNDRIX_STEP_FUNCTION(TInstructionRGBCOLOR)
TUNDRIX_STEP_FUNCTION(TInstructionINRANGE)
TUNDRIX_STEP_FUNCTION(TInstructionMEMORY)
TUNDRIX_STEP_FUNCTION(TInstructionTIME)
TUNDRIX_STEP_FUNCTION(TInstructionTIMEDATE)
TUNDRIX_STEP_FUNCTION(TInstructionSETERROR)

}  // namespace tundrix
