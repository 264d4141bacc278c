// COLORXY, BACKCOLORXY, GETXY, PRINTBOX, COLORBOX and BACKCOLORBOX, run one
// at a time on a screen whose every cell and pixel differs from the others,
// so that a change in the wrong place shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "instructions/Instructions.h"

namespace tundrix {
namespace {

// The tests run one instruction at a time against a fake platform and compare both whole screen
// layers with an expected copy. The fixture fills the text and graphics layers with values derived
// from each index, then copies them. A test declares the variables an instruction reads, runs it,
// makes the same change in the copy by hand and compares. The layers are not refilled between the
// cases of one test, so earlier changes stay in the copy and each expectation builds on the last.
constexpr int32_t textMode = 0;
constexpr int32_t graphicsMode = 1;
// Neither colour occurs in the filled layers: cell colours run from 0 to 879 and from 5000 to
// 5879, and each pixel has bit 24 set, which 0xABCDEF lacks. A first paint therefore changes what
// it hits.
constexpr uint32_t colour1 = 0xABCDEF;
constexpr uint32_t colour2 = 0x123456;
// As box corners, the two extremes show that ordering and clamping hold over the full 32-bit
// range.
constexpr int32_t int32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t int32Max = std::numeric_limits<int32_t>::max();

// Both ends belong to the area, so {5, 0, 10, 0} is six cells of row 0 and {0, 0, 0, 0} is one
// cell.
struct TArea {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  bool contains(int32_t x, int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

class CellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < fs.mapLetter.size(); ++i) {
      const auto n = static_cast<uint32_t>(i);
      // The modulus keeps the glyph within a byte. The two colours come from ranges that do not
      // overlap, so a colour written to the wrong field shows as well as one written to the wrong
      // cell.
      fs.mapLetter[i] = TLetter{static_cast<uint8_t>(n % 251), n, n + 5000};
    }
    // Every index is below bit 24, so the index can be read back from the value: pixel 322 holds
    // 0x1000000 + 322. No pixel is 0, which leaves 0 to mean "outside the layer" in the GETXY
    // test.
    for (size_t i = 0; i < fs.mapGraphics.size(); ++i) fs.mapGraphics[i] = static_cast<uint32_t>(i) | 0x1000000;
    fs.defaultColor1 = colour1;
    fs.defaultColor2 = colour2;
    // The copies must be taken after the fill, or the first comparison would fail everywhere.
    letters = fs.mapLetter;
    pixels = fs.mapGraphics;
  }

  void set(const char16_t* name, TVariable value) { data.vars.put(name, std::move(value)); }
  // The coordinates are 64-bit so that a case can pass values beyond 32 bits, such as 1 << 32.
  void setPoint(int64_t x, int64_t y) {
    set(u"X", TVariable(x));
    set(u"Y", TVariable(y));
  }
  // The corners are stored as given, in either order; sorting them is left to the instruction
  // under test.
  void setBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    set(u"XONE", TVariable(x1));
    set(u"YONE", TVariable(y1));
    set(u"XTWO", TVariable(x2));
    set(u"YTWO", TVariable(y2));
  }
  // Null when the variable is not declared, so tests assert on the pointer before they read
  // through it.
  const TVariable* var(const char16_t* name) { return data.vars.find(name); }

  // Runs one instruction of the kind in the mode; the run error it leaves.
  std::string run(TKind kind, int32_t mode) {
    fs.displayMode = mode;
    // Without this, the message of an earlier case would be returned again for a run that
    // succeeds.
    data.runerror.clear();
    std::unique_ptr<TInstruction> instruction = makeSimpleInstruction(kind, 7, data, fs);
    instruction->run();
    return narrow(data.runerror);
  }

  // Returns a reference so that a test can write its expectation in place. The index is row by
  // row: (39, 21) gives 39 + 40 * 21 = 879, the last cell. Nothing checks the range, so the
  // coordinates must lie inside the layer.
  TLetter& expectedCell(int32_t x, int32_t y) { return letters[static_cast<size_t>(x + textColumns * y)]; }
  uint32_t& expectedPixel(int32_t x, int32_t y) { return pixels[static_cast<size_t>(x + screenWidth * y)]; }

  // The layers as they should be now.
  void expectLayers() {
    // Comparing inside EXPECT_TRUE makes a failure print the layer's name instead of the contents
    // of a whole array.
    EXPECT_TRUE(fs.mapLetter == letters) << "the text layer";
    EXPECT_TRUE(fs.mapGraphics == pixels) << "the graphics layer";
  }

