// SETMODE, GETMODE, RESET, SCREENSAVE, SCREENRESTORE, ARRAYDRAW and ARRAYXY:
// first each instruction on its own, then whole programs checked on the picture that
// the platform was last given.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "FakePlatform.h"
#include "instructions/Instructions.h"

namespace tundrix {
namespace {

constexpr int32_t W = 320;
constexpr uint32_t background = colorBlue;

// Runs single instructions on a screen and a variable store, without an editor. Inputs go in as
// variables such as MODE, INDEX or WIDTH, `run` makes a new instruction for each call, and the
// outcome is read from data.runerror, RESULT and the maps of `fs`. The helpers do not clear
// runerror, so a test that provokes an error clears it before it goes on.
class ScreenInstructions : public ::testing::Test {
 protected:
  // -1 marks a slot that holds no page; PageErrors counts on all four starting that way.
  ScreenInstructions() { fs.validMaps.fill(-1); }

  void run(TKind kind) { makeSimpleInstruction(kind, 12, data, fs)->run(); }
  void put(const char16_t* name, int64_t value) { data.vars.put(name, TVariable(value)); }
  TVariable* var(const char16_t* name) { return data.vars.find(name); }
  void setMode(int32_t mode) {
    put(u"MODE", mode);
    run(TKind::kSETMODE);
  }
  void page(TKind kind, int64_t index) {
    put(u"INDEX", index);
    run(kind);
  }
  // PIC as an array of these elements, with ARRAY linked to it.
  void pixelArray(const std::vector<int64_t>& elements) {
    TVariable pic(int64_t{0});
    pic.dimArrayZero(static_cast<int32_t>(elements.size()));
    for (size_t i = 0; i < elements.size(); ++i) pic.a.set(i, TValue(elements[i]));
    data.vars.put(u"PIC", std::move(pic));
    // ARRAY follows PIC instead of keeping elements of its own: an element changed in PIC later is
    // the one drawn, and a scalar put in PIC later makes ARRAYDRAW refuse ARRAY.
    data.vars.put(u"ARRAY", data.vars.copyOf(u"PIC"));
  }
  void draw(int64_t width, int64_t x, int64_t y) {
    put(u"WIDTH", width);
    put(u"X", x);
    put(u"Y", y);
    run(TKind::kARRAYDRAW);
  }
  // Pixels lie row by row, and nothing checks the range here: x must be 0 to 319 and y within the
  // screen.
  uint32_t pixel(int x, int y) const { return fs.mapGraphics[static_cast<size_t>(y * W + x)]; }
  // The pixels that differ from `before`, as (x, y, colour).
  std::vector<std::array<int64_t, 3>> changes(const TPixelMap& before) const {
    std::vector<std::array<int64_t, 3>> out;
    for (int i = 0; i < screenPixels; ++i) {
      if (fs.mapGraphics[static_cast<size_t>(i)] != before[static_cast<size_t>(i)]) {
        // The reverse of pixel(): index 645 is x = 645 % 320 = 5 and y = 645 / 320 = 2. Changes
        // come out row by row, which is the order the expected lists need.
        out.push_back({i % W, i / W, fs.mapGraphics[static_cast<size_t>(i)]});
      }
    }
    return out;
  }

