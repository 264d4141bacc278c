/*
 * Collects blocks of samples as pieces, each a run of silence followed by sound, and expands them
 * again in order on request. A separate function writes plain samples as a WAV file, header first.
 */
#include "sound/SoundTape.h"

#include <fstream>

#include "sound/SoundChip.h"

namespace tundrix {

void TSoundTape::append(std::span<const int16_t> samples) {
  count_ += samples.size();
  if (silent(samples)) {
    // Silence comes first in a piece, so silence after sound needs a new one. Blocks of 720 loud,
    // 720 silent, 720 silent and 720 loud samples make two pieces, the second with a silence of
    // 1440.
    if (pieces_.empty() || !pieces_.back().sound.empty()) pieces_.emplace_back();
    pieces_.back().silence += samples.size();
    return;
  }
  if (pieces_.empty()) pieces_.emplace_back();
  pieces_.back().sound.insert(pieces_.back().sound.end(), samples.begin(), samples.end());
}

std::vector<int16_t> TSoundTape::samples() const {
  std::vector<int16_t> all;
  all.reserve(count_);
  for (const TPiece& piece : pieces_) {
    all.insert(all.end(), piece.silence, 0);
    all.insert(all.end(), piece.sound.begin(), piece.sound.end());
  }
  return all;
}

namespace {

void putLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool writeWavFile(const std::string& path, std::span<const int16_t> samples, int sampleRate) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data chunk's head,
  // then the samples.
  putLittleEndian(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  putLittleEndian(out, 16, 4);  // the format chunk's size
  putLittleEndian(out, 1, 2);   // PCM
  putLittleEndian(out, 1, 2);   // mono
  putLittleEndian(out, static_cast<uint32_t>(sampleRate), 4);
  putLittleEndian(out, static_cast<uint32_t>(sampleRate) * 2, 4);  // bytes a second
  putLittleEndian(out, 2, 2);                                      // bytes a sample
  putLittleEndian(out, 16, 2);                                     // bits a sample
  out.write("data", 4);
  putLittleEndian(out, dataBytes, 4);
  for (const int16_t sample : samples) putLittleEndian(out, static_cast<uint16_t>(sample), 2);
  out.close();
  // Checked after closing, since buffered bytes may fail to be written only then.
  return static_cast<bool>(out);
}

}  // namespace tundrix
