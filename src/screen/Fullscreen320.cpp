/*
 * Composes the text or graphics layer into one picture, presents it, and runs the console cursor
 * and the typing queue. Console output changes only the cells of mapLetter; showMapLetter later
 * turns changed cells into pixels, and showMapPixel hands the platform the range of rows touched
 * since the last time. Other drawing into the picture goes through pixelsToChange, which makes the
 * next showMapLetter redraw all cells. On the input side keyPoll fills a short queue, and keyPress
 * empties it, for textInput among others.
 */
#include "screen/Fullscreen320.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "screen/EditKeys.h"
#include "screen/Font8x8.h"

namespace tundrix {

namespace {

// Keeps the low byte, so a character above 255 shares the glyph of its remainder: U+0141 is drawn
// as code 0x41, 'A'.
constexpr uint8_t glyphOf(char16_t c) { return static_cast<uint8_t>(c & 0xFF); }

constexpr char16_t upperCase(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool insideText(int32_t x, int32_t y) { return x >= 0 && x < textColumns && y >= 0 && y < textRows; }

bool insideScreen(int32_t x, int32_t y) { return x >= 0 && x < screenWidth && y >= 0 && y < screenHeight; }

// Does no range check, so callers clip first: x = 320 in row 0 would land on the first pixel of
// row 1.
constexpr size_t pixelIndex(int32_t x, int32_t y) { return static_cast<size_t>(x + screenWidth * y); }

constexpr size_t cellIndex(int32_t x, int32_t y) { return static_cast<size_t>(x + textColumns * y); }

constexpr uint8_t cursorGlyph = 95;  // '_'
// Counted in calls that show the cursor; with three phases a full blink takes 72 of them.
constexpr int32_t blinkPhaseLength = 24;
constexpr int32_t queueCapacity = 3;

// The keys the keyboard poll samples, in ascending order of their codes:
// the key table's, the key of ';' and ':', and the key beside the left
// Shift, which types only what the user's layout puts on it.
constexpr int sampledKeys[] = {
    vk::backspace, vk::enter, vk::space,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
    65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77,
    78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90,
    vk::oem1, vk::oemPlus, vk::oemComma, vk::oemMinus, vk::oemPeriod, vk::oem2, vk::oem3,
    vk::oem4, vk::oem5, vk::oem6, vk::oem7, vk::oem102,
};

constexpr char shiftedDigits[] = ")!@#$%^&*(";

}  // namespace

// ---------------------------------------------------------------- font

TFontType::TFontType() {
  for (int code = 0; code < 256; ++code) set(code, TText(glyphPixels, u'.'));
}

void TFontType::set(int code, TTextView pattern) {
  // One counter serves all fonts, so a changed font never gets a stamp another one already has,
  // while a copied font keeps its stamp along with its glyphs. The first stamp is 1, which leaves
  // 0 free to mean that no font has been drawn yet.
  static std::atomic<uint64_t> stamps{0};
  stamp_ = ++stamps;
  const uint8_t index = static_cast<uint8_t>(code);
  patterns_[index] = TText(pattern);
  uint64_t bits = 0;
  // Characters past the 64th stay in the stored text but get no bit, as a shift by 64 or more is
  // undefined for a 64-bit value.
  const size_t n = std::min<size_t>(pattern.size(), glyphPixels);
  for (size_t i = 0; i < n; ++i) {
    // Index 10 is row 1, column 2, and sets bit 10.
    if (pattern[i] == u'X') bits |= uint64_t{1} << i;
  }
  bits_[index] = bits;
}

// ---------------------------------------------------------------- layers

TFullscreen::TFullscreen(TPlatform& platform) : platform_(platform) {}

// Cells store their own colours, so a later change of the default colours does not recolour what
// is already there.
void TFullscreen::clearMapLetter() {
  mapLetter.fill(TLetter{32, defaultColor1, defaultColor2});
}

void TFullscreen::clearMapGraphics() { mapGraphics.fill(defaultColor2); }

void TFullscreen::clearMapPixel() { pixelsToChange().fill(0); }

void TFullscreen::scrollMapLetter() {
  // The ranges overlap; copying forward is right because the destination lies before the source.
  std::copy(mapLetter.begin() + textColumns, mapLetter.end(), mapLetter.begin());
  std::fill(mapLetter.end() - textColumns, mapLetter.end(), TLetter{32, defaultColor1, defaultColor2});
}

void TFullscreen::drawMapLetter(int32_t x, int32_t y, uint8_t b, uint32_t color1, uint32_t color2) {
  if (!insideText(x, y)) return;
  mapLetter[cellIndex(x, y)] = TLetter{b, color1, color2};
}

void TFullscreen::drawMapLetter(int32_t x, int32_t y, TTextView s, uint32_t color1, uint32_t color2) {
  if (y < 0 || y >= textRows) return;
  for (size_t i = 0; i < s.size(); ++i) {
    // Computed in 64 bits so that a large x plus the index cannot overflow. Text is clipped at
    // both edges and does not wrap: "ABCD" at x = -2 shows C in column 0 and D in column 1.
    const int64_t column = int64_t{x} + static_cast<int64_t>(i);
    if (column > textColumns - 1) break;
    if (column < 0) continue;
    mapLetter[cellIndex(static_cast<int32_t>(column), y)] = TLetter{glyphOf(upperCase(s[i])), color1, color2};
  }
}

void TFullscreen::drawMapLetter(int32_t x, int32_t y, TTextView s) {
  drawMapLetter(x, y, s, defaultColor1, defaultColor2);
}

void TFullscreen::DrawFont(int32_t x, int32_t y, uint32_t color, char16_t c) {
  const uint64_t bits = font.bits(glyphOf(c));
  TPixelMap& mapPixel = pixelsToChange();
  for (int r = 0; r < 8; ++r) {
    for (int k = 0; k < 8; ++k) {
      // Only lit pixels are written, so whatever lies behind the glyph shows through, and a glyph
      // partly off the screen is clipped pixel by pixel.
      if ((bits >> (8 * r + k) & 1) != 0 && insideScreen(x + k, y + r)) mapPixel[pixelIndex(x + k, y + r)] = color;
    }
  }
}

// Draws into the graphics layer, not the picture, so it appears only after showMapGraphics has
// copied that layer.
void TFullscreen::DrawFontGraphics(int32_t x, int32_t y, char16_t c) {
  const uint64_t bits = font.bits(glyphOf(c));
  for (int r = 0; r < 8; ++r) {
    for (int k = 0; k < 8; ++k) {
      if ((bits >> (8 * r + k) & 1) != 0 && insideScreen(x + k, y + r)) {
        mapGraphics[pixelIndex(x + k, y + r)] = defaultColor1;
      }
    }
  }
}

void TFullscreen::DrawFontGraphics(int32_t x, int32_t y, TTextView s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const int64_t left = int64_t{x} + 8 * static_cast<int64_t>(i);
    if (left >= screenWidth) break;
    // At -8 the whole glyph is off the left edge; from -7 to -1 part of it is visible and is left
    // to the pixel clipping.
    if (left <= -8) continue;
    DrawFontGraphics(static_cast<int32_t>(left), y, s[i]);
  }
}

// Both corners belong to the box, so equal corners give one pixel. Corners in the wrong order draw
// nothing, because the loops do not run.
void TFullscreen::DrawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  const int32_t left = std::max(x1, 0);
  const int32_t right = std::min(x2, screenWidth - 1);
  const int32_t top = std::max(y1, 0);
  const int32_t bottom = std::min(y2, screenHeight - 1);
  TPixelMap& mapPixel = pixelsToChange();
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) mapPixel[pixelIndex(x, y)] = color;
  }
}

