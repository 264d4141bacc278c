#include "platform/Platform.h"

#include <cstdio>

namespace tundrix {

void TPlatform::warn(const std::string& line) { std::fprintf(stderr, "tundrix: %s\n", line.c_str()); }

}  // namespace tundrix
