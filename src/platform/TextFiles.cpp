#include "platform/TextFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>

namespace tundrix {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool readLines(std::FILE* file, size_t maxLines, std::vector<TText>& lines) {
  TText line;
  bool lineOpen = false;
  for (int c = std::fgetc(file); c != EOF && lines.size() < maxLines; c = std::fgetc(file)) {
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      lineOpen = false;
      if (c == '\r') {
        const int next = std::fgetc(file);
        if (next != '\n' && next != EOF) std::ungetc(next, file);
      }
    } else {
      line.push_back(static_cast<char16_t>(c));
      lineOpen = true;
    }
  }
  if (lineOpen && lines.size() < maxLines) lines.push_back(std::move(line));
  return std::ferror(file) == 0;
}

std::string encodeLines(const std::vector<TText>& lines) {
  std::string bytes;
  for (const TText& line : lines) {
    bytes += narrow(line);
    bytes += "\r\n";
  }
  return bytes;
}

// Writes all of `bytes` to `fd`; false on any error.
bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// New files get the usual permissions, not the private ones of mkstemp.
void giveUsualPermissions(int fd) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

}  // namespace

bool readTextLines(const std::filesystem::path& path, size_t maxLines, std::vector<TText>& lines) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  try {
    return readLines(file.get(), maxLines, lines);
  } catch (const std::bad_alloc&) {
    lines.clear();
    return false;
  }
}

bool writeTextLines(const std::filesystem::path& path, const std::vector<TText>& lines) {
  std::string temporary = path.string() + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  giveUsualPermissions(fd);
  const bool written = writeAll(fd, encodeLines(lines)) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace tundrix