void TFullscreen::showMapLetter() {
  // A new stamp forces a full redraw, since an unchanged cell may now have a different glyph.
  const bool drawsEveryCell = !lettersShown_ || shownFont_ != font.stamp();
  for (int32_t y = 0; y < textRows; ++y) {
    for (int32_t x = 0; x < textColumns; ++x) {
      const size_t at = cellIndex(x, y);
      const TLetter& cell = mapLetter[at];
      if (!drawsEveryCell && cell == shownLetters_[at]) continue;
      shownLetters_[at] = cell;
      // Text row 21 starts at pixel row 170 and ends at 177, which leaves two rows free below the
      // text as above it.
      const int32_t top = textTop + 8 * y;
      changedTop_ = std::min(changedTop_, top);
      changedBottom_ = std::max(changedBottom_, top + 8);
      const uint64_t bits = font.bits(cell.b);
      const uint32_t flip = cell.c ^ cell.bck;
      // Writes to mapPixel_ directly: pixelsToChange would clear lettersShown_ and widen the
      // changed rows to the whole screen, undoing the saving.
      uint32_t* row = &mapPixel_[pixelIndex(8 * x, top)];
      for (int r = 0; r < 8; ++r, row += screenWidth) {
        const uint32_t rowBits = static_cast<uint32_t>(bits >> (8 * r)) & 0xFF;
        // Without a branch a pixel: the background, flipped to the
        // foreground where the glyph's bit is set.
        for (int k = 0; k < 8; ++k) row[k] = cell.bck ^ (flip & (0U - (rowBits >> k & 1U)));
      }
    }
  }
  shownFont_ = font.stamp();
  lettersShown_ = true;
}

