#include "editor/PastedText.h"

#include <optional>

namespace tundrix {

namespace {

// The plain characters that a character of a word processor's text stands
// for: typographic quotes, dashes and the ellipsis it puts in as one types,
// its kinds of space, and the marks that show nothing. An empty text drops
// the character. Any other character stays as it is.
std::optional<TTextView> plainCharacters(char16_t c) {
  switch (c) {
    case u'\t':
    case u'\u00A0':  // no-break space
    case u'\u202F':  // narrow no-break space
    case u'\u205F':  // medium mathematical space
    case u'\u3000':  // ideographic space
      return u" ";
    case u'\u00AD':  // soft hyphen
    case u'\u200B':  // zero width space
    case u'\u200C':  // zero width non-joiner
    case u'\u200D':  // zero width joiner
    case u'\u2060':  // word joiner
    case u'\uFEFF':  // byte order mark, zero width no-break space
      return u"";
    case u'\u2018':  // left single quotation mark
    case u'\u2019':  // right single quotation mark, apostrophe
    case u'\u201A':  // single low-9 quotation mark
    case u'\u201B':  // single high-reversed-9 quotation mark
    case u'\u2032':  // prime
    case u'\u02BC':  // modifier letter apostrophe
      return u"'";
    case u'\u201C':  // left double quotation mark
    case u'\u201D':  // right double quotation mark
    case u'\u201E':  // double low-9 quotation mark
    case u'\u201F':  // double high-reversed-9 quotation mark
    case u'\u2033':  // double prime
      return u"\"";
    case u'\u2010':  // hyphen
    case u'\u2011':  // non-breaking hyphen
    case u'\u2012':  // figure dash
    case u'\u2013':  // en dash
    case u'\u2014':  // em dash
    case u'\u2015':  // horizontal bar
    case u'\u2212':  // minus sign
      return u"-";
    case u'\u2026':  // horizontal ellipsis
      return u"...";
    default:
      break;
  }
  if (c >= u'\u2000' && c <= u'\u200A') return u" ";  // en quad to hair space
  return std::nullopt;
}

// A line separator and a paragraph separator end a line as a line feed does.
bool endsLine(char16_t c) { return c == u'\n' || c == u'\u2028' || c == u'\u2029'; }

}  // namespace

TPastedText splitPastedText(TTextView text) {
  TPastedText pasted;
  if (text.empty()) return pasted;
  pasted.endsWithLineEnd = endsLine(text.back());
  if (pasted.endsWithLineEnd) text.remove_suffix(1);
  pasted.lines.emplace_back();
  for (const char16_t c : text) {
    if (endsLine(c)) {
      pasted.lines.emplace_back();
    } else if (const std::optional<TTextView> plain = plainCharacters(c)) {
      pasted.lines.back().append(*plain);
    } else {
      if (c > 0xFF && !pasted.foreignLine) pasted.foreignLine = pasted.lines.size() - 1;
      pasted.lines.back().push_back(c);
    }
  }
  return pasted;
}

TText foreignLineMessage(size_t line) {
  return u"PASTED LINE " + decimal(static_cast<int64_t>(line) + 1) + u" IS NOT LATIN-1.";
}

}  // namespace tundrix
