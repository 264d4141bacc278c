/*
 * Checks the notice shown over the window from its text to its fading. Headline and reason go
 * through noticeRows to become rows, drawNotice turns rows into 32-bit pixels, placeNotice scales
 * and positions that picture inside the window's picture, and noticeOpacity gives its strength for
 * the time elapsed. The tables feed rows and placements to parameterised tests; the drawing is
 * compared as text, and one test chains rows, drawing and placement together.
 */
#include "hosts/sdl/WindowNotice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tundrix {
namespace {

using TRows = std::vector<std::string>;
using std::chrono::milliseconds;

// The headline is expected back unchanged as the first row; an empty reason adds no row after it.
struct RowsCase {
  const char* headline;
  const char* reason;
  TRows rows;
};

class NoticeRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(NoticeRowsTest, UpperCasesAndWrapsTheReasonAtSpaces) {
  const RowsCase& c = GetParam();
  EXPECT_EQ(noticeRows(c.headline, c.reason), c.rows);
}

// The expected rows hold 36 characters at most: "A FILE NAMED RECORDINGS IS IN THE" has 33, and "
// WAY" would make 37, so WAY starts the next row. The dots count towards the 36 and stand for
// words left out; a cut last word alone gets none.
INSTANTIATE_TEST_SUITE_P(
    Notices, NoticeRowsTest,
    ::testing::Values(
        RowsCase{"SCREENSHOT SAVED", "", {"SCREENSHOT SAVED"}},
        RowsCase{"SCREENSHOT NOT SAVED", "No space left on device", {"SCREENSHOT NOT SAVED", "NO SPACE LEFT ON DEVICE"}},
        RowsCase{"RECORDING NOT STARTED",
                 "a file named Recordings is in the way of the folder it goes in",
                 {"RECORDING NOT STARTED", "A FILE NAMED RECORDINGS IS IN THE", "WAY OF THE FOLDER IT GOES IN"}},
        // Three rows at most; a word longer than a row is cut.
        RowsCase{"RECORDING CUT SHORT",
                 "one two three four five six seven eight nine ten eleven twelve thirteen fourteen",
                 {"RECORDING CUT SHORT", "ONE TWO THREE FOUR FIVE SIX SEVEN", "EIGHT NINE TEN ELEVEN TWELVE..."}},
        RowsCase{"RECORDING CUT SHORT",
                 "one two three four five six seven eightnineteneleventwelvethirteenfourteen and",
                 {"RECORDING CUT SHORT", "ONE TWO THREE FOUR FIVE SIX SEVEN", "EIGHTNINETENELEVENTWELVETHIRTEENF..."}},
        RowsCase{"X", "/home/someone/a-very-long-folder-name-with-no-spaces-in-it",
                 {"X", "/HOME/SOMEONE/A-VERY-LONG-FOLDER-NAM"}}));

// The picture's pixels as text: 'X' where the ink is, '.' elsewhere.
std::string shown(const TNoticePicture& picture, int top, int bottom) {
  std::string text;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Only the exact ink colour gives 'X', so background and any other colour look alike here.
      // The rows run from top up to but not including bottom, and the index is unchecked: the
      // caller must keep them inside the picture.
      text += picture.pixels[static_cast<size_t>(y * picture.width + x)] == 0xFFFFFF00 ? 'X' : '.';
    }
    text += '\n';
  }
  return text;
}