void TFullscreen::showMapGraphics() { pixelsToChange() = mapGraphics; }

// ---------------------------------------------------------------- console

void TFullscreen::advanceCursor() {
  ++cursorX;
  // Wraps as soon as column 39 has been filled, so the cursor always rests on a cell that can be
  // written.
  if (cursorX >= textColumns) {
    cursorX = 0;
    ++cursorY;
    if (cursorY > textRows - 1) {
      cursorY = textRows - 1;
      scrollMapLetter();
    }
  }
}

void TFullscreen::txprintnext() {
  ++cursorY;
  cursorX = 0;
  if (cursorY > textRows - 1) {
    cursorY = textRows - 1;
    scrollMapLetter();
  }
}

void TFullscreen::txprint(TTextView s) {
  // One character at a time, so that a long text wraps and scrolls in the middle.
  for (const char16_t c : s) {
    drawMapLetter(cursorX, cursorY, TTextView(&c, 1));
    advanceCursor();
  }
}

void TFullscreen::txprintln(TTextView s) {
  txprint(s);
  // A text that ends exactly in the last column has already moved the cursor to the next row, so
  // no second line break is added. An empty text still gives a line.
  if (s.empty() || cursorX > 0) txprintnext();
}

// Splits at spaces, with a run of spaces counting as one and leading ones dropped. A word longer
// than a row is cut, so 45 letters give parts of 40 and 5. The result has at least one part, which
// is empty for empty input.
TAStr TFullscreen::wrap(TTextView s) {
  TAStr parts(1);
  if (s.empty()) return parts;
  bool afterSpace = true;
  for (const char16_t ch : s) {
    if (parts.back().size() >= static_cast<size_t>(textColumns)) {
      parts.emplace_back(1, ch);
    } else if (ch == u' ') {
      if (!afterSpace) parts.emplace_back();
      afterSpace = true;
    } else {
      parts.back().push_back(ch);
      afterSpace = false;
    }
  }
  return parts;
}

void TFullscreen::txprintlnwrap(TTextView s) {
  for (const TText& part : wrap(s)) {
    // Keeps a column for the space printed after the part: four letters at column 35 stay on the
    // row, while at column 36 they move to the next one.
    if (static_cast<int64_t>(part.size()) + cursorX >= textColumns) txprintnext();
    txprint(part);
    txprint(u" ");
  }
  txprintnext();
}

void TFullscreen::setGlyphAtCursor(uint8_t b) {
  // Replaces the glyph alone; the cell keeps its colours.
  if (insideText(cursorX, cursorY)) mapLetter[cellIndex(cursorX, cursorY)].b = b;
}

void TFullscreen::cursorHide() { setGlyphAtCursor(32); }

void TFullscreen::cursorShow() {
  if (cursorMode == 0) setGlyphAtCursor(cursorGlyph);
  if (cursorMode == 1) setGlyphAtCursor(32);
  advanceBlink();
}

