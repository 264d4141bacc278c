// The GIF recorder (F9): the cost of one recorded frame, that is of two
// ticks, the first kept and the second skipped. The pictures come from
// BALL running on the machine, captured tick by tick as the window would
// present them; the worst case changes every pixel of a picture of more than
// 256 colours on every frame; a still screen costs only the comparison.
// Each figure is per recorded frame; bytes_per_frame is what the file grew.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "BenchPlatform.h"
#include "editor/Loader.h"
#include "hosts/gif/GifRecorder.h"
#include "resources/Embedded.h"
#include "values/Text.h"

namespace tundrix {
namespace {

using TPicture = std::vector<uint32_t>;

// Keeps the last picture presented.
class CapturePlatform : public bench::BenchPlatform {
 public:
  void present(const uint32_t* screen) override { picture.assign(screen, screen + screenPixels); }
  TPicture picture = TPicture(screenPixels);
};

std::string_view exampleText(std::string_view name) {
  for (const TEmbeddedFile& file : exampleFiles()) {
    if (file.name == name) return file.bytes;
  }
  return {};
}

// The lines as LOAD takes them: without surrounding spaces, in capitals.
void loadProgram(TProgramStore& program, std::string_view text) {
  std::vector<TText> lines;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(upperCase(trimSpaces(widen(line))));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  program.assign(std::move(lines));
}

// The pictures of `frames` kept ticks of BALL, once the ball is in the air.
std::vector<TPicture> ballFrames(int frames) {
  constexpr int startTicks = 10;  // the sky, the lawn and the ball are drawn
  CapturePlatform platform;
  TStartOptions options;
  options.seed = 1;
  TForm1 form(platform, options);
  form.FormPaint();
  TEditorSystem& editor = *form.editorSystem();
  loadProgram(editor.store, exampleText("BALL.TundrixBasic.txt"));
  editor.executeLine(u"RUN");
  for (int tick = 0; tick < startTicks; ++tick) form.Timer3Timer();
  std::vector<TPicture> pictures;
  for (int frame = 0; frame < frames && editor.prgRunning; ++frame) {
    form.Timer3Timer();
    pictures.push_back(platform.picture);
    form.Timer3Timer();
  }
  if (!editor.prgRunning) pictures.clear();
  return pictures;
}

// Shades of more than 256 colours that move on every frame, so that no
// pixel stays the same from one frame to the next.
std::vector<TPicture> movingShades(int frames) {
  std::vector<TPicture> pictures;
  for (int f = 0; f < frames; ++f) {
    TPicture picture(screenPixels);
    for (int y = 0; y < screenHeight; ++y) {
      for (int x = 0; x < screenWidth; ++x) {
        const auto r = static_cast<uint32_t>((x * 255 / (screenWidth - 1) + 7 * f) & 0xFF);
        const auto g = static_cast<uint32_t>((y * 255 / (screenHeight - 1) + 3 * f) & 0xFF);
        const auto b = static_cast<uint32_t>((x + y + 11 * f) & 0xFF);
        picture[static_cast<size_t>(y * screenWidth + x)] = r << 16 | g << 8 | b;
      }
    }
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

// Recordings into files of their own, a new one whenever one reaches its
// ten minutes; all of them removed at the end.
class Recordings {
 public:
  explicit Recordings(benchmark::State& state) : state_(state) {
    std::filesystem::create_directories(folder_, error_);
    begin();
  }
  ~Recordings() {
    // The last recording may have just begun, with nothing to keep.
    std::string error;
    const bool kept = recorder_.framesRecorded() > 0;
    if (recorder_.recording() && !recorder_.stop(error) && kept) state_.SkipWithError(error.c_str());
    measure();
    state_.counters["bytes_per_frame"] = frames_ > 0 ? static_cast<double>(bytes_) / static_cast<double>(frames_) : 0.0;
  }
  Recordings(const Recordings&) = delete;
  Recordings& operator=(const Recordings&) = delete;

  // A kept tick and a skipped one.
  void frame(const TPicture& picture) {
    ++frames_;
    if (recorder_.tick(picture.data()) && recorder_.tick(picture.data())) return;
    state_.PauseTiming();
    if (!recorder_.lastError().empty()) state_.SkipWithError(recorder_.lastError().c_str());
    measure();
    begin();
    state_.ResumeTiming();
  }

 private:
  void begin() {
    path_ = folder_ / ("recording-" + std::to_string(++files_) + ".gif");
    std::filesystem::remove(path_, error_);
    std::string error;
    if (!recorder_.start(path_, error)) state_.SkipWithError(error.c_str());
  }
  // Adds the finished file's size and removes it.
  void measure() {
    const auto size = std::filesystem::file_size(path_, error_);
    if (!error_) bytes_ += size;
    std::filesystem::remove(path_, error_);
  }

  benchmark::State& state_;
  std::filesystem::path folder_ = std::filesystem::temp_directory_path() / "tundrix-bench";
  std::filesystem::path path_;
  std::error_code error_;
  TGifRecorder recorder_;
  int files_ = 0;
  int64_t frames_ = 0;
  uintmax_t bytes_ = 0;
};

void recordFrames(benchmark::State& state, const std::vector<TPicture>& pictures) {
  if (pictures.empty()) {
    state.SkipWithError("no pictures to record");
    return;
  }
  Recordings recordings(state);
  size_t next = 0;
  for (auto _ : state) {
    recordings.frame(pictures[next]);
    next = next + 1 == pictures.size() ? 0 : next + 1;
  }
}

// Six seconds of the ball: about six bounces, each one changing the count.
void BM_RecordBall(benchmark::State& state) {
  static const std::vector<TPicture> pictures = ballFrames(200);
  recordFrames(state, pictures);
}
BENCHMARK(BM_RecordBall)->Unit(benchmark::kMillisecond);

void BM_RecordEveryPixelChanging(benchmark::State& state) {
  static const std::vector<TPicture> pictures = movingShades(8);
  recordFrames(state, pictures);
}
BENCHMARK(BM_RecordEveryPixelChanging)->Unit(benchmark::kMillisecond);

void BM_RecordStillScreen(benchmark::State& state) {
  static const std::vector<TPicture> pictures = ballFrames(1);
  recordFrames(state, pictures);
}
BENCHMARK(BM_RecordStillScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tundrix
