/*
 * Checks a 320 by 180 screen from its letters and pixels to the picture handed to a fake platform.
 * Text cells or the graphics map are composed into the picture, which is then presented; the tests
 * look at each stage by itself and at the whole path. Held keys take the other way: a poll turns
 * them into queued characters, which are taken singly or by the line editor. The fixtures share
 * one platform and one screen per test, so table tests refill the maps before a case. The fill
 * values differ from what is drawn, so that a missing or stray write shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FakePlatform.h"
#include "hosts/web/ChangedArea.h"
#include "platform/Platform.h"
#include "screen/Fullscreen320.h"
#include "values/Text.h"

namespace tundrix {
namespace {

// ---------------------------------------------------------------- helpers

using testing::FakePlatform;

// Eight rows of eight characters, top row first.
TText glyphRows(std::initializer_list<const char*> rows) {
  // The rows follow one another in one string, so pixel k of row r is character 8 * r + k. Each
  // row must have eight characters, or the later ones shift.
  std::string all;
  for (const char* row : rows) all += row;
  return widen(all);
}

// With every pixel lit, a drawn glyph is a plain 8 by 8 block, and clipping can be checked as a
// rectangle.
const TText fullGlyph(64, u'X');

// Pixels (r, k) = (0, 0), (0, 1), (1, 7), (7, 2) lit: tells rows from
// columns and the top from the bottom.
const TText markerGlyph = glyphRows({"XX......", ".......X", "........", "........", "........", "........",
                                     "........", "..X....."});

// Both corners belong to the rectangle: {7, 7, 7, 7} is one pixel.
struct Rect {
  int left, top, right, bottom;  // inclusive; left > right means empty
};
// Left is greater than right, so no pixel is inside.
constexpr Rect noRect{1, 1, 0, 0};

bool inside(const Rect& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// Counts the pixels that differ from what a fill of `color` over `lit` on a
// map of `background` would give.
int mismatches(const TPixelMap& map, const Rect& lit, uint32_t color, uint32_t background) {
  // Counting gives one failure with a number instead of up to 57600 messages. With noRect nothing
  // is inside, `color` has no effect and the whole map must be `background`, which is why such
  // calls pass 0 for it.
  int wrong = 0;
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      const uint32_t want = inside(lit, x, y) ? color : background;
      if (map[static_cast<size_t>(x + screenWidth * y)] != want) ++wrong;
    }
  }
  return wrong;
}

// Pixels are stored row by row, 320 to a row. Nothing checks the range, so x and y must lie on the
// screen.
uint32_t pixelAt(const TPixelMap& map, int x, int y) { return map[static_cast<size_t>(x + screenWidth * y)]; }

class ScreenFixture : public ::testing::Test {
 protected:
  // The platform comes first because the screen is built on it, and `screen` refers to what
  // `owned` holds. This order must stay.
  FakePlatform platform;
  std::unique_ptr<TFullscreen> owned = std::make_unique<TFullscreen>(platform);
  TFullscreen& screen = *owned;

  // Gives a reference, so tests also write through it. An x outside 0 to 39 would reach a cell of
  // another row.
  TLetter& cell(int x, int y) { return screen.mapLetter[static_cast<size_t>(x + textColumns * y)]; }

  // The glyphs of `count` cells of row y from column x, as bytes.
  std::string rowText(int x, int y, int count) {
    // The glyph codes are taken as they are stored, so a lower-case letter or an underscore of the
    // cursor shows here.
    std::string text;
    for (int i = 0; i < count; ++i) text.push_back(static_cast<char>(cell(x + i, y).b));
    return text;
  }

  void fillLetters(TLetter letter) { screen.mapLetter.fill(letter); }

  // Every cell of the text layer against `want`.
  void expectLayer(const TLetterMap& want) {
    // Checked cell by cell so that a failure names the column and row.
    for (int i = 0; i < textCells; ++i) {
      EXPECT_EQ(screen.mapLetter[static_cast<size_t>(i)], want[static_cast<size_t>(i)])
          << "cell " << i % textColumns << "," << i / textColumns;
    }
  }
};

// A text layer filled with '#' so that written spaces show.
constexpr TLetter hashCell{'#', 0x111111, 0x222222};

// ---------------------------------------------------------------- layers

using FullscreenLayers = ScreenFixture;

// A fresh text layer holds default cells rather than the coloured blanks that clearMapLetter()
// writes.
TEST_F(FullscreenLayers, NewScreenIsInTextModeWithTheStartColoursAndEmptyMaps) {
  EXPECT_FALSE(screen.offscreen);
  EXPECT_EQ(screen.displayMode, 0);
  EXPECT_EQ(screen.defaultColor1, 0xFFFF00u);
  EXPECT_EQ(screen.defaultColor2, 0x0000FFu);
  EXPECT_EQ(screen.cursorX, 0);
  EXPECT_EQ(screen.cursorY, 0);
  EXPECT_EQ(screen.cursorCount, 0);
  EXPECT_EQ(screen.cursorMode, 0);
  EXPECT_EQ(screen.keyNext, 0);
  EXPECT_EQ(mismatches(screen.pixels(), noRect, 0, 0), 0);
  EXPECT_EQ(mismatches(screen.mapGraphics, noRect, 0, 0), 0);
  EXPECT_TRUE(std::all_of(screen.mapLetter.begin(), screen.mapLetter.end(),
                          [](const TLetter& l) { return l == TLetter{}; }));
  EXPECT_TRUE(std::all_of(screen.keyCount.begin(), screen.keyCount.end(), [](int32_t n) { return n == 0; }));
}

TEST_F(FullscreenLayers, ClearingFillsEachLayerWithItsColour) {
  screen.defaultColor1 = 0x123456;
  screen.defaultColor2 = 0x654321;
  // Each map starts with a value that none of the clears writes. After a clear the other maps are
  // compared too, so a clear that reaches too far shows.
  fillLetters(hashCell);
  screen.mapGraphics.fill(0xABCDEF);
  screen.pixelsToChange().fill(0xABCDEF);

  screen.clearMapLetter();
  EXPECT_TRUE(std::all_of(screen.mapLetter.begin(), screen.mapLetter.end(),
                          [](const TLetter& l) { return l == TLetter{32, 0x123456, 0x654321}; }));
  EXPECT_EQ(mismatches(screen.mapGraphics, noRect, 0, 0xABCDEF), 0) << "text clear touched graphics";

  // The graphics layer takes the background colour, while the picture is cleared to 0 whatever the
  // current colours are.
  screen.clearMapGraphics();
  EXPECT_EQ(mismatches(screen.mapGraphics, noRect, 0, 0x654321), 0);
  EXPECT_EQ(mismatches(screen.pixels(), noRect, 0, 0xABCDEF), 0) << "graphics clear touched the picture";

  screen.clearMapPixel();
  EXPECT_EQ(mismatches(screen.pixels(), noRect, 0, 0), 0);
  EXPECT_EQ(mismatches(screen.mapGraphics, noRect, 0, 0x654321), 0);
}

TEST_F(FullscreenLayers, ScrollKeepsMovedColoursAndGivesTheNewRowTheCurrentOnes) {
  for (int y = 0; y < textRows; ++y) {
    for (int x = 0; x < textColumns; ++x) {
      // Glyph and colours are worked out from the position: the cell at column 5 of row 3 gets
      // 'D', 0x305 and 0x30005. A cell moved from the wrong place, or with colours left behind,
      // cannot match.
      cell(x, y) = TLetter{static_cast<uint8_t>(y + 65), static_cast<uint32_t>(0x100 * y + x),
                           static_cast<uint32_t>(0x10000 * y + x)};
    }
  }
  screen.cursorX = 7;
  screen.cursorY = 9;
  screen.defaultColor1 = 0xAAAAAA;
  screen.defaultColor2 = 0x00CC00;  // a background set just before the scroll

  screen.scrollMapLetter();

  // Each row must now hold what the one below it held; the old top row is gone.
  for (int y = 0; y < textRows - 1; ++y) {
    for (int x = 0; x < textColumns; ++x) {
      const TLetter want{static_cast<uint8_t>(y + 1 + 65), static_cast<uint32_t>(0x100 * (y + 1) + x),
                         static_cast<uint32_t>(0x10000 * (y + 1) + x)};
      ASSERT_EQ(cell(x, y), want) << "cell " << x << "," << y;
    }
  }
  // The new bottom row gets blanks in the colours current at the time of the scroll, not those of
  // the row that moved away.
  for (int x = 0; x < textColumns; ++x) EXPECT_EQ(cell(x, 21), (TLetter{32, 0xAAAAAA, 0x00CC00})) << x;
  // Scrolling does not move the cursor; the printing functions place it themselves.
  EXPECT_EQ(screen.cursorX, 7);
  EXPECT_EQ(screen.cursorY, 9);
}

TEST_F(FullscreenLayers, StringIsWrittenUpperCasedIntoOneRowOnly) {
  struct Written {
    int x;
    uint8_t glyph;
  };
  // Text that passes column 39 is cut, not continued below: at (38, 5) the Z of XYZ is lost.
  // Upper-casing looks at the whole code unit before it is cut to 8 bits, so 0x0161 is stored as
  // 0x61 and stays lower case.
  const struct {
    const char* name;
    int x, y;
    TText text;
    std::vector<Written> cells;  // in row y
  } cases[] = {
      {"plain", 4, 3, u"RUN", {{4, 'R'}, {5, 'U'}, {6, 'N'}}},
      {"clipped at column 39", 38, 5, u"XYZ", {{38, 'X'}, {39, 'Y'}}},
      {"last cell of the layer", 39, 21, u"QR", {{39, 'Q'}}},
      {"lower case upper-cased", 0, 0, u"abc", {{0, 65}, {1, 66}, {2, 67}}},
      {"only a to z change", 0, 7, u"z{~\u00E9`", {{0, 'Z'}, {1, '{'}, {2, '~'}, {3, 0xE9}, {4, '`'}}},
      {"low 8 bits of the code unit", 10, 2, u"\u0141\u0161\u01FF", {{10, 0x41}, {11, 0x61}, {12, 0xFF}}},
      {"empty", 10, 10, u"", {}},
      {"row below the layer", 0, 22, u"AB", {}},
      {"row above the layer", 0, -1, u"AB", {}},
      {"starts right of the layer", 40, 0, u"AB", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fillLetters(hashCell);
    screen.drawMapLetter(c.x, c.y, c.text, 0x0A0B0C, 0x0D0E0F);

    TLetterMap want;
    want.fill(hashCell);
    // Only the listed cells of row y may change. The rest of the layer has to stay '#', which also
    // catches text running into the next row.
    for (const Written& w : c.cells) want[static_cast<size_t>(w.x + textColumns * c.y)] = {w.glyph, 0x0A0B0C, 0x0D0E0F};
    expectLayer(want);
  }
}

TEST_F(FullscreenLayers, StringWithoutColoursUsesTheCurrentOnes) {
  fillLetters(hashCell);
  // The colours are set after the fill, so a written cell differs from its neighbours in colour as
  // well as in glyph.
  screen.defaultColor1 = 0x010101;
  screen.defaultColor2 = 0x020202;
  screen.drawMapLetter(1, 1, u"ok");
  EXPECT_EQ(cell(1, 1), (TLetter{'O', 0x010101, 0x020202}));
  EXPECT_EQ(cell(2, 1), (TLetter{'K', 0x010101, 0x020202}));
  EXPECT_EQ(cell(3, 1), hashCell);
  EXPECT_EQ(cell(0, 1), hashCell);
}

TEST_F(FullscreenLayers, OneGlyphIsStoredAsGivenAndOnlyInsideTheLayer) {
  // Column and row need a check of their own: (40, 0) would be index 40, the first cell of row 1,
  // and (-1, 1) index 39, the last cell of row 0. Both indexes exist but belong to other rows.
  const struct {
    int x, y;
    bool inside;
  } cases[] = {
      {0, 0, true},  {39, 21, true},  {39, 0, true},  {0, 21, true},  {40, 0, false},
      {-1, 1, false}, {0, 22, false}, {0, -1, false}, {-1, 0, false}, {40, 21, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cell " << c.x << "," << c.y);
    fillLetters(hashCell);
    // The uint8_t picks the overload for one glyph. It keeps code 97 as it is, while the overload
    // for strings would store 65.
    screen.drawMapLetter(c.x, c.y, uint8_t{97}, 0x0A0B0C, 0x0D0E0F);
    int changed = 0;
    for (const TLetter& l : screen.mapLetter) changed += l == hashCell ? 0 : 1;
    if (c.inside) {
      EXPECT_EQ(changed, 1);
      EXPECT_EQ(cell(c.x, c.y), (TLetter{97, 0x0A0B0C, 0x0D0E0F}));
    } else {
      EXPECT_EQ(changed, 0);
    }
  }
}

// ---------------------------------------------------------------- glyphs

using FontDrawing = ScreenFixture;

TEST_F(FontDrawing, OnlyAnUpperCaseXIsLit) {
  const std::string lit64(64, 'X');
  // Characters other than a capital X are unlit, so "X.x,X" lights the first and the fifth pixel.
  // Pixels beyond the end of a short pattern are unlit too.
  const struct {
    const char* name;
    TText pattern;
    std::string lit;  // 64 characters, 'X' where the drawn glyph is lit
  } cases[] = {
      {"all X", fullGlyph, lit64},
      {"lower-case x", TText(64, u'x'), std::string(64, '.')},
      {"comma", TText(64, u','), std::string(64, '.')},
      {"mixed", widen("X.x,X" + std::string(59, '.')), "X...X" + std::string(59, '.')},
      {"last character", widen(std::string(63, '.') + "X"), std::string(63, '.') + "X"},
      {"short pattern", u"XXX", "XXX" + std::string(61, '.')},
      {"empty pattern", u"", std::string(64, '.')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen.font.set(200, c.pattern);
    // The font keeps the pattern as given, without filling a short one up to 64 characters.
    EXPECT_EQ(screen.font[200], c.pattern);
    // The picture is 0 everywhere and the glyph is drawn in colour 1, so any pixel that is not 0
    // was lit by the glyph.
    screen.clearMapPixel();
    screen.DrawFont(0, 0, 1, char16_t{200});
    std::string drawn;
    for (int r = 0; r < 8; ++r) {
      for (int k = 0; k < 8; ++k) drawn.push_back(pixelAt(screen.pixels(), k, r) == 1 ? 'X' : '.');
    }
    EXPECT_EQ(drawn, c.lit);
    // This counts the lit pixels of the whole picture. With the 64 inside already compared, a
    // larger number means that the glyph wrote outside its square.
    EXPECT_EQ(mismatches(screen.pixels(), noRect, 0, 0), std::count(c.lit.begin(), c.lit.end(), 'X'))
        << "pixels outside the glyph";
  }
}

// A cell that has not changed is not drawn again; whatever else changes the
// picture, a letter or the font must leave it as a fresh screen's first
// drawing of the same letters would.
TEST_F(FontDrawing, ShowMapLetterAfterAChangeEqualsAFreshDrawing) {
  struct TChange {
    const char* what;
    std::function<void(TFullscreen&)> change;
  };
  const TChange changes[] = {
      {"nothing", [](TFullscreen&) {}},
      {"one letter", [](TFullscreen& s) { s.mapLetter[5] = TLetter{65, 0xFF0000, 0x00FF00}; }},
      {"one colour", [](TFullscreen& s) { s.mapLetter[44].bck = 0x123456; }},
      {"the letters scrolled", [](TFullscreen& s) { s.scrollMapLetter(); }},
      {"a glyph shown", [](TFullscreen& s) { s.font.set(66, fullGlyph); }},
      {"a box", [](TFullscreen& s) { s.DrawBox(10, 10, 100, 60, 0xABCDEF); }},
      {"a character drawn into the picture", [](TFullscreen& s) { s.DrawFont(3, 5, 0xABCDEF, u'B'); }},
      {"the picture cleared", [](TFullscreen& s) { s.clearMapPixel(); }},
      {"the graphics shown", [](TFullscreen& s) { s.showMapGraphics(); }},
      {"the picture written", [](TFullscreen& s) { s.pixelsToChange().fill(0x777777); }},
  };
  for (const TChange& c : changes) {
    FakePlatform freshPlatform;
    TFullscreen fresh(freshPlatform);
    // The same screen goes through all the changes, so the glyphs one of them set have to be put
    // back first.
    screen.font = fresh.font;
    screen.font.set(65, markerGlyph);
    screen.font.set(66, markerGlyph);
    // A and B take turns, so a change of glyph 66 concerns every other cell while those between
    // keep their old drawing.
    for (int i = 0; i < textCells; ++i) {
      screen.mapLetter[static_cast<size_t>(i)] = TLetter{static_cast<uint8_t>(65 + i % 2), 0x111111, 0x222222};
    }
    // This first drawing makes the second one below a redrawing, in which unchanged cells may be
    // left out.
    screen.showMapLetter();

    c.change(screen);
    screen.showMapLetter();

    // The fresh screen draws every cell over the same picture.
    fresh.font = screen.font;
    fresh.mapLetter = screen.mapLetter;
    // The picture is copied whole, because the two outer rows at the top and bottom are not
    // covered by text and would differ otherwise.
    fresh.pixelsToChange() = screen.pixels();
    fresh.showMapLetter();
    EXPECT_TRUE(fresh.pixels() == screen.pixels()) << c.what;
  }
}

// A present tells the platform which rows may differ from the picture it
// presented before; a host that takes only those must miss no change.
TEST_F(FontDrawing, APresentNamesEveryRowThatChanged) {
  struct TChange {
    const char* what;
    std::function<void(TFullscreen&)> change;
    // Keeps a present from passing by simply naming the whole screen: cell 45 is column 5 of text
    // row 1, so its change may name only 8 pixel rows.
    int mostRows;  // how many rows the present may name at most
  };
  const TChange changes[] = {
      {"nothing", [](TFullscreen&) {}, 0},
      {"one letter", [](TFullscreen& s) { s.mapLetter[45] = TLetter{65, 0xFF0000, 0x00FF00}; }, 8},
      {"letters in two rows", [](TFullscreen& s) {
         s.mapLetter[0].bck = 0x123456;
         s.mapLetter[textCells - 1].c = 0x654321;
       }, screenHeight},
      {"the cursor's blink", [](TFullscreen& s) {
         // Thirty calls pass from the underscore phase, which lasts 24, into the blank one. The
         // cell's glyph differs from the one presented before, and still only one text row is
         // concerned.
         for (int tick = 0; tick < 30; ++tick) s.cursorShow();
       }, 8},
      {"the letters scrolled", [](TFullscreen& s) { s.scrollMapLetter(); }, screenHeight},
      {"a glyph shown", [](TFullscreen& s) { s.font.set(66, fullGlyph); }, screenHeight},
      {"a box", [](TFullscreen& s) { s.DrawBox(10, 10, 100, 60, 0xABCDEF); }, screenHeight},
      {"a character drawn into the picture", [](TFullscreen& s) { s.DrawFont(3, 170, 0xABCDEF, u'B'); }, screenHeight},
      {"the graphics shown", [](TFullscreen& s) { s.switchMode(1); }, screenHeight},
      {"the picture written", [](TFullscreen& s) { s.pixelsToChange()[0] = 0x777777; }, screenHeight},
  };
  for (const TChange& c : changes) {
    SCOPED_TRACE(c.what);
    // A new screen for each case, while the platform is shared and keeps the last picture it was
    // given.
    auto fresh = std::make_unique<TFullscreen>(platform);
    TFullscreen& s = *fresh;
    s.font.set(65, markerGlyph);
    // Code 95 is the underscore of the cursor, which needs lit pixels for a blink to change the
    // picture.
    s.font.set(95, markerGlyph);
    for (int i = 0; i < textCells; ++i) {
      s.mapLetter[static_cast<size_t>(i)] = TLetter{static_cast<uint8_t>(65 + i % 2), 0x111111, 0x222222};
    }
    s.cursorX = 5;
    s.cursorY = 3;
    s.mapGraphics.fill(0x999999);
    // The first present sets the picture that later changes are measured against. It is copied,
    // because the next present replaces it.
    s.displayEngine();
    const std::vector<uint32_t> before = platform.presented;

    c.change(s);
    s.displayEngine();

    // Compares the two presented pictures themselves, independently of what the screen reported.
    // Without a difference there is no area, and only the upper limit is tested.
    const std::optional<web::TArea> changed =
        web::changedArea(before.data(), platform.presented.data(), screenWidth, screenHeight);
    if (changed) {
      // The named rows may be more than those that changed, but their start may not lie below the
      // first changed row nor their end above the last.
      EXPECT_LE(platform.changedFirstRow, changed->y);
      EXPECT_GE(platform.changedFirstRow + platform.changedRowCount, changed->y + changed->height);
    }
    EXPECT_LE(platform.changedRowCount, c.mostRows);
  }
}

// What changed while the picture could not be presented is named by the
// first present after it.
TEST_F(FontDrawing, APresentAfterTheDisplayCameBackNamesWhatChangedMeanwhile) {
  screen.font.set(65, markerGlyph);
  screen.displayEngine();
  // The first change is composed while nothing can be presented, the second after the display is
  // back. The one present that follows must name both.
  platform.ready = false;
  screen.mapLetter[0] = TLetter{65, 0xFF0000, 0x00FF00};
  screen.displayEngine();
  platform.ready = true;
  screen.mapLetter[textCells - 1] = TLetter{65, 0xFF0000, 0x00FF00};
  screen.displayEngine();
  // The first cell lies in the top text row and the last cell in the bottom one, so the named rows
  // span the text area from 2 to 177.
  EXPECT_EQ(platform.changedFirstRow, textTop);
  EXPECT_EQ(platform.changedFirstRow + platform.changedRowCount, textTop + 8 * textRows);
}

// An unset glyph is 64 dots, not an empty pattern, and draws as a blank.
TEST_F(FontDrawing, NewFontHasEveryGlyphUnlit) {
  for (int code = 0; code < 256; ++code) {
    ASSERT_EQ(screen.font[code], TText(64, u'.')) << code;
  }
}

TEST_F(FontDrawing, ShowMapLetterComposesEveryCellAndLeavesTheOuterRows) {
  screen.font.set(65, markerGlyph);
  fillLetters(TLetter{32, 0x111111, 0x222222});
  cell(2, 3) = TLetter{65, 0xFF0000, 0x00FF00};
  cell(39, 21) = TLetter{65, 0x0000FF, 0xFFFFFF};
  screen.pixelsToChange().fill(0xABCDEF);

  screen.showMapLetter();

  // The 22 text rows take 176 pixel rows and start at row 2, which leaves two rows above and two
  // below untouched.
  for (int y : {0, 1, 178, 179}) {
    for (int x = 0; x < screenWidth; ++x) ASSERT_EQ(pixelAt(screen.pixels(), x, y), 0xABCDEFu) << x << "," << y;
  }
  // Cell (2, 3) begins at pixel (16, 26): 8 * 2 across and 2 + 8 * 3 down. The unlit pixels must
  // take the cell's background, unlike those of a glyph drawn by DrawFont().
  const auto expectCell = [&](int cx, int cy, uint32_t fore, uint32_t back) {
    for (int r = 0; r < 8; ++r) {
      for (int k = 0; k < 8; ++k) {
        const bool lit = markerGlyph[static_cast<size_t>(8 * r + k)] == u'X';
        EXPECT_EQ(pixelAt(screen.pixels(), 8 * cx + k, 2 + 8 * cy + r), lit ? fore : back)
            << "cell " << cx << "," << cy << " pixel " << r << "," << k;
      }
    }
  };
  expectCell(2, 3, 0xFF0000, 0x00FF00);
  expectCell(39, 21, 0x0000FF, 0xFFFFFF);
  // Every other cell is a blank in its own background.
  int wrong = 0;
  // Goes back from pixels to cells by taking off the two top rows and dividing by 8, so that the
  // two cells checked above can be left out.
  for (int y = 2; y < 178; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      const int cx = x / 8, cy = (y - 2) / 8;
      if ((cx == 2 && cy == 3) || (cx == 39 && cy == 21)) continue;
      if (pixelAt(screen.pixels(), x, y) != 0x222222u) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(FontDrawing, GlyphIsDrawnRowByRowWithoutBackground) {
  screen.font.set(0x41, markerGlyph);
  screen.pixelsToChange().fill(0x777777);
  screen.mapGraphics.fill(0x777777);
  screen.defaultColor1 = 0x00FF00;

  // 0x0141 cut to 8 bits is 0x41, the glyph set above. DrawFont() writes the picture in the colour
  // given, DrawFontGraphics() the graphics layer in the current one.
  screen.DrawFont(100, 50, 0xFF0000, u'\u0141');  // glyph of the low 8 bits
  screen.DrawFontGraphics(100, 50, u'A');

  using TDrawnMap = std::pair<const TPixelMap*, uint32_t>;
  for (const auto& [map, color] : {TDrawnMap{&screen.pixels(), 0xFF0000u}, TDrawnMap{&screen.mapGraphics, 0x00FF00u}}) {
    // The four lit pixels of markerGlyph moved by (100, 50): pixel 7 of row 1 lands at (107, 51).
    // With rows and columns exchanged they would land elsewhere.
    EXPECT_EQ(pixelAt(*map, 100, 50), color);
    EXPECT_EQ(pixelAt(*map, 101, 50), color);
    EXPECT_EQ(pixelAt(*map, 107, 51), color);
    EXPECT_EQ(pixelAt(*map, 102, 57), color);
    int changed = 0;
    for (uint32_t p : *map) changed += p == 0x777777u ? 0 : 1;
    // Four changed pixels in all means that the 60 unlit ones kept what was there.
    EXPECT_EQ(changed, 4);
  }
}

TEST_F(FontDrawing, GlyphsAreClippedToTheScreen) {
  screen.font.set(65, fullGlyph);
  screen.defaultColor1 = 0x00FF00;
  // The part of the block that lies on the screen is drawn, the rest dropped. At x = -3 the
  // glyph's columns 3 to 7 land in 0 to 4 and must not reappear at the right edge of the row
  // above.
  const struct {
    int x, y;
    Rect lit;
  } cases[] = {
      {316, 0, {316, 0, 319, 7}},      // four left columns
      {-3, 0, {0, 0, 4, 7}},           // five right columns
      {0, 176, {0, 176, 7, 179}},      // four top rows
      {0, -5, {0, 0, 7, 2}},           // three bottom rows
      {-3, 176, {0, 176, 4, 179}},     // a corner
      {312, 172, {312, 172, 319, 179}},  // fully inside, bottom right
      {100, 60, {100, 60, 107, 67}},
      {320, 0, noRect},
      {-8, 10, noRect},
      {10, 180, noRect},
      {10, -8, noRect},
  };
  enum Target { drawFont, graphicsChar, graphicsString };
  for (const auto& c : cases) {
    for (const Target target : {drawFont, graphicsChar, graphicsString}) {
      SCOPED_TRACE(::testing::Message() << "at " << c.x << "," << c.y << " target " << target);
      // Both maps are refilled for each target, because the one written last must not hide or
      // imitate the next drawing.
      screen.pixelsToChange().fill(0x777777);
      screen.mapGraphics.fill(0x777777);
      if (target == drawFont) screen.DrawFont(c.x, c.y, 0xFF0000, u'A');
      if (target == graphicsChar) screen.DrawFontGraphics(c.x, c.y, u'A');
      // The TTextView selects the string overload, which has to clip a single letter just as the
      // character overload does.
      if (target == graphicsString) screen.DrawFontGraphics(c.x, c.y, TTextView(u"A"));
      const bool intoPixel = target == drawFont;
      EXPECT_EQ(mismatches(intoPixel ? screen.pixels() : screen.mapGraphics, c.lit, intoPixel ? 0xFF0000 : 0x00FF00,
                           0x777777),
                0);
      EXPECT_EQ(mismatches(intoPixel ? screen.mapGraphics : screen.pixels(), noRect, 0, 0x777777), 0)
          << "the other map was written";
    }
  }
}

TEST_F(FontDrawing, GraphicsStringDrawsGlyphByGlyphWithoutUpperCasing) {
  // One pixel identifies each small glyph: B lights its top left, the lower-case a its top right.
  // A capital A, all lit, would show if the a were upper-cased.
  screen.font.set(65, fullGlyph);
  screen.font.set(66, glyphRows({"X.......", "........", "........", "........", "........", "........",
                                 "........", "........"}));
  screen.font.set(97, glyphRows({".......X", "........", "........", "........", "........", "........",
                                 "........", "........"}));
  screen.defaultColor1 = 0x00FF00;
  // Glyphs follow at steps of 8 pixels even when an earlier one is off the screen: from -8 the A
  // is lost and the B starts at 0. From 310 the second A starts at 318 and keeps two columns; the
  // third is wholly outside.
  const struct {
    const char* name;
    int x, y;
    TText text;
    std::vector<Rect> lit;
  } cases[] = {
      {"two glyphs", 10, 20, u"AB", {{10, 20, 17, 27}, {18, 20, 18, 20}}},
      {"not upper-cased", 10, 20, u"a", {{17, 20, 17, 20}}},
      {"low 8 bits", 10, 20, u"\u0141", {{10, 20, 17, 27}}},
      {"starts off the left edge", -3, 0, u"AB", {{0, 0, 4, 7}, {5, 0, 5, 0}}},
      {"first glyph wholly off the left", -8, 0, u"AB", {{0, 0, 0, 0}}},
      {"runs off the right edge", 310, 100, u"AAA", {{310, 100, 319, 107}}},
      {"empty", 10, 20, u"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen.mapGraphics.fill(0x777777);
    screen.DrawFontGraphics(c.x, c.y, TTextView(c.text));
    int wrong = 0;
    for (int y = 0; y < screenHeight; ++y) {
      for (int x = 0; x < screenWidth; ++x) {
        const bool lit = std::any_of(c.lit.begin(), c.lit.end(), [&](const Rect& r) { return inside(r, x, y); });
        if (pixelAt(screen.mapGraphics, x, y) != (lit ? 0x00FF00u : 0x777777u)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(FontDrawing, BoxFillsInclusiveCornersAndIsClipped) {
  // Both corners are filled, so 10 to 12 is three pixels. Corners given in reverse are not
  // exchanged; such a box draws nothing.
  const struct {
    const char* name;
    int x1, y1, x2, y2;
    Rect filled;
  } cases[] = {
      {"plain", 10, 10, 12, 11, {10, 10, 12, 11}},
      {"single pixel", 7, 7, 7, 7, {7, 7, 7, 7}},
      {"x corners reversed", 10, 10, 5, 20, noRect},
      {"y corners reversed", 5, 20, 10, 10, noRect},
      {"clipped top left", -5, -5, 2, 1, {0, 0, 2, 1}},
      {"clipped bottom right", 315, 175, 400, 300, {315, 175, 319, 179}},
      {"larger than the screen", -10, -10, 1000, 1000, {0, 0, 319, 179}},
      {"wholly off the right", 320, 0, 330, 10, noRect},
      {"wholly above", 0, -20, 10, -1, noRect},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen.pixelsToChange().fill(0x777777);
    screen.DrawBox(c.x1, c.y1, c.x2, c.y2, 0x123456);
    EXPECT_EQ(mismatches(screen.pixels(), c.filled, 0x123456, 0x777777), 0);
  }
}

// ---------------------------------------------------------------- console

// A text layer of '#' and the current colours 0x0A0A0A on 0x0B0B0B.
class HashLayer : public ScreenFixture {
 protected:
  // Also called between the cases of a table, so it must put back everything a case may have
  // changed in the layer and the colours.
  void SetUp() override {
    fillLetters(hashCell);
    screen.defaultColor1 = 0x0A0A0A;
    screen.defaultColor2 = 0x0B0B0B;
  }
};

class ConsoleOutput : public HashLayer {
 protected:
  void at(int x, int y) {
    screen.cursorX = x;
    screen.cursorY = y;
  }
  // A layer of '#' with `text` written from (x, y), in the current colours.
  struct Piece {
    int x, y;
    std::string text;
  };
  // The colours are read when this is called, so it has to run before a test changes them. A piece
  // must fit in its row, or the index runs on into the next.
  TLetterMap expected(const std::vector<Piece>& pieces) {
    TLetterMap want;
    want.fill(hashCell);
    for (const Piece& p : pieces) {
      for (size_t i = 0; i < p.text.size(); ++i) {
        want[static_cast<size_t>(p.x + static_cast<int>(i) + textColumns * p.y)] =
            TLetter{static_cast<uint8_t>(p.text[i]), screen.defaultColor1, screen.defaultColor2};
      }
    }
    return want;
  }
  // Text printed from (x, y), and the pieces and the cursor it must leave.
  struct PrintCase {
    const char* name;
    int x, y;
    TText text;
    std::vector<Piece> pieces;
    int endX, endY;
  };
  // Each case printed with `print` on a fresh layer.
  void expectPrints(const std::vector<PrintCase>& cases, void (TFullscreen::*print)(TTextView)) {
    for (const PrintCase& c : cases) {
      SCOPED_TRACE(c.name);
      // Refills the layer but not the cursor, which at() sets just below.
      SetUp();
      at(c.x, c.y);
      std::invoke(print, screen, c.text);
      expectLayer(expected(c.pieces));
      EXPECT_EQ(screen.cursorX, c.endX);
      EXPECT_EQ(screen.cursorY, c.endY);
    }
  }
};

// The alphabet and its first 14 letters: exactly one row of text.
const std::string letters40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN";

TEST_F(ConsoleOutput, PrintWritesUpperCasedAndWrapsAtTheRightEdge) {
  // A character in column 39 moves the cursor to the next row at once, not when the next one is
  // printed: "abc" from column 37 ends at (0, 3).
  expectPrints({
      {"plain", 3, 4, u"Hi!", {{3, 4, "HI!"}}, 6, 4},
      {"empty", 3, 4, u"", {}, 3, 4},
      {"wraps", 38, 2, u"abc", {{38, 2, "AB"}, {0, 3, "C"}}, 1, 3},
      {"ends in column 39", 37, 2, u"abc", {{37, 2, "ABC"}}, 0, 3},
      {"low 8 bits", 0, 0, u"\u0141", {{0, 0, "A"}}, 1, 0},
  }, &TFullscreen::txprint);
}

TEST_F(ConsoleOutput, PrintInTheLastCellScrollsTheLayer) {
  cell(5, 21) = TLetter{'Q', 1, 2};
  at(39, 21);
  screen.txprint(u"A");
  // The A was written in row 21, then the cursor left the row and the layer scrolled, so both it
  // and the Q are found one row higher.
  EXPECT_EQ(cell(39, 20), (TLetter{'A', 0x0A0A0A, 0x0B0B0B}));
  EXPECT_EQ(cell(5, 20), (TLetter{'Q', 1, 2}));
  for (int x = 0; x < textColumns; ++x) EXPECT_EQ(cell(x, 21), (TLetter{32, 0x0A0A0A, 0x0B0B0B})) << x;
  EXPECT_EQ(screen.cursorX, 0);
  EXPECT_EQ(screen.cursorY, 21);
}

TEST_F(ConsoleOutput, PrintLineEndsTheLineUnlessTheCursorIsAtARowStart) {
  // Forty characters have already taken the cursor to the start of the next row, so no second row
  // end follows. An empty text has printed nothing and does advance, wherever the cursor is.
  expectPrints({
      {"empty text advances one row", 7, 3, u"", {}, 0, 4},
      {"short text", 0, 0, u"AB", {{0, 0, "AB"}}, 0, 1},
      {"40 characters leave no empty row", 0, 5, widen(letters40), {{0, 5, letters40}}, 0, 6},
      {"41 characters", 0, 5, widen(letters40 + "Z"), {{0, 5, letters40}, {0, 6, "Z"}}, 0, 7},
      {"ending in column 39 from the middle", 30, 8, u"0123456789", {{30, 8, "0123456789"}}, 0, 9},
  }, &TFullscreen::txprintln);
}

TEST_F(ConsoleOutput, NextRowScrollsOnlyFromTheBottomRow) {
  at(12, 4);
  screen.txprintnext();
  EXPECT_EQ(screen.cursorX, 0);
  EXPECT_EQ(screen.cursorY, 5);
  // Inside the layer only the cursor moves: the rest of the row is not blanked.
  expectLayer(expected({}));

  cell(3, 21) = TLetter{'Q', 1, 2};
  at(5, 21);
  screen.txprintnext();
  EXPECT_EQ(screen.cursorX, 0);
  // From the bottom the content moves instead of the cursor, which stays in row 21 for the text to
  // come.
  EXPECT_EQ(screen.cursorY, 21);
  EXPECT_EQ(cell(3, 20), (TLetter{'Q', 1, 2}));
  EXPECT_EQ(cell(3, 21), (TLetter{32, 0x0A0A0A, 0x0B0B0B}));

  // An empty line at the bottom scrolls too.
  cell(3, 21) = TLetter{'R', 1, 2};
  screen.txprintln(u"");
  EXPECT_EQ(cell(3, 20), (TLetter{'R', 1, 2}));
  EXPECT_EQ(screen.cursorY, 21);
}

TEST_F(ConsoleOutput, WrapSplitsIntoWordsAndPiecesOfForty) {
  const std::string long45 = letters40 + "OPQRS";
  // Spaces before a word are dropped, while spaces at the end leave one empty part. A word is cut
  // after 40 letters, and a space right behind such a cut is kept as the start of the next part: "
  // B". Eighty letters give two parts with no empty third, and an empty text gives one empty part.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> parts;
  } cases[] = {
      {"empty", "", {""}},
      {"one word", "A", {"A"}},
      {"two words", "HELLO WORLD", {"HELLO", "WORLD"}},
      {"leading, repeated and trailing spaces", "   A  B ", {"A", "B", ""}},
      {"several trailing spaces", "A   ", {"A", ""}},
      {"only spaces", "   ", {""}},
      {"45-letter word", long45, {letters40, "OPQRS"}},
      {"exactly 40 letters", letters40, {letters40}},
      {"80 letters", letters40 + letters40, {letters40, letters40}},
      {"81 letters", letters40 + letters40 + "X", {letters40, letters40, "X"}},
      {"space after a full piece", letters40 + " B", {letters40, " B"}},
      {"two spaces after a full piece", letters40 + "  B", {letters40, " ", "B"}},
      {"space ending a full piece", letters40 + " ", {letters40, " "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> parts;
    // Narrowed so that a failure prints readable words.
    for (const TText& part : TFullscreen::wrap(widen(c.text))) parts.push_back(narrow(part));
    EXPECT_EQ(parts, c.parts);
  }
}

TEST_F(ConsoleOutput, WrappedLineKeepsWordsWholeAndAlwaysEndsTheLine) {
  const std::string a35(35, 'A'), b36(36, 'B'), c39(39, 'C');
  const std::string long45 = letters40 + "OPQRS";
  // Each part is printed with a space behind it, and moves down first if word and space do not
  // both fit: from column 4, 35 letters end in column 38 and stay, 36 go down. A full piece of 40
  // never fits and moves down even from column 0. The line is ended even when the last space has
  // just wrapped, so 39 letters from row 3 leave the cursor in row 5.
  expectPrints({
      {"two words", 0, 0, u"HELLO WORLD", {{0, 0, "HELLO WORLD "}}, 0, 1},
      {"spaces collapse, trailing empty part prints a space", 0, 0, u"   A  B ", {{0, 0, "A B  "}}, 0, 1},
      {"empty text prints one space", 0, 0, u"", {{0, 0, " "}}, 0, 1},
      {"from the middle of a row", 10, 4, u"HI", {{10, 4, "HI "}}, 0, 5},
      {"45-letter word starts on a new row", 0, 0, widen(long45), {{0, 1, letters40}, {0, 2, " OPQRS "}}, 0, 3},
      {"word ending in column 38", 0, 0, widen("XYZ " + a35), {{0, 0, "XYZ " + a35 + " "}}, 0, 2},
      {"word that would end in column 39 moves down", 0, 0, widen("XYZ " + b36),
       {{0, 0, "XYZ "}, {0, 1, b36 + " "}}, 0, 2},
      {"39-letter word from column 0", 0, 3, widen(c39), {{0, 3, c39 + " "}}, 0, 5},
      {"scrolls at the bottom row, once per row end", 0, 21, widen("XYZ " + b36),
       {{0, 19, "XYZ "}, {0, 20, b36 + "    "}, {0, 21, std::string(40, ' ')}}, 0, 21},
  }, &TFullscreen::txprintlnwrap);
}

TEST_F(ConsoleOutput, CursorBlinksInThreePhasesOfTwentyFourCalls) {
  at(5, 5);
  // The Q is put back before each call, so the string records what that call alone wrote; a Q in
  // it means that the call left the cell as it was.
  std::string glyphs;  // what each call leaves in a cell that holds 'Q' before it
  for (int call = 1; call <= 73; ++call) {
    cell(5, 5) = TLetter{'Q', 0x0C0C0C, 0x0D0D0D};
    screen.cursorShow();
    glyphs.push_back(static_cast<char>(cell(5, 5).b));
    ASSERT_EQ(cell(5, 5).c, 0x0C0C0Cu);
    ASSERT_EQ(cell(5, 5).bck, 0x0D0D0Du);
    if (call == 23) {
      EXPECT_EQ(screen.cursorMode, 0);
      EXPECT_EQ(screen.cursorCount, 23);
    }
    // The 24th call still shows the underscore and then sets the next phase, so the first blank
    // comes with call 25.
    if (call == 24) {
      EXPECT_EQ(screen.cursorMode, 1);
      EXPECT_EQ(screen.cursorCount, 0);
    }
    if (call == 72) {
      EXPECT_EQ(screen.cursorMode, 0);
      EXPECT_EQ(screen.cursorCount, 0);
    }
  }
  // Underscore for calls 1 to 24, blank up to 48, untouched up to 72, and call 73 starts over.
  EXPECT_EQ(glyphs, std::string(24, '_') + std::string(24, ' ') + std::string(24, 'Q') + "_");
  EXPECT_EQ(rowText(0, 5, 40), std::string(5, '#') + "_" + std::string(34, '#'));
}

TEST_F(ConsoleOutput, HideBlanksTheCursorCellKeepingItsColours) {
  cell(6, 7) = TLetter{'_', 0x0C0C0C, 0x0D0D0D};
  at(6, 7);
  screen.cursorHide();
  // The glyph becomes a blank while both colours stay those of the cell, although the current ones
  // differ.
  EXPECT_EQ(cell(6, 7), (TLetter{32, 0x0C0C0C, 0x0D0D0D}));
  EXPECT_EQ(rowText(0, 7, 6), "######");
}

TEST_F(ConsoleOutput, CursorOutsideTheLayerWritesNothing) {
  const struct {
    int x, y;
  } positions[] = {{40, 0}, {-1, 1}, {0, 22}, {0, -1}};
  for (const auto& p : positions) {
    SCOPED_TRACE(::testing::Message() << "at " << p.x << "," << p.y);
    at(p.x, p.y);
    // The blink starts anew at each position, so one call must leave the count at 1.
    screen.cursorMode = 0;
    screen.cursorCount = 0;
    screen.cursorShow();
    screen.cursorHide();
    expectLayer(expected({}));
    EXPECT_EQ(screen.cursorCount, 1) << "the blink still advances";
  }
}

// ---------------------------------------------------------------- keyboard

class KeyboardPoll : public ScreenFixture {
 protected:
  // One call is one tick with exactly these keys down; a key not in the set counts as let go.
  void poll(std::set<int> keys) {
    platform.held = std::move(keys);
    screen.keyPoll();
  }
  std::vector<int> drain() {
    std::vector<int> taken;
    // keyPress() gives 0 when nothing is waiting, which ends the loop, so the character 0 could
    // not be told from an empty queue.
    for (uint8_t ch = screen.keyPress(); ch != 0; ch = screen.keyPress()) taken.push_back(ch);
    return taken;
  }
};

TEST_F(KeyboardPoll, KeyTableGivesTheCharacterWithAndWithoutShift) {
  struct Row {
    int key;
    int plain, shifted;
  };
  std::vector<Row> rows = {
      {vk::backspace, 8, 8},   {vk::enter, 13, 13},     {vk::space, 32, 32},     {vk::oemPlus, '=', '+'},
      {vk::oemComma, ',', '<'}, {vk::oemMinus, '-', '_'}, {vk::oemPeriod, '.', '>'}, {vk::oem2, '/', '?'},
      {vk::oem3, '`', '~'},    {vk::oem4, '[', '['},     {vk::oem5, '\\', '|'},   {vk::oem6, ']', ']'},
      {vk::oem7, '\'', '"'},    {vk::oem1, ';', ':'},
  };
  // The entry at index d belongs to digit key d: 0 gives 41, the closing bracket, and 2 gives 64,
  // '@'.
  const int shiftedDigits[] = {41, 33, 64, 35, 36, 37, 94, 38, 42, 40};
  for (int d = 0; d < 10; ++d) rows.push_back({48 + d, 48 + d, shiftedDigits[d]});
  // Letters are capitals without Shift and small with it, the reverse of a usual keyboard.
  for (int l = 0; l < 26; ++l) rows.push_back({65 + l, 65 + l, 97 + l});
  // Keys outside the table give nothing.
  for (const int key : {0, vk::tab, vk::shift, vk::alt, vk::escape, vk::printScreen, vk::del, vk::oem102, 37, 96,
                        112, 255, 47, 58, 64, 91}) {
    rows.push_back({key, 0, 0});
  }
  for (const Row& row : rows) {
    EXPECT_EQ(TFullscreen::keyCharacter(row.key, false), row.plain) << "key " << row.key;
    EXPECT_EQ(TFullscreen::keyCharacter(row.key, true), row.shifted) << "key " << row.key << " with shift";
  }
}

TEST_F(KeyboardPoll, HeldKeysBecomeCharactersByTheShiftState) {
  const struct {
    const char* name;
    std::set<int> keys;
    std::vector<int> queued;
  } cases[] = {
      {"letter", {'A'}, {'A'}},
      {"shifted letter", {vk::shift, 'A'}, {'a'}},
      {"shifted digit", {vk::shift, '1'}, {'!'}},
      {"OEM 4 shifted", {vk::shift, vk::oem4}, {'['}},
      {"enter", {vk::enter}, {13}},
      {"backspace", {vk::backspace}, {8}},
      {"shift alone", {vk::shift}, {}},
      {"the key of ; and :", {vk::oem1}, {';'}},
      {"the key of ; and : shifted", {vk::shift, vk::oem1}, {':'}},
      {"keys outside the table", {vk::oem102, vk::tab, vk::escape, vk::del, 37}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lets go of the keys of the case before. A key still held would count on and type nothing
    // new, and its leftover characters would mix with the next ones.
    poll({});  // everything released
    drain();
    poll(c.keys);
    EXPECT_EQ(drain(), c.queued);
  }
}

TEST_F(KeyboardPoll, HeldKeyRepeatsFromThe37thPoll) {
  std::vector<int> pollsWithCharacter;
  // The queue is emptied after each poll, so its limit of three cannot hide a repeat.
  for (int n = 1; n <= 40; ++n) {
    poll({'A'});
    for (const int ch : drain()) {
      EXPECT_EQ(ch, 'A');
      pollsWithCharacter.push_back(n);
    }
  }
  // One character when the key goes down, none for polls 2 to 36, then one with each poll. The
  // counter itself rises by one per poll, typed or not.
  EXPECT_EQ(pollsWithCharacter, (std::vector<int>{1, 37, 38, 39, 40}));
  EXPECT_EQ(screen.keyCount['A'], 40);

  poll({});
  EXPECT_EQ(screen.keyCount['A'], 0);
  poll({'A'});
  EXPECT_EQ(drain(), std::vector<int>{'A'}) << "a new press counts from 1";
}

TEST_F(KeyboardPoll, QueueHoldsThreeCharactersOfTheLowestKeyCodes) {
  // The keys are looked at in the order of their codes: space, 5, B and D are 32, 53, 66 and 68.
  // The first three fill the queue and D finds no room.
  poll({'D', 'B', '5', vk::space});
  EXPECT_EQ(screen.keyNext, 3);
  EXPECT_EQ(screen.keyCount['D'], 1) << "a dropped key still counts";
  poll({'D', 'B', '5', vk::space});  // queue full: nothing more
  EXPECT_EQ(screen.keyNext, 3);
  EXPECT_EQ(screen.keyCount[' '], 2);
  EXPECT_EQ(drain(), (std::vector<int>{' ', '5', 'B'}));
}

TEST_F(KeyboardPoll, CounterBelongsToTheCharacter) {
  for (int n = 0; n < 5; ++n) poll({'A'});
  drain();
  EXPECT_EQ(screen.keyCount['A'], 5);

  poll({vk::shift, 'A'});  // Shift pressed while A is held
  // With Shift down the key stands for another character, whose counter starts at 1 and which is
  // typed at once. The old counter stops at 5 but is not cleared, as the key is still down.
  EXPECT_EQ(screen.keyCount['a'], 1);
  EXPECT_EQ(screen.keyCount['A'], 5);
  EXPECT_EQ(drain(), std::vector<int>{'a'});

  poll({vk::shift});  // A released while Shift is held
  EXPECT_EQ(screen.keyCount['a'], 0);
  EXPECT_EQ(screen.keyCount['A'], 0) << "a release clears the counters of both characters of the key";

  poll({});
  EXPECT_EQ(screen.keyCount['A'], 0);
  EXPECT_TRUE(drain().empty());
}

// A key typed with Shift, Shift and the key let go in every order, the
// same key then typed again: each press types its character once.
TEST_F(KeyboardPoll, AKeyLetGoIsUpUnderBothItsCharacters) {
  using Polls = std::vector<std::set<int>>;
  // If Shift is let go first, the key is for one poll an apostrophe held down, which is typed
  // between the two quotes. In the other orders a counter left over from the first press would
  // swallow the second.
  const struct {
    const char* name;
    Polls polls;
    std::vector<int> queued;
  } cases[] = {
      {"quote, Shift let go with the key, quote", {{vk::shift, vk::oem7}, {}, {vk::shift, vk::oem7}, {}},
       {'"', '"'}},
      {"quote, Shift let go first, quote", {{vk::shift, vk::oem7}, {vk::oem7}, {}, {vk::shift, vk::oem7}, {}},
       {'"', '\'', '"'}},
      {"quote, the key let go first, quote", {{vk::shift, vk::oem7}, {vk::shift}, {}, {vk::shift, vk::oem7}},
       {'"', '"'}},
      {"quote then apostrophe, Shift let go with the key", {{vk::shift, vk::oem7}, {}, {vk::oem7}, {}},
       {'"', '\''}},
      {"apostrophe, Shift pressed as it goes, quote", {{vk::oem7}, {vk::shift}, {vk::shift, vk::oem7}},
       {'\'', '"'}},
      {"three quotes, Shift let go each time", {{vk::shift, vk::oem7}, {}, {vk::shift, vk::oem7}, {},
                                                {vk::shift, vk::oem7}, {}},
       {'"', '"', '"'}},
      {"colon twice, Shift let go with the key", {{vk::shift, vk::oem1}, {}, {vk::shift, vk::oem1}, {}},
       {':', ':'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> typed;
    for (const std::set<int>& keys : c.polls) {
      poll(keys);
      // Emptied after each poll, so the characters come in typing order and the queue never fills.
      for (const int ch : drain()) typed.push_back(ch);
    }
    poll({});
    EXPECT_EQ(typed, c.queued);
    // After the last release no character may still count as held, or its next press would not
    // type.
    for (int ch = 0; ch < 256; ++ch) EXPECT_EQ(screen.keyCount[static_cast<size_t>(ch)], 0) << "character " << ch;
  }
}

// A host that heard what a key typed by the user's layout: that character
// is typed, once, and repeats by the same rule; the key table still types
// Backspace and Enter.
TEST_F(KeyboardPoll, AKeyTypesWhatTheLayoutGaveIt) {
  const struct {
    const char* name;
    std::set<int> keys;
    // From key code to the character the layout gave. A key that is missing here falls back to the
    // table, as Shift+2 does in the last case; typesNothing silences a key, except that Backspace
    // keeps its 8.
    std::map<int, uint8_t> layout;
    std::vector<int> queued;
  } cases[] = {
      {"German Shift+2", {vk::shift, '2'}, {{'2', '"'}}, {'"'}},
      {"German AltGr+7", {vk::alt, '7'}, {{'7', '{'}}, {'{'}},
      {"German AltGr+Q", {vk::alt, 'Q'}, {{'Q', '@'}}, {'@'}},
      {"the key beside Shift", {vk::oem102}, {{vk::oem102, '<'}}, {'<'}},
      {"a US brace", {vk::shift, vk::oem4}, {{vk::oem4, '{'}}, {'{'}},
      {"a dead key", {vk::oem3}, {{vk::oem3, TPlatform::typesNothing}}, {}},
      {"Backspace keeps its code", {vk::backspace}, {{vk::backspace, TPlatform::typesNothing}}, {8}},
      {"the table where the layout says nothing", {vk::shift, '2'}, {}, {'@'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform.layout = c.layout;
    poll({});
    drain();
    poll(c.keys);
    EXPECT_EQ(drain(), c.queued);
  }
}

TEST_F(KeyboardPoll, ALayoutCharacterRepeatsAndIsUpWhenItsKeyIsLetGo) {
  platform.layout = {{'7', '{'}};
  std::vector<int> pollsWithCharacter;
  for (int n = 1; n <= 38; ++n) {
    poll({vk::alt, '7'});
    for (const int ch : drain()) {
      EXPECT_EQ(ch, '{');
      pollsWithCharacter.push_back(n);
    }
  }
  EXPECT_EQ(pollsWithCharacter, (std::vector<int>{1, 37, 38}));
  // The layout is emptied before the key is let go, so the counter of '{' can be cleared only if
  // the screen remembered which character the key had typed.
  platform.layout.clear();  // a host forgets the character as the key goes up
  poll({});
  EXPECT_EQ(screen.keyCount['{'], 0);
  platform.layout = {{'7', '{'}};
  poll({vk::alt, '7'});
  EXPECT_EQ(drain(), std::vector<int>{'{'}) << "a new press types again";
}

TEST_F(KeyboardPoll, NothingIsSampledWhileTheDeviceIsNotReady) {
  poll({'A'});
  drain();
  platform.ready = false;
  // Fifty polls are more than the 37 at which a repeat starts, so a key counted in secret would
  // show. The counters are frozen, not cleared.
  for (int n = 0; n < 50; ++n) poll({'A', 'B', vk::printScreen, vk::alt, vk::tab});
  EXPECT_EQ(screen.keyNext, 0);
  EXPECT_EQ(screen.keyCount['A'], 1);
  EXPECT_EQ(screen.keyCount['B'], 0);
  EXPECT_EQ(platform.clipboardCopies, 0);
  EXPECT_EQ(platform.leftFullscreen, 0);

  platform.ready = true;
  poll({'A'});
  // Had the counter been cleared while the device was away, A would count as newly pressed here
  // and be typed a second time.
  EXPECT_EQ(screen.keyCount['A'], 2) << "still held: not a new press";
  EXPECT_TRUE(drain().empty());
}

TEST_F(KeyboardPoll, PrintScreenCopiesThePictureOnEveryPoll) {
  // The two maps differ in their fill and in one pixel each, so the copy shows which of them it
  // was taken from.
  screen.pixelsToChange().fill(0x00FF0000);
  screen.pixelsToChange()[5] = 0x123456;
  screen.lastScreen.fill(0x0000FF00);
  screen.lastScreen[7] = 0x654321;

  // No waiting as with characters: three polls give three copies.
  for (int n = 1; n <= 3; ++n) poll({vk::printScreen});
  EXPECT_EQ(platform.clipboardCopies, 3);
  EXPECT_TRUE(std::equal(platform.clipboard.begin(), platform.clipboard.end(), screen.pixels().begin(),
                         screen.pixels().end()));

  screen.offscreen = true;
  poll({vk::printScreen});
  EXPECT_EQ(platform.clipboardCopies, 4);
  EXPECT_TRUE(std::equal(platform.clipboard.begin(), platform.clipboard.end(), screen.lastScreen.begin(),
                         screen.lastScreen.end()))
      << "a hidden screen copies the picture taken when it was hidden";

  poll({});
  EXPECT_EQ(platform.clipboardCopies, 4);
  EXPECT_TRUE(drain().empty()) << "Print Screen is no character";
}

TEST_F(KeyboardPoll, AltTabLeavesFullscreenOnlyWithBothKeys) {
  // The keys follow one another but are not down in the same poll, so nothing may happen.
  poll({vk::alt});
  poll({vk::tab});
  EXPECT_EQ(platform.leftFullscreen, 0);
  poll({vk::alt, vk::tab});
  EXPECT_EQ(platform.leftFullscreen, 1);
  EXPECT_TRUE(screen.altTab());
  EXPECT_TRUE(drain().empty());

  platform.events.clear();
  poll({vk::alt, vk::tab, vk::printScreen});
  // The picture is copied before fullscreen is left, and one poll does both.
  EXPECT_EQ(platform.events, (std::vector<std::string>{"clipboard", "leave"}));
}

TEST_F(KeyboardPoll, KeyPressIsFirstInFirstOut) {
  EXPECT_EQ(screen.keyPress(), 0);
  EXPECT_EQ(screen.keyNext, 0);

  // Typed in the order C, A, B with a release between, so that the order of the presses and not of
  // the key codes decides.
  poll({'C'});
  poll({});
  poll({'A'});
  poll({});
  poll({'B'});
  EXPECT_EQ(screen.keyPress(), 'C');
  EXPECT_EQ(screen.keyNext, 2);
  EXPECT_EQ(screen.keyPress(), 'A');
  EXPECT_EQ(screen.keyPress(), 'B');
  EXPECT_EQ(screen.keyNext, 0);
  EXPECT_EQ(screen.keyPress(), 0);
  // Taking from the empty queue leaves the count at 0 and does not push it below.
  EXPECT_EQ(screen.keyNext, 0);
}

// ---------------------------------------------------------------- line editor

class KeyboardTextInput : public HashLayer {
 protected:
  // The blink is set to the start of its underscore phase, since what a tick leaves at the cursor
  // depends on it.
  void SetUp() override {
    HashLayer::SetUp();
    screen.cursorMode = 0;
    screen.cursorCount = 0;
  }
  // Fills the queue directly, without polling, so the key table and the repeat rule play no part.
  // The queue has room for three characters.
  void queue(std::initializer_list<int> chars) {
    ASSERT_LE(chars.size(), 3u);
    screen.keyNext = 0;
    for (const int ch : chars) screen.keyBuffer[screen.keyNext++] = static_cast<uint8_t>(ch);
  }
  // One tick of the command line: the editor puts the cursor at the start
  // of the field first.
  bool tick(TText& s, int row, std::initializer_list<int> chars) {
    screen.cursorX = 0;
    screen.cursorY = row;
    queue(chars);
    return screen.textInput(s);
  }
};

TEST_F(KeyboardTextInput, TypedCharactersAreAppendedAndShown) {
  TText s;
  EXPECT_FALSE(tick(s, 5, {'H', 'I', ' '}));
  EXPECT_EQ(s, u"HI ");
  EXPECT_EQ(rowText(0, 5, 5), "HI _#");  // the blink shows an underscore at the cursor
  EXPECT_EQ(screen.cursorX, 3);
  EXPECT_EQ(screen.cursorY, 5);
  EXPECT_EQ(screen.keyNext, 0);
}

TEST_F(KeyboardTextInput, ExistingLineIsRedrawnUpperCasedInTheCurrentColours) {
  TText s = u"ab";
  // Redrawing changes the letters on the screen only; the text itself keeps its small letters.
  EXPECT_FALSE(tick(s, 3, {}));
  EXPECT_EQ(cell(0, 3), (TLetter{'A', 0x0A0A0A, 0x0B0B0B}));
  EXPECT_EQ(cell(1, 3), (TLetter{'B', 0x0A0A0A, 0x0B0B0B}));
  EXPECT_EQ(screen.cursorX, 2);
  EXPECT_EQ(cell(2, 3).b, '_');
  EXPECT_EQ(s, u"ab");
}

TEST_F(KeyboardTextInput, LowerCaseShowsAsTypedThenUpperCase) {
  TText s;
  // The text was empty when the tick drew it, so the a appears as typed, in the colours already in
  // its cell. The next tick redraws it as a capital in the current colours.
  tick(s, 5, {'a'});
  EXPECT_EQ(cell(0, 5).b, 'a');
  EXPECT_EQ(cell(0, 5).c, hashCell.c) << "typing keeps the cell's colours";
  EXPECT_EQ(cell(0, 5).bck, hashCell.bck);
  tick(s, 5, {});
  EXPECT_EQ(cell(0, 5).b, 'A');
  EXPECT_EQ(s, u"a");
}

TEST_F(KeyboardTextInput, BackspaceRemovesTheLastCharacter) {
  TText s = u"AB";
  EXPECT_FALSE(tick(s, 4, {8}));
  EXPECT_EQ(s, u"A");
  EXPECT_EQ(screen.cursorX, 1);
  // The cursor's cell in column 2 is blanked first, then the B is removed and the underscore takes
  // its place in column 1.
  EXPECT_EQ(rowText(0, 4, 3), "A_ ");

  // In the resting phase the removed character stays visible.
  s = u"AB";
  // In phase 2 the blink writes nothing, so no blank or underscore covers the B; the next redraw
  // draws only the A and does not reach it either.
  screen.cursorMode = 2;
  tick(s, 6, {8});
  EXPECT_EQ(s, u"A");
  EXPECT_EQ(rowText(0, 6, 3), "AB ");
}

TEST_F(KeyboardTextInput, BackspaceOnAnEmptyLineChangesOnlyTheBlink) {
  TText s;
  screen.cursorMode = 1;
  const TLetterMap before = screen.mapLetter;
  // Two Backspaces with nothing to remove must not move the cursor left of column 0.
  EXPECT_FALSE(tick(s, 4, {8, 8}));
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(screen.cursorX, 0);
  TLetterMap want = before;
  want[static_cast<size_t>(textColumns * 4)].b = 32;  // hidden, then blank in phase 1
  for (int i = 0; i < textCells; ++i) EXPECT_EQ(screen.mapLetter[static_cast<size_t>(i)], want[static_cast<size_t>(i)]) << i;
}

TEST_F(KeyboardTextInput, LineHoldsAtMost39Characters) {
  // The text stops at 39 characters so that the cursor keeps column 39 for itself. The B is the
  // 39th and the C is dropped.
  TText s(38, u'A');
  tick(s, 2, {'B', 'C'});
  EXPECT_EQ(s, TText(38, u'A') + u"B");
  EXPECT_EQ(screen.cursorX, 39);

  tick(s, 2, {'D', 8});
  EXPECT_EQ(s, TText(38, u'A')) << "D ignored, Backspace taken";

  s = TText(39, u'A');
  // The full text refuses the E but still takes the Enter behind it. The cursor's cell in column
  // 39 is blanked as the cursor leaves the row.
  EXPECT_TRUE(tick(s, 2, {'E', 13}));
  EXPECT_EQ(s, TText(39, u'A'));
  EXPECT_EQ(screen.cursorX, 0);
  EXPECT_EQ(screen.cursorY, 3);
  EXPECT_EQ(rowText(0, 2, 40), std::string(39, 'A') + " ");
}

TEST_F(KeyboardTextInput, EnterMovesToTheNextRowAndScrollsAtTheBottom) {
  TText s = u"RUN";
  EXPECT_TRUE(tick(s, 7, {13}));
  EXPECT_EQ(s, u"RUN") << "the caller empties the line";
  EXPECT_EQ(screen.cursorX, 0);
  EXPECT_EQ(screen.cursorY, 8);
  // The blank behind RUN is where the cursor stood; beyond it the row is untouched.
  EXPECT_EQ(rowText(0, 7, 5), "RUN #");
  EXPECT_EQ(cell(0, 8).b, '_');

  s = u"LIST";
  EXPECT_TRUE(tick(s, 21, {13}));
  EXPECT_EQ(screen.cursorY, 21);
  // The scroll moved LIST up to row 20, and the cursor begins again in the bottom row that became
  // free.
  EXPECT_EQ(rowText(0, 20, 6), "LIST #");
  EXPECT_EQ(rowText(1, 21, 39), std::string(39, ' '));
  EXPECT_EQ(cell(0, 21).b, '_');
}

TEST_F(KeyboardTextInput, CharactersBehindAnEnterContinueOnTheNewRow) {
  TText s = u"AB";
  // Characters behind the Enter are added to the same text, which is emptied only by the caller,
  // while the screen shows them at the start of the new row.
  EXPECT_TRUE(tick(s, 9, {13, 'C', 'd'}));
  EXPECT_EQ(s, u"ABCd");
  EXPECT_EQ(screen.cursorX, 2);
  EXPECT_EQ(screen.cursorY, 10);
  EXPECT_EQ(rowText(0, 9, 3), "AB ");
  EXPECT_EQ(rowText(0, 10, 4), "Cd_#");
}

TEST_F(KeyboardTextInput, BackspaceAfterAnEnterStopsAtTheFirstColumn) {
  TText s = u"ABC";
  // Each Backspace shortens the text by one, C and then B, although those letters stand in the row
  // above and stay visible there. The cursor has no column to go back to and stays at 0.
  EXPECT_TRUE(tick(s, 9, {13, 8, 8}));
  EXPECT_EQ(s, u"A");
  EXPECT_EQ(screen.cursorX, 0);
  EXPECT_EQ(screen.cursorY, 10);
  EXPECT_EQ(rowText(0, 9, 4), "ABC ");
  EXPECT_EQ(cell(39, 9), hashCell) << "nothing written left of column 0";
  EXPECT_EQ(cell(0, 10).b, '_');
}

TEST_F(KeyboardTextInput, OnlyTheAcceptedCharactersAreTyped) {
  // Accepted are the codes from 32 to 126. 31 and 127 are the first ones outside on either side.
  const struct {
    int ch;
    bool typed;
  } cases[] = {
      {32, true},  {33, true},  {57, true},  {60, true},   {65, true},   {97, true},   {122, true},
      {124, true}, {126, true}, {58, true},  {59, true},   {123, true},  {125, true},  {127, false},
      {9, false},  {27, false}, {31, false}, {128, false}, {200, false}, {255, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "character " << c.ch);
    SetUp();
    // The text starts with one character, so the tested one belongs in column 1; if it is refused,
    // the underscore of the cursor is there instead.
    TText s = u"X";
    EXPECT_FALSE(tick(s, 1, {c.ch}));
    if (c.typed) {
      EXPECT_EQ(s, TText(u"X") + static_cast<char16_t>(c.ch));
      EXPECT_EQ(cell(1, 1).b, c.ch);
      EXPECT_EQ(screen.cursorX, 2);
    } else {
      EXPECT_EQ(s, u"X");
      EXPECT_EQ(cell(1, 1).b, '_');
      EXPECT_EQ(screen.cursorX, 1);
    }
    // A refused character is taken out of the queue as well, or it would block those behind it.
    EXPECT_EQ(screen.keyNext, 0);
  }
}

// ---------------------------------------------------------------- presentation

class PresentationDevice : public ScreenFixture {
 protected:
  // Text background, graphics layer and picture each have a colour of their own, so one pixel
  // tells which of them was composed last.
  void SetUp() override {
    screen.defaultColor1 = 0x0A0A0A;
    screen.defaultColor2 = 0x0B0B0B;
    fillLetters(TLetter{32, 0x111111, 0x010203});  // the default font is all unlit
    screen.mapGraphics.fill(0x0A0B0C);
    screen.pixelsToChange().fill(0x777777);
  }
  bool presented(const TPixelMap& map) {
    // The size is compared first, as nothing may have been presented yet and the picture is then
    // empty.
    return platform.presented.size() == map.size() &&
           std::equal(map.begin(), map.end(), platform.presented.begin());
  }
};

TEST_F(PresentationDevice, DisplayEngineComposesTheModesLayerUnlessHidden) {
  const struct {
    const char* name;
    int mode;
    bool hidden, ready;
    // Row 0 lies above the text area: text leaves the old picture there, graphics cover it. A
    // hidden screen composes nothing but still presents, and without a ready device it is the
    // other way round.
    uint32_t textArea, outerRow;  // pixels (5, 50) and (5, 0) afterwards
    int presents;
  } cases[] = {
      {"text mode", 0, false, true, 0x010203, 0x777777, 1},
      {"graphics mode", 1, false, true, 0x0A0B0C, 0x0A0B0C, 1},
      {"text mode hidden", 0, true, true, 0x777777, 0x777777, 1},
      {"graphics mode hidden", 1, true, true, 0x777777, 0x777777, 1},
      {"device not ready", 1, false, false, 0x0A0B0C, 0x0A0B0C, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    platform.presents = 0;
    platform.presented.clear();
    screen.displayMode = c.mode;
    screen.offscreen = c.hidden;
    platform.ready = c.ready;
    screen.displayEngine();
    EXPECT_EQ(pixelAt(screen.pixels(), 5, 50), c.textArea);
    EXPECT_EQ(pixelAt(screen.pixels(), 5, 0), c.outerRow);
    EXPECT_EQ(platform.presents, c.presents);
    if (c.presents > 0) {
      EXPECT_TRUE(presented(screen.pixels()));
    }
  }
}

TEST_F(PresentationDevice, ShowMapPixelPresentsOnlyWhenTheDeviceIsReady) {
  // The picture is written while the device is away and once more when it is back; only the second
  // call may hand it over.
  platform.ready = false;
  screen.showMapPixel();
  EXPECT_EQ(platform.presents, 0);
  platform.ready = true;
  screen.pixelsToChange()[12345] = 0x00FF0000;
  screen.showMapPixel();
  EXPECT_EQ(platform.presents, 1);
  EXPECT_TRUE(presented(screen.pixels()));
}

TEST_F(PresentationDevice, GraphicsModeClearsAndShowsTheGraphicsLayer) {
  screen.cursorX = 9;
  screen.cursorY = 9;
  const TLetterMap text = screen.mapLetter;
  // The switch does the whole round at once: it clears the new layer to the background colour,
  // composes it, presents the picture and saves it as the last one.
  screen.switchMode(1);
  EXPECT_EQ(screen.displayMode, 1);
  EXPECT_EQ(mismatches(screen.mapGraphics, noRect, 0, 0x0B0B0B), 0);
  EXPECT_EQ(mismatches(screen.pixels(), noRect, 0, 0x0B0B0B), 0);
  EXPECT_EQ(platform.presents, 1);
  EXPECT_TRUE(presented(screen.pixels()));
  EXPECT_TRUE(screen.lastScreen == screen.pixels());
  EXPECT_TRUE(screen.mapLetter == text) << "the text layer keeps its content";
  EXPECT_EQ(screen.cursorX, 9);
  EXPECT_EQ(screen.cursorY, 9);
}

TEST_F(PresentationDevice, TextModeClearsTheTextLayerAndHomesTheCursor) {
  screen.displayMode = 1;
  screen.cursorX = 9;
  screen.cursorY = 9;
  screen.switchMode(0);
  EXPECT_EQ(screen.displayMode, 0);
  EXPECT_EQ(screen.cursorX, 0);
  EXPECT_EQ(screen.cursorY, 0);
  EXPECT_TRUE(std::all_of(screen.mapLetter.begin(), screen.mapLetter.end(),
                          [](const TLetter& l) { return l == TLetter{32, 0x0A0A0A, 0x0B0B0B}; }));
  // The cleared text fills rows 2 to 177 in the background colour. The four rows outside keep
  // 0x777777 from the picture before.
  EXPECT_EQ(mismatches(screen.pixels(), Rect{0, 2, 319, 177}, 0x0B0B0B, 0x777777), 0)
      << "text area composed, outer rows kept";
  EXPECT_EQ(mismatches(screen.mapGraphics, noRect, 0, 0x0A0B0C), 0) << "the graphics layer keeps its content";
  EXPECT_EQ(platform.presents, 1);
  EXPECT_TRUE(presented(screen.pixels()));
  EXPECT_TRUE(screen.lastScreen == screen.pixels());
}

TEST_F(PresentationDevice, ModeChangeWhileHiddenPresentsTheOldPicture) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    SetUp();
    platform.presents = 0;
    screen.offscreen = true;
    screen.cursorX = 9;
    screen.switchMode(mode);
    EXPECT_EQ(screen.displayMode, mode);
    // The new layer has been cleared, as the checks below confirm, but it does not reach the
    // picture; presented and saved is what was there before.
    EXPECT_EQ(mismatches(screen.pixels(), noRect, 0, 0x777777), 0) << "nothing composed";
    EXPECT_EQ(platform.presents, 1);
    EXPECT_EQ(mismatches(screen.lastScreen, noRect, 0, 0x777777), 0);
    if (mode == 0) {
      EXPECT_EQ(screen.cursorX, 0);
      EXPECT_EQ(screen.mapLetter[100], (TLetter{32, 0x0A0A0A, 0x0B0B0B}));
    } else {
      EXPECT_EQ(mismatches(screen.mapGraphics, noRect, 0, 0x0B0B0B), 0);
    }
  }
}

TEST_F(PresentationDevice, ModeChangeWithTheDeviceLostStillSavesThePicture) {
  platform.ready = false;
  screen.switchMode(1);
  EXPECT_EQ(platform.presents, 0);
  // Only the presenting depends on the device: the new layer was composed and saved as usual.
  EXPECT_EQ(mismatches(screen.lastScreen, noRect, 0, 0x0B0B0B), 0);
}

TEST_F(PresentationDevice, SaveLastScreenCopiesThePicture) {
  // The first and the last pixel differ from the rest, so a copy that is shifted or too short does
  // not match.
  screen.pixelsToChange()[0] = 1;
  screen.pixelsToChange()[screenPixels - 1] = 2;
  screen.saveLastScreen();
  EXPECT_TRUE(screen.lastScreen == screen.pixels());
}

TEST_F(PresentationDevice, DeviceCallsReachThePlatform) {
  screen.goFullscreen();
  EXPECT_EQ(platform.wentFullscreen, 1);
  screen.ClearScene(0x12, 0x34, 0x56);
  EXPECT_EQ(platform.clears, 1);
  // The three parts are packed with red highest and blue lowest.
  EXPECT_EQ(platform.clearedTo, 0x123456u);
}

TEST(PresentationScaling, EachPixelBecomesAFourByFourBlock) {
  std::vector<uint32_t> screenMap(screenPixels);
  // Each pixel gets a value of its own up to 403196, so a block taken from a neighbour shows. The
  // fill 0xDEADBEEF is larger than all of them and marks places that were not written.
  for (int i = 0; i < screenPixels; ++i) screenMap[static_cast<size_t>(i)] = static_cast<uint32_t>(i * 7 + 3);
  screenMap[static_cast<size_t>(10 + screenWidth * 20)] = 0x00FF0000;
  std::vector<uint32_t> picture(static_cast<size_t>(pictureWidth) * pictureHeight, 0xDEADBEEF);

  scalePicture(screenMap.data(), picture.data());

  // Pixel (10, 20) covers columns 40 to 43 and rows 80 to 83; these are its first and last corner.
  EXPECT_EQ(picture[static_cast<size_t>(40 + pictureWidth * 80)], 0x00FF0000u);
  EXPECT_EQ(picture[static_cast<size_t>(43 + pictureWidth * 83)], 0x00FF0000u);
  int wrong = 0;
  for (int y = 0; y < pictureHeight; ++y) {
    for (int x = 0; x < pictureWidth; ++x) {
      if (picture[static_cast<size_t>(x + pictureWidth * y)] !=
          screenMap[static_cast<size_t>(x / 4 + screenWidth * (y / 4))]) {
        ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(FullscreenMemory, ReportsAPlausibleFigureWhileALargeBlockIsHeld) {
  FakePlatform platform;
  TFullscreen fs(platform);
  constexpr size_t blockSize = size_t{32} << 20;
  // 32 MiB filled with ones, so the memory is really in use and not merely reserved.
  std::vector<char> block(blockSize, 1);
  const uint32_t figure = fs.memoryAvail();
  // Reading the block after the call keeps it alive and needed until the figure has been taken.
  EXPECT_EQ(block[blockSize / 2], 1);
#if defined(__SANITIZE_ADDRESS__)
  (void)figure;  // the sanitizer's allocator reports nothing here
#else
  // The figure has to cover at least the block held here and must stay below the largest 32-bit
  // value.
  EXPECT_GE(figure, blockSize);
  EXPECT_LT(figure, 0xFFFFFFFFu);
#endif
}

}  // namespace
}  // namespace tundrix