// Writes no blank in the second phase, unlike cursorShow, so the character the caller has drawn in
// the cell stays visible.
void TFullscreen::cursorShowInside() {
  if (cursorMode == 0) setGlyphAtCursor(cursorGlyph);
  advanceBlink();
}

void TFullscreen::advanceBlink() { nextBlink(cursorCount, cursorMode); }

// Works on the values passed in, so that the real cursor and the look-ahead of
// ticksUntilCursorChanges step by the same rule.
void TFullscreen::nextBlink(int32_t& count, int32_t& mode) {
  ++count;
  if (count > blinkPhaseLength - 1) {
    ++mode;
    count = 0;
  }
  if (mode > 2) mode = 0;
}

// A tick that starts a phase shows the cursor (phase 0) or takes it away
// (phase 1); the third phase leaves the cell as the second left it.
int32_t TFullscreen::ticksUntilCursorChanges() const {
  int32_t count = cursorCount;
  int32_t mode = cursorMode;
  int32_t tick = 1;
  // Steps copies of the blink state until a phase starts that writes the cell. From count 1 in
  // phase 0 that is tick 24; from count 1 in phase 1 it is tick 48, because the third phase is
  // passed over. The bound ends the loop whatever the public fields hold.
  for (; tick < 4 * blinkPhaseLength; ++tick) {
    if (count == 0 && (mode == 0 || mode == 1)) break;
    nextBlink(count, mode);
  }
  return tick;
}

// ---------------------------------------------------------------- keyboard

uint8_t TFullscreen::keyCharacter(int virtualKey, bool shifted) {
  if (virtualKey >= 48 && virtualKey <= 57) {
    return static_cast<uint8_t>(shifted ? shiftedDigits[virtualKey - 48] : virtualKey);
  }
  // Capitals come without Shift and small letters with it: key 65 gives 65, or 97 shifted.
  if (virtualKey >= 65 && virtualKey <= 90) return static_cast<uint8_t>(shifted ? virtualKey + 32 : virtualKey);
  switch (virtualKey) {
    case vk::backspace: return 8;
    case vk::enter: return 13;
    case vk::space: return 32;
    case vk::oem1: return shifted ? ':' : ';';
    case vk::oemPlus: return shifted ? '+' : '=';
    case vk::oemComma: return shifted ? '<' : ',';
    case vk::oemMinus: return shifted ? '_' : '-';
    case vk::oemPeriod: return shifted ? '>' : '.';
    case vk::oem2: return shifted ? '?' : '/';
    case vk::oem3: return shifted ? '~' : '`';
    case vk::oem4: return '[';
    case vk::oem5: return shifted ? '|' : '\\';
    case vk::oem6: return ']';
    case vk::oem7: return shifted ? '"' : '\'';
    default: return 0;
  }
}

void TFullscreen::serveSystemKeys() {
  if (PrtScr()) copyToClipboard();
  if (altTab()) platform_.leaveFullscreen();
}

uint8_t TFullscreen::typedCharacter(TPlatform& platform, int virtualKey, bool shifted) {
  const uint8_t ofTable = keyCharacter(virtualKey, shifted);
  if (ofTable != 0 && ofTable < 32) return ofTable;  // Backspace and Enter type no text
  // A key outside the table has 0 here but is still looked up in the layout, which is how
  // vk::oem102 can type.
  return platform.layoutCharacter(virtualKey).value_or(ofTable);
}

void TFullscreen::keyPoll() {
  if (!platform_.deviceReady()) return;
  serveSystemKeys();
  for (const int key : sampledKeys) {
    // Asked again at each poll, so pressing Shift while a key is held makes it count under another
    // character, normally from 1, which types that character at once.
    const uint8_t ch = typedCharacter(platform_, key, platform_.keyHeld(vk::shift));
    if (!platform_.keyHeld(key)) {
      keyReleased(key);
    } else if (ch != 0) {
      // Remembered for the release, when the layout may no longer give the same character.
      typedBy_[static_cast<uint8_t>(key)] = ch;
      // Counted by character and not by key, and also while the queue is full: a press that finds
      // no room is not queued later until the repeat begins.
      ++keyCount[ch];
      if (keyNext < queueCapacity && (keyCount[ch] == 1 || keyCount[ch] >= repeatFromPoll)) {
        keyBuffer[keyNext] = ch;
        ++keyNext;
      }
    }
  }
}

