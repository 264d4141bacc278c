// The GIF recorder, checked by decoding what it wrote with giflib: the
// frames composed one over the other must show the pictures given, scaled
// by 2, for as long as they were shown.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "hosts/gif/GifRecorder.h"

namespace tundrix {
namespace {

namespace fs = std::filesystem;

// The expected sizes follow the recorder's own constants, but several tests below also write 640 x
// 360, doubled coordinates and delays in multiples of 3 as plain numbers. A change of the scale or
// of the frame delay has to be carried over to those.
constexpr int scale = TGifRecorder::scale;
constexpr int fileWidth = screenWidth * scale;
constexpr int fileHeight = screenHeight * scale;
constexpr int frameDelay = TGifRecorder::centisecondsPerFrame;

using TPicture = std::vector<uint32_t>;

TPicture filled(uint32_t color) { return TPicture(screenPixels, color); }

// Fills from left and top up to but not including left + width and top + height: 100, 50, 10, 5
// covers columns 100 to 109 and rows 50 to 54. Nothing is clipped, so the rectangle must lie
// within the screen.
void paint(TPicture& picture, int left, int top, int width, int height, uint32_t color) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) picture[static_cast<size_t>(y * screenWidth + x)] = color;
  }
}

// Builds the picture the file should show. Integer division makes each screen pixel a block of
// scale x scale: file pixels 638 and 639 of a row both come from screen pixel 319.
TPicture scaled(const TPicture& picture) {
  TPicture big(static_cast<size_t>(fileWidth) * fileHeight);
  for (int y = 0; y < fileHeight; ++y) {
    for (int x = 0; x < fileWidth; ++x) {
      big[static_cast<size_t>(y * fileWidth + x)] = picture[static_cast<size_t>((y / scale) * screenWidth + x / scale)];
    }
  }
  return big;
}

