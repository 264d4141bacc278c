// Texts and character codes: TEXT, INDEX, CHAR and CODE in, RESULT out;
// PARSE, which parts a text into the array PIECES; and REPLACE, which
// redefines a glyph of the screen font.

#include <algorithm>
#include <optional>
#include <vector>

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

// Each step takes its operands from the program's fixed variables and writes RESULT, except the
// last, which changes the font instead. Every step returns the place it was given, and the run
// loop then moves on by one. Failures travel through runerror, so a step with several operands
// tests it once, after the last fetch and before it uses a pointer. CONVERT and REPLACE get their
// code through the same two helpers and so accept the same range.
constexpr int32_t highestCode = 255;
constexpr size_t fontRows = 8;

// The code that CODE stands for: the first character of a text, else the low
// 32 bits of its number. An empty text has no code.
std::optional<int32_t> codeOf(const TVariable& code) {
  const TValue& value = code.current();
  // Only the low 32 bits count: 4294967361 stands for 65.
  if (value.group != groupText) return TInstruction::low32(code.toInt());
  if (value.d3.empty()) return std::nullopt;
  return static_cast<int32_t>(value.d3.front());
}

bool isCharacterCode(const std::optional<int32_t>& c) { return c && *c >= 0 && *c <= highestCode; }

// Whether the position names a character of the text.
bool inText(TTextView s, int64_t index) { return index >= 0 && static_cast<uint64_t>(index) < s.size(); }

// Calls `use` with the variable's value as a text. A text is read where it
// is, so that reading one character or the length of a long text costs the
// same as of a short one; another value is converted first.
template <class Use>
decltype(auto) withTextOf(const TVariable& variable, Use&& use) {
  const TValue& value = variable.current();
  if (value.group == groupText) return use(value.d3.view());
  const TText converted = value.toStr();
  return use(TTextView(converted));
}

// The eight rows of a glyph, padded with clear pixels to a full pattern.
TText patternOf(const TVariable& rows) {
  TText pattern;
  // Rows are joined end to end and clear pixels go only after the last, so each row must be full
  // for the next to start in its place.
  for (const TValue& row : rows.a) pattern += row.toStr();
  if (pattern.size() < TFontType::glyphPixels) pattern.resize(TFontType::glyphPixels, u'.');
  return pattern;
}

// The words of a text: runs of spaces part them, and spaces at either end
// part nothing.
std::vector<TText> wordsOf(TTextView s) {
  std::vector<TText> words;
  size_t start = s.find_first_not_of(u' ');
  while (start != TTextView::npos) {
    const size_t end = std::min(s.find(u' ', start), s.size());
    words.emplace_back(s.substr(start, end - start));
    start = s.find_first_not_of(u' ', end);
  }
  return words;
}

// The texts between the separators, empty ones too: n separators part a
// text into n + 1 pieces. An empty separator parts it into its characters.
std::vector<TText> piecesOf(TTextView s, TTextView separator) {
  std::vector<TText> pieces;
  if (s.empty()) return pieces;
  if (separator.empty()) {
    for (const char16_t c : s) pieces.emplace_back(1, c);
    return pieces;
  }
  size_t start = 0;
  for (size_t found = s.find(separator); found != TTextView::npos; found = s.find(separator, start)) {
    pieces.emplace_back(s.substr(start, found - start));
    start = found + separator.size();
  }
  pieces.emplace_back(s.substr(start));
  return pieces;
}

}  // namespace

int32_t TInstructionLENGTH::step(int32_t now) {
  if (const TVariable* text = get(data->fixed.TEXT)) {
    const size_t length = withTextOf(*text, [](TTextView s) { return s.size(); });
    vars().putInteger(data->fixed.RESULT, static_cast<int64_t>(length));
  }
  return now;
}

int32_t TInstructionGETCHAR::step(int32_t now) {
  const TVariable* text = get(data->fixed.TEXT);
  const TVariable* index = get(data->fixed.INDEX);
  if (!data->runerror.empty()) return now;
  const int64_t i = index->toInt();
  const std::optional<char16_t> character = withTextOf(*text, [i](TTextView s) -> std::optional<char16_t> {
    if (!inText(s, i)) return std::nullopt;
    return s[static_cast<size_t>(i)];
  });
  vars().putScalar(data->fixed.RESULT, character ? TValue(TTextView(&*character, 1)) : TValue(TTextView()));
  return now;
}

