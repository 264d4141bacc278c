#pragma once
// What the full-screen modes (the editor, ARCHIVE and PLAY, and the
// TUTORIAL course) share: the screen they take over and give back, the title
// bar and the key bar, and the shape of a mode as a state of the editor's
// tick.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "screen/EditKeys.h"
#include "screen/Fullscreen320.h"
#include "values/Text.h"

namespace tundrix {

// What a mode wants once a tick has been served.
enum class TModeNext {
  stay,
  leave,  // back to the command line
};

// What a mode may have the command line do once it has left, with the
// command line's own messages.
class TModeHost {
 public:
  virtual ~TModeHost() = default;
  // As LOAD NAME; true when the program was loaded.
  virtual bool loadNamedProgram(const TText& name) = 0;
  // As LOAD, from the earlier autosave `file` of the time `when`; true
  // when the program was loaded.
  virtual bool loadEarlierAutosave(const std::filesystem::path& /*file*/, const TText& /*when*/) { return false; }
  // As RUN.
  virtual void runProgram() = 0;
  // As RUN, without the autosave: the program comes from a file or a lesson,
  // and the autosave holds the program that was there before it.
  virtual void runKeptProgram() { runProgram(); }
  // As NEW, then the lines stored as typed lines are; false, and nothing
  // stored, when NEW kept the program (its autosave failed).
  virtual bool startNewProgram(const std::vector<TText>& lines) = 0;
};

class TFullScreenMode {
 public:
  virtual ~TFullScreenMode() = default;
  // Takes the keys of this tick one at a time, and draws the mode into the
  // text layer unless it leaves.
  TModeNext tick(TEditKeys& keys);
  virtual TModeNext press(const TKeyEvent& key) = 0;
  virtual void draw() = 0;
  // The mode is left by any way (Escape, F5, the window closing).
  virtual void leaving() {}
  // A program line as it is kept once the mode is left.
  virtual TText keptForm(const TText& line) const { return line; }
  // The screen is back as it was: what the mode was left for.
  virtual void afterLeaving(TModeHost&) {}
};

// The text layer, the cursor and the colours as a mode found them; put back
// cell for cell when it leaves, like a terminal's alternate screen.
class TSavedScreen {
 public:
  explicit TSavedScreen(const TFullscreen& fs);
  void restore(TFullscreen& fs) const;

 private:
  TLetterMap letters_;
  int32_t cursorX_, cursorY_, cursorCount_, cursorMode_, displayMode_;
  uint32_t color1_, color2_;
  bool offscreen_;
};

// Row 0 and row 21 of a mode: `text` in reversed colours, the rest of the
// row filled.
void drawBar(TFullscreen& fs, int32_t row, TTextView text);
// A row of content: `text` from column 0, the rest blank.
void drawRow(TFullscreen& fs, int32_t row, TTextView text);
// Swaps the colours of a cell (a cursor), or of a whole row (a chosen or
// marked line).
void reverseCell(TFullscreen& fs, int32_t x, int32_t y);
void reverseRow(TFullscreen& fs, int32_t y);

constexpr int32_t titleRow = 0;
constexpr int32_t keyBarRow = textRows - 1;
constexpr int32_t contentRows = textRows - 2;

// The first entry shown, moved as little as needed to show `chosen`.
int32_t topShowing(int32_t top, int32_t chosen);

}  // namespace tundrix