  // Declared before `fs`, which is built from it: members are made in this order and destroyed in
  // the reverse one.
  testing::FakePlatform platform;
  TFullscreen fs{platform};
  TProgramData data;
};

// ---------------------------------------------------------------- SETMODE

TEST_F(ScreenInstructions, SetModeClearsTheChosenLayerEvenWhenItIsActive) {
  // Both layers are marked first, so the test can tell the layer that SETMODE clears from the one
  // it must leave alone.
  fs.cursorX = 5;
  fs.cursorY = 3;
  fs.mapLetter[0].b = 'Q';
  fs.mapGraphics[7] = 0x123456;
  setMode(0);
  ASSERT_EQ(data.runerror, u"");
  EXPECT_EQ(fs.displayMode, 0);
  EXPECT_EQ(fs.mapLetter[0].b, ' ');
  EXPECT_EQ(fs.cursorX, 0);
  EXPECT_EQ(fs.cursorY, 0);
  EXPECT_EQ(fs.mapGraphics[7], 0x123456u) << "the other layer keeps its content";

  setMode(1);
  EXPECT_EQ(fs.displayMode, 1);
  EXPECT_EQ(pixel(7, 0), background);
  // No tick has run, so it is SETMODE itself that hands the cleared picture to the platform.
  EXPECT_EQ(platform.presented, std::vector<uint32_t>(fs.mapGraphics.begin(), fs.mapGraphics.end()));
}

TEST_F(ScreenInstructions, SetModeTakesOnlyZeroAndOneFromTheLow32Bits) {
  // 2^32 has low bits 0 and 2^32 + 1 has low bits 1, so both are taken. 2^31 is negative as a
  // 32-bit number and is refused like -1.
  const struct {
    int64_t mode;
    int32_t displayMode;  // -1: refused
  } cases[] = {{2, -1}, {-1, -1}, {int64_t{1} << 32, 0}, {(int64_t{1} << 32) + 1, 1}, {int64_t{1} << 31, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    data.runerror.clear();
    // Starting in mode 1 shows that a refused value leaves the mode and that 2^32 changes it to 0.
    // For 2^32 + 1 the mode is 1 either way, and only the empty runerror tells that it was taken.
    fs.displayMode = 1;
    put(u"MODE", c.mode);
    run(TKind::kSETMODE);
    if (c.displayMode < 0) {
      EXPECT_EQ(data.runerror, u"MODE out of range.");
      EXPECT_EQ(fs.displayMode, 1);
    } else {
      EXPECT_EQ(data.runerror, u"");
      EXPECT_EQ(fs.displayMode, c.displayMode);
    }
  }
  data.runerror.clear();
  data.vars.remove(u"MODE");
  run(TKind::kSETMODE);
  EXPECT_EQ(data.runerror, u"MODE not declared. Line 12.");
}

// ---------------------------------------------------------------- pages

TEST_F(ScreenInstructions, GetModeReadsTheModeSetModeLeft) {
  run(TKind::kGETMODE);
  ASSERT_NE(var(u"RESULT"), nullptr);
  EXPECT_EQ(var(u"RESULT")->getGroup(), groupInteger);
  EXPECT_EQ(var(u"RESULT")->toInt(), 0);
  for (const int64_t mode : {1, 0, 1}) {
    SCOPED_TRACE(mode);
    setMode(mode);
    run(TKind::kGETMODE);
    EXPECT_EQ(var(u"RESULT")->toInt(), mode);
  }
  put(u"MODE", 5);  // refused: the mode stays as it was
  run(TKind::kSETMODE);
  data.runerror.clear();
  run(TKind::kGETMODE);
  EXPECT_EQ(var(u"RESULT")->toInt(), 1);
}

TEST_F(ScreenInstructions, ResetPutsTheScreenBackAsARunStartsIt) {
  // A second screen with the built-in font is the measure for the glyph that RESET must bring
  // back.
  TFullscreen fresh{platform};
  fresh.loadBuiltinFont();
  fs.font = fresh.font;
  fs.font.set('A', TText(TFontType::glyphPixels, u'X'));
  fs.defaultColor1 = 0xFF0000;
  fs.defaultColor2 = 0x000000;
  fs.txprint(u"HELLO");
  // Saved while still in text mode, which is why the slot's mark is 0 at the end of the test.
  page(TKind::kSCREENSAVE, 2);
  setMode(1);
  fs.offscreen = true;
  run(TKind::kRESET);
  EXPECT_EQ(data.runerror, u"");
  EXPECT_EQ(fs.displayMode, 0);
  EXPECT_FALSE(fs.offscreen);
  EXPECT_EQ(fs.cursorX, 0);
  EXPECT_EQ(fs.cursorY, 0);
  EXPECT_EQ(fs.font['A'], fresh.font['A']);
  EXPECT_EQ(fs.defaultColor1, colorYellow);
  EXPECT_EQ(fs.defaultColor2, colorBlue);
  // The test never sets these two variables; RESET has to leave them matching the default colours.
  ASSERT_NE(var(u"TEXTCOLOR"), nullptr);
  EXPECT_EQ(var(u"TEXTCOLOR")->toInt(), int64_t{colorYellow});
  EXPECT_EQ(var(u"BACKCOLOR")->toInt(), int64_t{colorBlue});
  // ASSERT stops at the first wrong cell, where EXPECT would report each one.
  for (const TLetter& cell : fs.mapLetter) {
    ASSERT_EQ(cell.b, 32);
    ASSERT_EQ(cell.c, colorYellow);
    ASSERT_EQ(cell.bck, colorBlue);
  }
  EXPECT_EQ(fs.validMaps[2], 0) << "a saved page stays";
}

TEST_F(ScreenInstructions, AGraphicsPageComesBackInGraphicsModeAfterTextMode) {
  setMode(1);
  fs.mapGraphics[W * 5 + 9] = 0xABCDEF;
  const TPixelMap saved = fs.mapGraphics;
  page(TKind::kSCREENSAVE, 1);
  // Changed after the save, and SETMODE 0 leaves the graphics layer as it is, so only a page
  // copied into the slot can undo this.
  fs.mapGraphics[0] = 0x111111;
  setMode(0);
  page(TKind::kSCREENRESTORE, 1);
  ASSERT_EQ(data.runerror, u"");
  EXPECT_EQ(fs.displayMode, 1);
  EXPECT_EQ(fs.mapGraphics, saved);
  fs.mapGraphics.fill(0);
  page(TKind::kSCREENRESTORE, 1);
  EXPECT_EQ(fs.mapGraphics, saved) << "the slot keeps its page";
}

TEST_F(ScreenInstructions, ATextPageComesBackWithTheCursorHome) {
  fs.drawMapLetter(3, 4, u"HI");
  fs.cursorX = 7;
  fs.cursorY = 9;
  const TLetterMap saved = fs.mapLetter;
  page(TKind::kSCREENSAVE, 3);
  setMode(1);
  // Moved again after the mode change, so that the 0 below is the work of SCREENRESTORE, whatever
  // SETMODE did to the cursor.
  fs.cursorX = 7;
  page(TKind::kSCREENRESTORE, 3);
  ASSERT_EQ(data.runerror, u"");
  EXPECT_EQ(fs.displayMode, 0);
  EXPECT_EQ(fs.mapLetter, saved);
  EXPECT_EQ(fs.cursorX, 0);
  EXPECT_EQ(fs.cursorY, 0);
}

TEST_F(ScreenInstructions, ASlotHoldsThePageOfTheModeItWasLastSavedIn) {
  fs.drawMapLetter(0, 0, u"TEXT");
  page(TKind::kSCREENSAVE, 2);
  setMode(1);
  fs.mapGraphics[42] = 0x424242;
  const TPixelMap graphics = fs.mapGraphics;
  // The second save takes over the slot together with its mode. The restore below starts from text
  // mode and still ends in graphics mode, so the slot decides and not the current mode.
  page(TKind::kSCREENSAVE, 2);
  setMode(0);
  page(TKind::kSCREENRESTORE, 2);
  EXPECT_EQ(fs.displayMode, 1);
  EXPECT_EQ(fs.mapGraphics, graphics);
}

TEST_F(ScreenInstructions, PageErrors) {
  // Slots run from 0 to 3. 2^32 - 1 is out of range read whole or as its low 32 bits, which are
  // -1. Slots 0 and 3 are in range but empty, and so give the other error.
  const struct {
    TKind kind;
    int64_t index;
    const char16_t* error;
  } cases[] = {
      {TKind::kSCREENSAVE, -1, u"INDEX out of range. Line 12."},
      {TKind::kSCREENSAVE, 4, u"INDEX out of range. Line 12."},
      {TKind::kSCREENRESTORE, 4, u"INDEX out of range. Line 12."},
      {TKind::kSCREENRESTORE, (int64_t{1} << 32) - 1, u"INDEX out of range. Line 12."},
      {TKind::kSCREENRESTORE, 0, u"SCREENSAVE needed first. Line 12."},
      {TKind::kSCREENRESTORE, 3, u"SCREENSAVE needed first. Line 12."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    data.runerror.clear();
    page(c.kind, c.index);
    EXPECT_EQ(data.runerror, c.error);
  }
  // The refused saves have marked no slot.
  EXPECT_EQ(fs.validMaps, (std::array<int32_t, 4>{-1, -1, -1, -1}));
  data.runerror.clear();
  data.vars.remove(u"INDEX");
  run(TKind::kSCREENSAVE);
  EXPECT_EQ(data.runerror, u"INDEX not declared. Line 12.");
}

// ---------------------------------------------------------------- ARRAYDRAW

TEST_F(ScreenInstructions, ArrayDrawFillsRowsOfWidthAndSkipsNegativeElements) {
  setMode(1);
  const TPixelMap before = fs.mapGraphics;
  pixelArray({1, 2, 3, -1, 5});
  var(u"PIC")->d1 = 3;
  // Element i goes to x = 10 + i % 2, y = 20 + i / 2. Element 3 is negative and leaves (11, 21)
  // alone; element 4 starts a third row at (10, 22), which stays short.
  draw(2, 10, 20);
  ASSERT_EQ(data.runerror, u"");
  EXPECT_EQ(changes(before), (std::vector<std::array<int64_t, 3>>{{10, 20, 1}, {11, 20, 2}, {10, 21, 3}, {10, 22, 5}}));
  EXPECT_EQ(var(u"PIC")->d1, 3) << "the array's own index is not used";
}

// Where a 2 by 2 array of the colours 1 to 4 is drawn, and the pixels it leaves on a zeroed
// screen, row by row.
struct TClipCase {
  int64_t x;
  int64_t y;
  std::vector<std::array<int64_t, 3>> drawn;
};

TEST_F(ScreenInstructions, ArrayDrawSkipsPixelsOffTheScreen) {
  // At x = -1 the colours 1 and 3 are dropped and must not land at the end of the row above; at x
  // = 320 nothing may spill into the next row. From INT32_MAX the second column no longer fits 32
  // bits and still must not draw. 2^32 + 5 is taken as 5.
  const TClipCase cases[] = {
      {-1, 0, {{0, 0, 2}, {0, 1, 4}}},
      {318, 178, {{318, 178, 1}, {319, 178, 2}, {318, 179, 3}, {319, 179, 4}}},
      {319, 179, {{319, 179, 1}}},
      {0, -1, {{0, 0, 3}, {1, 0, 4}}},
      {320, 0, {}},
      {0, 180, {}},
      {-2, 0, {}},
      {int64_t{INT32_MAX}, 0, {}},
      {int64_t{INT32_MIN}, int64_t{INT32_MIN}, {}},
      {(int64_t{1} << 32) + 5, 0, {{5, 0, 1}, {6, 0, 2}, {5, 1, 3}, {6, 1, 4}}},
  };
  setMode(1);
  pixelArray({1, 2, 3, 4});
  for (const TClipCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    // SETMODE left the background colour everywhere. Zeroing the map makes TPixelMap{} the picture
    // before the draw, so only drawn pixels count as changes.
    fs.mapGraphics.fill(0);
    draw(2, c.x, c.y);
    EXPECT_EQ(data.runerror, u"");
    EXPECT_EQ(changes(TPixelMap{}), c.drawn);
  }
}

TEST_F(ScreenInstructions, ArrayDrawTakesTheLow32BitsOfEachElement) {
  setMode(1);
  fs.mapGraphics.fill(0);
  // 2^32 + 7 is drawn as 7. 0x80000000 is positive in 64 bits but negative in 32, so it is
  // skipped, while 0x7FFFFFFF is stored with all its bits.
  pixelArray({(int64_t{1} << 32) + 7, int64_t{0x80000000}, -5, 0x7FFFFFFF});
  // Replaces the -5 by a text, which is drawn as the number it spells.
  var(u"PIC")->a.set(2, TValue(TText(u"9")));
  draw(4, 0, 0);
  EXPECT_EQ(changes(TPixelMap{}), (std::vector<std::array<int64_t, 3>>{{0, 0, 7}, {2, 0, 9}, {3, 0, 0x7FFFFFFF}}));
}

TEST_F(ScreenInstructions, ArrayDrawErrors) {
  pixelArray({1});
  put(u"WIDTH", 1);
  put(u"X", 0);
  put(u"Y", 0);
  data.vars.remove(u"ARRAY");
  run(TKind::kARRAYDRAW);
  EXPECT_EQ(data.runerror, u"ARRAYDRAW can only be used in graphics mode.") << "before any variable is read";

  data.runerror.clear();
  setMode(1);
  // Each case starts from a draw that would work and spoils it. The cases with two faults fix the
  // order of the checks: WIDTH is read before X, and the array is tested before the width. A width
  // of 2^31 counts as negative in 32 bits and so falls under "at least 1".
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char16_t* error;
  } cases[] = {
      {"no ARRAY", [&] { data.vars.remove(u"ARRAY"); }, u"ARRAY not declared. Line 12."},
      {"no Y", [&] { data.vars.remove(u"Y"); }, u"Y not declared. Line 12."},
      {"no WIDTH before no X",
       [&] {
         data.vars.remove(u"WIDTH");
         data.vars.remove(u"X");
       },
       u"WIDTH not declared. Line 12."},
      {"a literal", [&] { put(u"ARRAY", 3); }, u"ARRAY for ARRAYDRAW must contain an array."},
      {"a scalar",
       [&] {
         put(u"PIC", 3);
         data.vars.put(u"ARRAY", data.vars.copyOf(u"PIC"));
       },
       u"ARRAY for ARRAYDRAW must contain an array."},
      {"a replaced array", [&] { put(u"PIC", 3); }, u"ARRAY for ARRAYDRAW must contain an array."},
      {"width 0", [&] { put(u"WIDTH", 0); }, u"WIDTH for ARRAYDRAW must be at least 1."},
      {"width of 2^31", [&] { put(u"WIDTH", int64_t{1} << 31); }, u"WIDTH for ARRAYDRAW must be at least 1."},
      {"array before width",
       [&] {
         put(u"WIDTH", 0);
         put(u"ARRAY", 3);
       },
       u"ARRAY for ARRAYDRAW must contain an array."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data.runerror.clear();
    // Built anew for each case, since the one before may have removed or replaced any of these
    // variables.
    pixelArray({1});
    put(u"WIDTH", 1);
    put(u"X", 0);
    put(u"Y", 0);
    c.arrange();
    fs.mapGraphics.fill(0);
    run(TKind::kARRAYDRAW);
    EXPECT_EQ(data.runerror, c.error);
    // A refused draw must not have drawn part of the array first.
    EXPECT_EQ(fs.mapGraphics, TPixelMap{});
  }
}

// ---------------------------------------------------------------- ARRAYXY

TEST_F(ScreenInstructions, ArrayXYIsYTimesWidthPlusXIn32Bits) {
  // 2 * 320 + 5 is 645. 65536 * 65536 is 2^32, which wraps to 0; 65536 * 32768 is 2^31, which
  // wraps to INT32_MIN, as does INT32_MAX + 1. A negative X is not refused.
  const struct {
    int64_t width, x, y, result;
  } cases[] = {
      {320, 5, 2, 645},
      {1, -3, 0, -3},
      {65536, 0, 65536, 0},
      {65536, 0, 32768, INT32_MIN},
      {INT32_MAX, 1, 1, INT32_MIN},
      {10, (int64_t{1} << 32) + 4, 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.x) + " " + std::to_string(c.y));
    put(u"WIDTH", c.width);
    put(u"X", c.x);
    put(u"Y", c.y);
    // No case expects 99, so a RESULT that was not written cannot pass.
    put(u"RESULT", 99);
    run(TKind::kARRAYXY);
    ASSERT_EQ(data.runerror, u"");
    EXPECT_EQ(var(u"RESULT")->getGroup(), groupInteger);
    EXPECT_EQ(var(u"RESULT")->toInt(), c.result);
  }
}

TEST_F(ScreenInstructions, ArrayXYErrors) {
  put(u"WIDTH", 0);
  put(u"X", 1);
  put(u"Y", 1);
  put(u"RESULT", 99);
  run(TKind::kARRAYXY);
  EXPECT_EQ(data.runerror, u"WIDTH for ARRAYXY must be at least 1.");
  EXPECT_EQ(var(u"RESULT")->toInt(), 99);
  data.runerror.clear();
  // WIDTH is still 0, so two errors are possible here and the message shows which check comes
  // first.
  data.vars.remove(u"X");
  run(TKind::kARRAYXY);
  EXPECT_EQ(data.runerror, u"X not declared. Line 12.") << "every variable is read before WIDTH is tested";
}

// ---------------------------------------------------------------- whole programs

class ScreenPrograms : public testing::EditorFixture<> {
 protected:
  // Runs the program to its end; a run error is printed on the screen.
  void runProgram(const std::vector<std::u16string>& lines) {
    setProgram(lines);
    editor->executeLine(u"RUN");
    // The bound turns a program that never ends into a failed test instead of a hang.
    for (int i = 0; i < 1000 && editor->prgRunning; ++i) tick();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_FALSE(editor->prgRunning);
  }
  // Runs the program and leaves it spinning in a loop after its last line,
  // so that the picture it left is still the one presented.
  void runAndSpin(std::vector<std::u16string> lines, const std::function<void()>& afterTick = [] {}) {
    lines.push_back(u"WHILE TRUE");
    lines.push_back(u"ENDWHILE");
    setProgram(lines);
    editor->executeLine(u"RUN");
    // The added loop never ends, so a fixed number of ticks is run. A run error would end the run,
    // and the ASSERT below then prints it.
    for (int i = 0; i < 300; ++i) {
      tick();
      afterTick();
    }
    ASSERT_TRUE(editor->prgRunning) << narrow(editor->data->runerror);
    // shown() reads the picture with at(), which throws if no full picture has been presented.
    ASSERT_EQ(platform.presented.size(), static_cast<size_t>(screenPixels));
  }
  uint32_t shown(int x, int y) const { return platform.presented.at(static_cast<size_t>(y * W + x)); }
  bool textShown(const std::string& text) {
    // Each row is searched by itself, so a text that wraps onto the next row is not found.
    for (int y = 0; y < textRows; ++y) {
      if (row(y).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

constexpr uint32_t red = 0xFF0000, green = 0x00FF00, white = 0xFFFFFF;

TEST_F(ScreenPrograms, GraphicsModeShowsBoxesTextAndArraysWithTransparentElements) {
  // The box covers x 10 to 12 and y 10 to 11, both ends included. After DIM the four assignments
  // to PIC fill its elements in turn. 65280 is 0x00FF00, so drawn at (11, 10) with width 2 the
  // array puts green on (11, 10) and (12, 11), and its two -1 elements let the red of (12, 10) and
  // (11, 11) show.
  runAndSpin({
      u"MODE = 1", u"SETMODE",
      u"TEXTCOLOR = COLORRED", u"XONE = 10", u"YONE = 10", u"XTWO = 12", u"YTWO = 11", u"COLORBOX",
      u"TEXTCOLOR = COLORWHITE", u"X = 0", u"Y = 0", u"TEXT = \"I\"", u"PRINTXY",
      u"PIC = 0", u"ARRAY = PIC", u"RANGE = 4", u"DIM",
      u"PIC = 65280", u"PIC = -1", u"PIC = -1", u"PIC = 65280",
      u"ARRAY = PIC", u"WIDTH = 2", u"X = 11", u"Y = 10", u"ARRAYDRAW",
  });
  const struct {
    int x, y;
    uint32_t colour;
  } expected[] = {
      {9, 10, background}, {10, 10, red}, {11, 10, green}, {12, 10, red}, {13, 10, background},
      {10, 11, red},       {11, 11, red}, {12, 11, green}, {10, 12, background}, {11, 12, background},
  };
  for (const auto& e : expected) EXPECT_EQ(shown(e.x, e.y), e.colour) << e.x << ", " << e.y;
  // The glyph of I: its lit pixels white, its unlit ones left as they were.
  std::vector<uint32_t> glyph;
  // 1 is a lit pixel, 0 an untouched one and 9 any other colour, of which there must be none.
  // Asking for more than four lit pixels proves that a glyph was drawn without fixing its shape.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) glyph.push_back(shown(x, y) == white ? 1 : shown(x, y) == background ? 0 : 9);
  }
  EXPECT_EQ(std::count(glyph.begin(), glyph.end(), 9), 0);
  EXPECT_GT(std::count(glyph.begin(), glyph.end(), 1), 4);
  EXPECT_EQ(shown(8, 0), background);
}

TEST_F(ScreenPrograms, AHiddenScreenShowsNothingDrawnUntilItIsShownAgain) {
  // Counts the ticks after which the presented picture starts with a red pixel. The red box covers
  // the whole screen, so its first pixel is enough to tell.
  int redPictures = 0;
  // The second SETMODE finds MODE still 1 and clears the red. The green box changes only XTWO and
  // keeps the other corners, so it fills the left half, x 0 to 159.
  runAndSpin({u"MODE = 1", u"SETMODE", u"SCREENHIDE", u"TEXTCOLOR = COLORRED", u"XONE = 0", u"YONE = 0", u"XTWO = 319",
              u"YTWO = 179", u"COLORBOX", u"SETMODE", u"TEXTCOLOR = COLORGREEN", u"XTWO = 159", u"COLORBOX",
              u"SCREENSHOW"},
             [&] { redPictures += !platform.presented.empty() && platform.presented[0] == red; });
  EXPECT_EQ(redPictures, 0) << "the red screen was cleared while hidden";
  EXPECT_EQ(shown(159, 179), green);
  EXPECT_EQ(shown(160, 0), background);
}

TEST_F(ScreenPrograms, ARestoredPageIsShownAtTheNextComposition) {
  // The box is the single pixel (5, 6). INDEX is still 2 at SCREENRESTORE, which runs in text mode
  // and has to bring graphics mode back as well.
  runAndSpin({u"MODE = 1", u"SETMODE", u"TEXTCOLOR = COLORGREEN", u"XONE = 5", u"YONE = 6", u"XTWO = 5", u"YTWO = 6",
              u"COLORBOX", u"INDEX = 2", u"SCREENSAVE", u"MODE = 0", u"SETMODE", u"SCREENRESTORE"});
  EXPECT_EQ(screen().displayMode, 1);
  EXPECT_EQ(shown(5, 6), green);
  EXPECT_EQ(shown(5, 5), background);
}

TEST_F(ScreenPrograms, ANewRunForgetsEverySavedPage) {
  // Fills slot 2 in a run of its own, so the second program would succeed if pages outlived a run.
  // RESET, by contrast, keeps them.
  runProgram({u"INDEX = 2", u"SCREENSAVE"});
  runProgram({u"INDEX = 2", u"SCREENRESTORE"});
  EXPECT_TRUE(textShown("SCREENSAVE NEEDED FIRST. LINE 1."));
}

}  // namespace
}  // namespace tundrix
