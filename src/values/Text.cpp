#include "values/Text.h"

namespace tundrix {

TText widen(std::string_view bytes) {
  TText text(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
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

TText trimSpaces(TTextView text) {
  const size_t first = text.find_first_not_of(u' ');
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

}  // namespace tundrix
