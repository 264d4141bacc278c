#include "values/RealText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

// libc++ has floating-point to_chars from version 14 only partly and
// from_chars for doubles not before version 20.
#if defined(_LIBCPP_VERSION)
#define TUNDRIX_REAL_CHARCONV 0
#else
#define TUNDRIX_REAL_CHARCONV 1
#endif

namespace tundrix {

namespace {

// Room for the longest fixed form shown: 15 integer digits, the point and a
// few decimals; scientific forms are far shorter.
constexpr size_t bufferSize = 400;

}  // namespace

std::string formatRealWithPrintf(double magnitude, TRealForm form, int precision) {
  char buffer[bufferSize];
  const int written =
      std::snprintf(buffer, sizeof buffer, form == TRealForm::scientific ? "%.*e" : "%.*f", precision, magnitude);
  if (written < 0) return {};
  return std::string(buffer, static_cast<size_t>(std::min<int>(written, bufferSize - 1)));
}

std::optional<double> parseRealWithStrtod(std::string_view text) {
  // strtod skips leading blanks and takes hexadecimal and INF; from_chars
  // takes none of them, and neither do we.
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c == 'x' || c == 'X' || c == ' ' || (c >= '\t' && c <= '\r')) return std::nullopt;
  }
  if (text.front() == '+') return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
  return value;
}

#if TUNDRIX_REAL_CHARCONV

std::string formatReal(double magnitude, TRealForm form, int precision) {
  char buffer[bufferSize];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                     form == TRealForm::scientific ? std::chars_format::scientific
                                                                   : std::chars_format::fixed,
                                     precision);
  return std::string(buffer, written.ptr);
}

std::optional<double> parseReal(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

#else

std::string formatReal(double magnitude, TRealForm form, int precision) {
  return formatRealWithPrintf(magnitude, form, precision);
}

std::optional<double> parseReal(std::string_view text) { return parseRealWithStrtod(text); }

#endif

}  // namespace tundrix
