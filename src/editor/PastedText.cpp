/*
 * Cuts pasted text at its line feeds and notes the first line holding a character above 0xFF.
 */
#include "editor/PastedText.h"

namespace tundrix {

TPastedText splitPastedText(TTextView text) {
  TPastedText pasted;
  if (text.empty()) return pasted;
  pasted.endsWithLineEnd = text.back() == u'\n';
  // The final line end is dropped so that "A\n" gives one line, not a second empty one.
  if (pasted.endsWithLineEnd) text.remove_suffix(1);
  pasted.lines.emplace_back();
  for (const char16_t c : text) {
    if (c == u'\n') {
      pasted.lines.emplace_back();
      continue;
    }
    if (c > 0xFF && !pasted.foreignLine) pasted.foreignLine = pasted.lines.size() - 1;
    pasted.lines.back().push_back(c == u'\t' ? u' ' : c);
  }
  return pasted;
}

TText foreignLineMessage(size_t line) {
  return u"PASTED LINE " + decimal(static_cast<int64_t>(line) + 1) + u" IS NOT LATIN-1.";
}

}  // namespace tundrix