// Colours are 0xRRGGBB, so shift 16 gives red, 8 green and 0 blue. The result is an int so that
// two channels can be subtracted without wrapping below zero.
int channel(uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// The first pixel where the two 640 x 360 pictures differ by more than
// `tolerance` in a channel, described; empty when there is none.
std::string firstDifference(const TPicture& actual, const TPicture& expected, int tolerance = 0) {
  if (actual.size() != expected.size()) return "sizes differ";
  for (size_t i = 0; i < actual.size(); ++i) {
    for (const int shift : {16, 8, 0}) {
      // The bound itself still passes: with a tolerance of 20, a channel that is off by 20 is
      // accepted and one that is off by 21 is reported.
      if (std::abs(channel(actual[i], shift) - channel(expected[i], shift)) > tolerance) {
        char text[80];
        // The index is turned back into a column and a row of the scaled file, not of the screen:
        // index 645 is reported as 5,1.
        std::snprintf(text, sizeof text, "at %zu,%zu: %06X instead of %06X", i % fileWidth, i / fileWidth, actual[i],
                      expected[i]);
        return text;
      }
    }
  }
  return "";
}

// ---------------------------------------------------------------- decoding

struct TDecodedFrame {
  // Each frame owns a full copy of the canvas as it stood after that frame, so frames can be
  // checked in any order.
  TPicture picture;  // 640 x 360, this frame drawn over those before it
  int delay = 0;
  int disposal = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // The number of entries in the map this frame was drawn with, its own or the file's; 0 when
  // there was neither.
  int colorMapSize = 0;
};

// When error is not empty, the sizes and frames keep their initial values, so the tests check
// error before anything else.
struct TDecodedGif {
  std::string error;  // empty when the file was read
  std::string version;
  int width = 0;
  int height = 0;
  bool loopsForever = false;
  std::vector<TDecodedFrame> frames;

  std::vector<int> delays() const {
    std::vector<int> all;
    for (const TDecodedFrame& frame : frames) all.push_back(frame.delay);
    return all;
  }
};

// Looping is stored as an application block followed by a data block of three bytes: a 1, then the
// number of repeats in two bytes, where 0 means without end. Both blocks have to be neighbours.
// The bound i + 1 < count also covers a frame with no blocks or only one.
bool isLoopForever(const ExtensionBlock* blocks, int count) {
  for (int i = 0; i + 1 < count; ++i) {
    const ExtensionBlock& application = blocks[i];
    const ExtensionBlock& data = blocks[i + 1];
    if (application.Function == APPLICATION_EXT_FUNC_CODE && application.ByteCount == 11 &&
        std::memcmp(application.Bytes, "NETSCAPE2.0", 11) == 0 && data.Function == CONTINUE_EXT_FUNC_CODE &&
        data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

// Draws one frame over the canvas that the frames before it left behind. Every pixel of the
// rectangle replaces what was there, and the canvas is never cleared, which is how frames with the
// disposal DISPOSE_DO_NOT build on each other.
void compose(const SavedImage& image, const ColorMapObject* globalMap, TPicture& canvas, TDecodedFrame& frame) {
  const GifImageDesc& desc = image.ImageDesc;
  // A frame's own colour map takes precedence over the one for the whole file.
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : globalMap;
  frame.left = desc.Left;
  frame.top = desc.Top;
  frame.width = desc.Width;
  frame.height = desc.Height;
  frame.colorMapSize = map != nullptr ? map->ColorCount : 0;
  for (int y = 0; y < desc.Height; ++y) {
    for (int x = 0; x < desc.Width; ++x) {
      const GifByteType index = image.RasterBits[y * desc.Width + x];
      // An index beyond the map, or a frame without a map, gives black instead of a read past the
      // colours.
      const GifColorType color = map != nullptr && index < map->ColorCount ? map->Colors[index] : GifColorType{};
      canvas[static_cast<size_t>((desc.Top + y) * fileWidth + desc.Left + x)] =
          uint32_t{color.Red} << 16 | uint32_t{color.Green} << 8 | color.Blue;
    }
  }
  frame.picture = canvas;
}

// Reads a whole file into composed frames. The six bytes of the version are read directly from the
// file, apart from giflib, and the rest comes from DGifSlurp, which loads all images at once.
TDecodedGif decode(const fs::path& path) {
  TDecodedGif decoded;
  std::ifstream file(path, std::ios::binary);
  char version[6] = {};
  file.read(version, sizeof version);
  decoded.version.assign(version, sizeof version);
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    decoded.error = "cannot open: " + std::to_string(error);
    return decoded;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    // The failures from here on only set error and fall through, so that DGifCloseFile below is
    // reached on each of these paths.
    decoded.error = "cannot read: " + std::string(GifErrorString(gif->Error));
  } else if (gif->SWidth > fileWidth || gif->SHeight > fileHeight) {
    // The canvas has the fixed size of the scaled screen, so a file that claims to be larger is
    // turned away before anything is drawn.
    decoded.error = "too large";
  } else {
    decoded.width = gif->SWidth;
    decoded.height = gif->SHeight;
    TPicture canvas(static_cast<size_t>(fileWidth) * fileHeight);
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& image = gif->SavedImages[i];
      // giflib keeps extension blocks with the image that follows them, so the looping block,
      // which stands at the head of the file, is found among the blocks of a frame.
      decoded.loopsForever = decoded.loopsForever || isLoopForever(image.ExtensionBlocks, image.ExtensionBlockCount);
      TDecodedFrame frame;
      compose(image, gif->SColorMap, canvas, frame);
      GraphicsControlBlock control{};
      // A frame without a graphics control block keeps a delay and a disposal of 0.
      if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
        frame.delay = control.DelayTime;
        frame.disposal = control.DisposalMode;
      }
      decoded.frames.push_back(std::move(frame));
    }
  }
  DGifCloseFile(gif, nullptr);
  return decoded;
}

// ---------------------------------------------------------------- fixture

class GifRecorderTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run at the same time in separate folders.
  // remove_all clears what an earlier process with the same id may have left, since the tests
  // compare the folder's whole contents.
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "tundrix-gif-" + std::to_string(::getpid()) + "-" + test->name();
    for (char& c : name) {
      // The name of a parameterised test contains a slash, which would otherwise split the folder
      // name in two.
      if (c == '/') c = '_';
    }
    folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    path = folder / "REC0001.gif";
  }
  void TearDown() override { fs::remove_all(folder); }

  // The suffix is added to the full name and does not replace the extension: REC0001.gif becomes
  // REC0001.gif.part.
  static fs::path partOf(const fs::path& file) { return fs::path(file.string() + ".part"); }

  // ASSERT_TRUE needs a function that returns void and leaves only this helper, not the test that
  // called it.
  void startRecording(TGifRecorder& recorder) {
    std::string error;
    ASSERT_TRUE(recorder.start(path, error)) << error;
  }
  // One kept tick with `picture` and the skipped tick after it, which shows
  // something that must never reach the file.
  static void recordFrame(TGifRecorder& recorder, const TPicture& picture) {
    // The recorder keeps the first tick after start and then every second one. This helper feeds
    // whole pairs, so it stays in step only when an even number of ticks came before it. A slip by
    // one would put this magenta into the file, where the picture comparisons would find it.
    static const TPicture skipped = filled(0xFF00FF);
    EXPECT_TRUE(recorder.tick(picture.data()));
    EXPECT_TRUE(recorder.tick(skipped.data()));
  }
  void stopRecording(TGifRecorder& recorder) {
    std::string error;
    ASSERT_TRUE(recorder.stop(error)) << error;
  }
  // Gives bare names in no particular order, so a test compares the list itself only when it
  // expects at most one file.
  std::vector<fs::path> filesLeft() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
    return files;
  }

  fs::path folder;
  fs::path path;
};

