/*
 * Brings outside files into the program folder and sends the program out. The import functions
 * answer with a sentence of refusal, or "" when nothing stands in the way. A zip entry goes from
 * importZipEntry, which works out its folder, through importRefusal to importFile, which checks
 * the name, turns text into the machine's bytes with machineText and writes the result. Those
 * checks come before the write, so a file they refuse leaves an existing one as it was. A shared
 * program takes another path: it is split into lines and handed to the editor.
 */
#include "hosts/web/WebFiles.h"

#include <algorithm>
#include <cstdio>
#include <optional>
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
constexpr std::string_view zipSuffix = ".zip";
// Where the page's "Export all" puts the program folder's files in its zip.
constexpr std::string_view zipTopFolder = "Tundrix Basic";
constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
// A text has at most one control character in this many bytes.
constexpr size_t bytesPerControl = 20;

// Strictly longer, so a bare ".txt" does not match and the stem cut off after a match is never
// empty.
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool isAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Cuts by length alone: the caller must know that the ending is there, since a shorter name would
// make the subtraction wrap round.
std::string_view stem(std::string_view fileName, std::string_view suffix) {
  return fileName.substr(0, fileName.size() - suffix.size());
}

// The shift turns bytes into whole MB: 16 << 20 reads as 16.
std::string sizeFault(uint64_t largest) { return "the file is larger than " + std::to_string(largest >> 20) + " MB."; }

// Why the name is not one the machine could use, or "" when it is.
std::string nameFault(std::string_view fileName) {
  const std::string_view programSuffix = TProgramStore::programSuffix;
  // Tested before the plain endings because a program's name ends in .txt as well and would
  // otherwise be judged as a text file's.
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

bool holdsText(std::string_view fileName) {
  return endsWith(fileName, TProgramStore::programSuffix) || endsWith(fileName, textSuffix);
}

// Bytes from 0x80 up do not count, so accented letters in either encoding do not make a text look
// like binary.
bool isControl(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F;
}

// No NUL, and few control characters: a program or a text, not a picture,
// an archive or a program of the computer's.
bool looksLikeText(std::string_view bytes) {
  if (bytes.find('\0') != std::string_view::npos) return false;
  const auto controls = static_cast<size_t>(
      std::count_if(bytes.begin(), bytes.end(), [](char c) { return isControl(static_cast<unsigned char>(c)); }));
  // Multiplying avoids a rounded division: 100 bytes may hold 5 control characters, 19 bytes none.
  // Empty input passes.
  return controls * bytesPerControl <= bytes.size();
}

// The character that starts at `at`, and its length; none when the bytes
// there are not a character of well-formed UTF-8.
struct TUtf8Character {
  char32_t code = 0;
  size_t length = 0;
};
std::optional<TUtf8Character> utf8CharacterAt(std::string_view bytes, size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so 2 bytes. A continuation byte
  // (0x80 to 0xBF) cannot start a character and gives 0.
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > bytes.size()) return std::nullopt;
  // Keeps the lead byte's payload; each following byte adds 6 bits. For C3 A9: 0xC3 & 0x1F is 3,
  // then 3 << 6 | 0x29 is 0xE9.
  char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are not allowed
  // Refuses overlong forms (C0 80 would give 0, below the 0x80 that two bytes need), codes past
  // Unicode's end and the surrogates.
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return TUtf8Character{code, length};
}

bool isUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const std::optional<TUtf8Character> character = utf8CharacterAt(bytes, at);
    if (!character) return false;
    at += character->length;
  }
  return true;
}

std::string codePointName(char32_t code) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  return name;
}

// The line (from 1) that the byte at `at` is on: a line ends at LF, CR LF
// or a lone CR, as the machine reads lines.
size_t lineAt(std::string_view bytes, size_t at) {
  size_t line = 1;
  for (size_t i = 0; i < at; ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
  }
  return line;
}

// UTF-8 (well formed) in the machine's characters.
TMachineText fromUtf8(std::string_view bytes) {
  TMachineText text;
  text.bytes.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    // Dereferenced unchecked: the bytes must have passed isUtf8 first, as machineText sees to.
    const TUtf8Character character = *utf8CharacterAt(bytes, at);
    // Codes up to 0xFF are the same numbers in ISO-8859-1, so they become one byte unchanged. At
    // the first larger one the bytes gathered so far are dropped, so a fault never comes with half
    // a text.
    if (character.code > 0xFF) {
      text.bytes.clear();
      text.fault = "line " + std::to_string(lineAt(bytes, at)) + " has \"" + std::string(bytes.substr(at, character.length)) +
                   "\" (" + codePointName(character.code) + "), which is not one of the machine's characters.";
      return text;
    }
    text.bytes.push_back(static_cast<char>(character.code));
    at += character.length;
  }
  return text;
}

