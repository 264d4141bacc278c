// Draws the desktop icon of Tundrix Basic in every size from one pixel map
// (data/tundrix-icon.txt):
//
//   tundrix_make_icons MAP FOLDER SIZE...
//
// writes FOLDER/NxN/apps/tundrix.png for each SIZE (the map enlarged by the
// largest whole number that fits, centred on a transparent square) and
// FOLDER/scalable/apps/tundrix.svg (the same pixels, one path a colour).

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr const char* iconName = "tundrix";
constexpr int largestSize = 1024;

// Once readMap has returned a map, size is above 0, each row has size characters, and each
// character but '.' has a colour. drawn and svgOf index and look up without further checks on the
// strength of this.
struct TPixelMap {
  int size = 0;                       // the map is size x size
  std::vector<std::string> rows;      // one character a pixel
  std::map<char, uint32_t> colours;   // 0xRRGGBB; '.' is transparent
};

// A line whose first visible character is '#' is skipped, so '#' can be neither a legend character
// nor the first pixel of a row.
bool isBlankOrRemark(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line[first] == '#';
}

// "C = RRGGBB": a colour of the legend.
std::optional<std::pair<char, uint32_t>> legendEntry(const std::string& line) {
  // Ten characters are one for the pixel, three for " = " and six digits: "R = FF8000" gives 'R'
  // and 0xFF8000. Checking the digits first keeps std::stoul from throwing or accepting a sign.
  if (line.size() != 10 || line.compare(1, 3, " = ") != 0) return std::nullopt;
  const std::string hex = line.substr(4);
  if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
  return std::make_pair(line[0], static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
}

// The map, or nothing after a message on standard error.
std::optional<TPixelMap> readMap(const std::string& path) {
  std::ifstream file(path);
  if (!file) {
    std::cerr << path << ": cannot be read\n";
    return std::nullopt;
  }
  TPixelMap map;
  std::string line;
  int lineNumber = 0;
  while (std::getline(file, line)) {
    ++lineNumber;
    // A carriage return left by CRLF line ends would count as an extra pixel and make a legend
    // line too long to be recognised.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (isBlankOrRemark(line)) continue;
    // A line is tried as a legend entry before it is taken as a row. Colours must stand above the
    // rows that use them, as pixels are checked while reading.
    if (const auto entry = legendEntry(line)) {
      // emplace leaves an existing entry alone and reports false, which catches duplicates. '.'
      // counts as already given because it means transparent.
      if (entry->first == '.' || !map.colours.emplace(*entry).second) {
        std::cerr << path << ":" << lineNumber << ": the colour '" << entry->first << "' is given twice\n";
        return std::nullopt;
      }
      continue;
    }
    for (const char pixel : line) {
      if (pixel != '.' && !map.colours.contains(pixel)) {
        std::cerr << path << ":" << lineNumber << ": '" << pixel << "' is not in the legend\n";
        return std::nullopt;
      }
    }
    if (!map.rows.empty() && line.size() != map.rows.front().size()) {
      std::cerr << path << ":" << lineNumber << ": a row of " << line.size() << " pixels, not "
                << map.rows.front().size() << "\n";
      return std::nullopt;
    }
    map.rows.push_back(line);
  }
  map.size = static_cast<int>(map.rows.size());
  // The test for no rows comes first, since front() on an empty vector is undefined. Rows of equal
  // length are assured by now, so the first one stands for the rest.
  if (map.size == 0 || static_cast<int>(map.rows.front().size()) != map.size) {
    std::cerr << path << ": the map must be square\n";
    return std::nullopt;
  }
  return map;
}

// size x size pixels, 8-bit RGBA.
std::vector<uint8_t> drawn(const TPixelMap& map, int size) {
  // For a 32-pixel map and size 100 the scale is 3 and the border (100 - 96) / 2 = 2. An odd
  // remainder leaves the extra pixel at the right and bottom. The size must not be below the
  // map's, or the scale would be 0; sizeFrom sees to that.
  const int scale = size / map.size;
  const int border = (size - scale * map.size) / 2;
  // Zero bytes mean alpha 0, so the border and the '.' pixels are transparent without being
  // written.
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
  for (int y = 0; y < map.size * scale; ++y) {
    for (int x = 0; x < map.size * scale; ++x) {
      const char pixel = map.rows[static_cast<size_t>(y / scale)][static_cast<size_t>(x / scale)];
      if (pixel == '.') continue;
      const uint32_t colour = map.colours.at(pixel);
      uint8_t* out = &pixels[(static_cast<size_t>(y + border) * static_cast<size_t>(size) +
                              static_cast<size_t>(x + border)) * 4];
      // The casts keep the low eight bits: 0xFF8000 becomes 255, 128, 0.
      out[0] = static_cast<uint8_t>(colour >> 16);
      out[1] = static_cast<uint8_t>(colour >> 8);
      out[2] = static_cast<uint8_t>(colour);
      out[3] = 0xFF;
    }
  }
  return pixels;
}

bool writePng(const std::filesystem::path& path, const std::vector<uint8_t>& pixels, int size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 tells libpng that the rows are packed without gaps, as drawn lays them out.
  // No colour map is passed because RGBA has none.
  const bool written = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
  if (!written) std::cerr << path.string() << ": " << image.message << "\n";
  png_image_free(&image);
  return written;
}

// In a map 6 pixels wide, a top row "..AA.A" gives A the path "M2 0h2v1h-2z M5 0h1v1h-1z": two
// rectangles one unit high, the first two units wide.
std::string svgOf(const TPixelMap& map) {
  // One path a colour, a run of equal pixels in a row a rectangle.
  std::map<char, std::string> paths;
  for (int y = 0; y < map.size; ++y) {
    const std::string& row = map.rows[static_cast<size_t>(y)];
    // The step is at the bottom, where x jumps to the end of the run. That end is at least x + 1,
    // so the loop always advances.
    for (int x = 0; x < map.size;) {
      const char pixel = row[static_cast<size_t>(x)];
      int end = x + 1;
      while (end < map.size && row[static_cast<size_t>(end)] == pixel) ++end;
      if (pixel != '.') {
        std::string& path = paths[pixel];
        if (!path.empty()) path += ' ';
        path += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(end - x) + "v1h-" +
                std::to_string(end - x) + "z";
      }
      x = end;
    }
  }
  std::ostringstream svg;
  const std::string size = std::to_string(map.size);
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size
      << "\" viewBox=\"0 0 " << size << " " << size << "\" shape-rendering=\"crispEdges\">\n";
  for (const auto& [pixel, path] : paths) {
    // Room for '#', six digits and the closing zero; legend colours never exceed 0xFFFFFF.
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(map.colours.at(pixel)));
    svg << "  <path fill=\"" << colour << "\" d=\"" << path << "\"/>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

bool makeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) std::cerr << folder.string() << ": " << error.message() << "\n";
  // The error code decides, not the return value of create_directories, which is also false when
  // the folder already exists.
  return !error;
}