// A dark screen with a square of a colour at a place that `letter` chooses.
TPicture letterPicture(char letter) {
  TPicture picture = filled(0x202040);
  const int n = letter - 'A';
  // A has its square at 10,30 in 0xFFD000, B at 30,37 in 0xFFBF00 and C at 50,44 in 0xFFAE00.
  // Letters up to P keep the square on the screen; later ones would run over the right edge.
  paint(picture, 10 + 20 * n, 30 + 7 * n, 8, 8, 0xFFD000 - static_cast<uint32_t>(n) * 0x1100);
  return picture;
}

// ---------------------------------------------------------------- the file

TEST_F(GifRecorderTest, WritesLoopingGif89aOfTheScaledScreenWithChangedRectanglesOnly) {
  // Each picture adds one small change to the one before, so the rectangle of each later frame is
  // known in advance. The single pixel in the last corner checks that the rectangle reaches the
  // very edge of the screen.
  TPicture first = filled(0x3C9632);
  paint(first, 0, 0, 320, 8, 0xFFFFFF);
  TPicture second = first;
  paint(second, 100, 50, 10, 5, 0xE00000);
  TPicture third = second;
  third[static_cast<size_t>(179 * screenWidth + 319)] = 0x0000FF;
  {
    TGifRecorder recorder;
    startRecording(recorder);
    EXPECT_TRUE(recorder.recording());
    recordFrame(recorder, first);
    recordFrame(recorder, second);
    recordFrame(recorder, third);
    EXPECT_FALSE(fs::exists(path)) << "the file takes its name only when it is finished";
    EXPECT_TRUE(fs::exists(partOf(path)));
    stopRecording(recorder);
    EXPECT_FALSE(recorder.recording());
  }
  // The part file must be gone as well: the list has to hold the finished file and nothing else.
  EXPECT_EQ(filesLeft(), std::vector<fs::path>{"REC0001.gif"});
  const TDecodedGif gif = decode(path);
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.version, "GIF89a");
  EXPECT_EQ(gif.width, fileWidth);
  EXPECT_EQ(gif.height, fileHeight);
  EXPECT_TRUE(gif.loopsForever);
  ASSERT_EQ(gif.frames.size(), 3u);
  const TPicture* expected[] = {&first, &second, &third};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(firstDifference(gif.frames[i].picture, scaled(*expected[i])), "") << "frame " << i;
    EXPECT_EQ(gif.frames[i].delay, frameDelay);
    EXPECT_EQ(gif.frames[i].disposal, DISPOSE_DO_NOT);
  }
  const auto area = [](const TDecodedFrame& f) { return std::vector<int>{f.left, f.top, f.width, f.height}; };
  // The first frame has nothing to build on and covers the whole file. The later rectangles are
  // the painted ones doubled: 100, 50, 10, 5 becomes 200, 100, 20, 10, and the pixel at 319,179
  // becomes 638, 358, 2, 2.
  EXPECT_EQ(area(gif.frames[0]), (std::vector<int>{0, 0, 640, 360}));
  EXPECT_EQ(area(gif.frames[1]), (std::vector<int>{200, 100, 20, 10}));
  EXPECT_EQ(area(gif.frames[2]), (std::vector<int>{638, 358, 2, 2}));
}

