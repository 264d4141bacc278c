// Reads what SDL's disk audio driver wrote for the window (raw 16-bit mono
// samples at 48,000 a second) against the headless machine's WAV file of the
// same session, for the window's sound test.
//
//   tundrix_sound_compare wait-size FILE BYTES   waits (60 s at most) until FILE holds BYTES bytes
//   tundrix_sound_compare same HEADLESS.wav DISK.raw FROM
//       the sound of the headless file, from its first sample that is not
//       silent to its last, is the sound of the disk file from its first such
//       sample at or after byte FROM: sample for sample, except where the
//       window's queue played silence (it ran dry, or a late tick came after
//       silence) or cut samples (it was too deep). Prints what it found.
//   tundrix_sound_compare silent DISK.raw FROM TO   no sample from byte FROM to byte TO sounds
//   tundrix_sound_compare audible DISK.raw FROM     some sample after byte FROM sounds
//
// Exits with 0 when it holds, 1 when it does not, 2 on a bad command or file.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Waiting.h"

namespace tundrix::driver {

namespace {

constexpr int exitHolds = 0;
constexpr int exitDoesNot = 1;
constexpr int exitBadCommand = 2;

constexpr int64_t tick = 720;
// The window's queue cuts back from over four ticks to three, after a burst
// of late ticks from further; it pads silence of any length while the
// window's ticks stall.
constexpr int64_t longestCut = 8 * tick;
constexpr int64_t longestSilence = 48000 * 10;
// After a cut or a silence the sound must go on as the headless one for a
// whole tick (or to its end): a square wave matches itself a cycle on.
constexpr int64_t resumedFor = tick;
// More skips than this in a few seconds of sound is not a queue giving way
// now and then: something else is wrong.
constexpr int mostSkips = 12;

using TSamples = std::vector<int16_t>;

std::optional<std::vector<char>> readBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TSamples samplesOf(const char* bytes, size_t count) {
  TSamples samples(count / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    const auto low = static_cast<uint8_t>(bytes[2 * i]);
    const auto high = static_cast<uint8_t>(bytes[2 * i + 1]);
    samples[i] = static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
  }
  return samples;
}

uint32_t little32(const char* bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[i]);
  return value;
}

// The samples of a WAV file's data chunk.
std::optional<TSamples> readWav(const std::string& path) {
  const std::optional<std::vector<char>> bytes = readBytes(path);
  if (!bytes || bytes->size() < 12 || std::memcmp(bytes->data(), "RIFF", 4) != 0) return std::nullopt;
  size_t at = 12;
  while (at + 8 <= bytes->size()) {
    const uint32_t size = little32(bytes->data() + at + 4);
    if (std::memcmp(bytes->data() + at, "data", 4) == 0) {
      const size_t count = std::min<size_t>(size, bytes->size() - at - 8);
      return samplesOf(bytes->data() + at + 8, count);
    }
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

std::optional<TSamples> readRaw(const std::string& path) {
  const std::optional<std::vector<char>> bytes = readBytes(path);
  if (!bytes) return std::nullopt;
  return samplesOf(bytes->data(), bytes->size());
}

std::optional<int64_t> number(const std::string& text) {
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoll(text);
}

int64_t firstSounding(const TSamples& samples, int64_t from) {
  const auto found = std::find_if(samples.begin() + std::min<int64_t>(from, std::ssize(samples)), samples.end(),
                                  [](int16_t sample) { return sample != 0; });
  return found - samples.begin();
}

class TComparison {
 public:
  TComparison(const TSamples& headless, const TSamples& disk) : headless_(headless), disk_(disk) {}

  // Walks the headless sound from `h` and the disk's from `d` to the end of
  // the headless sound `end`.
  bool compare(int64_t h, int64_t end, int64_t d) {
    const int64_t start = h;
    while (h < end) {
      if (d >= std::ssize(disk_)) return failed("the disk file ends before the sound does", h - start, d);
      if (disk_[static_cast<size_t>(d)] == headless_[static_cast<size_t>(h)]) {
        ++h;
        ++d;
        continue;
      }
      if (!skip(h, end, d)) return failed("the sounds part", h - start, d);
      if (++skips_ > mostSkips) return failed("too many skips", h - start, d);
    }
    std::printf("the window played the %lld samples of the headless sound, with %d skips: %lld samples of silence "
                "played, %lld samples cut\n",
                static_cast<long long>(end - start), skips_, static_cast<long long>(silence_),
                static_cast<long long>(cut_));
    return true;
  }

 private:
  bool resumes(int64_t h, int64_t end, int64_t d) const {
    const int64_t count = std::min(resumedFor, end - h);
    if (d + count > std::ssize(disk_)) return false;
    return std::equal(headless_.begin() + h, headless_.begin() + h + count, disk_.begin() + d);
  }

  // The shortest silence in the disk's sound, or the shortest cut from the
  // headless one, after which the two go on alike.
  bool skip(int64_t& h, int64_t end, int64_t& d) {
    for (int64_t k = 1; k <= longestSilence && d + k < std::ssize(disk_) && disk_[static_cast<size_t>(d + k - 1)] == 0;
         ++k) {
      if (resumes(h, end, d + k)) {
        d += k;
        silence_ += k;
        return true;
      }
    }
    for (int64_t k = 1; k <= longestCut && h + k < end; ++k) {
      if (resumes(h + k, end, d)) {
        h += k;
        cut_ += k;
        return true;
      }
    }
    return false;
  }

  bool failed(const char* what, int64_t h, int64_t d) const {
    std::printf("%s: %lld samples into the headless sound (%lld ms), at byte %lld of the disk file; %d skips "
                "before\n",
                what, static_cast<long long>(h), static_cast<long long>(h / 48), static_cast<long long>(2 * d),
                skips_);
    return false;
  }

  const TSamples& headless_;
  const TSamples& disk_;
  int skips_ = 0;
  int64_t silence_ = 0;
  int64_t cut_ = 0;
};

int same(const std::string& headlessPath, const std::string& diskPath, int64_t fromByte) {
  const std::optional<TSamples> headless = readWav(headlessPath);
  const std::optional<TSamples> disk = readRaw(diskPath);
  if (!headless || !disk) {
    std::fprintf(stderr, "cannot read %s\n", headless ? diskPath.c_str() : headlessPath.c_str());
    return exitBadCommand;
  }
  const int64_t h = firstSounding(*headless, 0);
  const auto last = std::find_if(headless->rbegin(), headless->rend(), [](int16_t sample) { return sample != 0; });
  if (h == std::ssize(*headless)) {
    std::printf("the headless machine played nothing\n");
    return exitDoesNot;
  }
  const int64_t end = headless->rend() - last;
  const int64_t d = firstSounding(*disk, fromByte / 2);
  if (d == std::ssize(*disk)) {
    std::printf("the window played nothing after byte %lld\n", static_cast<long long>(fromByte));
    return exitDoesNot;
  }
  return TComparison(*headless, *disk).compare(h, end, d) ? exitHolds : exitDoesNot;
}

int silent(const std::string& diskPath, int64_t fromByte, int64_t toByte) {
  const std::optional<TSamples> disk = readRaw(diskPath);
  if (!disk) return exitBadCommand;
  if (toByte / 2 > std::ssize(*disk)) {
    std::printf("the disk file holds %zu bytes, not %lld\n", 2 * disk->size(), static_cast<long long>(toByte));
    return exitDoesNot;
  }
  const int64_t sounding = firstSounding(*disk, fromByte / 2);
  if (sounding < toByte / 2) {
    std::printf("the window played sound at byte %lld\n", static_cast<long long>(2 * sounding));
    return exitDoesNot;
  }
  return exitHolds;
}

int audible(const std::string& diskPath, int64_t fromByte) {
  const std::optional<TSamples> disk = readRaw(diskPath);
  if (!disk) return exitBadCommand;
  if (firstSounding(*disk, fromByte / 2) < std::ssize(*disk)) return exitHolds;
  std::printf("the window played nothing after byte %lld\n", static_cast<long long>(fromByte));
  return exitDoesNot;
}

int waitSize(const std::string& path, int64_t bytes) {
  const auto size = [&path] {
    std::error_code error;
    const auto found = std::filesystem::file_size(path, error);
    return error ? int64_t{-1} : static_cast<int64_t>(found);
  };
  if (waitFor(TClock::now() + std::chrono::seconds(60), calmPoll, [&] { return size() >= bytes; })) return exitHolds;
  std::printf("%s holds %lld bytes after 60 s, not %lld\n", path.c_str(), static_cast<long long>(size()),
              static_cast<long long>(bytes));
  return exitDoesNot;
}

int run(const std::vector<std::string>& c) {
  if (c.size() == 3 && c[0] == "wait-size" && number(c[2])) return waitSize(c[1], *number(c[2]));
  if (c.size() == 4 && c[0] == "same" && number(c[3])) return same(c[1], c[2], *number(c[3]));
  if (c.size() == 4 && c[0] == "silent" && number(c[2]) && number(c[3])) {
    return silent(c[1], *number(c[2]), *number(c[3]));
  }
  if (c.size() == 3 && c[0] == "audible" && number(c[2])) return audible(c[1], *number(c[2]));
  std::fprintf(stderr, "tundrix_sound_compare: unknown command\n");
  return exitBadCommand;
}

}  // namespace

}  // namespace tundrix::driver

int main(int argc, char** argv) { return tundrix::driver::run(std::vector<std::string>(argv + 1, argv + argc)); }
