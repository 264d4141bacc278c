#include "hosts/web/WebFiles.h"

#include <system_error>
#include <vector>

#include "editor/Editor.h"
#include "machine/ProgramStore.h"
#include "platform/TextFiles.h"
#include "values/Text.h"

namespace tundrix::web {

namespace {

constexpr std::string_view textSuffix = ".txt";
constexpr std::string_view bitmapSuffix = ".bmp";

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view stem(std::string_view fileName, std::string_view suffix) {
  return fileName.substr(0, fileName.size() - suffix.size());
}

// Why the name is not one the machine could use, or "" when it is.
std::string nameFault(std::string_view fileName) {
  const std::string_view programSuffix = TProgramStore::programSuffix;
  if (endsWith(fileName, programSuffix)) {
    const TText name = widen(stem(fileName, programSuffix));
    if (!TProgramStore::validFilename(name)) {
      return "a program's name has only capital letters and digits, like GAME1" + std::string(programSuffix) + ".";
    }
    return {};
  }
  for (const std::string_view suffix : {textSuffix, bitmapSuffix}) {
    if (!endsWith(fileName, suffix)) continue;
    if (!isPlainFileName(widen(stem(fileName, suffix)))) {
      return "the name of a " + std::string(suffix) + " file has only letters and digits.";
    }
    return {};
  }
  return "only programs (" + std::string(programSuffix) + "), text files (.txt) and bitmaps (.bmp) go into the "
         "program folder.";
}

}  // namespace

std::string importFile(const std::filesystem::path& folder, std::string_view fileName, std::string_view bytes,
                       bool replace) {
  if (const std::string fault = nameFault(fileName); !fault.empty()) return fault;
  if (bytes.size() > largestImport) return "the file is larger than 16 MB.";
  const std::filesystem::path path = folder / std::string(fileName);
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return "a folder of that name is in the way.";
  if (!replace && std::filesystem::exists(path, error)) return "EXISTS";
  if (const TFileWrite written = writeFileBytes(path, bytes); !written) {
    return "it could not be written: " + narrow(writeFailureReason(written.error));
  }
  return {};
}

std::string exportProgram(const TEditorSystem& editor, const std::filesystem::path& folder) {
  if (editor.store.empty()) return {};
  const std::string name = editor.lastSave.empty() ? "PROGRAM" : narrow(editor.lastSave);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path path = folder / (name + TProgramStore::programSuffix);
  if (!TProgramStore::writeProgramFile(path, editor.programAsSaved())) return {};
  return path.string();
}

}  // namespace tundrix::web
