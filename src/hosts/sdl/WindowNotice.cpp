/*
 * Turns a message into a small picture and says where and how strongly to show it. Text is
 * upper-cased and wrapped into rows, and the rows set the size of a box that is filled, framed and
 * then lettered glyph by glyph. Placement and opacity are worked out apart from the drawing and
 * keep no state, so the caller supplies the box's size and the elapsed time.
 */
#include "hosts/sdl/WindowNotice.h"

#include <algorithm>
#include <utility>

#include "screen/Font8x8.h"

namespace tundrix {

namespace {

constexpr uint32_t noticeInk = 0xFFFFFF00;  // the machine's yellow
constexpr uint32_t noticePaper = 0xFF000000;
constexpr int glyphSide = 8;
constexpr int rowPitch = glyphSide + 2;
// Between the frame and the text, in the screen's pixels.
constexpr int padding = 3;
constexpr int frame = 1;
constexpr int noticeTop = 12;

constexpr auto wholeTime = std::chrono::milliseconds(1500);
constexpr auto fadeTime = std::chrono::milliseconds(300);

std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The words of `text` on rows of at most `noticeColumns`; a longer word is cut.
std::vector<std::string> wrapped(const std::string& text) {
  std::vector<std::string> rows;
  std::string row;
  size_t at = 0;
  while (at < text.size()) {
    // After the last word find gives npos, which min turns into the text's size; `at` then lands
    // past the end and stops the loop.
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    // The 1 is the joining space: a row of 20 takes a word of 15 (36 in all), but a word of 16
    // would make 37 and starts a new row. The exchange also empties `row` for that word.
    if (!row.empty() && row.size() + 1 + word.size() > noticeColumns) rows.push_back(std::exchange(row, ""));
    row += (row.empty() ? "" : " ") + word.substr(0, noticeColumns);
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

const char* glyphPattern(char c) {
  const auto code = static_cast<uint8_t>(c);
  const auto found = std::find_if(builtinFont.begin(), builtinFont.end(),
                                  [code](const TBuiltinGlyph& glyph) { return glyph.code == code; });
  if (found != builtinFont.end()) return found->pattern;
  // The fallback looks '?' up in the same font, so the font must hold that glyph or this call
  // would never end. A space without a glyph gives null, which drawGlyph leaves as bare paper.
  return c == ' ' ? nullptr : glyphPattern('?');
}

void drawGlyph(TNoticePicture& picture, int left, int top, char c) {
  const char* pattern = glyphPattern(c);
  if (pattern == nullptr) return;
  for (int y = 0; y < glyphSide; ++y) {
    for (int x = 0; x < glyphSide; ++x) {
      if (pattern[y * glyphSide + x] == 'X') {
        picture.pixels[static_cast<size_t>((top + y) * picture.width + left + x)] = noticeInk;
      }
    }
  }
}

void drawFrame(TNoticePicture& picture) {
  for (int x = 0; x < picture.width; ++x) {
    picture.pixels[static_cast<size_t>(x)] = noticeInk;
    picture.pixels[static_cast<size_t>((picture.height - 1) * picture.width + x)] = noticeInk;
  }
  for (int y = 0; y < picture.height; ++y) {
    picture.pixels[static_cast<size_t>(y * picture.width)] = noticeInk;
    picture.pixels[static_cast<size_t>(y * picture.width + picture.width - 1)] = noticeInk;
  }
}

}  // namespace

std::vector<std::string> noticeRows(const std::string& headline, const std::string& reason) {
  std::vector<std::string> rows = wrapped(upperCased(headline));
  for (std::string& row : wrapped(upperCased(reason))) rows.push_back(std::move(row));
  if (rows.size() > noticeMostRows) {
    rows.resize(noticeMostRows);
    std::string& last = rows.back();
    // Cutting to 33 characters leaves room for the dots within 36. A shorter last row gets them
    // too, since rows after it were dropped.
    last = last.substr(0, noticeColumns - 3) + "...";
  }
  return rows;
}

TNoticePicture drawNotice(const std::vector<std::string>& rows) {
  size_t widest = 0;
  for (const std::string& row : rows) widest = std::max(widest, row.size());
  TNoticePicture picture;
  const int inside = frame + padding;
  picture.width = static_cast<int>(widest) * glyphSide + 2 * inside;
  // The gap below the last row is taken off again: three rows give 3 * 10 - 2 + 2 * 4 = 36 pixels.
  picture.height = static_cast<int>(rows.size()) * rowPitch - (rowPitch - glyphSide) + 2 * inside;
  picture.pixels.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), noticePaper);
  drawFrame(picture);
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string& row = rows[r];
    const int left = (picture.width - static_cast<int>(row.size()) * glyphSide) / 2;
    for (size_t i = 0; i < row.size(); ++i) {
      drawGlyph(picture, left + static_cast<int>(i) * glyphSide, inside + static_cast<int>(r) * rowPitch, row[i]);
    }
  }
  return picture;
}

TPictureRect placeNotice(const TPictureRect& picture, int width, int height) {
  // Multiplying before dividing keeps the scale's fraction in integer arithmetic; at a scale of
  // one and a half, a width of 120 gives 180.
  const int shownWidth = width * picture.width / screenWidth;
  const int shownHeight = height * picture.height / screenHeight;
  return TPictureRect{picture.x + (picture.width - shownWidth) / 2, picture.y + noticeTop * picture.height / screenHeight,
                      shownWidth, shownHeight};
}

uint8_t noticeOpacity(std::chrono::milliseconds elapsed) {
  if (elapsed < wholeTime) return 255;
  const auto fading = elapsed - wholeTime;
  if (fading >= fadeTime) return 0;
  // At 1650 ms, fading is 150 and the result 255 - 38250 / 300 = 128. The last fading millisecond
  // still gives 1, so 0 is returned only when the time is up.
  return static_cast<uint8_t>(255 - 255 * fading.count() / fadeTime.count());
}

}  // namespace tundrix
