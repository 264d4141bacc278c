// One present (compose the text layer, scale it into the 1280 x 720 picture)
// and one idle command-line tick.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchPlatform.h"
#include "editor/Loader.h"
#include "screen/Fullscreen320.h"

namespace tundrix {
namespace {

// Presents the way a window back end does: the whole picture, every time.
class PicturePlatform : public bench::BenchPlatform {
 public:
  std::vector<uint32_t> picture = std::vector<uint32_t>(static_cast<size_t>(pictureWidth) * pictureHeight);

  void present(const uint32_t* screen) override { scalePicture(screen, picture.data()); }
};

void BM_PresentTextLayer(benchmark::State& state) {
  PicturePlatform platform;
  auto screen = std::make_unique<TFullscreen>(platform);
  screen->clearMapLetter();
  screen->txprint(u"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789");
  for (auto _ : state) {
    screen->displayEngine();
    benchmark::DoNotOptimize(platform.picture.data());
  }
}
BENCHMARK(BM_PresentTextLayer)->Unit(benchmark::kMicrosecond);

void BM_IdleCommandLineTick(benchmark::State& state) {
  PicturePlatform platform;
  TForm1 form(platform, TStartOptions{1});
  form.FormPaint();
  for (auto _ : state) {
    form.Timer3Timer();
    benchmark::DoNotOptimize(platform.picture.data());
  }
}
BENCHMARK(BM_IdleCommandLineTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tundrix
