#pragma once
// One animated GIF file written with giflib: the screen and the loop
// extension first, then frames, each a rectangle with its own colours and
// delay drawn over the frames before it, then the end.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/gif/GifPalette.h"

struct GifFileType;

namespace tundrix {

class TGifWriter {
 public:
  TGifWriter() = default;
  // A file still open is closed as it stands.
  ~TGifWriter();
  TGifWriter(const TGifWriter&) = delete;
  TGifWriter& operator=(const TGifWriter&) = delete;

  // Creates the file (emptying one of that name) and writes its start: a
  // screen of `width` x `height` pixels that loops forever. False, with
  // `reason` the cause in a few words, when it cannot; nothing is left then.
  bool open(const std::filesystem::path& path, int width, int height, std::string& reason);
  // One frame: `rect` (in pixels before scaling) as `indices` into
  // `palette`, each pixel `scale` x `scale` pixels of the file, shown for
  // `delay` centiseconds and left in place under the next frame.
  bool putFrame(TGifRect rect, int scale, const TGifPalette& palette, const uint8_t* indices, int delay,
                std::string& reason);
  // Writes the end, flushes the file to the disk and closes it.
  bool close(std::string& reason);
  // Closes the file however it stands and removes it.
  void discard();
  bool isOpen() const { return file_ != nullptr; }

 private:
  static int writeBytes(GifFileType* gif, const unsigned char* bytes, int length);
  bool putLoopForever();
  bool putImage(TGifRect rect, int scale, const TGifPalette& palette, const uint8_t* indices);
  // False, with the reason of the first failure: a write the system refused,
  // or else giflib's error.
  bool failure(int gifError, std::string& reason) const;
  bool writesWentThrough(std::string& reason) const;
  int closeFile(bool keep);

  std::filesystem::path path_;
  GifFileType* gif_ = nullptr;
  std::FILE* file_ = nullptr;
  int writeError_ = 0;  // errno of the first write that failed
  std::vector<unsigned char> line_;
};

}  // namespace tundrix
