#pragma once
// TUTORIAL: the course. An index of the lessons, a lesson's pages one at a
// time, and F5 to put the lesson's example in place of the program (after
// the autosave NEW makes) and run it. It reopens where it was left.

#include <cstdint>
#include <vector>

#include "editor/FullScreenMode.h"
#include "editor/Lessons.h"

namespace tundrix {

// Where the course was left; the editor keeps it between openings.
struct TTutorialPlace {
  int32_t lesson = 0;       // the lesson chosen in the index, or being read
  int32_t page = 0;
  bool reading = false;     // false: the index
};

class TTutorial : public TFullScreenMode {
 public:
  TTutorial(TFullscreen& fs, const std::vector<TLesson>& lessons, TTutorialPlace& place);

  void afterLeaving(TModeHost& host) override;

  TModeNext press(const TKeyEvent& key) override;
  void draw() override;
  // The rows of a page of the lesson being read; its last page shows the example.
  std::vector<TText> pageRows(int32_t page) const;
  int32_t pageCount() const;

 private:
  TModeNext indexKey(const TKeyEvent& key);
  TModeNext lessonKey(const TKeyEvent& key);
  void choose(int32_t lesson);
  void turnTo(int32_t page);
  void drawIndex();
  void drawLesson();
  const TLesson& lesson() const { return lessons_[static_cast<size_t>(place_.lesson)]; }

  TFullscreen& fs_;
  const std::vector<TLesson>& lessons_;
  TTutorialPlace& place_;
  int32_t top_ = 0;
  bool runExample_ = false;
};

}  // namespace tundrix
