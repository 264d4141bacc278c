/*
 * Saves the screen as PNG screenshots and GIF recordings in two folders below the program folder,
 * and words the notice for each outcome. Both ways of capturing first make sure of their folder,
 * then take a file name from the clock that no other file has. A recording lives across calls:
 * switchRecording starts or stops it, tick feeds it the screen in between, and the name kept at
 * the start serves the later notices. Failures come back as notices with a reason.
 */
#include "hosts/capture/ScreenCapture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Platform.h"
#include "platform/TextFiles.h"
#include "hosts/png/PngWriter.h"
#include "screen/Fullscreen320.h"

namespace tundrix {

namespace {

constexpr const char* screenshotFolder = "Screenshots";
constexpr const char* recordingFolder = "Recordings";

// The folder inside the program folder, made when it is missing; an empty
// text, or why it cannot be had.
std::string madeFolder(const std::filesystem::path& folder) {
  // The error_code overloads report through the returned text instead of throwing. A link to a
  // directory passes as a directory, since is_directory follows links.
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return "";
  if (std::filesystem::exists(folder, error)) return "a file named " + folder.filename().string() + " is in the way";
  std::filesystem::create_directory(folder, error);
  if (error) return error.message();
  return "";
}

// Just the last folder and the file name, as in "Screenshots/NAME.png", which keeps the notice
// short.
std::string shown(const std::filesystem::path& path) {
  return path.parent_path().filename().string() + "/" + path.filename().string();
}

// "screenshot not saved: No space left on device"
TCaptureNotice failure(const std::string& headline, const std::string& reason) {
  std::string text = headline + ": " + reason;
  // Lowers A to Z in the headline's part alone, so the reason keeps its case, file names included.
  std::transform(text.begin(), text.begin() + static_cast<ptrdiff_t>(headline.size()), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return TCaptureNotice{true, std::move(text), headline, reason};
}

TCaptureNotice done(std::string text, std::string headline) {
  return TCaptureNotice{false, std::move(text), std::move(headline), ""};
}

}  // namespace

std::string captureStem(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  // The stem takes 19 characters and a terminating null, which fits in 32. Dots stand between
  // hours, minutes and seconds, so 14:07:09 becomes 14.07.09.
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%d %H.%M.%S", &local);
  return text.data();
}

std::filesystem::path untakenPath(const std::filesystem::path& folder, const std::string& stem,
                                  const std::string& extension) {
  std::error_code error;
  std::filesystem::path path = folder / (stem + "." + extension);
  // With "S.png" and "S 2.png" taken, the result is "S 3.png". symlink_status looks at a link
  // itself, so a link whose target is gone still counts as taken. A lookup that fails ends the
  // search too.
  for (int copy = 2; std::filesystem::exists(std::filesystem::symlink_status(path, error)); ++copy) {
    path = folder / (stem + " " + std::to_string(copy) + "." + extension);
  }
  return path;
}

TScreenCapture::TScreenCapture(TClock clock) : clock_(std::move(clock)) {}

TCaptureNotice TScreenCapture::screenshot(const std::filesystem::path& programFolder, const uint32_t* screen) {
  const std::filesystem::path folder = programFolder / screenshotFolder;
  if (const std::string problem = madeFolder(folder); !problem.empty()) {
    return failure("SCREENSHOT NOT SAVED", problem);
  }
  std::vector<uint32_t> picture(static_cast<size_t>(pictureWidth) * pictureHeight);
  scalePicture(screen, picture.data());
  // Encoding comes before the name is chosen, so a picture that cannot be encoded leaves no file
  // behind.
  const std::vector<uint8_t> png = encodePng(picture.data(), pictureWidth, pictureHeight);
  if (png.empty()) return failure("SCREENSHOT NOT SAVED", "the picture could not be encoded");
  const std::filesystem::path path = untakenPath(folder, captureStem(clock_()), "png");
  const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  if (const TFileWrite written = writeFileBytes(path, bytes); !written) {
    return failure("SCREENSHOT NOT SAVED", std::generic_category().message(written.error));
  }
  return done("screenshot saved: " + shown(path), "SCREENSHOT SAVED");
}

TCaptureNotice TScreenCapture::switchRecording(const std::filesystem::path& programFolder) {
  if (recorder_.recording()) return stopRecording();
  const std::filesystem::path folder = programFolder / recordingFolder;
  if (const std::string problem = madeFolder(folder); !problem.empty()) {
    return failure("RECORDING NOT STARTED", problem);
  }
  const std::filesystem::path path = untakenPath(folder, captureStem(clock_()), "gif");
  std::string error;
  if (!recorder_.start(path, error)) return failure("RECORDING NOT STARTED", error);
  // Set only once the recorder has started; the notices of stopRecording and tick rely on it.
  recordingName_ = shown(path);
  return done("recording " + recordingName_, "RECORDING... F9 STOPS IT");
}

TCaptureNotice TScreenCapture::stopRecording() {
  std::string error;
  if (!recorder_.stop(error)) return failure("RECORDING NOT SAVED", error);
  return done("recording saved: " + recordingName_, "RECORDING SAVED");
}

std::optional<TCaptureNotice> TScreenCapture::tick(const uint32_t* screen) {
  // Nothing is reported while idle or while the recorder takes the frame and goes on. Once it
  // returns false, its last error tells a recording cut short from one that reached its full
  // length.
  if (!recorder_.recording() || recorder_.tick(screen)) return std::nullopt;
  if (!recorder_.lastError().empty()) return failure("RECORDING CUT SHORT", recorder_.lastError());
  return done("recording saved after 10 minutes: " + recordingName_, "RECORDING SAVED AFTER 10 MINUTES");
}

}  // namespace tundrix
