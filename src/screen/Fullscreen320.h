#pragma once
// The virtual computer's display: a 40 x 22 text layer, a 320 x 180 graphics
// layer, the composed picture that is presented, the font, four saved pages,
// the console cursor and the keyboard queue. The platform only presents the
// picture and reports key states.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Platform.h"
#include "values/Text.h"

namespace tundrix {

constexpr int textColumns = 40;
constexpr int textRows = 22;
constexpr int textCells = textColumns * textRows;
constexpr int textTop = 2;  // pixel row where the text area starts
constexpr int pageSlots = 4;

constexpr uint32_t colorYellow = 0xFFFF00;
constexpr uint32_t colorBlue = 0x0000FF;

struct TLetter {
  uint8_t b = 0;    // glyph code
  uint32_t c = 0;   // foreground colour
  uint32_t bck = 0; // background colour
  friend bool operator==(const TLetter&, const TLetter&) = default;
};

using TLetterMap = std::array<TLetter, textCells>;
using TPixelMap = std::array<uint32_t, screenPixels>;
using TAStr = std::vector<TText>;

// The 256 glyph patterns: 64 characters each, 8 rows of 8, 'X' lit. The
// patterns are kept decoded as one bit per pixel for drawing.
class TFontType {
 public:
  static constexpr int glyphPixels = 64;

  TFontType();
  const TText& operator[](int code) const { return patterns_[static_cast<uint8_t>(code)]; }
  // A pattern shorter than 64 characters reads as unlit where it ends.
  void set(int code, TTextView pattern);
  // Bit 8r + k is the pixel in row r, column k.
  uint64_t bits(uint8_t code) const { return bits_[code]; }
  // Changes with every change of a glyph; two fonts with the same stamp
  // hold the same glyphs.
  uint64_t stamp() const { return stamp_; }

 private:
  std::array<TText, 256> patterns_;
  std::array<uint64_t, 256> bits_{};
  uint64_t stamp_ = 0;
};

class TFullscreen {
 public:
  explicit TFullscreen(TPlatform& platform);
  TFullscreen(const TFullscreen&) = delete;
  TFullscreen& operator=(const TFullscreen&) = delete;

  bool offscreen = false;
  TFontType font;
  int32_t displayMode = 0;  // 0 text mode, 1 graphics mode
  TPixelMap mapGraphics{};
  TLetterMap mapLetter{};
  std::array<TLetterMap, pageSlots> textMaps{};
  std::array<TPixelMap, pageSlots> oldMaps{};
  TPixelMap lastScreen{};
  std::array<int32_t, pageSlots> validMaps{};
  uint32_t defaultColor1 = colorYellow;
  uint32_t defaultColor2 = colorBlue;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  int32_t cursorCount = 0;
  int32_t cursorMode = 0;
  uint8_t keyNext = 0;
  std::array<uint8_t, 4> keyBuffer{};
  std::array<int32_t, 256> keyCount{};

  TPlatform& platform() { return platform_; }

  // The composed picture, which is presented. What writes into it other than
  // the text layer's drawing takes it through pixelsToChange(), after which
  // showMapLetter draws every cell again.
  const TPixelMap& pixels() const { return mapPixel_; }
  TPixelMap& pixelsToChange() {
    lettersShown_ = false;
    changedTop_ = 0;
    changedBottom_ = screenHeight;
    return mapPixel_;
  }

  // Drawing primitives. Those marked unclipped expect coordinates in range;
  // out-of-range ones are ignored rather than written outside the maps.
  void clearMapLetter();
  void clearMapGraphics();
  void clearMapPixel();
  void scrollMapLetter();
  void drawMapLetter(int32_t x, int32_t y, uint8_t b, uint32_t color1, uint32_t color2);
  void drawMapLetter(int32_t x, int32_t y, TTextView s, uint32_t color1, uint32_t color2);
  void drawMapLetter(int32_t x, int32_t y, TTextView s);
  void DrawFont(int32_t x, int32_t y, uint32_t color, char16_t c);
  void DrawFontGraphics(int32_t x, int32_t y, char16_t c);
  void DrawFontGraphics(int32_t x, int32_t y, TTextView s);
  void DrawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
  void showMapLetter();
  void showMapGraphics();

  // Console.
  void txprint(TTextView s);
  void txprintln(TTextView s);
  void txprintnext();
  void txprintlnwrap(TTextView s);
  static TAStr wrap(TTextView s);
  void cursorShow();
  void cursorHide();
  // The cursor over a character of the line: the underscore in its first
  // blink phase, the character in the others.
  void cursorShowInside();
  // With the cursor shown every tick: the ticks from now to the first one
  // whose blink changes the cursor's cell (1: the next tick).
  int32_t ticksUntilCursorChanges() const;

  // Keyboard.
  void keyPoll();
  uint8_t keyPress();
  // The characters queued from `queuedBefore` on were typed with Control
  // held: a command's chord, which the command line must not take as typing.
  void markQueuedWithControl(uint8_t queuedBefore);
  // Takes the characters typed with Control out of the queue.
  void dropQueuedWithControl();
  bool textInput(TText& s);
  // Whether the command line takes the character.
  static bool typable(uint8_t ch);
  // Enter on the command line: the next row, scrolling at the bottom.
  void nextInputRow();
  // Print Screen and Alt+Tab, which every poll of the keyboard serves.
  void serveSystemKeys();

  // Presentation.
  void displayEngine();
  void showMapPixel();
  void saveLastScreen();
  void switchMode(int32_t mode);
  // The built-in glyphs, small letters drawn as capitals, every other code
  // blank.
  void loadBuiltinFont();
  void goFullscreen();
  bool altTab();
  bool PrtScr();
  void ClearScene(uint8_t r, uint8_t g, uint8_t b);
  // The bytes in use by the allocator, at most 4 GB - 1.
  uint32_t memoryAvail();

  // The character a key of the key table gives, or 0 for a key outside it.
  static uint8_t keyCharacter(int virtualKey, bool shifted);
  // What a held key types: the character the user's layout gave it where
  // the platform knows one, else the key table's; 0 for none.
  static uint8_t typedCharacter(TPlatform& platform, int virtualKey, bool shifted);

 private:
  uint8_t queuedWithControl_ = 0;  // bit i: keyBuffer[i] was typed with Control held
  TPixelMap mapPixel_{};
  // The text layer as showMapLetter last drew it into the picture: while the
  // picture holds it (`lettersShown_`) and the font is the same, a cell that
  // has not changed is not drawn again, so an idle screen costs next to
  // nothing to present.
  TLetterMap shownLetters_{};
  uint64_t shownFont_ = 0;
  bool lettersShown_ = false;
  // The rows [top, bottom) of the picture that may differ from the one
  // presented last; the platform is told, so that it takes only those.
  int32_t changedTop_ = 0;
  int32_t changedBottom_ = screenHeight;

  void advanceCursor();
  void advanceBlink();
  static void nextBlink(int32_t& count, int32_t& mode);
  void setGlyphAtCursor(uint8_t b);
  void copyToClipboard();
  void keyReleased(int key);

  // The character each sampled key counted under when last seen held.
  std::array<uint8_t, 256> typedBy_{};

  TPlatform& platform_;
};

// Scales a 320 x 180 picture by 4 into a 1280 x 720 one.
void scalePicture(const uint32_t* screen, uint32_t* picture);

}  // namespace tundrix