  // Must stay above fs, which is constructed with a reference to it; members are constructed in
  // the order they are declared.
  testing::FakePlatform platform;
  TFullscreen fs{platform};
  TProgramData data;
  TLetterMap letters{};
  TPixelMap pixels{};
};

// ---------------------------------------------------------------- single cells and pixels

TEST_F(CellsTest, ColorXyAndBackColorXyChangeOneColourOfOneCell) {
  setPoint(39, 21);
  EXPECT_EQ(run(TKind::kCOLORXY, textMode), "");
  expectedCell(39, 21).c = colour1;
  expectLayers();

  // The COLORXY change above stays in the expected copy, so this comparison also shows that
  // BACKCOLORXY leaves it alone.
  setPoint(0, 3);
  EXPECT_EQ(run(TKind::kBACKCOLORXY, textMode), "");
  expectedCell(0, 3).bck = colour2;
  expectLayers();
}

struct TPixelCase {
  int64_t x;
  int64_t y;
  bool plotted;
};

// Off-screen points are ignored without a run error here, unlike in text mode. Each coordinate is
// tested by itself: (320, 0) has the linear index of (0, 1), yet that pixel must keep its value.
TEST_F(CellsTest, ColorXyInGraphicsModePlotsAPixelInsideTheScreenOnly) {
  const TPixelCase cases[] = {
      {319, 179, true}, {0, 0, true}, {320, 0, false}, {0, 180, false}, {-1, 0, false}, {0, -1, false},
      {int64_t{1} << 32, 0, true},  // the low 32 bits: 0
  };
  for (const TPixelCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    setPoint(c.x, c.y);
    EXPECT_EQ(run(TKind::kCOLORXY, graphicsMode), "");
    // Points off the screen never reach expectedPixel, which would index outside the array.
    if (c.plotted) expectedPixel(static_cast<int32_t>(c.x), static_cast<int32_t>(c.y)) = colour1;
    expectLayers();
  }
}

struct TRefusal {
  TKind kind;
  int64_t x;
  int64_t y;
  std::string message;
};

// GETXY is refused by its linear index: (40, 21) gives 880, one past the last cell. The other two
// are refused as soon as one coordinate is out of range, so COLORXY at (40, 0) fails although
// index 40 exists.
TEST_F(CellsTest, TextModeCellsOutsideTheLayerAreRefused) {
  const std::string colorXy = "Invalid X and Y coordinates for COLORXY. Line 7.";
  const std::string backColorXy = "Invalid X and Y coordinates for BACKCOLORXY. Line 7.";
  const std::string getXy = "Coordinates out of range. Line 7.";
  const TRefusal cases[] = {
      {TKind::kCOLORXY, 40, 0, colorXy},        {TKind::kCOLORXY, -1, 0, colorXy},
      {TKind::kCOLORXY, 0, 22, colorXy},        {TKind::kCOLORXY, 0, -1, colorXy},
      {TKind::kBACKCOLORXY, 40, 0, backColorXy}, {TKind::kBACKCOLORXY, 5, 22, backColorXy},
      {TKind::kBACKCOLORXY, -1, 5, backColorXy}, {TKind::kGETXY, 0, 22, getXy},
      {TKind::kGETXY, -1, 0, getXy},            {TKind::kGETXY, 40, 21, getXy},
      // 40 * 107374183 wraps to 24 in 32 bits; the index is not taken from the wrap.
      {TKind::kGETXY, 0, 107374183, getXy},
  };
  for (const TRefusal& c : cases) {
    SCOPED_TRACE(narrow(kindInfo(c.kind).name) + " " + std::to_string(c.x) + ", " + std::to_string(c.y));
    setPoint(c.x, c.y);
    set(u"RESULT", TVariable(u"KEPT"));
    EXPECT_EQ(run(c.kind, textMode), c.message);
    // RESULT was set before the run, so this shows that a refused GETXY does not overwrite it.
    EXPECT_EQ(narrow(var(u"RESULT")->toStr()), "KEPT");
    expectLayers();
  }
}

// x and y are what the instruction is given; cellX and cellY are where the linear index lands. For
// (45, 0) that is 45 = 5 + 40 * 1, the cell (5, 1).
struct TGlyphCase {
  int64_t x;
  int64_t y;
  uint8_t glyph;  // put in the cell that the linear index names
  int32_t cellX;
  int32_t cellY;
};

