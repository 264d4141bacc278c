#pragma once
// The short notice the window draws over its picture after a desktop key (a
// screenshot saved, a recording started or saved, the picture copied, the
// sound muted or back), since
// the title that also tells of it is hidden in full screen: rows of text in
// the machine's built-in font in a box, laid out in the screen's pixels. Only
// the window draws it: the machine's screen, and so every screenshot,
// recording and copied picture, never holds it.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/sdl/PictureFit.h"

namespace tundrix {

// What Print Screen did, for the notice.
inline constexpr const char* pictureCopied = "PICTURE COPIED";
inline constexpr const char* pictureNotCopied = "PICTURE NOT COPIED";
inline constexpr const char* noClipboard = "THE CLIPBOARD CANNOT BE REACHED";
// What F10 did.
inline constexpr const char* soundMuted = "SOUND MUTED - F10 UNMUTES";
inline constexpr const char* soundOn = "SOUND ON";

// The widest row, in characters: a box of it fits the screen with a margin.
constexpr int noticeColumns = 36;
constexpr int noticeMostRows = 3;

// The headline, then the reason a failure gives, both upper-cased; the reason
// wraps at spaces onto rows of at most `noticeColumns`, and what does not fit
// in `noticeMostRows` rows ends in "...".
std::vector<std::string> noticeRows(const std::string& headline, const std::string& reason = "");

struct TNoticePicture {
  int width = 0;  // in the screen's pixels
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row, all opaque
};

// The rows in yellow on black in a yellow frame, each centred; a character the
// built-in font has no glyph for shows as '?'.
TNoticePicture drawNotice(const std::vector<std::string>& rows);

// Where a notice of the screen's `width` x `height` pixels goes over the picture
// the window shows at `picture`: at the picture's scale, centred across it, a
// little below its top (clear of a full-screen mode's title bar).
TPictureRect placeNotice(const TPictureRect& picture, int width, int height);

// How opaque (0 to 255) the notice is `elapsed` after it was shown: wholly
// for a second and a half, then fading out; 0 once it is gone.
uint8_t noticeOpacity(std::chrono::milliseconds elapsed);

}  // namespace tundrix