// Whatever Shift does meanwhile, a key let go counts as up under every
// character it types: with Shift and without, and what it last typed by the
// layout. (Clearing only the one the Shift state selects at the release kept
// a quote counted as held when Shift went up with its key, so that no later
// quote was typed.)
void TFullscreen::keyReleased(int key) {
  keyCount[keyCharacter(key, false)] = 0;
  keyCount[keyCharacter(key, true)] = 0;
  // Reset to 0 after use, so further polls with the key up touch only keyCount[0], which keyPoll
  // never raises.
  keyCount[std::exchange(typedBy_[static_cast<uint8_t>(key)], 0)] = 0;
}

uint8_t TFullscreen::keyPress() {
  // 0 means an empty queue; keyPoll never queues a 0.
  if (keyNext == 0) return 0;
  const uint8_t ch = keyBuffer[0];
  --keyNext;
  for (size_t i = 0; i < keyNext; ++i) keyBuffer[i] = keyBuffer[i + 1];
  // The marks move down with the characters: 0b110 becomes 0b011 once the first character is
  // taken.
  queuedWithControl_ >>= 1;
  return ch;
}

// The caller passes the value keyNext had before the poll. With 1 queued before and 3 now, bits 1
// and 2 are set.
void TFullscreen::markQueuedWithControl(uint8_t queuedBefore) {
  for (uint8_t i = queuedBefore; i < keyNext; ++i) queuedWithControl_ |= static_cast<uint8_t>(1u << i);
}

void TFullscreen::dropQueuedWithControl() {
  uint8_t kept = 0;
  for (uint8_t i = 0; i < keyNext; ++i) {
    // Compacts in place, which works because kept never passes i: A, B, C with mark 0b010 becomes
    // A, C.
    if ((queuedWithControl_ & (1u << i)) == 0) keyBuffer[kept++] = keyBuffer[i];
  }
  keyNext = kept;
  queuedWithControl_ = 0;
}

// Every printable character of ASCII; 127 is Delete, no character.
bool TFullscreen::typable(uint8_t ch) { return ch >= 32 && ch <= 126; }

void TFullscreen::nextInputRow() {
  // On the last row the text moves up and the cursor stays; the column is left to the caller.
  if (cursorY > textRows - 2) {
    scrollMapLetter();
  } else {
    ++cursorY;
  }
}

bool TFullscreen::textInput(TText& s) {
  constexpr size_t longestLine = 39;
  // Takes the cursor's underscore away first, so that it is not left behind when the cursor moves.
  cursorHide();
  // Text passed in is drawn at the cursor, which then moves past it; a line already on the screen
  // would be drawn a second time.
  if (!s.empty()) {
    drawMapLetter(cursorX, cursorY, s);
    cursorX = std::min<int32_t>(cursorX + static_cast<int32_t>(s.size()), textColumns - 1);
  }
  bool entered = false;
  // Empties the whole queue. Enter does not end the loop, so characters queued after it are added
  // to the same s.
  for (uint8_t ch = keyPress(); ch != 0; ch = keyPress()) {
    if (ch == 8) {
      if (!s.empty()) {
        s.pop_back();
        setGlyphAtCursor(32);
        // After an Enter in the same call the line can be longer than the
        // row it is typed on; the cursor stops at the first column.
        cursorX = std::max(cursorX - 1, 0);
      }
    } else if (ch == 13) {
      setGlyphAtCursor(32);
      cursorX = 0;
      nextInputRow();
      entered = true;
    } else if (typable(ch)) {
      // At 39 characters further typing is taken from the queue and dropped; Backspace and Enter
      // still work.
      if (s.size() < longestLine) {
        s.push_back(ch);
        setGlyphAtCursor(ch);
        cursorX = std::min(cursorX + 1, textColumns - 1);
      }
    }
  }
  cursorShow();
  return entered;
}

