#pragma once
// Every tick of sound a machine with no loudspeaker made, kept so that it
// can be written out: stretches of silence are kept as their length alone.
// And the WAV file it is written to: 16-bit mono at the chip's rate.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tundrix {

class TSoundTape {
 public:
  void append(std::span<const int16_t> samples);
  uint64_t sampleCount() const { return count_; }
  // Every sample so far, the silences written out.
  std::vector<int16_t> samples() const;

 private:
  struct TPiece {
    uint64_t silence = 0;  // silent samples, before `sound`
    std::vector<int16_t> sound;
  };
  std::vector<TPiece> pieces_;
  uint64_t count_ = 0;
};

// False where the file cannot be written.
bool writeWavFile(const std::string& path, std::span<const int16_t> samples, int sampleRate);

}  // namespace tundrix
