#pragma once
// Files that come into the program folder from the page (picked, dropped or
// in a zip of the folder), the program that goes out of it, and a program
// that comes in from someone else (a shared link).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tundrix {
class TEditorSystem;
}

namespace tundrix::web {

// The largest file the page takes in: far more than any program, text file
// or bitmap of the machine's.
inline constexpr uint64_t largestImport = uint64_t{16} << 20;
// The largest zip of files the page reads.
inline constexpr uint64_t largestZip = uint64_t{128} << 20;

// Why a file of this name and size cannot come in, told before its bytes
// are read; "" when it may.
std::string importRefusal(std::string_view fileName, uint64_t size);

// A name the machine could use for a file that a browser named
// ("GOOD (1).TundrixBasic.txt" gives "GOOD1.TundrixBasic.txt",
// "good.tundrixbasic.txt" gives "GOOD.TundrixBasic.txt"); "" when the name is
// one the machine can use already, or when it is no program, text file or
// bitmap.
std::string offeredName(std::string_view fileName);

// A program's or a text file's bytes as the machine keeps them, one byte per
// character (ISO-8859-1). UTF-8 (or UTF-16 that begins with its byte-order
// mark) is turned into those characters; bytes that are not UTF-8 are taken
// as they are, as ISO-8859-1. `fault` says why the
// bytes cannot be taken: they are not text (a NUL, or many control
// characters), or a character has no byte of the machine's.
struct TMachineText {
  std::string bytes;
  std::string fault;
};
TMachineText machineText(std::string_view bytes);

// Puts `bytes` into `folder` as `fileName`, named as the machine names its
// files: NAME.TundrixBasic.txt (a program), NAME.txt (a text file) or
// NAME.bmp (a bitmap); a program or text file as machineText gives it. ""
// when it is there now; "EXISTS" when a file of that name is there and
// `replace` is not set; otherwise a sentence that says why the file was not
// taken.
std::string importFile(const std::filesystem::path& folder, std::string_view fileName, std::string_view bytes,
                       bool replace);

// A file of a zip of the program folder (the page's "Export all"), by its
// path in the zip: "Tundrix Basic/GAME.TundrixBasic.txt", or a subfolder's
// file "Tundrix Basic/Deleted/OLD.TundrixBasic.txt". The path stays inside
// `folder`: a path that is absolute, or has "..", "." or an empty part, or a
// subfolder whose name is not letters and digits, is refused. Answers as
// importFile does.
std::string importZipEntry(const std::filesystem::path& folder, std::string_view entryPath, std::string_view bytes,
                           bool replace);

// Writes the program in memory as SAVE would, into a folder of its own
// outside the program folder, named by its name (PROGRAM when it has none);
// the file's path, or "" when there is no program or it could not be written.
std::string exportProgram(const TEditorSystem& editor, const std::filesystem::path& folder = "/tmp/export");

// A shared program, its bytes as SAVE wrote them, becomes the program in
// memory and runs, in a new folder of its own under `sharedRoot`
// (TEditorSystem::takeSharedProgram). "" when it runs, else why not.
std::string takeSharedProgram(TEditorSystem& editor, std::string_view bytes,
                              const std::filesystem::path& sharedRoot = "/shared");

}  // namespace tundrix::web