// Letters are the kept ticks; a repeated letter lengthens the frame before.
TEST_F(GifRecorderTest, MergesUnchangedFramesIntoTheDelayOfTheFrameBefore) {
  struct TCase {
    const char* ticks;
    const char* frames;
    std::vector<int> delays;
  };
  // Each kept tick is worth 3 hundredths of a second. AAABB gives A for 3 x 3 = 9 and B for 2 x 3
  // = 6. In ABA the second A is a frame of its own, because only a repeat of the picture just
  // before is merged.
  const TCase cases[] = {
      {"A", "A", {3}},
      {"AAABB", "AB", {9, 6}},
      {"ABA", "ABA", {3, 3, 3}},
      {"ABBBBC", "ABC", {3, 12, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ticks);
    // Each case needs a file of its own, as start refuses a path that already exists.
    path = folder / (std::string(c.ticks) + ".gif");
    TGifRecorder recorder;
    startRecording(recorder);
    for (const char* letter = c.ticks; *letter != 0; ++letter) recordFrame(recorder, letterPicture(*letter));
    stopRecording(recorder);
    const TDecodedGif gif = decode(path);
    ASSERT_EQ(gif.error, "");
    EXPECT_EQ(gif.delays(), c.delays);
    ASSERT_EQ(gif.frames.size(), std::strlen(c.frames));
    for (size_t i = 0; i < gif.frames.size(); ++i) {
      EXPECT_EQ(firstDifference(gif.frames[i].picture, scaled(letterPicture(c.frames[i]))), "") << "frame " << i;
    }
  }
}

// A picture that stays longer than one frame can wait goes on in frames
// that change nothing.
TEST_F(GifRecorderTest, SplitsADelayTooLongForOneFrame) {
  // The second argument lowers the longest delay of one frame to 9, so that a few ticks are enough
  // to pass it. Seven times A lasts 21, which is split into 9, 9 and 3; B then adds its own 3.
  TGifRecorder recorder(TGifRecorder::longestFrames, 9);
  startRecording(recorder);
  for (const char letter : std::string("AAAAAAAB")) recordFrame(recorder, letterPicture(letter));
  stopRecording(recorder);
  const TDecodedGif gif = decode(path);
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.delays(), (std::vector<int>{9, 9, 3, 3}));
  ASSERT_EQ(gif.frames.size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(firstDifference(gif.frames[i].picture, scaled(letterPicture('A'))), "");
  EXPECT_EQ(firstDifference(gif.frames[3].picture, scaled(letterPicture('B'))), "");
}

// ---------------------------------------------------------------- colours

// `count` colours far apart from each other, repeated over the screen.
TPicture pictureOfColors(int count) {
  TPicture picture(screenPixels);
  for (size_t i = 0; i < picture.size(); ++i) {
    // The multiplier is odd, so different indexes stay different in the lower 24 bits and the
    // picture has exactly count colours. The first of them is 0, black. The count must not be 0.
    picture[i] = (static_cast<uint32_t>(i % static_cast<size_t>(count)) * 2654435761u) & 0xFFFFFF;
  }
  return picture;
}

TEST_F(GifRecorderTest, KeepsUpTo256ColoursExactlyInAPowerOfTwoColourMap) {
  struct TCase {
    int colors;
    int mapSize;
  };
  // A GIF colour map holds a power of two of entries and at least two: 1 colour needs a map of 2,
  // 3 need 4 and 17 need 32. With 256 the largest map is exactly full.
  for (const TCase c : {TCase{1, 2}, TCase{2, 2}, TCase{3, 4}, TCase{17, 32}, TCase{256, 256}}) {
    SCOPED_TRACE(c.colors);
    path = folder / ("colors" + std::to_string(c.colors) + ".gif");
    const TPicture picture = pictureOfColors(c.colors);
    TGifRecorder recorder;
    startRecording(recorder);
    recordFrame(recorder, picture);
    stopRecording(recorder);
    const TDecodedGif gif = decode(path);
    ASSERT_EQ(gif.error, "");
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].colorMapSize, c.mapSize);
    EXPECT_EQ(firstDifference(gif.frames[0].picture, scaled(picture)), "");
  }
}

