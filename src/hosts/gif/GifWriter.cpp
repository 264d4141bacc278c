/*
 * Feeds frames to giflib and catches its output in writeBytes, which passes it on to a buffered
 * stdio file. open must succeed before putFrame, which uses gif_ and line_ unchecked; close or
 * discard ends the sequence. The first refused write is kept in writeError_, and each stage checks
 * it as well as giflib's own result, since giflib can report success over a write that failed. The
 * system's error is preferred as the reason given.
 */
#include "hosts/gif/GifWriter.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace tundrix {

namespace {

constexpr size_t fileBufferSize = size_t{1} << 16;

// The bits of a colour map that holds `count` colours; GIF maps have a power
// of two of at least 2 entries.
int colorMapBits(int count) {
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  return bits;
}

const char* gifErrorText(int error) {
  const char* text = GifErrorString(error);
  return text != nullptr ? text : "unknown GIF error";
}

}  // namespace

TGifWriter::~TGifWriter() {
  std::string ignored;
  if (isOpen()) close(ignored);
}

bool TGifWriter::open(const std::filesystem::path& path, int width, int height, std::string& reason) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  path_ = path;
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    // errno is read before close can change it, and the descriptor is closed by hand because no
    // FILE owns it yet.
    reason = std::strerror(errno);
    ::close(fd);
    discard();
    return false;
  }
  std::setvbuf(file_, nullptr, _IOFBF, fileBufferSize);
  writeError_ = 0;
  int error = 0;
  gif_ = EGifOpen(this, &TGifWriter::writeBytes, &error);
  if (gif_ == nullptr) {
    reason = gifErrorText(error);
    discard();
    return false;
  }
  line_.resize(static_cast<size_t>(width));
  // Extensions belong to GIF89a, and the version has to be chosen before the screen descriptor,
  // which writes the header.
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_ERROR || !putLoopForever()) {
    failure(gif_->Error, reason);
    discard();
    return false;
  }
  if (!writesWentThrough(reason)) {
    discard();
    return false;
  }
  return true;
}

int TGifWriter::writeBytes(GifFileType* gif, const unsigned char* bytes, int length) {
  auto* writer = static_cast<TGifWriter*>(gif->UserData);
  // Once a write has failed nothing more goes out, so the file gets no gap and the first errno
  // stays.
  if (writer->writeError_ != 0) return 0;
  const size_t wanted = static_cast<size_t>(length);
  errno = 0;
  const size_t written = std::fwrite(bytes, 1, wanted, writer->file_);
  // A short write that set no errno is stored as EIO, because 0 in writeError_ means no failure.
  if (written < wanted) writer->writeError_ = errno != 0 ? errno : EIO;
  return static_cast<int>(written);
}

// The NETSCAPE2.0 application extension with a loop count of 0: forever.
bool TGifWriter::putLoopForever() {
  // Spelled as characters to make sizeof 11, the length of this block; a string literal would add
  // a closing zero byte.
  static constexpr unsigned char application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static constexpr unsigned char loopForever[] = {1, 0, 0};
  return EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif_, sizeof application, application) == GIF_OK &&
         EGifPutExtensionBlock(gif_, sizeof loopForever, loopForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif_) == GIF_OK;
}

bool TGifWriter::putFrame(TGifRect rect, int scale, const TGifPalette& palette, const uint8_t* indices, int delay,
                          std::string& reason) {
  GraphicsControlBlock control{};
  // The next frame may hold only the pixels that changed, so this one has to stay on the canvas.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR ||
      !putImage(rect, scale, palette, indices)) {
    return failure(gif_->Error, reason);
  }
  return writesWentThrough(reason);
}

bool TGifWriter::putImage(TGifRect rect, int scale, const TGifPalette& palette, const uint8_t* indices) {
  // Five colours make a map of 8, and the entries past palette.count are written too, so they are
  // zeroed.
  std::array<GifColorType, TGifPalette::maxColors> colors{};
  for (int i = 0; i < palette.count; ++i) {
    const uint32_t color = palette.colors[static_cast<size_t>(i)];
    colors[static_cast<size_t>(i)] = GifColorType{
        static_cast<GifByteType>(color >> 16), static_cast<GifByteType>(color >> 8), static_cast<GifByteType>(color)};
  }
  const int bits = colorMapBits(palette.count);
  ColorMapObject colorMap{1 << bits, bits, false, colors.data()};
  const int width = rect.width * scale;
  if (EGifPutImageDesc(gif_, rect.left * scale, rect.top * scale, width, rect.height * scale, false, &colorMap) ==
      GIF_ERROR) {
    return false;
  }
  for (int y = 0; y < rect.height; ++y, indices += rect.width) {
    for (int x = 0; x < rect.width; ++x) {
      // With a scale of 2, pixel 3 fills bytes 6 and 7; the finished line is then put twice, to
      // match the height in the descriptor.
      std::memset(line_.data() + static_cast<size_t>(x * scale), indices[x], static_cast<size_t>(scale));
    }
    for (int copy = 0; copy < scale; ++copy) {
      if (EGifPutLine(gif_, line_.data(), width) == GIF_ERROR) return false;
    }
  }
  return true;
}

bool TGifWriter::close(std::string& reason) {
  if (!isOpen()) return true;
  int gifError = 0;
  const bool gifClosed = EGifCloseFile(gif_, &gifError) == GIF_OK;
  gif_ = nullptr;
  const bool written = writesWentThrough(reason);
  // The stdio file is closed whatever came before; a false result leaves it on the disk for
  // discard to remove.
  const int closeError = closeFile(true);
  if (!written) return false;
  if (!gifClosed) {
    reason = gifErrorText(gifError);
    return false;
  }
  if (closeError != 0) {
    reason = std::strerror(closeError);
    return false;
  }
  return true;
}

void TGifWriter::discard() {
  // giflib may still write its trailer through file_, so it is closed before the file.
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
  closeFile(false);
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

// Closes the file, first flushing it to the disk when it is to be kept; the
// system's error number, or 0.
int TGifWriter::closeFile(bool keep) {
  if (file_ == nullptr) return 0;
  int error = 0;
  // fsync covers only what has left the stdio buffer, so fflush goes first; fclose runs after an
  // error too, and the first error is kept.
  if (keep && std::fflush(file_) != 0) error = errno;
  if (keep && error == 0 && ::fsync(::fileno(file_)) != 0) error = errno;
  if (std::fclose(file_) != 0 && error == 0) error = errno;
  file_ = nullptr;
  return error;
}

bool TGifWriter::failure(int gifError, std::string& reason) const {
  if (!writesWentThrough(reason)) return false;
  reason = gifErrorText(gifError);
  return false;
}

// True while every write went through; otherwise false with the reason.
bool TGifWriter::writesWentThrough(std::string& reason) const {
  if (writeError_ == 0) return true;
  reason = std::strerror(writeError_);
  return false;
}

}  // namespace tundrix