// A text in UTF-16 that begins with its byte-order mark (as some editors
// save "Unicode" text), in UTF-8; none for other bytes.
std::optional<std::string> utf8OfUtf16(std::string_view bytes) {
  // UTF-16 is made of two-byte units, so an odd size rules it out.
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return std::nullopt;
  const bool little = bytes.starts_with("\xFF\xFE");
  if (!little && !bytes.starts_with("\xFE\xFF")) return std::nullopt;
  TText units;
  // Starts after the two bytes of the mark. In little order 41 00 gives 0x0041, in big order 00 41
  // does.
  for (size_t at = 2; at < bytes.size(); at += 2) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    units.push_back(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second));
  }
  return utf8FromText(units);
}

// The kind of file a name is for, whatever the case of its ending, and the
// part before the ending.
struct TNameParts {
  std::string_view base;
  std::string suffix;  // as the machine writes it
};
std::optional<TNameParts> nameParts(std::string_view fileName) {
  const std::string lower = lowerCase(fileName);
  for (const std::string_view suffix : {textSuffix, bitmapSuffix}) {
    // The ending is matched in the lowered copy but the base is cut from fileName: the lengths
    // agree, the base keeps its case, and the view does not point into `lower`, which ends with
    // this function.
    if (endsWith(lower, suffix)) return TNameParts{stem(fileName, suffix), std::string(suffix)};
  }
  return std::nullopt;
}

// A browser that finds a file of the name there already adds a number:
// "GAME (1).txt", "GAME(2).txt". The number, and the name without it.
std::string_view withoutCopyNumber(std::string_view base, std::string& number) {
  if (base.empty() || base.back() != ')') return base;
  const size_t open = base.rfind('(');
  if (open == std::string_view::npos) return base;
  // What stands between the brackets: "GAME (12)" has 9 characters and '(' at 5, so 2 characters
  // from 6 on, "12".
  const std::string_view digits = base.substr(open + 1, base.size() - open - 2);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return base;
  }
  // Set only when a copy number was found; otherwise the caller's string stays as it was.
  number = digits;
  std::string_view rest = base.substr(0, open);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  return rest;
}