TEST(NoticePicture, DrawsTheRowsInTheBuiltInFontInsideAFrame) {
  const TNoticePicture picture = drawNotice({"I!", "?"});
  // 2 glyphs wide, 2 rows 10 apart; 3 pixels of padding and a frame of 1.
  ASSERT_EQ(picture.width, 2 * 8 + 8);
  // The second row starts 10 below the first and is 8 high, giving 18; frame and padding add 4 on
  // each side.
  ASSERT_EQ(picture.height, 18 + 8);
  // A wrong size must end the test here, because shown() indexes the pixels by width and height.
  ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width * picture.height));
  for (const uint32_t pixel : picture.pixels) EXPECT_EQ(pixel >> 24, 0xFFu) << "every pixel is opaque";
  EXPECT_EQ(shown(picture, 0, 6),
            "XXXXXXXXXXXXXXXXXXXXXXXX\n"
            "X......................X\n"
            "X......................X\n"
            "X......................X\n"
            "X....XXXXXXX....XX.....X\n"
            "X....X..X..X....XX.....X\n");
  // The second row's one glyph is centred, 8 pixels in: its first row.
  EXPECT_EQ(shown(picture, 14, 15), "X..........XXXX........X\n");
  EXPECT_EQ(shown(picture, picture.height - 1, picture.height), std::string(24, 'X') + "\n");
}

TEST(NoticePicture, ACharacterWithoutAGlyphShowsAsAQuestionMark) {
  EXPECT_EQ(drawNotice({"\x01"}).pixels, drawNotice({"?"}).pixels);
  // A space has its own glyph and must not fall back to the question mark.
  EXPECT_NE(drawNotice({" "}).pixels, drawNotice({"?"}).pixels);
}

TEST(NoticePicture, TheWidestNoticeFitsTheScreen) {
  // The reason is one unbroken word, so it is cut to a full row instead of wrapping.
  const TRows rows = noticeRows(std::string(noticeColumns, 'W'), std::string(200, 'W'));
  const TNoticePicture picture = drawNotice(rows);
  const TPictureRect place = placeNotice(TPictureRect{0, 0, screenWidth, screenHeight}, picture.width, picture.height);
  EXPECT_GE(place.x, 0);
  EXPECT_LE(place.x + place.width, screenWidth);
  EXPECT_LE(place.y + place.height, screenHeight / 2);
}

struct PlaceCase {
  TPictureRect picture;
  TPictureRect notice;
};

class NoticePlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(NoticePlaceTest, TakesThePicturesScaleCentredAcrossItBelowItsTop) {
  const PlaceCase& c = GetParam();
  // The scale is the picture's width over the screen's: 960 / 320 = 3 makes 100 x 20 into 300 x
  // 60, at x = 20 + (960 - 300) / 2 = 350 and y = 80 + 3 * 12 = 116.
  EXPECT_EQ(placeNotice(c.picture, 100, 20), c.notice);
}

INSTANTIATE_TEST_SUITE_P(Windows, NoticePlaceTest,
                         ::testing::Values(PlaceCase{{0, 0, 320, 180}, {110, 12, 100, 20}},
                                           PlaceCase{{0, 0, 1280, 720}, {440, 48, 400, 80}},
                                           // A window with borders: inside the picture.
                                           PlaceCase{{20, 80, 960, 540}, {350, 116, 300, 60}},
                                           // Shrunk below the screen's size.
                                           PlaceCase{{0, 5, 160, 90}, {55, 11, 50, 10}}));

TEST(NoticeOpacity, WholeForASecondAndAHalfThenFadingToNothing) {
  EXPECT_EQ(noticeOpacity(milliseconds(0)), 255);
  EXPECT_EQ(noticeOpacity(milliseconds(1499)), 255);
  const uint8_t fading = noticeOpacity(milliseconds(1650));
  EXPECT_GT(fading, 0);
  EXPECT_LT(fading, 255);
  // Only the order of the values within the fade is held, not its exact curve.
  EXPECT_GT(noticeOpacity(milliseconds(1600)), fading);
  EXPECT_GT(fading, noticeOpacity(milliseconds(1750)));
  EXPECT_EQ(noticeOpacity(milliseconds(1800)), 0);
  // Long after the end the result must stay 0 and not wrap round in its 8 bits.
  EXPECT_EQ(noticeOpacity(milliseconds(60000)), 0);
}

}  // namespace
}  // namespace tundrix