// Smooth shades in every direction, as a photograph has: 57,600 colours.
TPicture shadedPicture() {
  TPicture picture(screenPixels);
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      // Red rises from 0 to 255 from left to right, green does so from top to bottom, and blue
      // falls from 255 at the first corner to 0 at the last, where x + y is 498. Dividing by the
      // size less one makes both ends be reached exactly.
      const auto r = static_cast<uint32_t>(x * 255 / (screenWidth - 1));
      const auto g = static_cast<uint32_t>(y * 255 / (screenHeight - 1));
      const auto b = static_cast<uint32_t>(255 - (x + y) * 255 / (screenWidth + screenHeight - 2));
      picture[static_cast<size_t>(y * screenWidth + x)] = r << 16 | g << 8 | b;
    }
  }
  return picture;
}

// The average difference per channel over all pixels. It complements the tolerance of
// firstDifference, which would accept a picture that is off by 20 everywhere. Both pictures must
// have the same size and must not be empty.
double meanError(const TPicture& actual, const TPicture& expected) {
  double total = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    for (const int shift : {16, 8, 0}) total += std::abs(channel(actual[i], shift) - channel(expected[i], shift));
  }
  return total / (3.0 * static_cast<double>(actual.size()));
}

// More than 256 colours are reduced to 256 close ones; a later frame whose
// changed rectangle has few colours keeps them exactly.
TEST_F(GifRecorderTest, ReducesMoreThan256ColoursToCloseOnes) {
  const TPicture shaded = shadedPicture();
  TPicture labelled = shaded;
  paint(labelled, 40, 40, 64, 8, 0x123456);
  // This rectangle lies wholly inside the one before, so the area that changes is 64 x 8 pixels of
  // just two colours. That is why the second frame is expected to have a map of 2.
  paint(labelled, 44, 42, 20, 4, 0xFEDCBA);
  TGifRecorder recorder;
  startRecording(recorder);
  recordFrame(recorder, shaded);
  recordFrame(recorder, labelled);
  stopRecording(recorder);
  const TDecodedGif gif = decode(path);
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].colorMapSize, 256);
  // 256 colours over two smooth axes are steps of about 16 in each: no pixel
  // should be off by much more than half of that.
  EXPECT_EQ(firstDifference(gif.frames[0].picture, scaled(shaded), 20), "");
  EXPECT_LT(meanError(gif.frames[0].picture, scaled(shaded)), 5.0);
  EXPECT_EQ(gif.frames[1].colorMapSize, 2);
  // Outside the label the canvas still shows the reduced colours of the first frame, so the whole
  // picture can only be compared with the tolerance.
  EXPECT_EQ(firstDifference(gif.frames[1].picture, scaled(labelled), 20), "");
  // Screen rows 40 to 47 and columns 40 to 103 are file rows 80 to 95 and columns 80 to 207. The
  // first and the last row of the label have to match without any tolerance.
  for (const int y : {80, 95}) {
    for (int x = 80; x < 208; ++x) {
      const size_t i = static_cast<size_t>(y * fileWidth + x);
      ASSERT_EQ(gif.frames[1].picture[i], scaled(labelled)[i]) << "at " << x << "," << y;
    }
  }
}

