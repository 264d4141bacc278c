/*
 * Turns the bytes of an uncompressed 24-bit bitmap into top-down pixel rows, and pixel colours
 * back into such a file. Both constructors wrap their input as a TBitMapSource, over memory or an
 * open file, and hand it to the same read. That takes the header first, refuses what it cannot
 * handle, and only then sizes the buffer and fetches the rows. A failure ends as a message in
 * error with no pixels in data, though head may already be filled.
 */
#include "instructions/BitMapper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "platform/TextFiles.h"

namespace tundrix {

namespace {

uint16_t little16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Each byte is widened to unsigned before its shift: a top byte of 0x80 or more shifted by 24 as
// an int would reach the sign bit.
uint32_t little32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

class TMemorySource final : public TBitMapSource {
 public:
  explicit TMemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t size() const override { return bytes_.size(); }
  bool readAt(uint64_t position, uint8_t* out, size_t count) override {
    // Subtracting only after position is known to be within the bytes keeps the test from
    // wrapping, as position + count could.
    if (position > bytes_.size() || count > bytes_.size() - position) return false;
    if (count != 0) std::memcpy(out, bytes_.data() + position, count);
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
};

// An open regular file; its size is taken once, when it is opened.
class TFileSource final : public TBitMapSource {
 public:
  explicit TFileSource(const std::filesystem::path& path) {
    // Not blocking: a name may stand for a pipe, which is refused below.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    // The check asks the open descriptor, not the path, so it holds for the very file that is read
    // even if the name has since come to stand for another.
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
      size_ = static_cast<uint64_t>(info.st_size);
      usable_ = true;
    }
  }
  // The destructor closes the descriptor, so a copy would close it a second time.
  TFileSource(const TFileSource&) = delete;
  TFileSource& operator=(const TFileSource&) = delete;
  ~TFileSource() override {
    if (fd_ >= 0) ::close(fd_);
  }

