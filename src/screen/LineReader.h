#pragma once
// A line typed while a program runs (INPUTLINE). It is read across ticks at
// the console's cursor with the command line's keys (Backspace, Left, Right,
// Home, End, Delete), shown as PRINT shows text, and wraps onto the rows
// below, scrolling the screen when it reaches past the last row. In graphics
// mode, where PRINT shows nothing, the line is read unseen.

#include <cstddef>
#include <cstdint>

#include "screen/EditKeys.h"
#include "screen/Fullscreen320.h"
#include "values/Text.h"

namespace tundrix {

class TLineReader {
 public:
  static constexpr size_t longestLine = 255;

  explicit TLineReader(TPlatform& platform) : keys_(platform) {}

  bool reading() const { return reading_; }
  // Starts an empty line at the cursor, of at most `limit` characters. Keys
  // held at this moment do not edit it until they have been let go.
  void begin(TFullscreen& fs, size_t limit);
  // Takes the keys of this tick. True when Enter ended the line: the cursor
  // is then where PRINTLINE of the line would have left it, and characters
  // queued after the Enter stay in the queue.
  bool take(TFullscreen& fs);
  // The line typed; reading ends.
  TText takeLine();
  // The run stops while the line is read: it stays as typed, without the
  // cursor, and the cursor goes to its end.
  void abandon(TFullscreen& fs);

  const TText& line() const { return line_; }
  size_t cursor() const { return at_; }

 private:
  struct TCell {
    int32_t x;
    int32_t y;
  };
  TCell cellOf(size_t at) const;
  void editKey(int key);
  // Takes the queued characters; true at Enter.
  bool takeCharacters(TFullscreen& fs);
  // Scrolls until the cell after the line is on the screen.
  void keepOnScreen(TFullscreen& fs);
  void draw(TFullscreen& fs, size_t drawnBefore);
  void placeCursor(TFullscreen& fs, size_t at);

  TEditKeys keys_;
  TText line_;
  size_t at_ = 0;
  size_t limit_ = longestLine;
  int32_t start_ = 0;  // the cell of the line's first character, counted from the top left
  bool reading_ = false;
};

}  // namespace tundrix