// ---------------------------------------------------------------- the limit

TEST_F(GifRecorderTest, EndsByItselfAfterTenMinutesWithACompleteFile) {
  // The first half of the frames shows a and the rest b, so merging leaves two frames of equal
  // delay. This relies on longestFrames being even.
  constexpr int half = TGifRecorder::longestFrames / 2;
  const TPicture a = letterPicture('A');
  const TPicture b = letterPicture('B');
  TGifRecorder recorder;
  startRecording(recorder);
  // Stops one frame short of the limit, so that the tick after the loop is the kept tick of the
  // last frame. The skipped ticks show a throughout; one that was kept during the second half
  // would break up the long frame of b.
  for (int frame = 1; frame < TGifRecorder::longestFrames; ++frame) {
    ASSERT_TRUE(recorder.tick((frame <= half ? a : b).data())) << "frame " << frame;
    ASSERT_TRUE(recorder.tick(a.data()));
  }
  // False means here that the recording has ended, not that it failed: lastError stays empty. stop
  // is not called, so the finished file found below was completed by this tick alone.
  EXPECT_FALSE(recorder.tick(b.data())) << "the last frame ends the recording";
  EXPECT_EQ(recorder.lastError(), "");
  EXPECT_FALSE(recorder.recording());
  EXPECT_EQ(recorder.framesRecorded(), TGifRecorder::longestFrames);
  EXPECT_TRUE(recorder.tick(a.data())) << "a tick after the end does nothing";
  EXPECT_EQ(filesLeft(), std::vector<fs::path>{"REC0001.gif"});
  const TDecodedGif gif = decode(path);
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.delays(), (std::vector<int>{half * frameDelay, half * frameDelay}));
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(firstDifference(gif.frames[1].picture, scaled(b)), "");
}

// ---------------------------------------------------------------- start and stop

TEST_F(GifRecorderTest, StartFailsWithAMessageAndLeavesNothingBehind) {
  { std::ofstream(path) << "mine"; }
  { std::ofstream(folder / "a file") << "not a folder"; }
  // The targets are a file that already exists, a folder that does not, and a path that leads
  // through an ordinary file.
  const fs::path cases[] = {path, folder / "missing" / "REC0002.gif", folder / "a file" / "REC0003.gif"};
  for (const fs::path& target : cases) {
    SCOPED_TRACE(target);
    TGifRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.start(target, error));
    EXPECT_NE(error.find(target.filename().string()), std::string::npos) << error;
    EXPECT_EQ(recorder.lastError(), error);
    EXPECT_FALSE(recorder.recording());
    // A recorder that is not recording answers true, so false is left to mean that this very tick
    // ended a recording. The temporary picture lives until the call is over.
    EXPECT_TRUE(recorder.tick(filled(0).data()));
  }
  // The two files are the ones made above, so no failed start left a part file or created the
  // missing folder.
  EXPECT_EQ(filesLeft().size(), 2u);
  std::ifstream kept(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
}

// Without a frame there is no picture to write, so stop fails and removes the part file. The
// recording is over all the same, which the second stop shows by its different message.
TEST_F(GifRecorderTest, StopBeforeAnyTickWritesNothing) {
  TGifRecorder recorder;
  startRecording(recorder);
  std::string error;
  EXPECT_FALSE(recorder.stop(error));
  EXPECT_EQ(error, "Nothing was recorded.");
  EXPECT_FALSE(recorder.recording());
  EXPECT_TRUE(filesLeft().empty());
  EXPECT_FALSE(recorder.stop(error));
  EXPECT_EQ(error, "No recording is in progress.");
}

