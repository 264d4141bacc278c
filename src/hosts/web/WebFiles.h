#pragma once
// Files that come into the program folder from the page (picked or dropped)
// and the program that goes out of it.

#include <filesystem>
#include <string>
#include <string_view>

namespace tundrix {
class TEditorSystem;
}

namespace tundrix::web {

// The largest file the page takes in: far more than any program, text file
// or bitmap of the machine's.
inline constexpr size_t largestImport = size_t{16} << 20;

// Puts `bytes` into `folder` as `fileName`, named as the machine names its
// files: NAME.TundrixBasic.txt (a program), NAME.txt (a text file) or
// NAME.bmp (a bitmap). "" when it is there now; "EXISTS" when a file of that
// name is there and `replace` is not set; otherwise a sentence that says why
// the file was not taken.
std::string importFile(const std::filesystem::path& folder, std::string_view fileName, std::string_view bytes,
                       bool replace);

// Writes the program in memory as SAVE would, into a folder of its own
// outside the program folder, named by its name (PROGRAM when it has none);
// the file's path, or "" when there is no program or it could not be written.
std::string exportProgram(const TEditorSystem& editor, const std::filesystem::path& folder = "/tmp/export");

}  // namespace tundrix::web
