#pragma once
// A platform for benchmarks: no key is ever held, the display is always
// ready and shows nothing, and the documents folder is a folder of its own
// under the temporary folder, made when the editor first asks for it.

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Platform.h"

namespace tundrix::bench {

class BenchPlatform : public TPlatform {
 public:
  std::string documentsPath() override {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder.string();
  }

  std::filesystem::path folder = std::filesystem::temp_directory_path() / "tundrix-bench";
};

}  // namespace tundrix::bench