TEST_F(GifRecorderTest, ASecondRecordingStartsAfresh) {
  const fs::path second = folder / "REC0002.gif";
  TGifRecorder recorder;
  startRecording(recorder);
  recordFrame(recorder, letterPicture('A'));
  // This third tick leaves the recorder halfway through a pair. If start did not reset that, the
  // next recording would drop the picture of B and keep the magenta one that follows it.
  EXPECT_TRUE(recorder.tick(letterPicture('A').data())) << "an odd number of ticks";
  stopRecording(recorder);
  std::string error;
  EXPECT_FALSE(recorder.start(path, error)) << "the first file is never overwritten";
  ASSERT_TRUE(recorder.start(second, error)) << error;
  recordFrame(recorder, letterPicture('B'));
  recordFrame(recorder, letterPicture('C'));
  stopRecording(recorder);
  const TDecodedGif gif = decode(second);
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.frames.size(), 2u);
  // A full width shows that the first frame was not compared with the last picture of the
  // recording before; the change from A to B alone would give a narrower rectangle.
  EXPECT_EQ(gif.frames[0].width, fileWidth);
  EXPECT_EQ(firstDifference(gif.frames[0].picture, scaled(letterPicture('B'))), "");
  EXPECT_EQ(firstDifference(gif.frames[1].picture, scaled(letterPicture('C'))), "");
}

// Leaving the block without stop must still give the file its final name and write the delay of
// the last frame, which is pending until something follows it.
TEST_F(GifRecorderTest, TheDestructorFinishesARecording) {
  {
    TGifRecorder recorder;
    startRecording(recorder);
    recordFrame(recorder, letterPicture('A'));
    recordFrame(recorder, letterPicture('B'));
  }
  EXPECT_EQ(filesLeft(), std::vector<fs::path>{"REC0001.gif"});
  const TDecodedGif gif = decode(path);
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.delays(), (std::vector<int>{3, 3}));
}

// Noise of 256 colours: every frame is large and compresses badly.
TPicture noisePicture(uint32_t seed) {
  TPicture picture(screenPixels);
  for (uint32_t& pixel : picture) {
    // The unsigned arithmetic wraps, so a seed gives the same picture each time. The top byte is
    // then copied into all three channels: 0xAB becomes the grey 0xABABAB.
    seed = seed * 1664525u + 1013904223u;
    pixel = ((seed >> 24) * 0x010101u) & 0xFFFFFF;
  }
  return picture;
}

// Runs in a child process, whose file size limit makes the writes fail.
void recordPastTheFileSizeLimit(const fs::path& path) {
  // By default SIGXFSZ would kill the process at the limit. Ignored, it lets the write fail with
  // EFBIG, which the recorder can then report.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{100000, 100000};
  // The limit of 100,000 bytes holds for the whole process and cannot be taken back without
  // privileges, as the hard limit is lowered too. That is why this runs in a child.
  setrlimit(RLIMIT_FSIZE, &limit);
  bool endedByItself = false;
  std::string message;
  {
    TGifRecorder recorder;
    std::string error;
    if (!recorder.start(path, error)) {
      std::cerr << "start: " << error;
      std::exit(1);
    }
    for (uint32_t frame = 0; frame < 10 && !endedByItself; ++frame) {
      // The loop ends with the first kept tick that returns false. The second tick of that pair is
      // still made, on a recorder that has already stopped.
      endedByItself = !recorder.tick(noisePicture(frame).data());
      recorder.tick(noisePicture(frame).data());
    }
    // The message is copied before the recorder goes. The block makes its destructor run, which
    // std::exit would not do for a local object.
    message = recorder.lastError();
  }
  std::cerr << message;
  // The exit code tells the outcomes apart: 0 when a tick ended the recording, 1 when start failed
  // and 2 when ten frames went by without an end.
  std::exit(endedByItself ? 0 : 2);
}

TEST_F(GifRecorderTest, AFailedWriteEndsTheRecordingAndRemovesThePartFile) {
  // The child's error output has to match the pattern as a whole, so the recorder's message must
  // be the only thing written there. The folder is looked at only after the child has ended.
  EXPECT_EXIT(recordPastTheFileSizeLimit(path), ::testing::ExitedWithCode(0),
              "^The recording could not be written: File too large\\.$");
  EXPECT_TRUE(filesLeft().empty());
}

}  // namespace
}  // namespace tundrix
