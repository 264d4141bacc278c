// F8 and F9's files: named from the local time, never over another file,
// in folders made when missing; a failure told, not hidden.

#include "hosts/capture/ScreenCapture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace tundrix {
namespace {

namespace fs = std::filesystem;

// 2026-12-13 14:05:09 UTC.
constexpr std::time_t moment = 1797170709;

// Each test gets an empty folder of its own and a capture whose clock stands still at `moment`.
// All files of one kind saved in a test therefore want the same name, and the expected names can
// be written out in full. The time zone belongs to the whole process, so it is UTC for the test
// and put back afterwards.
class ScreenCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    // Copied before setenv, which may change the storage `zone` points into. nullopt stands for a
    // TZ that was not set, so that TearDown unsets it again.
    savedZone_ = zone != nullptr ? std::optional<std::string>(zone) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders.
    folder = fs::temp_directory_path() /
             ("tundrix-capture-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run under the same process id would show up in namesIn and push the
    // numbering on.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }

  void TearDown() override {
    if (savedZone_) {
      setenv("TZ", savedZone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    fs::remove_all(folder);
  }

  std::vector<std::string> namesIn(const fs::path& inside) const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(inside)) names.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder;
  TScreenCapture capture{[] { return moment; }};
  std::vector<uint32_t> screen = std::vector<uint32_t>(screenPixels, 0x0000ff);

 private:
  std::optional<std::string> savedZone_;
};

TEST_F(ScreenCaptureTest, NamesFilesFromTheLocalTime) {
  EXPECT_EQ(captureStem(moment), "2026-12-13 14.05.09");
  // In a TZ string the sign counts westwards, so CET-1 is one hour ahead of UTC: 14.05.09 becomes
  // 15.05.09.
  setenv("TZ", "CET-1", 1);
  tzset();
  EXPECT_EQ(captureStem(moment), "2026-12-13 15.05.09");
}

TEST_F(ScreenCaptureTest, ScreenshotsInOneSecondGetNumberedNames) {
  for (int shot = 0; shot < 3; ++shot) {
    const TCaptureNotice notice = capture.screenshot(folder, screen.data());
    EXPECT_FALSE(notice.failed) << notice.text;
  }
  // The first file carries no number and the second gets 2. It comes last here because a space
  // sorts before a dot.
  EXPECT_EQ(namesIn(folder / "Screenshots"),
            (std::vector<std::string>{"2026-12-13 14.05.09 2.png", "2026-12-13 14.05.09 3.png",
                                      "2026-12-13 14.05.09.png"}));
  const TCaptureNotice notice = capture.screenshot(folder, screen.data());
  EXPECT_EQ(notice.text, "screenshot saved: Screenshots/2026-12-13 14.05.09 4.png");
  EXPECT_EQ(notice.headline, "SCREENSHOT SAVED");
}

TEST_F(ScreenCaptureTest, AFileInTheWayOfTheFolderIsTold) {
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // capture meets the file.
  std::ofstream(folder / "Screenshots") << "mine";
  std::ofstream(folder / "Recordings") << "mine too";
  const TCaptureNotice shot = capture.screenshot(folder, screen.data());
  EXPECT_TRUE(shot.failed);
  EXPECT_EQ(shot.text, "screenshot not saved: a file named Screenshots is in the way");
  EXPECT_EQ(shot.headline, "SCREENSHOT NOT SAVED");
  EXPECT_EQ(shot.reason, "a file named Screenshots is in the way");
  const TCaptureNotice recording = capture.switchRecording(folder);
  EXPECT_TRUE(recording.failed);
  EXPECT_EQ(recording.headline, "RECORDING NOT STARTED");
  EXPECT_EQ(recording.reason, "a file named Recordings is in the way");
  EXPECT_FALSE(capture.recording());
  std::string kept;
  std::getline(std::ifstream(folder / "Screenshots"), kept);
  EXPECT_EQ(kept, "mine");
}

TEST_F(ScreenCaptureTest, F9StartsAndEndsARecordingThatTheTitleCanName) {
  const TCaptureNotice started = capture.switchRecording(folder);
  EXPECT_EQ(started.text, "recording Recordings/2026-12-13 14.05.09.gif");
  EXPECT_EQ(started.headline, "RECORDING... F9 STOPS IT");
  EXPECT_TRUE(capture.recording());
  for (int tick = 0; tick < 10; ++tick) EXPECT_EQ(capture.tick(screen.data()), std::nullopt);
  const TCaptureNotice saved = capture.switchRecording(folder);
  EXPECT_EQ(saved.text, "recording saved: Recordings/2026-12-13 14.05.09.gif");
  EXPECT_EQ(saved.headline, "RECORDING SAVED");
  EXPECT_EQ(saved.reason, "");
  EXPECT_FALSE(capture.recording());
  EXPECT_EQ(namesIn(folder / "Recordings"), std::vector<std::string>{"2026-12-13 14.05.09.gif"});
  // Ticks after the end record nothing and tell nothing.
  EXPECT_EQ(capture.tick(screen.data()), std::nullopt);
}

TEST_F(ScreenCaptureTest, ARecordingEndsByItselfAfterTenMinutes) {
  ASSERT_FALSE(capture.switchRecording(folder).failed);
  std::optional<TCaptureNotice> ended;
  int ticks = 0;
  // The bound ends the loop if the recording never stops by itself. It leaves room for the count
  // expected below while ticksPerFrame is at most 2.
  while (!ended && ticks < 2 * TGifRecorder::longestFrames + 10) {
    ended = capture.tick(screen.data());
    ++ticks;
  }
  ASSERT_TRUE(ended.has_value());
  // `ticks` includes the call that gave the notice.
  EXPECT_EQ(ticks, TGifRecorder::ticksPerFrame * TGifRecorder::longestFrames - 1);
  EXPECT_FALSE(ended->failed);
  EXPECT_EQ(ended->text, "recording saved after 10 minutes: Recordings/2026-12-13 14.05.09.gif");
  EXPECT_EQ(ended->headline, "RECORDING SAVED AFTER 10 MINUTES");
  EXPECT_FALSE(capture.recording());
}

}  // namespace
}  // namespace tundrix
