#pragma once
// Text files of one byte per character (ISO-8859-1), so that every byte of a
// file survives a load and a save.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "values/Text.h"

namespace tundrix {

// Reads at most `maxLines` lines. A line ends at LF, CR LF or a lone CR; the
// last line may lack its end. Returns false when the file cannot be opened.
bool readTextLines(const std::filesystem::path& path, size_t maxLines, std::vector<TText>& lines);

// Writes the lines, each followed by CR LF, a character above 255 as '?'.
// The file is replaced atomically: written to a temporary file in the same
// folder, flushed to the disk, then renamed over the old one. On failure the
// old file is left whole and false is returned.
bool writeTextLines(const std::filesystem::path& path, const std::vector<TText>& lines);

}  // namespace tundrix