TEST_F(CellsTest, GetXyInTextModeGivesTheGlyphAsOneCharacter) {
  const TGlyphCase cases[] = {
      {3, 2, 'A', 3, 2},
      {0, 0, 3, 0, 0},
      {39, 21, 200, 39, 21},  // codes above 127 are not sign-extended
      {45, 0, 'Q', 5, 1},     // only the linear index is tested
      {-1, 1, 'Z', 39, 0},
  };
  for (const TGlyphCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    fs.mapLetter[static_cast<size_t>(c.cellX + textColumns * c.cellY)].b = c.glyph;
    setPoint(c.x, c.y);
    EXPECT_EQ(run(TKind::kGETXY, textMode), "");
    ASSERT_NE(var(u"RESULT"), nullptr);
    EXPECT_EQ(var(u"RESULT")->getGroup(), groupText);
    // Glyph 200 must come back as the character 200; sign extension would have made it 0xFFC8.
    EXPECT_EQ(var(u"RESULT")->toStr(), TText(1, char16_t{c.glyph}));
  }
}

struct TPixelRead {
  int64_t x;
  int64_t y;
  int64_t value;
};

TEST_F(CellsTest, GetXyInGraphicsModeGivesThePixelOrZero) {
  // The last pixel gets all bits set, so a sign-extended read would give -1 instead of 4294967295.
  fs.mapGraphics[screenPixels - 1] = 0xFFFFFFFF;
  const TPixelRead cases[] = {
      {319, 179, 4294967295},  // zero-extended
      {2, 1, 0x1000000 | 322},
      {320, 0, 0x1000000 | 320},  // only the linear index is tested: (0, 1)
      {-1, 1, 0x1000000 | 319},
      {0, 180, 0},
      {-1, 0, 0},
  };
  // An index outside the layer gives 0 and no error: (0, 180) is index 57600, one past the end,
  // and (-1, 0) is -1.
  for (const TPixelRead& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    setPoint(c.x, c.y);
    EXPECT_EQ(run(TKind::kGETXY, graphicsMode), "");
    ASSERT_NE(var(u"RESULT"), nullptr);
    EXPECT_EQ(var(u"RESULT")->getGroup(), groupInteger);
    EXPECT_EQ(var(u"RESULT")->toInt(), c.value);
  }
}

// ---------------------------------------------------------------- rectangles

struct TBoxCase {
  TKind kind;
  int32_t mode;
  // Two opposite corners in any order, 64-bit so that one case can show that only the low 32 bits
  // count.
  int64_t x1, y1, x2, y2;
  std::optional<TArea> changed;  // nothing for a box that changes nothing
};

// A box wholly outside is not dropped: clamping pulls both corners to the nearest edge, so columns
// 50 to 60 become column 39 alone. Modes in which an instruction draws nothing are run too, and
// must give no error.
TEST_F(CellsTest, BoxesAreOrderedClampedAndFilled) {
  const TBoxCase cases[] = {
      {TKind::kPRINTBOX, textMode, 2, 3, 4, 5, TArea{2, 3, 4, 5}},
      {TKind::kPRINTBOX, textMode, 4, 5, 2, 3, TArea{2, 3, 4, 5}},
      {TKind::kPRINTBOX, textMode, 50, 0, 60, 1, TArea{39, 0, 39, 1}},
      {TKind::kPRINTBOX, graphicsMode, 0, 0, 10, 10, std::nullopt},
      {TKind::kCOLORBOX, textMode, 10, 0, 5, 0, TArea{5, 0, 10, 0}},
      {TKind::kCOLORBOX, textMode, -5, -5, -1, -1, TArea{0, 0, 0, 0}},  // lands on the corner
      {TKind::kCOLORBOX, textMode, int32Min, int32Min, int32Max, int32Max, TArea{0, 0, 39, 21}},
      {TKind::kCOLORBOX, textMode, (int64_t{1} << 32) + 3, 0, 3, 0, TArea{3, 0, 3, 0}},
      {TKind::kCOLORBOX, graphicsMode, 300, 170, 400, 200, TArea{300, 170, 319, 179}},
      {TKind::kCOLORBOX, graphicsMode, -10, 5, 3, 5, TArea{0, 5, 3, 5}},
      {TKind::kCOLORBOX, graphicsMode, int32Max, int32Max, int32Min, int32Min, TArea{0, 0, 319, 179}},
      {TKind::kCOLORBOX, 2, 0, 0, 10, 10, std::nullopt},
      {TKind::kBACKCOLORBOX, textMode, 0, 21, 39, 30, TArea{0, 21, 39, 21}},
      {TKind::kBACKCOLORBOX, graphicsMode, 0, 0, 10, 10, std::nullopt},
  };
  set(u"TEXT", TVariable(u"hello"));
  for (const TBoxCase& c : cases) {
    SCOPED_TRACE(narrow(kindInfo(c.kind).name) + " in mode " + std::to_string(c.mode) + ": " +
                 std::to_string(c.x1) + ", " + std::to_string(c.y1) + " to " + std::to_string(c.x2) + ", " +
                 std::to_string(c.y2));
    setBox(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(run(c.kind, c.mode), "");
    if (c.changed) {
      const bool graphics = c.mode == graphicsMode;
      const int32_t width = graphics ? screenWidth : textColumns;
      const int32_t height = graphics ? screenHeight : textRows;
      // Walking the layer rather than the area keeps each expected write inside the array.
      for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          if (!c.changed->contains(x, y)) continue;
          // COLORBOX is the one kind with a graphics case that changes anything, so the kind need
          // not be looked at here.
          if (graphics) {
            expectedPixel(x, y) = colour1;
          } else if (c.kind == TKind::kPRINTBOX) {
            expectedCell(x, y).b = 'h';  // not upper-cased
          } else if (c.kind == TKind::kCOLORBOX) {
            expectedCell(x, y).c = colour1;
          } else {
            expectedCell(x, y).bck = colour2;
          }
        }
      }
    }
    // Also runs for the boxes without an area, where it shows that nothing was touched.
    expectLayers();
  }
}

