// Drives the real window under an X server for the window tests: presses
// keys through XTEST, holds each one until the display shows that the program
// saw it, and waits for pictures; never for a fixed time.
//
//   tundrix_window_driver [--deadline SECONDS] [--failure-picture FILE] COMMAND ...
//
//   wait-match REFERENCE.png TOLERANCE   until the display differs from REFERENCE in at most TOLERANCE pixels
//   wait-match-rows REFERENCE.png FIRST LAST TOLERANCE
//                                        the same for the text rows FIRST to LAST (from 0) of the full screen only
//   type TEXT REFERENCE.png              types TEXT on the full screen's text grid; REFERENCE is the headless
//                                        picture after typing it (Typist.h tells how)
//   type-line TEXT REFERENCE.png [FIRST LAST]
//                                        the same, then presses Enter while the cursor after TEXT shows (the
//                                        editor's blinking one or a program's '_') until the program took it;
//                                        with FIRST and LAST, the text rows outside them may differ too
//   press KEYS until-change PIXELS       holds KEYS until more than PIXELS pixels of the display have changed
//   press KEYS until-clipboard           holds KEYS until someone new owns the CLIPBOARD selection
//   press KEYS until-file PATTERN        holds KEYS until a file matches the shell PATTERN (none may before)
//   press KEYS until-title TITLE         holds KEYS until a shown window's title is TITLE or begins with
//                                        TITLE and " - "
//   press KEYS until-match REFERENCE.png TOLERANCE [FIRST LAST]
//                                        holds KEYS until the display differs from REFERENCE in at most
//                                        TOLERANCE pixels (in the text rows FIRST to LAST only, if given); it
//                                        must differ in more before, or the press could not be seen
//   press KEYS until-differ REFERENCE.png PIXELS [FIRST LAST]
//                                        holds KEYS until the display (its text rows FIRST to LAST, if given)
//                                        differs from REFERENCE in more than PIXELS pixels; it must not before
//   press KEYS until-whole-title TITLE   holds KEYS until a shown window's whole title is TITLE (it must
//                                        not be before)
//   window-size TITLE                    waits for a shown window titled TITLE and prints its WIDTHxHEIGHT
//                                        (a title that goes on with " - " and more counts as TITLE too)
//   wait-title TITLE                     waits for a shown window whose whole title is TITLE
//   resize-window TITLE WIDTH HEIGHT     asks the window titled TITLE for that size and waits until it has it
//   wait-window-match TITLE REFERENCE.png TOLERANCE
//                                        until the window titled TITLE is as large as REFERENCE and its
//                                        pixels differ from it in at most TOLERANCE
//   wait-window-manager                  waits until a window manager runs
//   wait-file PATTERN                    waits until a file matches the shell PATTERN
//   close-window TITLE                   sends the window titled TITLE what a window manager's close button sends
//
// KEYS is an X keysym name (Escape, Print, F1, Down, ...) or several joined
// with '+' (Control_L+v, Shift_L+Up): pressed in that order, held together
// and let go in the opposite order.
//
// Every wait gives up at the deadline (60 s unless told): the command then
// says what it waited for and how far the display was from it, writes what
// the display showed to the failure picture and exits with 1. A command that
// cannot be carried out (a bad argument, a missing file) exits with 2.

#include <X11/Xlib.h>
#include <glob.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Picture.h"
#include "TextGrid.h"
#include "Typist.h"
#include "Waiting.h"
#include "XSession.h"

namespace tundrix::driver {

namespace {

constexpr int exitReached = 0;
constexpr int exitNotReached = 1;
constexpr int exitBadCommand = 2;

std::optional<int64_t> number(const std::string& text) {
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoll(text);
}

std::vector<std::string> filesMatching(const std::string& pattern) {
  std::vector<std::string> files;
  glob_t found{};
  if (glob(pattern.c_str(), 0, nullptr, &found) == 0) files.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
  globfree(&found);
  return files;
}

struct TOptions {
  std::chrono::seconds deadline{60};
  std::string failurePicture;
  std::vector<std::string> command;
};

class TDriver {
 public:
  TDriver(TXSession& x, TOptions options) : x_(x), options_(std::move(options)) {}

