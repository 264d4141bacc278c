#pragma once
// EDIT: the program's lines on the whole screen, edited in place. Every
// change goes straight into the program's line store, so LIST, SAVE and RUN
// see it at once; a change is undone by putting back the lines it replaced.
// The lines CHECK would name carry a mark in their number column, and the
// title bar says what is wrong while the cursor is on one.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "compiler/Check.h"
#include "editor/FullScreenMode.h"
#include "machine/ProgramStore.h"
#include "platform/Platform.h"

namespace tundrix {

class TFullScreenEditor : public TFullScreenMode {
 public:
  static constexpr size_t undoSteps = 200;
  static constexpr const char16_t* keyBar = u"ESC BACK F5 RUN ^F FIND ^G LINE ^Z UNDO";
  static constexpr const char16_t* fullMessage = u"MAXIMUM LINES REACHED.";

  // The findings of a program's lines, in the order of the lines.
  using TProgramCheck = std::function<std::vector<TFinding>(std::span<const TText>)>;
  // Replaces the space between the number and the text of a line with a
  // finding, in reversed colours, so that the text stays where it is.
  static constexpr char16_t markGlyph = u'!';
  // The marks are found again once the program has gone unchanged for this
  // many ticks (120 ms), so that typing never waits for them.
  static constexpr int32_t recheckAfterTicks = 8;
  // A notice wider than the title bar is shown a piece at a time, each
  // piece whole words, each for this many ticks (3 seconds), round and
  // round. A pieceBreak in a notice starts a new piece.
  static constexpr int32_t ticksPerPiece = 200;
  static constexpr char16_t pieceBreak = u'\n';

  // `name` is the remembered program name (empty for none); the cursor
  // starts on `line`. `notice` is shown in the title bar until the first
  // key; `check` finds what the marks show (none without it).
  TFullScreenEditor(TFullscreen& fs, TPlatform& platform, TProgramStore& program, TText name, int32_t line,
                    TText notice = {}, TProgramCheck check = {});

  // Lines are kept as typed lines are: without spaces at their ends.
  void leaving() override;
  TText keptForm(const TText& line) const override;
  // F5 left it: the program runs.
  void afterLeaving(TModeHost& host) override;

  // The last line the cursor can be on: the position after the last line,
  // where typing adds one, unless the program is full.
  static int32_t lastPosition(const TProgramStore& program);

  TModeNext press(const TKeyEvent& key) override;
  void draw() override;

  int32_t line() const { return line_; }
  int32_t column() const { return column_; }
  bool overwriting() const { return overwrite_; }
  const TText& message() const { return message_; }
  // What the marks show: the findings as of the last check.
  const std::vector<TFinding>& findings() const { return findings_; }

 private:
  enum class TPrompt { none, find, line };

  // One change, undone by putting `before` back over the `afterCount`
  // lines from `first`.
  struct TUndoStep {
    int32_t first;
    std::vector<TText> before;
    int32_t afterCount;
    int32_t line, column;  // the cursor before the change
  };

  // The position after the last line: typing there adds a line.
  int32_t lastLine() const;
  const TText& text(int32_t line) const;
  int32_t numberWidth() const;
  int32_t textLeft() const { return numberWidth() + 1; }

  // Replaces `count` lines from `first` with `lines`; false (and the title
  // bar's message) when the program would have too many lines.
  bool replace(int32_t first, int32_t count, std::vector<TText> lines, bool record = true);
  void replaceLine(TText newText);
  // An undo step: the lines `before` from `first` gave way to `added` lines.
  void remember(int32_t first, std::vector<TText> before, int32_t added);
  void moveTo(int32_t line, int32_t column);
  void moveVertically(int32_t lines);
  void keepCursorInView();

  TModeNext plainKey(const TKeyEvent& key);
  void controlKey(const TKeyEvent& key);
  void promptKey(const TKeyEvent& key);
  void openPrompt(TPrompt prompt);
  void typeCharacter(char16_t c);
  void splitLine();
  void backspace();
  void deleteForward();
  void mark(int32_t lines);
  std::pair<int32_t, int32_t> chosenLines() const;  // the marked lines, or the cursor's line
  void copyLines();
  void cutLines();
  void deleteLine();
  void paste();
  void undo();
  void find();
  void goToLine();

  // Until the next check, the marks of lines that gave way to others go and
  // the marks below them follow their lines: `count` lines from `first`
  // gave way to `added` lines.
  void moveFindings(int32_t first, int32_t count, int32_t added);
  void recheckWhenQuiet();
  void recheck();
  bool hasFinding(int32_t line) const;
  // The findings of `line` as one notice; empty when it has none.
  TText findingsOf(int32_t line) const;
  // The piece of `notice` to show at this tick.
  TText pieceOf(const TText& notice);

  TText title();
  void drawContent();

  TFullscreen& fs_;
  TPlatform& platform_;
  TProgramStore& program_;
  TText name_;
  int32_t line_ = 0, column_ = 0;
  int32_t goalColumn_ = 0;  // kept while moving up and down across shorter lines
  int32_t top_ = 0, left_ = 0;
  bool overwrite_ = false;
  bool runAfter_ = false;
  bool changed_ = false;
  bool typingGroup_ = false;  // the last key typed a character on this line
  std::optional<int32_t> markAnchor_;
  TText message_;
  TPrompt prompt_ = TPrompt::none;
  TText promptText_;
  TText findText_;
  std::deque<TUndoStep> undo_;
  TProgramCheck check_;
  std::vector<TFinding> findings_;
  uint64_t checkedRevision_ = 0;  // the program's revision that findings_ are of
  uint64_t seenRevision_ = 0;     // the program's revision at the last tick
  int32_t quietTicks_ = 0;        // ticks since the program last changed
  TText shownNotice_;             // the notice being shown a piece at a time
  std::vector<TText> pieces_;
  int32_t noticeTicks_ = 0;
};

}  // namespace tundrix