TEST_F(CellsTest, PrintBoxTakesTheLowByteOfTheFirstCharacterAndIgnoresAnEmptyText) {
  setBox(1, 1, 2, 1);
  set(u"TEXT", TVariable(u""));
  EXPECT_EQ(run(TKind::kPRINTBOX, textMode), "");
  expectLayers();

  set(u"TEXT", TVariable(u"\u0141X"));
  EXPECT_EQ(run(TKind::kPRINTBOX, textMode), "");
  // The low byte of U+0141 is 0x41, and both cells get it: the X that follows is not used for the
  // second cell.
  expectedCell(1, 1).b = 0x41;
  expectedCell(2, 1).b = 0x41;
  expectLayers();
}

// ---------------------------------------------------------------- missing variables

struct TMissingCase {
  TKind kind;
  int32_t mode;
  // The variables that exist before the run; any other one the instruction reads is missing.
  std::vector<const char16_t*> declared;
  std::string message;  // empty where the mode reads nothing
};

// Variables are looked up in a fixed order, X before Y and XONE, YONE, XTWO, YTWO, then TEXT.
// PRINTBOX reads them even in graphics mode, where it draws nothing, while BACKCOLORXY and
// BACKCOLORBOX read none there.
TEST_F(CellsTest, TheFirstMissingVariableIsReportedUnlessTheModeReadsNone) {
  const std::vector<const char16_t*> box = {u"XONE", u"YONE", u"XTWO", u"YTWO"};
  const TMissingCase cases[] = {
      {TKind::kCOLORXY, textMode, {}, "X not declared. Line 7."},
      {TKind::kCOLORXY, graphicsMode, {u"X"}, "Y not declared. Line 7."},
      {TKind::kBACKCOLORXY, textMode, {u"X"}, "Y not declared. Line 7."},
      {TKind::kBACKCOLORXY, graphicsMode, {}, ""},
      {TKind::kGETXY, textMode, {u"Y"}, "X not declared. Line 7."},
      {TKind::kGETXY, graphicsMode, {u"X"}, "Y not declared. Line 7."},
      {TKind::kPRINTBOX, textMode, {u"XONE", u"XTWO", u"YTWO", u"TEXT"}, "YONE not declared. Line 7."},
      {TKind::kPRINTBOX, graphicsMode, box, "TEXT not declared. Line 7."},
      {TKind::kCOLORBOX, textMode, {u"XONE", u"YONE", u"XTWO"}, "YTWO not declared. Line 7."},
      {TKind::kCOLORBOX, graphicsMode, {}, "XONE not declared. Line 7."},
      {TKind::kBACKCOLORBOX, textMode, {u"XONE", u"YONE", u"YTWO"}, "XTWO not declared. Line 7."},
      {TKind::kBACKCOLORBOX, graphicsMode, {}, ""},
  };
  for (const TMissingCase& c : cases) {
    SCOPED_TRACE(narrow(kindInfo(c.kind).name) + " in mode " + std::to_string(c.mode));
    // Variables left from the case before would hide the one that should be missing.
    data.vars.clear();
    for (const char16_t* name : c.declared) set(name, TVariable(1));
    EXPECT_EQ(run(c.kind, c.mode), c.message);
    // No case gets as far as storing a result, GETXY included.
    EXPECT_EQ(var(u"RESULT"), nullptr);
    expectLayers();
  }
}

}  // namespace
}  // namespace tundrix