int32_t TInstructionSETCHAR::step(int32_t now) {
  const TVariable* text = get(data->fixed.TEXT);
  const TVariable* index = get(data->fixed.INDEX);
  const TVariable* character = get(data->fixed.CHAR);
  if (!data->runerror.empty()) return now;
  TText s = text->toStr();
  const int64_t i = index->toInt();
  const TText replacement = character->toStr();
  // Only the first character of CHAR is used: "CAT", 0 and "BX" give "BAT". With a position
  // outside the text or an empty CHAR, RESULT is the text unchanged.
  if (inText(s, i) && !replacement.empty()) s[static_cast<size_t>(i)] = replacement.front();
  vars().putScalar(data->fixed.RESULT, TValue(std::move(s)));
  return now;
}

int32_t TInstructionVALUE::step(int32_t now) {
  const TVariable* text = get(data->fixed.TEXT);
  if (text == nullptr) return now;
  const TText s = text->toStr();
  const TText upper = upperCase(s);
  // The empty text and the two words, in either case, are settled before the text is tried as a
  // number; what is none of these gives 0 without a message.
  if (s.empty()) {
    vars().putInteger(data->fixed.RESULT, 0);
  } else if (upper == u"TRUE") {
    vars().putBoolean(data->fixed.RESULT, true);
  } else if (upper == u"FALSE") {
    vars().putBoolean(data->fixed.RESULT, false);
  } else {
    switch (TVariable::getType(s)) {
      case 1: vars().putInteger(data->fixed.RESULT, text->toInt()); break;
      case 2: vars().putReal(data->fixed.RESULT, text->toReal()); break;
      default: vars().putInteger(data->fixed.RESULT, 0); break;
    }
  }
  return now;
}

int32_t TInstructionCONVERT::step(int32_t now) {
  const TVariable* code = get(data->fixed.CODE);
  if (code == nullptr) return now;
  const std::optional<int32_t> c = codeOf(*code);
  if (!isCharacterCode(c)) {
    // An empty text ends here too, so the branches below can read *c.
    failOnLine(u"CODE out of range.");
  } else if (code->getGroup() == groupText) {
    // The group of CODE picks the direction: "A" gives 65, and 65 gives "A".
    vars().putInteger(data->fixed.RESULT, *c);
  } else {
    vars().putScalar(data->fixed.RESULT, TValue(TText(1, static_cast<char16_t>(*c))));
  }
  return now;
}

int32_t TInstructionREPLACE::step(int32_t now) {
  const TVariable* array = get(data->fixed.ARRAY);
  const TVariable* code = get(data->fixed.CODE);
  if (!data->runerror.empty()) return now;
  const std::optional<int32_t> c = codeOf(*code);
  if (!isCharacterCode(c)) {
    failOnLine(u"CODE out of range.");
    return now;
  }
  const TVariable* rows = behind(*array);
  if (rows == nullptr || !rows->dim || rows->a.size() != fontRows) {
    failOnLine(u"ARRAY not valid.");
    return now;
  }
  // Reached only after all tests, so a refused REPLACE leaves the font as it was.
  f->font.set(*c, patternOf(*rows));
  return now;
}

// SEPARATOR may be left out: one space. Without any piece, PIECES is
// removed, as TEXTFILELOAD leaves no TEXTFILE for an empty file.
int32_t TInstructionPARSE::step(int32_t now) {
  const TVariable* text = get(data->fixed.TEXT);
  if (text == nullptr) return now;
  const TVariable* separator = vars().at(data->fixed.SEPARATOR);
  const TText by = separator != nullptr ? separator->toStr() : TText(u" ");
  std::vector<TText> pieces = by == u" " ? wordsOf(text->toStr()) : piecesOf(text->toStr(), by);
  vars().putInteger(data->fixed.RESULT, static_cast<int64_t>(pieces.size()));
  remover(data->fixed.PIECES);
  if (pieces.empty()) return now;
  TVariable holder{TText()};
  holder.a.refillWithTexts(std::move(pieces));
  holder.becomeArrayHolder();
  vars().put(data->fixed.PIECES->slot, std::move(holder));
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionLENGTH)
TUNDRIX_STEP_FUNCTION(TInstructionPARSE)
TUNDRIX_STEP_FUNCTION(TInstructionGETCHAR)
TUNDRIX_STEP_FUNCTION(TInstructionSETCHAR)
TUNDRIX_STEP_FUNCTION(TInstructionVALUE)
TUNDRIX_STEP_FUNCTION(TInstructionCONVERT)
TUNDRIX_STEP_FUNCTION(TInstructionREPLACE)

}  // namespace tundrix
