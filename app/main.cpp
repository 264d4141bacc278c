#include <cstdio>
#include <cstring>

namespace {

constexpr const char* usage =
    "Usage:\n"
    "  tundrix                         full screen\n"
    "  tundrix --window [--scale N]    in a window of 320N x 180N (default N = 3)\n"
    "  tundrix --headless SCRIPT       run a script with no window (SCRIPT may be - for standard input)\n"
    "    --documents DIR               the folder that stands for the user's documents folder\n"
    "    --seed N                      seed the random generator with N instead of the clock\n"
    "  tundrix --listing FILE          print the compiled form of a program file\n"
    "  tundrix --help | --version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("Tundrix Basic %s\n", TUNDRIX_VERSION);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "tundrix: unknown argument '%s'\n%s", argv[1], usage);
    return 2;
  }
  std::fputs("tundrix: this build has no display yet; try --help\n", stderr);
  return 1;
}
