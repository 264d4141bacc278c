#pragma once
// Reals to and from decimal text, correctly rounded, in the "C" locale's
// form. std::to_chars and std::from_chars do it where the C++ library has
// them for doubles; the C library's printf and strtod give the same texts
// where it has not (the browser build's library).

#include <optional>
#include <string>
#include <string_view>

namespace tundrix {

enum class TRealForm { scientific, fixed };

// `magnitude` (not negative, finite) with `precision` digits after the point.
std::string formatReal(double magnitude, TRealForm form, int precision);
// The whole of `text` read as a decimal real; nothing when it is not one.
std::optional<double> parseReal(std::string_view text);

// The C library's way, always built so that it can be checked against the
// C++ library's where both exist.
std::string formatRealWithPrintf(double magnitude, TRealForm form, int precision);
std::optional<double> parseRealWithStrtod(std::string_view text);

}  // namespace tundrix