  int run();

 private:
  int waitMatch(const std::string& referencePath, const std::string& tolerance,
                const std::optional<TArea>& rows = std::nullopt);
  int typeText(const std::string& text, const std::string& referencePath, bool pressEnter,
               const std::optional<TArea>& rows = std::nullopt);
  int pressUntilChange(const std::string& keyNames, const std::string& pixels);
  int pressUntilClipboard(const std::string& keyNames);
  int pressUntilFile(const std::string& keyNames, const std::string& pattern);
  int pressUntilTitle(const std::string& keyNames, const std::string& title, bool whole);
  int waitWindowManager();
  int waitFile(const std::string& pattern);
  // Holds the keys until `reached` is true or the deadline passes.
  bool holdUntil(const std::vector<unsigned long>& keys, const std::function<bool()>& reached);
  // Holds the keys until the display matches the reference, or differs from
  // it when `untilMatch` is false.
  int pressUntilMatch(const std::string& keyNames, const std::string& referencePath, const std::string& tolerance,
                      const std::optional<TArea>& rows, bool untilMatch);
  int windowSize(const std::string& title);
  int waitTitle(const std::string& title);
  int resizeWindow(const std::string& title, const std::string& width, const std::string& height);
  int waitWindowMatch(const std::string& title, const std::string& referencePath, const std::string& tolerance);
  int closeWindow(const std::string& title);

  TClock::time_point deadline() const { return TClock::now() + options_.deadline; }
  std::string waited() const { return std::to_string(options_.deadline.count()) + " s"; }
  bool loadReference(const std::string& path, TPicture& reference);
  std::optional<unsigned long> keyNamed(const std::string& name);
  std::optional<std::vector<unsigned long>> keysNamed(const std::string& names);
  std::optional<TArea> rowsArea(const std::string& first, const std::string& last);
  std::string compared(const std::string& referencePath, const std::optional<TArea>& rows) const;
  int fail(const std::string& message);
  int badCommand(const std::string& message);

