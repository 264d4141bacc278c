/*
 * Turns a script or a program file into an exit status, through two entry points that share no
 * state. runHeadless parses the whole script before it builds the platform, form and runner, so a
 * parse error ends it before a step runs. runListing compiles and links a program without a form.
 */
#include "hosts/headless/HeadlessMain.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "editor/Loader.h"
#include "machine/ProgramStore.h"
#include "platform/Documents.h"
#include "platform/Signals.h"
#include "hosts/headless/HeadlessPlatform.h"
#include "hosts/headless/Script.h"

namespace tundrix {

namespace {

constexpr int scriptFailure = 2;

std::optional<std::string> readScript(const std::string& name) {
  std::ostringstream text;
  if (name == "-") {
    text << std::cin.rdbuf();
    return text.str();
  }
  std::error_code error;
  // Opening a directory can succeed on Linux and fail only when read, so it is refused here with
  // an errno the caller can print.
  if (std::filesystem::is_directory(name, error)) {
    errno = EISDIR;
    return std::nullopt;
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) return std::nullopt;
  text << file.rdbuf();
  // An empty file sets the fail bit of `text`, not the bad bit of `file`, and so gives an empty
  // script, not nullopt.
  if (file.bad()) return std::nullopt;
  return text.str();
}

}  // namespace

int runHeadless(const THeadlessOptions& options, std::ostream& out, std::ostream& err) {
  // Keeps an errno left by earlier code out of the message below.
  errno = 0;
  const std::optional<std::string> text = readScript(options.script);
  if (!text) {
    err << "tundrix: cannot read the script '" << options.script << "'";
    if (errno != 0) err << ": " << std::strerror(errno);
    err << '\n';
    return scriptFailure;
  }
  TParsedScript script = parseScript(*text);
  if (script.error) {
    err << describe(*script.error) << '\n';
    return scriptFailure;
  }

  watchEndSignals();
  THeadlessPlatform platform(options.documents.value_or(xdgDocumentsFolder()));
  TForm1 form(platform, options.start);
  // Declared last and so destroyed first: its destructor still calls the platform to remove its
  // message handler.
  TScriptRunner runner(form, platform, std::move(script.steps), out);
  if (!runner.run()) {
    err << describe(*runner.error()) << '\n';
    return scriptFailure;
  }
  return 0;
}

int runListing(const std::string& file, std::ostream& out, std::ostream& err) {
  std::vector<TText> lines;
  if (!TProgramStore::readProgramFile(file, lines)) {
    err << "tundrix: cannot read the program file '" << file << "'\n";
    return scriptFailure;
  }
  THeadlessPlatform platform(std::filesystem::temp_directory_path().string());
  const auto screen = std::make_unique<TFullscreen>(platform);
  const auto data = std::make_unique<TProgramData>();
  TCompiler compiler;
  compiler.compile(lines, *data, *screen);
  // A link error lands in the same field, so the next test catches both.
  if (compiler.error.empty()) compiler.linker();
  if (!compiler.error.empty()) {
    out << narrow(compiler.error) << "\n";
    if (!compiler.errorRow.empty()) out << narrow(compiler.errorRow) << "\n";
    return 1;
  }
  out << compiler.listing();
  return 0;
}

}  // namespace tundrix
