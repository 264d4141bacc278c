/*
 * Converts texts between 16-bit code units and host bytes, and formats, trims and upper-cases
 * them. widen and narrow map one unit to one byte, while the UTF-8 pair works on whole code
 * points. Numbers are formatted through widen, and decoded UTF-8 passes through withLfLineEnds
 * last. No function keeps state, so they may be called in any order.
 */
#include "values/Text.h"

namespace tundrix {

TText widen(std::string_view bytes) {
  TText text(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Without the step through unsigned char, a signed byte 0xE9 would become 0xFFE9 instead of
    // 0x00E9.
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
  }
  return text;
}

std::string narrow(TTextView text) {
  std::string bytes(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[i] = text[i] <= 0xFF ? static_cast<char>(text[i]) : '?';
  }
  return bytes;
}

TText decimal(int64_t value) { return widen(std::to_string(value)); }

int32_t decimalWidth(int64_t value) {
  // Starts with one digit, plus the sign if negative: -123 starts at 2, and the steps to -12 and
  // -1 make it 4.
  int32_t width = value < 0 ? 2 : 1;
  // Divided while negative, so that the most negative number has a place too.
  for (int64_t rest = value < 0 ? value : -value; rest <= -10; rest /= 10) ++width;
  return width;
}

TText zeroPadded(int64_t value, size_t width) {
  TText digits = decimal(value);
  // Pads but never cuts: 7 at width 4 gives 0007.
  if (digits.size() < width) digits.insert(0, width - digits.size(), u'0');
  return digits;
}

TText trimSpaces(TTextView text) {
  const size_t first = text.find_first_not_of(u' ');
  // A text of spaces alone must stop here, as substr from npos would throw.
  if (first == TTextView::npos) return TText();
  const size_t last = text.find_last_not_of(u' ');
  return TText(text.substr(first, last - first + 1));
}

TText upperCase(TText text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - (u'a' - u'A'));
  }
  return text;
}

TText textFromUtf8(std::string_view utf8) {
  TText text;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte's high bits give the length; 0 marks a byte that cannot start a sequence.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool wellFormed = length != 0 && i + length <= utf8.size();
    for (size_t k = 1; wellFormed && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      wellFormed = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length: C0 80 decodes to 0, below 0x80, and is rejected.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are not allowed
    wellFormed = wellFormed && code >= smallest[length];
    if (!wellFormed || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      text.push_back(u'\uFFFD');
      // Skips one byte only, so E2 41 gives U+FFFD and then keeps the A.
      i += 1;
      continue;
    }
    i += length;
    if (code > 0xFFFF) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      code -= 0x10000;
      text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(code));
    }
  }
  return withLfLineEnds(text);
}

TText withLfLineEnds(TTextView text) {
  TText out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops the CR and lets the LF that follows stand for both.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out.push_back(text[i] == u'\r' ? u'\n' : text[i]);
  }
  return out;
}

std::string utf8FromText(TTextView text) {
  std::string utf8;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // The increment consumes the low surrogate, so the loop does not meet it again.
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      utf8.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      // U+20AC becomes E2 82 AC.
      utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return utf8;
}

}  // namespace tundrix