// At most four digits are accepted, so std::stoi cannot overflow, and signs or spaces are refused.
// A map larger than largestSize leaves no valid size.
std::optional<int> sizeFrom(const std::string& text, int smallest) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int size = std::stoi(text);
  if (size < smallest || size > largestSize) return std::nullopt;
  return size;
}

}  // namespace

// Returns 2 for wrong arguments and 1 when reading or writing fails. Sizes are checked as their
// turn comes, so icons for earlier sizes are already on disk when a later one is refused.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: tundrix_make_icons MAP FOLDER SIZE...\n";
    return 2;
  }
  const std::optional<TPixelMap> map = readMap(argv[1]);
  if (!map) return 1;
  const std::filesystem::path folder = argv[2];
  for (int at = 3; at < argc; ++at) {
    const std::optional<int> size = sizeFrom(argv[at], map->size);
    if (!size) {
      std::cerr << "tundrix_make_icons: '" << argv[at] << "' is not a size from " << map->size << " to "
                << largestSize << "\n";
      return 2;
    }
    // Built from the number and not from the argument, so "0048" still goes to 48x48.
    const std::string name = std::to_string(*size) + "x" + std::to_string(*size);
    const std::filesystem::path apps = folder / name / "apps";
    if (!makeFolder(apps) || !writePng(apps / (std::string(iconName) + ".png"), drawn(*map, *size), *size)) {
      return 1;
    }
  }
  const std::filesystem::path scalable = folder / "scalable" / "apps";
  if (!makeFolder(scalable)) return 1;
  std::ofstream svg(scalable / (std::string(iconName) + ".svg"));
  svg << svgOf(*map);
  // Closing flushes what is buffered, so the test after it covers a failed open, a failed write
  // and a failed flush together.
  svg.close();
  if (!svg) {
    std::cerr << (scalable / iconName).string() << ".svg: cannot be written\n";
    return 1;
  }
  return 0;
}
