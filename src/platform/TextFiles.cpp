/*
 * Turns text files into lines of one UTF-16 unit per byte and back, and finds and tidies files by
 * name. Reading and counting share openPlainFile, and their two loops must agree on what ends a
 * line. A save encodes the lines, then writeFileBytes puts them in a temporary file that takes the
 * real name only once it is complete. Each save also moves the change counter.
 */
#include "platform/TextFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>

namespace tundrix {

bool isPlainFileName(TTextView name) {
  if (name.empty()) return false;
  for (const char16_t c : name) {
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !digit) return false;
  }
  return true;
}

namespace {
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::optional<std::string> nameIgnoringCase(const std::filesystem::path& folder, std::string_view name) {
  std::optional<std::string> found;
  std::error_code error;
  // The error_code forms do not throw: a folder that cannot be opened yields nothing, and an error
  // midway ends the search with the best name so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string candidate = it->path().filename().string();
    // Folder order is unspecified, so the smallest name wins: of "abc.txt" and "ABC.TXT" it is the
    // latter, as 'A' (65) sorts before 'a' (97).
    if (sameNameIgnoringCase(candidate, name) && (!found || candidate < *found)) found = std::move(candidate);
  }
  return found;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr const char* partSuffix = ".part";

// Reads until `maxLines` lines are complete; the character after them, if
// any, is left unread and tells whether more follow.
bool readLines(std::FILE* file, size_t maxLines, std::vector<TText>& lines) {
  TText line;
  bool lineOpen = false;
  // The limit counts lines already in the vector; when it is reached, not one character is
  // consumed.
  if (lines.size() >= maxLines) return true;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      // A moved-from string has unspecified contents, so it is emptied before the next line is
      // gathered.
      line.clear();
      lineOpen = false;
      if (c == '\r') {
        const int next = std::fgetc(file);
        // After a lone CR this character begins the next line and must go back; only an LF is
        // swallowed as part of the ending.
        if (next != '\n' && next != EOF) std::ungetc(next, file);
      }
      if (lines.size() >= maxLines) break;
    } else {
      // fgetc yields 0 to 255, so byte 0xE9 becomes U+00E9 with no decoding.
      line.push_back(static_cast<char16_t>(c));
      lineOpen = true;
    }
  }
  // Text after the last ending is a line too: "A\nB" gives two lines, but "A\n" gives one, not an
  // extra empty one.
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

// Writes all of `bytes` to `fd`; 0 or the error number.
int writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    done += static_cast<size_t>(written);
  }
  return 0;
}

bool isPartFileName(const std::string& name) {
  // The length test demands at least one character between the leading dot and the suffix:
  // ".A.part" passes, ".part" does not.
  return name.size() > 1 + std::strlen(partSuffix) && name.front() == '.' && name.ends_with(partSuffix);
}

// New files get the usual permissions, not the private ones of mkstemp. The
// owner always keeps reading and writing: a mask that takes those away (the
// browser build's C library starts with 0777) would leave a file nobody can
// load again.
void giveUsualPermissions(int fd) {
  // umask can be read only by setting it, so it is put back at once. Only its group and other bits
  // count: mask 0027 gives 0640, and 0777 gives 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~(mask & 0077));
}

}  // namespace

namespace {

// Opens a plain file for reading; -1 for anything else. A pipe or a device
// is opened without waiting and refused: reading it could wait forever.
int openPlainFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool readTextLines(const std::filesystem::path& path, size_t maxLines, std::vector<TText>& lines, bool* cutShort) {
  const int fd = openPlainFile(path);
  if (fd < 0) return false;
  // From here the stream owns the descriptor and closes it on every return; only when fdopen fails
  // must it be closed by hand.
  File file(::fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    return false;
  }
  try {
    if (!readLines(file.get(), maxLines, lines)) return false;
    // readLines stops just past the last ending, so one more character, even a bare line end,
    // means that more lines follow.
    if (cutShort != nullptr) *cutShort = std::fgetc(file.get()) != EOF;
    return true;
  } catch (const std::bad_alloc&) {
    // Running out of memory counts as a failed read, and no half-read text is left for the caller.
    lines.clear();
    return false;
  }
}

int64_t countTextLines(const std::filesystem::path& path, size_t maxLines) {
  const int fd = openPlainFile(path);
  if (fd < 0) return -1;
  char buffer[65536];
  size_t lines = 0;
  bool lineOpen = false;
  // Kept outside the read loop, so that a CR at the end of one buffer and an LF at the start of
  // the next still count as one ending.
  bool afterCr = false;
  ssize_t got = 0;
  // The limit is tested before the read: once it is reached, `got` keeps its last positive value
  // and is not taken for a failure below.
  while (lines < maxLines && (got = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    for (ssize_t i = 0; i < got && lines < maxLines; ++i) {
      const char c = buffer[i];
      const bool lfAfterCr = c == '\n' && afterCr;
      afterCr = c == '\r';
      if (lfAfterCr) continue;
      if (c == '\r' || c == '\n') {
        ++lines;
        lineOpen = false;
      } else {
        lineOpen = true;
      }
    }
  }
  ::close(fd);
  if (got < 0) return -1;
  if (lineOpen && lines < maxLines) ++lines;
  return static_cast<int64_t>(lines);
}

TFileWrite writeTextLines(const std::filesystem::path& path, const std::vector<TText>& lines) {
  return writeFileBytes(path, encodeLines(lines));
}

namespace {

uint64_t changes = 0;

}  // namespace

uint64_t fileChanges() { return changes; }

void noteFileChange() { ++changes; }

TFileWrite writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  noteFileChange();
  // A rename replaces a file in one step only within one file system, hence the same folder.
  // mkstemps fills in the X's and must be told the length of the suffix after them.
  std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX" + partSuffix)).string();
  const int fd = ::mkstemps(temporary.data(), static_cast<int>(std::strlen(partSuffix)));
  if (fd < 0) return TFileWrite{errno};
  giveUsualPermissions(fd);
  int error = writeAll(fd, bytes);
  // The data must be on the disk before the rename, or a power cut could leave the name on an
  // incomplete file.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // The descriptor is closed even after a failure, but the first error is the one reported.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) == 0) return TFileWrite{};
  // The rename's errno is saved before unlink can overwrite it.
  if (error == 0) error = errno;
  ::unlink(temporary.c_str());
  return TFileWrite{error};
}

TText writeFailureReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return u"DISK FULL.";
    case EACCES:
    case EPERM: return u"NO PERMISSION.";
    case EISDIR: return u"NAME IS A FOLDER.";
    default: return upperCase(widen(std::strerror(error))) + u".";
  }
}

void removeStalePartFiles(const std::filesystem::path& folder, std::chrono::seconds age) {
  std::error_code error;
  const auto oldest = std::filesystem::file_time_type::clock::now() - age;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!isPartFileName(entry->path().filename().string())) continue;
    std::error_code fileError;
    if (!entry->is_regular_file(fileError)) continue;
    const auto changed = entry->last_write_time(fileError);
    // A file whose time cannot be read is kept, and a failed removal is passed over.
    if (!fileError && changed < oldest) std::filesystem::remove(entry->path(), fileError);
  }
}

}  // namespace tundrix