// The lines of bytes as the machine reads a file's lines.
std::vector<TText> linesOf(std::string_view bytes) {
  std::vector<TText> lines;
  const TText text = withLfLineEnds(widen(bytes));
  size_t start = 0;
  // A line end at the very end adds no empty line: "A\nB\n" and "A\nB" both give two lines, and
  // empty text gives none.
  while (start < text.size()) {
    const size_t end = text.find(u'\n', start);
    if (end == TText::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string importRefusal(std::string_view fileName, uint64_t size) {
  // A zip is judged by size alone, whatever the case of its ending, and against its own larger
  // limit.
  if (endsWith(lowerCase(fileName), zipSuffix)) return size > largestZip ? sizeFault(largestZip) : std::string();
  if (size > largestImport) return sizeFault(largestImport);
  return nameFault(fileName);
}

std::string offeredName(std::string_view fileName) {
  if (nameFault(fileName).empty()) return {};
  const std::optional<TNameParts> parts = nameParts(fileName);
  if (!parts) return {};
  std::string number;
  std::string_view base = withoutCopyNumber(parts->base, number);
  std::string suffix = parts->suffix;
  // The program ending without its .txt, in lower case, to compare with a base that has lost its
  // .txt already. A number can stand on either side of it: "GAME.TundrixBasic (1).txt" loses its
  // number above, while in "GOOD (1).TundrixBasic.txt" the number is still in the base.
  const std::string programEnding = lowerCase(stem(TProgramStore::programSuffix, textSuffix));
  if (suffix == textSuffix && endsWith(lowerCase(base), programEnding)) {
    base = stem(base, programEnding);
    suffix = TProgramStore::programSuffix;
  }
  std::string name;
  // Drops spaces, brackets and other signs but keeps digits, so "GOOD (1)" becomes GOOD1.
  for (const char c : base) {
    if (isAsciiLetterOrDigit(c)) name.push_back(c);
  }
  name = narrow(upperCase(widen(name))) + number;
  if (name.empty()) return {};
  name += suffix;
  // The built name goes through the same check as an import, so a name that importFile would
  // refuse is not offered.
  return nameFault(name).empty() ? name : std::string();
}

TMachineText machineText(std::string_view bytes) {
  // Comes before the text check because UTF-16 holds a NUL byte for every ASCII character and
  // would be refused as binary.
  if (const std::optional<std::string> utf8 = utf8OfUtf16(bytes)) return machineText(*utf8);
  if (!looksLikeText(bytes)) return {{}, "it is not a text file."};
  if (bytes.starts_with(utf8Mark)) bytes.remove_prefix(utf8Mark.size());
  if (!isUtf8(bytes)) return {std::string(bytes), {}};
  return fromUtf8(bytes);
}

std::string importFile(const std::filesystem::path& folder, std::string_view fileName, std::string_view bytes,
                       bool replace) {
  if (const std::string fault = nameFault(fileName); !fault.empty()) return fault;
  if (bytes.size() > largestImport) return sizeFault(largestImport);
  std::string kept(bytes);
  // Bitmaps skip this and are written byte for byte.
  if (holdsText(fileName)) {
    TMachineText text = machineText(bytes);
    if (!text.fault.empty()) return text.fault;
    kept = std::move(text.bytes);
  }
  const std::filesystem::path path = folder / std::string(fileName);
  std::error_code error;
  // Asked before the EXISTS answer, since a folder exists too and EXISTS tells the page that
  // replacing is possible.
  if (std::filesystem::is_directory(path, error)) return "a folder of that name is in the way.";
  if (!replace && std::filesystem::exists(path, error)) return "EXISTS";
  if (const TFileWrite written = writeFileBytes(path, kept); !written) {
    return "it could not be written: " + narrow(writeFailureReason(written.error));
  }
  return {};
}

std::string importZipEntry(const std::filesystem::path& folder, std::string_view entryPath, std::string_view bytes,
                           bool replace) {
  const std::string leaves = "its place in the zip is outside the program folder.";
  if (entryPath.empty() || entryPath.front() == '/' || entryPath.find('\\') != std::string_view::npos) return leaves;
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t slash = entryPath.find('/', start);
    // Empty parts are kept, so "A//B.txt" gives "A", "" and "B.txt" and is refused below.
    parts.push_back(entryPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // Removed before the folder names are checked, since it has a space in it. "Tundrix
  // Basic/Deleted/X.txt" leaves "Deleted" and "X.txt"; a lone part is the file itself and stays.
  if (parts.size() > 1 && parts.front() == zipTopFolder) parts.erase(parts.begin());
  std::filesystem::path place = folder;
  // Every part but the last is a folder. Each is checked before it joins `place`, which keeps the
  // path under `folder`.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i].empty() || parts[i] == "." || parts[i] == "..") return leaves;
    if (!isPlainFileName(widen(parts[i]))) return "a folder's name in the zip has only letters and digits.";
    place /= std::string(parts[i]);
  }
  const std::string_view fileName = parts.back();
  if (fileName == "." || fileName == "..") return leaves;
  // Asked before any folder is made, so a file refused here leaves no empty folders behind.
  if (const std::string fault = importRefusal(fileName, bytes.size()); !fault.empty()) return fault;
  std::error_code error;
  std::filesystem::create_directories(place, error);
  if (error) return "it could not be written: " + narrow(writeFailureReason(error.value()));
  return importFile(place, fileName, bytes, replace);
}

std::string exportProgram(const TEditorSystem& editor, const std::filesystem::path& folder) {
  if (editor.store.empty()) return {};
  const std::string name = editor.lastSave.empty() ? "PROGRAM" : narrow(editor.lastSave);
  std::error_code error;
  // A failure is not reported here; the outcome of the write below decides the answer.
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path path = folder / (name + TProgramStore::programSuffix);
  if (!TProgramStore::writeProgramFile(path, editor.programAsSaved())) return {};
  return path.string();
}

std::string takeSharedProgram(TEditorSystem& editor, std::string_view bytes, const std::filesystem::path& sharedRoot) {
  if (bytes.size() > largestImport) return "the program is larger than " + std::to_string(largestImport >> 20) + " MB.";
  if (!looksLikeText(bytes)) return "it is not a program.";
  std::vector<TText> lines = linesOf(bytes);
  // Empty input passes the text check, so it is caught here.
  if (lines.empty()) return "it holds no program.";
  std::error_code error;
  std::filesystem::path folder;
  // Takes the first free number: with folders 1 and 2 there, the new one is 3. The empty test lets
  // the first round run before there is a path to ask about.
  for (int number = 1; folder.empty() || std::filesystem::exists(folder, error); ++number) {
    folder = sharedRoot / std::to_string(number);
  }
  // Also false when the folder exists already, so the program goes on only with a folder made by
  // this call.
  if (!std::filesystem::create_directories(folder, error)) return "its folder could not be made.";
  if (!editor.takeSharedProgram(std::move(lines), folder)) {
    return "the program in memory could not be autosaved, so it stays.";
  }
  return {};
}

}  // namespace tundrix::web