// ---------------------------------------------------------------- presentation

void TFullscreen::displayEngine() {
  // While offscreen is set the layers are not composed, but the picture is still presented as it
  // stands.
  if (!offscreen) {
    if (displayMode == 0) {
      showMapLetter();
    } else {
      showMapGraphics();
    }
  }
  showMapPixel();
}

void TFullscreen::showMapPixel() {
  if (!platform_.deviceReady()) return;
  // Changing only text row 3 gives rows 26 to 33, a count of 8. With nothing changed the
  // difference is negative and the count becomes 0.
  platform_.presentRows(mapPixel_.data(), changedTop_, std::max(changedBottom_ - changedTop_, 0));
  // An empty range, top below bottom, so that the next change sets both ends through min and max.
  // It is reset only after presenting; if the device is not ready, the changes stay recorded.
  changedTop_ = screenHeight;
  changedBottom_ = 0;
}

void TFullscreen::saveLastScreen() { lastScreen = mapPixel_; }

void TFullscreen::switchMode(int32_t mode) {
  // Any mode other than 0 is treated as graphics, and only text mode moves the cursor home.
  displayMode = mode;
  if (mode == 0) {
    cursorX = 0;
    cursorY = 0;
    clearMapLetter();
    if (!offscreen) showMapLetter();
  } else {
    clearMapGraphics();
    if (!offscreen) showMapGraphics();
  }
  showMapPixel();
  // Comes after the layer has been composed, so that lastScreen holds the new mode's picture.
  saveLastScreen();
}

void TFullscreen::loadBuiltinFont() {
  const TText blank(TFontType::glyphPixels, u'.');
  for (int code = 0; code < 256; ++code) font.set(code, blank);
  for (const TBuiltinGlyph& glyph : builtinFont) font.set(glyph.code, widen(glyph.pattern));
  // Must follow the loading of the built-in glyphs, since it copies the capitals: 'a' (97) takes
  // the glyph of code 65.
  for (int code = 'a'; code <= 'z'; ++code) font.set(code, font[code - 32]);
}

void TFullscreen::goFullscreen() { platform_.goFullscreen(); }

bool TFullscreen::altTab() { return platform_.keyHeld(vk::alt) && platform_.keyHeld(vk::tab); }

bool TFullscreen::PrtScr() { return platform_.keyHeld(vk::printScreen); }

// While offscreen is set the picture may be unfinished, so the last saved screen is copied.
void TFullscreen::copyToClipboard() { platform_.setClipboardImage(offscreen ? lastScreen.data() : mapPixel_.data()); }

void TFullscreen::ClearScene(uint8_t r, uint8_t g, uint8_t b) {
  platform_.clearScene(uint32_t{r} << 16 | uint32_t{g} << 8 | b);
}

uint32_t TFullscreen::memoryAvail() {
  // Clamped before narrowing: 5 GB would otherwise wrap to 1 GB.
  return static_cast<uint32_t>(std::min<uint64_t>(platform_.memoryInUse(), UINT32_MAX));
}

// The picture needs room for 1280 x 720 pixels and must not overlap the source. Source pixel (1,
// 1) fills columns 4 to 7 of rows 4 to 7.
void scalePicture(const uint32_t* screen, uint32_t* picture) {
  for (int y = 0; y < screenHeight; ++y) {
    uint32_t* row = picture + static_cast<size_t>(y) * pictureScale * pictureWidth;
    const uint32_t* source = screen + static_cast<size_t>(y) * screenWidth;
    for (int x = 0; x < screenWidth; ++x) {
      const uint32_t color = source[x];
      // The four writes are tied to a scale of 4 and do not follow pictureScale if it changes.
      row[4 * x] = color;
      row[4 * x + 1] = color;
      row[4 * x + 2] = color;
      row[4 * x + 3] = color;
    }
    // Only the first row of a group is built from pixels; the others are copies of it.
    for (int copy = 1; copy < pictureScale; ++copy) {
      std::copy(row, row + pictureWidth, row + static_cast<size_t>(copy) * pictureWidth);
    }
  }
}

}  // namespace tundrix