  bool usable() const { return usable_; }
  uint64_t size() const override { return size_; }
  bool readAt(uint64_t position, uint8_t* out, size_t count) override {
    // One pread may deliver fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is repeated; a result of 0 means the file ends early, for instance because
    // it shrank after its size was taken, and fails the read.
    while (count > 0) {
      if (position > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return false;
      const ssize_t got = ::pread(fd_, out, count, static_cast<off_t>(position));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      out += got;
      count -= static_cast<size_t>(got);
      position += static_cast<uint64_t>(got);
    }
    return true;
  }

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  bool usable_ = false;
};

// The file that the name stands for, or nothing. Of several that differ
// only in case, the first in byte order is taken, so the choice is stable.
std::optional<std::filesystem::path> findFile(const std::filesystem::path& folder, const std::string& name) {
  std::error_code error;
  const std::filesystem::path exact = folder / name;
  // With the error code overload a failing lookup does not throw; it counts as no such file.
  if (std::filesystem::exists(exact, error)) return exact;
  const std::optional<std::string> found = nameIgnoringCase(folder, name);
  if (!found || !std::filesystem::exists(folder / *found, error)) return std::nullopt;
  return folder / *found;
}

// Writes the lowest bytes of value, least significant first; the caller provides the room. The
// colour 0x112233 in 3 bytes becomes 33 22 11, the blue, green, red order of the file.
void putLittle(std::string& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// A dimension as read, without its sign; the sign asks for top-down rows.
int64_t magnitude(int32_t value, bool& topDown) {
  if (value >= 0) return value;
  topDown = true;
  return -static_cast<int64_t>(value);
}

}  // namespace

// Fields are put together from their byte positions, so neither struct padding nor the byte order
// of the machine matters. Width and height are signed: a stored 0xFFFFFFFE becomes -2.
TBitMapHeader TBitMapHeader::decode(const uint8_t (&raw)[bytes]) {
  TBitMapHeader h;
  h.H1 = raw[0];
  h.H2 = raw[1];
  h.size = little32(raw + 2);
  h.res1 = little16(raw + 6);
  h.res2 = little16(raw + 8);
  h.offset = little32(raw + 10);
  h.headersize = little32(raw + 14);
  h.width = static_cast<int32_t>(little32(raw + 18));
  h.height = static_cast<int32_t>(little32(raw + 22));
  h.planes = little16(raw + 26);
  h.bpp = little16(raw + 28);
  h.compression = little32(raw + 30);
  return h;
}

TTundrixBitMap::TTundrixBitMap(const std::filesystem::path& folder, TTextView filename) {
  const std::optional<std::filesystem::path> path = findFile(folder, narrow(filename) + ".bmp");
  if (!path) {
    error = notFound;
    return;
  }
  std::error_code status;
  // Tested before opening so that a folder gets a different message from a regular file that
  // cannot be opened.
  if (!std::filesystem::is_regular_file(*path, status)) {
    error = invalidFile;  // a folder or a device has no bitmap's size
    return;
  }
  TFileSource source(*path);
  if (!source.usable()) {
    error = cannotOpen;
    return;
  }
  read(source);
}

TTundrixBitMap::TTundrixBitMap(std::span<const uint8_t> file) {
  TMemorySource source(file);
  read(source);
}

void TTundrixBitMap::read(TBitMapSource& source) {
  if (source.size() <= TBitMapHeader::bytes) {
    error = invalidFile;
    return;
  }
  bool topDown = false;
  if (!readHeader(source, topDown)) {
    error = cannotOpen;
    return;
  }
  error = refusalOfHeader();
  if (!error.empty()) return;
  if (!readRows(source, topDown)) {
    // Swapping with an empty vector also gives the memory back, and no half-read picture remains.
    std::vector<uint8_t>().swap(data);
    error = cannotOpen;
  }
}

bool TTundrixBitMap::readHeader(TBitMapSource& source, bool& topDown) {
  uint8_t raw[TBitMapHeader::bytes];
  if (!source.readAt(0, raw, sizeof raw)) return false;
  head = TBitMapHeader::decode(raw);
  const int64_t width = magnitude(head.width, topDown);
  const int64_t height = magnitude(head.height, topDown);
  // 2^31 has no signed 32-bit form; it stays negative and is refused.
  head.width = static_cast<int32_t>(static_cast<uint32_t>(width));
  head.height = static_cast<int32_t>(static_cast<uint32_t>(height));
  // The product may lose its upper bits here. That does no harm, because refusalOfHeader also
  // limits each side: at most 1280 x 1280 x 3 = 4915200 gets through, which fits.
  head.size = static_cast<uint32_t>(static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3);
  return true;
}

TText TTundrixBitMap::refusalOfHeader() const {
  if (head.H1 != 'B' || head.H2 != 'M') return notABitmap;
  if (head.bpp != 24 || head.compression != 0 || head.planes != 1) return unsupported;
  if (head.width <= 0 || head.height <= 0) return tooLarge;
  if (head.width > maxSide || head.height > maxSide || head.size > maxSize || head.size < 3) return tooLarge;
  return TText();
}

bool TTundrixBitMap::readRows(TBitMapSource& source, bool topDown) {
  const auto width = static_cast<uint64_t>(head.width);
  const auto height = static_cast<uint64_t>(head.height);
  const uint64_t rowBytes = width * 3;
  // Stored rows are filled up to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
  const uint64_t stride = (rowBytes + 3) / 4 * 4;
  // The last row needs no fill bytes after it.
  const uint64_t end = uint64_t{head.offset} + stride * (height - 1) + rowBytes;
  // Checked before the buffer is sized, so a short file costs no allocation. With offset 54 and 2
  // x 2 pixels, end is 54 + 8 + 6 = 68.
  if (end > source.size()) return false;
  data.resize(head.size);
  for (uint64_t r = 0; r < height; ++r) {
    // Bottom-up files hold the last row first: of 3 rows, output row 0 comes from stored row 2.
    const uint64_t stored = topDown ? r : height - 1 - r;
    if (!source.readAt(head.offset + stride * stored, data.data() + r * rowBytes, rowBytes)) return false;
  }
  return true;
}

std::string encodeBitmap(std::span<const uint32_t> colours, int32_t width) {
  constexpr uint32_t fileHeader = 14;
  constexpr uint32_t infoHeader = 40;
  const auto w = static_cast<size_t>(width);
  // The width is a divisor here and must be at least 1.
  const size_t height = colours.size() / w;
  const size_t rowBytes = w * 3;
  const size_t stride = (rowBytes + 3) / 4 * 4;
  // Starting from zeros settles the fill bytes and each header field not written below,
  // compression among them. Four colours at width 2 give 54 + 8 x 2 = 70 bytes.
  std::string out(fileHeader + infoHeader + stride * height, '\0');
  out[0] = 'B';
  out[1] = 'M';
  putLittle(out, 2, static_cast<uint32_t>(out.size()), 4);
  putLittle(out, 10, fileHeader + infoHeader, 4);
  putLittle(out, 14, infoHeader, 4);
  putLittle(out, 18, static_cast<uint32_t>(width), 4);
  putLittle(out, 22, static_cast<uint32_t>(height), 4);
  putLittle(out, 26, 1, 2);   // planes
  putLittle(out, 28, 24, 2);  // bits a pixel
  putLittle(out, 34, static_cast<uint32_t>(stride * height), 4);
  for (size_t r = 0; r < height; ++r) {
    const size_t stored = fileHeader + infoHeader + stride * (height - 1 - r);
    for (size_t c = 0; c < w; ++c) putLittle(out, stored + 3 * c, colours[r * w + c], 3);
  }
  return out;
}

}  // namespace tundrix
