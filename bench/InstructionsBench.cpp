// Instructions that handle many elements at once: DIM of a large array,
// BITMAPLOAD of the largest bitmap, ARRAYDRAW of a whole screen.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "BenchPlatform.h"
#include "instructions/Instructions.h"
#include "screen/Fullscreen320.h"
#include "values/Data.h"

namespace tundrix {
namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), or 0.
int64_t statusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The colon keeps VmRSS from matching a longer field name. stoll skips the padding before the
    // number and stops at the unit; the kernel counts in kB, so 2048 becomes 2097152 bytes.
    if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

// A program's data and screen with no editor around them.
struct Machine {
  // Declared before fs because members are built in this order and fs is constructed from it.
  bench::BenchPlatform platform;
  TFullscreen fs{platform};
  TProgramData data;

  std::unique_ptr<TInstruction> make(TKind kind) { return makeSimpleInstruction(kind, 1, data, fs); }
  void put(const char16_t* name, TVariable v) { data.vars.put(name, std::move(v)); }
  // ARRAY = name, as the assignment from a variable leaves it.
  void linkArray(const char16_t* name) { data.vars.put(u"ARRAY", data.vars.copyOf(name)); }
};

void DimTenMillion(benchmark::State& state) {
  constexpr int64_t elements = 10'000'000;
  Machine m;
  m.put(u"X", TVariable(int64_t{0}));
  m.linkArray(u"X");
  m.put(u"RANGE", TVariable(elements));
  const auto dim = m.make(TKind::kDIM);
  const int64_t rssBefore = statusBytes("VmRSS");
  const int64_t peakBefore = statusBytes("VmHWM");
  int64_t rssWithArray = 0;
  for (auto _ : state) {
    dim->run();
    // Sampled once, after the first DIM; 0 doubles as the mark for "not taken yet".
    if (rssWithArray == 0) rssWithArray = statusBytes("VmRSS");
    if (!m.data.runerror.empty()) state.SkipWithError("DIM failed");
  }
  state.counters["rss_bytes_per_element"] = static_cast<double>(rssWithArray - rssBefore) / elements;
  // The peak is read after the loop, so it covers all the runs. VmHWM never falls on its own, so
  // the difference counts only growth beyond what the process had already reached: 80,000,000
  // bytes more would give 8 per element.
  state.counters["peak_bytes_per_element"] = static_cast<double>(statusBytes("VmHWM") - peakBefore) / elements;
}
BENCHMARK(DimTenMillion)->Unit(benchmark::kMillisecond)->Iterations(5);

// Writes an uncompressed 24-bit BMP: 54 header bytes, then 1280 * 1280 * 3 = 4,915,200 bytes of
// pixels. A BMP row must fill a multiple of four bytes; 1280 * 3 = 3840 does, so no padding is
// written. Another side may need some.
void writeLargestBitmap(const std::filesystem::path& file) {
  constexpr int32_t side = 1280;
  std::string bytes(54, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    // Lowest byte first, as BMP stores numbers: 1280 (0x500) goes out as 00 05 00 00.
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(10, 54);
  put32(14, 40);
  put32(18, side);
  put32(22, side);
  bytes[26] = 1;
  bytes[28] = 24;
  for (int32_t i = 0; i < side * side * 3; ++i) bytes.push_back(static_cast<char>(i * 7));
  std::ofstream(file, std::ios::binary) << bytes;
}

void BitmapLoadLargest(benchmark::State& state) {
  Machine m;
  m.data.workFolder = std::filesystem::path(m.platform.documentsPath());
  writeLargestBitmap(m.data.workFolder / "BENCHLARGEST.bmp");
  m.put(u"PIC", TVariable(int64_t{0}));
  m.linkArray(u"PIC");
  m.put(u"FILENAME", TVariable(TText(u"BENCHLARGEST")));
  const auto load = m.make(TKind::kBITMAPLOAD);
  for (auto _ : state) {
    load->run();
    // RESULT must come to the pixel count, 1638400, so a load that stops short without an error
    // still fails the benchmark.
    if (!m.data.runerror.empty() || m.data.vars.find(u"RESULT")->toInt() != 1280 * 1280) {
      state.SkipWithError("BITMAPLOAD failed");
      break;
    }
  }
  // The error_code form does not throw when the file cannot be removed.
  std::error_code error;
  std::filesystem::remove(m.data.workFolder / "BENCHLARGEST.bmp", error);
}
BENCHMARK(BitmapLoadLargest)->Unit(benchmark::kMillisecond);

void ArrayDrawWholeScreen(benchmark::State& state) {
  Machine m;
  m.fs.switchMode(1);
  TVariable pic(int64_t{0});
  pic.dimArrayZero(screenPixels);
  // Mixes negative and other values: the elements begin -1, 97, 194, -1, 388.
  for (int i = 0; i < screenPixels; ++i) pic.a.setInteger(static_cast<size_t>(i), i % 3 == 0 ? -1 : i * 97);
  m.put(u"PIC", std::move(pic));
  m.linkArray(u"PIC");
  m.put(u"WIDTH", TVariable(int64_t{320}));
  m.put(u"X", TVariable(int64_t{0}));
  m.put(u"Y", TVariable(int64_t{0}));
  const auto draw = m.make(TKind::kARRAYDRAW);
  for (auto _ : state) {
    draw->run();
    benchmark::DoNotOptimize(m.fs.mapGraphics.data());
  }
  // Tested once after the loop, which keeps the check out of the timed work.
  if (!m.data.runerror.empty()) state.SkipWithError("ARRAYDRAW failed");
  state.SetItemsProcessed(state.iterations() * screenPixels);
}
BENCHMARK(ArrayDrawWholeScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tundrix