  TXSession& x_;
  TOptions options_;
};

int TDriver::run() {
  const std::vector<std::string>& c = options_.command;
  if (c.size() == 3 && c[0] == "wait-match") return waitMatch(c[1], c[2]);
  if (c.size() == 5 && c[0] == "wait-match-rows") {
    const std::optional<TArea> rows = rowsArea(c[2], c[3]);
    if (!rows) return badCommand("FIRST and LAST must be text rows from 0 to 21, FIRST not after LAST");
    return waitMatch(c[1], c[4], rows);
  }
  if (c.size() == 3 && c[0] == "type") return typeText(c[1], c[2], false);
  if (c.size() == 3 && c[0] == "type-line") return typeText(c[1], c[2], true);
  if (c.size() == 5 && c[0] == "type-line") {
    const std::optional<TArea> rows = rowsArea(c[3], c[4]);
    if (!rows) return badCommand("FIRST and LAST must be text rows from 0 to 21, FIRST not after LAST");
    return typeText(c[1], c[2], true, rows);
  }
  if (c.size() == 4 && c[0] == "press" && c[2] == "until-change") return pressUntilChange(c[1], c[3]);
  if (c.size() == 3 && c[0] == "press" && c[2] == "until-clipboard") return pressUntilClipboard(c[1]);
  if (c.size() == 4 && c[0] == "press" && c[2] == "until-file") return pressUntilFile(c[1], c[3]);
  if (c.size() == 4 && c[0] == "press" && c[2] == "until-title") return pressUntilTitle(c[1], c[3], false);
  if (c.size() == 4 && c[0] == "press" && c[2] == "until-whole-title") return pressUntilTitle(c[1], c[3], true);
  if (c.size() == 1 && c[0] == "wait-window-manager") return waitWindowManager();
  if (c.size() == 2 && c[0] == "wait-file") return waitFile(c[1]);
  if ((c.size() == 5 || c.size() == 7) && c[0] == "press" && (c[2] == "until-match" || c[2] == "until-differ")) {
    std::optional<TArea> rows;
    if (c.size() == 7) {
      rows = rowsArea(c[5], c[6]);
      if (!rows) return badCommand("FIRST and LAST must be text rows from 0 to 21, FIRST not after LAST");
    }
    return pressUntilMatch(c[1], c[3], c[4], rows, c[2] == "until-match");
  }
  if (c.size() == 2 && c[0] == "window-size") return windowSize(c[1]);
  if (c.size() == 2 && c[0] == "wait-title") return waitTitle(c[1]);
  if (c.size() == 4 && c[0] == "resize-window") return resizeWindow(c[1], c[2], c[3]);
  if (c.size() == 4 && c[0] == "wait-window-match") return waitWindowMatch(c[1], c[2], c[3]);
  if (c.size() == 2 && c[0] == "close-window") return closeWindow(c[1]);
  return badCommand("unknown command or wrong number of arguments: " + c[0]);
}

int TDriver::fail(const std::string& message) {
  std::fprintf(stderr, "window driver: %s\n", message.c_str());
  if (options_.failurePicture.empty()) return exitNotReached;
  if (writePng(options_.failurePicture, x_.grab(x_.screen()))) {
    std::fprintf(stderr, "window driver: the display at that moment is in %s\n", options_.failurePicture.c_str());
  } else {
    std::fprintf(stderr, "window driver: could not write %s\n", options_.failurePicture.c_str());
  }
  return exitNotReached;
}

int TDriver::badCommand(const std::string& message) {
  std::fprintf(stderr, "window driver: %s\n", message.c_str());
  return exitBadCommand;
}

bool TDriver::loadReference(const std::string& path, TPicture& reference) {
  std::string error;
  if (!readPng(path, reference, error)) {
    std::fprintf(stderr, "window driver: cannot read %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  if (!x_.screen().contains(reference.area)) {
    std::fprintf(stderr, "window driver: %s is larger than the screen\n", path.c_str());
    return false;
  }
  return true;
}

std::optional<unsigned long> TDriver::keyNamed(const std::string& name) {
  const KeySym keysym = XStringToKeysym(name.c_str());
  if (keysym == NoSymbol || !x_.hasKey(keysym)) return std::nullopt;
  return keysym;
}

std::optional<std::vector<unsigned long>> TDriver::keysNamed(const std::string& names) {
  std::vector<unsigned long> keys;
  size_t at = 0;
  for (;;) {
    const size_t plus = names.find('+', at);
    const std::optional<unsigned long> key = keyNamed(names.substr(at, plus - at));
    if (!key) return std::nullopt;
    keys.push_back(*key);
    if (plus == std::string::npos) return keys;
    at = plus + 1;
  }
}

std::optional<TArea> TDriver::rowsArea(const std::string& first, const std::string& last) {
  const std::optional<int64_t> from = number(first);
  const std::optional<int64_t> to = number(last);
  if (!from || !to || *from > *to || *to >= textRows) return std::nullopt;
  const int top = textTop + static_cast<int>(*from) * cellSide;
  return TArea{0, top, fullScreen.width, static_cast<int>(*to - *from + 1) * cellSide};
}

std::string TDriver::compared(const std::string& referencePath, const std::optional<TArea>& rows) const {
  if (!rows) return referencePath;
  const int first = (rows->y - textTop) / cellSide;
  return referencePath + " in the text rows " + std::to_string(first) + " to " +
         std::to_string(first + rows->height / cellSide - 1);
}

int TDriver::waitMatch(const std::string& referencePath, const std::string& tolerance,
                       const std::optional<TArea>& rows) {
  TPicture reference;
  const std::optional<int64_t> allowed = number(tolerance);
  if (!allowed) return badCommand("the tolerance must be a number of pixels: " + tolerance);
  if (!loadReference(referencePath, reference)) return exitBadCommand;
  if (rows && !reference.area.contains(*rows)) {
    return badCommand(referencePath + " is not a picture of the full screen");
  }
  const TArea area = rows.value_or(reference.area);
  int64_t differing = -1;
  const bool matched = waitFor(deadline(), calmPoll, [&] {
    differing = differingPixels(x_.grab(area), reference, area);
    return differing <= *allowed;
  });
  if (matched) return exitReached;
  return fail("after " + waited() + " the display still differs from " + compared(referencePath, rows) + " in " +
              std::to_string(differing) + " pixels (at most " + tolerance + " may differ)");
}

int TDriver::typeText(const std::string& text, const std::string& referencePath, bool pressEnter,
                      const std::optional<TArea>& rows) {
  TTypist typist(x_, options_.deadline);
  const std::string unfit = typist.unfit(text);
  if (!unfit.empty()) return badCommand(unfit);
  TPicture reference;
  if (!loadReference(referencePath, reference)) return exitBadCommand;
  if (reference.area.width != fullScreen.width || reference.area.height != fullScreen.height) {
    return badCommand(referencePath + " is not a picture of the full screen (1280 x 720)");
  }
  if (!typist.type(text, reference, rows) || (pressEnter && !typist.enter())) {
    return fail("typing \"" + text + "\": " + typist.failure());
  }
  return exitReached;
}

int TDriver::pressUntilChange(const std::string& keyNames, const std::string& pixels) {
  const std::optional<std::vector<unsigned long>> keys = keysNamed(keyNames);
  const std::optional<int64_t> wanted = number(pixels);
  if (!keys) return badCommand("no key or no keys are named " + keyNames);
  if (!wanted) return badCommand("the change must be a number of pixels: " + pixels);
  const TPicture before = x_.grab(x_.screen());
  int64_t changed = 0;
  bool reached = false;
  {
    const TKeysHeld held(x_, *keys);
    reached = waitFor(deadline(), keyDownPoll, [&] {
      changed = differingPixels(x_.grab(x_.screen()), before);
      return changed > *wanted;
    });
  }
  if (reached) return exitReached;
  return fail(keyNames + " was held for " + waited() + " and the display changed in " + std::to_string(changed) +
              " pixels only (more than " + pixels + " were awaited)");
}

int TDriver::pressUntilClipboard(const std::string& keyNames) {
  const std::optional<std::vector<unsigned long>> keys = keysNamed(keyNames);
  if (!keys) return badCommand("no key or no keys are named " + keyNames);
  const unsigned long before = x_.clipboardOwner();
  bool taken = false;
  {
    const TKeysHeld held(x_, *keys);
    taken = waitFor(deadline(), keyDownPoll, [&] {
      const unsigned long owner = x_.clipboardOwner();
      return owner != 0 && owner != before;
    });
  }
  if (taken) return exitReached;
  return fail(keyNames + " was held for " + waited() + " and no one new took the CLIPBOARD selection");
}

bool TDriver::holdUntil(const std::vector<unsigned long>& keys, const std::function<bool()>& reached) {
  const TKeysHeld held(x_, keys);
  return waitFor(deadline(), keyDownPoll, reached);
}

int TDriver::pressUntilFile(const std::string& keyNames, const std::string& pattern) {
  const std::optional<std::vector<unsigned long>> keys = keysNamed(keyNames);
  if (!keys) return badCommand("no key or no keys are named " + keyNames);
  if (!filesMatching(pattern).empty()) return badCommand("a file matches " + pattern + " already");
  if (holdUntil(*keys, [&] { return !filesMatching(pattern).empty(); })) return exitReached;
  return fail(keyNames + " was held for " + waited() + " and no file matches " + pattern);
}

int TDriver::pressUntilTitle(const std::string& keyNames, const std::string& title, bool whole) {
  const std::optional<std::vector<unsigned long>> keys = keysNamed(keyNames);
  if (!keys) return badCommand("no key or no keys are named " + keyNames);
  const auto shown = [&] {
    const std::optional<unsigned long> window = x_.windowNamed(title);
    return window && (!whole || x_.title(*window) == title) && x_.viewableSize(*window);
  };
  if (shown()) return badCommand("a window titled \"" + title + "\" is shown already");
  if (holdUntil(*keys, shown)) return exitReached;
  return fail(keyNames + " was held for " + waited() + " and no window titled \"" + title + "\" was shown");
}

int TDriver::waitWindowManager() {
  if (waitFor(deadline(), calmPoll, [&] { return x_.windowManagerRunning(); })) return exitReached;
  return fail("no window manager ran within " + waited());
}

int TDriver::waitFile(const std::string& pattern) {
  if (waitFor(deadline(), calmPoll, [&] { return !filesMatching(pattern).empty(); })) return exitReached;
  return fail("no file matched " + pattern + " within " + waited());
}

// The keys are let go as soon as the display shows what the program does
// with them: held longer, a key would repeat (from its 37th tick held).
int TDriver::pressUntilMatch(const std::string& keyNames, const std::string& referencePath,
                             const std::string& tolerance, const std::optional<TArea>& rows, bool untilMatch) {
  const std::optional<std::vector<unsigned long>> keys = keysNamed(keyNames);
  const std::optional<int64_t> allowed = number(tolerance);
  TPicture reference;
  if (!keys) return badCommand("no key or no keys are named " + keyNames);
  if (!allowed) return badCommand("the tolerance must be a number of pixels: " + tolerance);
  if (!loadReference(referencePath, reference)) return exitBadCommand;
  if (rows && !reference.area.contains(*rows)) {
    return badCommand(referencePath + " is not a picture of the full screen");
  }
  const TArea area = rows.value_or(reference.area);
  int64_t differing = differingPixels(x_.grab(area), reference, area);
  const auto reached = [&] { return (differing >= 0 && differing <= *allowed) == untilMatch; };
  if (reached()) {
    return badCommand("the display already " + std::string(untilMatch ? "shows " : "differs from ") +
                      compared(referencePath, rows) + " (" + std::to_string(differing) + " pixels differ, " +
                      tolerance + " allowed): pressing " + keyNames + " could not be seen");
  }
  bool matched = false;
  {
    const TKeysHeld held(x_, *keys);
    matched = waitFor(deadline(), keyDownPoll, [&] {
      differing = differingPixels(x_.grab(area), reference, area);
      return reached();
    });
  }
  if (matched) return exitReached;
  return fail(keyNames + " was held for " + waited() + " and the display " +
              (untilMatch ? "still differs from " : "differs no more than allowed from ") +
              compared(referencePath, rows) + " (" + std::to_string(differing) + " pixels, " + tolerance +
              " allowed)");
}

int TDriver::windowSize(const std::string& title) {
  std::optional<std::string> size;
  const bool shown = waitFor(deadline(), calmPoll, [&] {
    const std::optional<unsigned long> window = x_.windowNamed(title);
    size = window ? x_.viewableSize(*window) : std::nullopt;
    return size.has_value();
  });
  if (!shown) return fail("no window titled \"" + title + "\" was shown within " + waited());
  std::printf("%s\n", size->c_str());
  return exitReached;
}

int TDriver::waitTitle(const std::string& title) {
  std::optional<std::string> shown;
  const bool reached = waitFor(deadline(), calmPoll, [&] {
    const std::optional<unsigned long> window = x_.windowNamed(title);
    shown = window ? x_.title(*window) : std::nullopt;
    return shown == title && x_.viewableSize(*window);
  });
  if (reached) return exitReached;
  return fail("no shown window's title was \"" + title + "\" within " + waited() +
              (shown ? " (the last seen was \"" + *shown + "\")" : ""));
}

// A window manager may need a moment to give the size; the request is made
// again on every poll until the window has it.
int TDriver::resizeWindow(const std::string& title, const std::string& width, const std::string& height) {
  const std::optional<int64_t> w = number(width);
  const std::optional<int64_t> h = number(height);
  if (!w || !h || *w < 1 || *h < 1) return badCommand("the size must be two numbers of pixels from 1 up");
  const std::string wanted = std::to_string(*w) + "x" + std::to_string(*h);
  std::optional<std::string> size;
  const bool reached = waitFor(deadline(), calmPoll, [&] {
    const std::optional<unsigned long> window = x_.windowNamed(title);
    size = window ? x_.viewableSize(*window) : std::nullopt;
    if (size == wanted) return true;
    if (window) x_.resize(*window, static_cast<int>(*w), static_cast<int>(*h));
    return false;
  });
  if (reached) return exitReached;
  return fail("the window titled \"" + title + "\" did not become " + wanted + " within " + waited() +
              (size ? " (it is " + *size + ")" : " (it is not shown)"));
}

int TDriver::waitWindowMatch(const std::string& title, const std::string& referencePath,
                             const std::string& tolerance) {
  const std::optional<int64_t> allowed = number(tolerance);
  if (!allowed) return badCommand("the tolerance must be a number of pixels: " + tolerance);
  TPicture reference;
  if (!loadReference(referencePath, reference)) return exitBadCommand;
  int64_t differing = -1;
  std::optional<TArea> area;
  const bool matched = waitFor(deadline(), calmPoll, [&] {
    const std::optional<unsigned long> window = x_.windowNamed(title);
    area = window ? x_.viewableArea(*window) : std::nullopt;
    if (!area || area->width != reference.area.width || area->height != reference.area.height) return false;
    reference.area.x = area->x;
    reference.area.y = area->y;
    differing = differingPixels(x_.grab(*area), reference, *area);
    return differing <= *allowed;
  });
  if (matched) return exitReached;
  const std::string seen = !area ? "the window is not shown"
                           : differing < 0
                               ? "the window is " + std::to_string(area->width) + "x" + std::to_string(area->height)
                               : "it differs in " + std::to_string(differing) + " pixels";
  return fail("after " + waited() + " the window titled \"" + title + "\" does not show " + referencePath + " (" +
              seen + ", at most " + tolerance + " may differ)");
}

// The window must be shown: until then the program may not know it yet and
// would drop the message.
int TDriver::closeWindow(const std::string& title) {
  std::optional<unsigned long> window;
  const bool shown = waitFor(deadline(), calmPoll, [&] {
    window = x_.windowNamed(title);
    return window && x_.viewableSize(*window);
  });
  if (!shown) return fail("no window titled \"" + title + "\" was shown within " + waited());
  if (!x_.askToClose(*window)) return fail("the window titled \"" + title + "\" does not take WM_DELETE_WINDOW");
  return exitReached;
}

std::optional<TOptions> parseOptions(int argc, char** argv) {
  TOptions options;
  int i = 1;
  for (; i + 1 < argc && std::string(argv[i]).starts_with("--"); i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--deadline" && number(value).value_or(0) > 0) {
      options.deadline = std::chrono::seconds(*number(value));
    } else if (option == "--failure-picture") {
      options.failurePicture = value;
    } else {
      return std::nullopt;
    }
  }
  options.command.assign(argv + i, argv + argc);
  if (options.command.empty()) return std::nullopt;
  return options;
}

int runDriver(int argc, char** argv) {
  std::optional<TOptions> options = parseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: %s [--deadline SECONDS] [--failure-picture FILE] COMMAND ...\n", argv[0]);
    return exitBadCommand;
  }
  std::string error;
  const std::unique_ptr<TXSession> x = TXSession::open(TClock::now() + options->deadline, error);
  if (!x) {
    std::fprintf(stderr, "window driver: %s\n", error.c_str());
    return exitNotReached;
  }
  return TDriver(*x, std::move(*options)).run();
}

}  // namespace

}  // namespace tundrix::driver

int main(int argc, char** argv) { return tundrix::driver::runDriver(argc, argv); }
