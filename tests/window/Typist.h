#pragma once
// Types text on the full-screen text grid, on the editor's command line or
// into a program that shows what it reads, and presses Enter after it.
//
// The program polls its keys once a tick (15 ms): a key is seen only if it is
// held at a poll, and a key held for 37 polls repeats. So every key is held
// from its press until the display shows that it was seen, and let go at once.
// A key typed again must wait until a poll has seen the keys up: that shows
// only where the cursor blinks, on the command line; a program's text may
// not repeat a key. Shift and AltGr go with the characters of the keyboard's
// layout that need them; a character only a dead key types is typed with it
// and Space.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Picture.h"
#include "TextGrid.h"
#include "XSession.h"

namespace tundrix::driver {

class TTypist {
 public:
  TTypist(TXSession& x, std::chrono::seconds patience) : x_(x), patience_(patience) {}

  // Why TEXT cannot be typed, or nothing: printable ASCII characters that the
  // keyboard has, and a space only between two other characters.
  std::string unfit(const std::string& text);

  // Types TEXT where the display differs from `reference`, the headless
  // picture of the full screen after typing it: the display may differ from
  // it only in the cells of TEXT and the one after (the cursor's), in one row.
  // Each character's keys are held until its cell shows what `reference`
  // shows there. With `rows`, the display may differ outside them too.
  bool type(const std::string& text, const TPicture& reference, const std::optional<TArea>& rows = std::nullopt);
  // Presses Enter after the text typed last.
  bool enter();

  // What went wrong, when `type` or `enter` is false.
  const std::string& failure() const { return failure_; }

 private:
  using TKeys = std::vector<unsigned long>;

  bool findStart(const std::string& text, const TPicture& reference, const std::optional<TArea>& rows);
  bool typeCharacter(const std::string& text, size_t index, const TPicture& reference);
  TKeys chordFor(const std::string& text, size_t index, TKeys& deadKeys);
  bool mustSeeRelease(const TKeys& keys, const TKeys& deadKeys) const;
  bool releaseSeen(const TCell& cursor);
  int64_t holdUntilShown(const TKeys& keys, const TArea& area, const TPicture& reference);
  bool enterOnce(TClock::time_point end, bool& seen);

  TClock::time_point deadline() const { return TClock::now() + patience_; }
  std::string waited() const;
  bool fail(const std::string& message);

  TXSession& x_;
  std::chrono::seconds patience_;
  TCell start_;
  // The cell after the last typed character.
  TCell cursor_;
  // The keys of the last character typed.
  TKeys lastChord_;
  std::string failure_;
};

}  // namespace tundrix::driver
