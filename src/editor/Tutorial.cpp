/*
 * Runs the course in two views, an index and a lesson, over a lesson list and a place that it
 * holds by reference, so each move is seen at once by whoever owns the place. Keys go to indexKey
 * or lessonKey by place_.reading, and both move through choose and turnTo, which keep the lesson
 * and page in range for the drawing code. F5 only sets a flag and leaves; afterLeaving then acts
 * on it.
 */
#include "editor/Tutorial.h"

#include <algorithm>

namespace tundrix {

namespace {

const TText exampleHeading[] = {u"THE EXAMPLE OF THIS LESSON. F5 SAVES", u"YOUR PROGRAM AS AUTOSAVE, PUTS THIS ONE",
                                u"IN ITS PLACE AND RUNS IT.", u""};

}  // namespace

TTutorial::TTutorial(TFullscreen& fs, const std::vector<TLesson>& lessons, TTutorialPlace& place)
    : fs_(fs), lessons_(lessons), place_(place) {
  // Without lessons there is no valid index: clamp would get an upper bound of -1 and lesson()
  // would read outside the list. press and draw test for the empty list first for the same reason.
  if (lessons_.empty()) {
    place_ = TTutorialPlace{};
    return;
  }
  // The kept place may not fit this list, so it is clamped again. The lesson comes first because
  // turnTo counts the pages of the chosen lesson.
  choose(place_.lesson);
  if (place_.reading) turnTo(place_.page);
}

void TTutorial::afterLeaving(TModeHost& host) {
  // The program is run only if startNewProgram returns true.
  if (runExample_ && host.startNewProgram(lesson().example)) host.runKeptProgram();
}

TModeNext TTutorial::press(const TKeyEvent& key) {
  if (key.control) return TModeNext::stay;
  if (lessons_.empty()) return key.key == vk::escape ? TModeNext::leave : TModeNext::stay;
  // Works in both views, since the index also has a chosen lesson.
  if (key.key == vk::f5) {
    runExample_ = true;
    return TModeNext::leave;
  }
  return place_.reading ? lessonKey(key) : indexKey(key);
}

TModeNext TTutorial::indexKey(const TKeyEvent& key) {
  switch (key.key) {
    case vk::escape: return TModeNext::leave;
    case vk::up: choose(place_.lesson - 1); break;
    case vk::down: choose(place_.lesson + 1); break;
    case vk::pageUp: choose(place_.lesson - contentRows); break;
    case vk::pageDown: choose(place_.lesson + contentRows); break;
    case vk::home: choose(0); break;
    case vk::end: choose(static_cast<int32_t>(lessons_.size()) - 1); break;
    case vk::enter:
    case vk::right:
      place_.reading = true;
      turnTo(0);
      break;
    default: break;
  }
  return TModeNext::stay;
}

TModeNext TTutorial::lessonKey(const TKeyEvent& key) {
  switch (key.key) {
    case vk::escape: place_.reading = false; break;
    case vk::right:
    case vk::space:
    case vk::pageDown:
    case vk::enter: turnTo(place_.page + 1); break;
    case vk::left:
    case vk::pageUp:
    case vk::backspace: turnTo(place_.page - 1); break;
    case vk::home: turnTo(0); break;
    case vk::end: turnTo(pageCount() - 1); break;
    default: break;
  }
  return TModeNext::stay;
}

void TTutorial::choose(int32_t lesson) {
  // With 12 lessons, -1 becomes 0 and 30 becomes 11, so callers may step past either end.
  place_.lesson = std::clamp(lesson, 0, static_cast<int32_t>(lessons_.size()) - 1);
  top_ = topShowing(top_, place_.lesson);
}

void TTutorial::turnTo(int32_t page) { place_.page = std::clamp(page, 0, pageCount() - 1); }

// The extra page is the example: three text pages make four, numbered 0 to 3. The count is at
// least 1, which keeps turnTo's clamp valid.
int32_t TTutorial::pageCount() const { return static_cast<int32_t>(lesson().pages.size()) + 1; }

std::vector<TText> TTutorial::pageRows(int32_t page) const {
  if (page < static_cast<int32_t>(lesson().pages.size())) return lesson().pages[static_cast<size_t>(page)];
  std::vector<TText> rows(std::begin(exampleHeading), std::end(exampleHeading));
  for (const TText& line : lesson().example) rows.push_back(line);
  // Only the example page is cut to size, its last row giving way to the dots; the heading's four
  // rows count too.
  if (rows.size() > lessonPageRows) {
    rows.resize(lessonPageRows);
    rows.back() = u"...";
  }
  return rows;
}

void TTutorial::draw() {
  if (lessons_.empty()) {
    drawBar(fs_, titleRow, u"TUTORIAL");
    drawRow(fs_, 1, u"NO LESSONS.");
    for (int32_t y = 2; y <= contentRows; ++y) drawRow(fs_, y, u"");
    drawBar(fs_, keyBarRow, u"ESC BACK");
    return;
  }
  place_.reading ? drawLesson() : drawIndex();
}

void TTutorial::drawIndex() {
  drawBar(fs_, titleRow, u"TUTORIAL  " + decimal(static_cast<int64_t>(lessons_.size())) + u" LESSONS");
  for (int32_t y = 0; y < contentRows; ++y) {
    const int32_t entry = top_ + y;
    if (entry >= static_cast<int32_t>(lessons_.size())) {
      drawRow(fs_, y + 1, u"");
      continue;
    }
    TText number = decimal(entry + 1);
    // Pads 9 to " 9" so that its title lines up with that of 10.
    if (number.size() < 2) number.insert(0, 1, u' ');
    drawRow(fs_, y + 1, number + u" " + lessons_[static_cast<size_t>(entry)].title);
    if (entry == place_.lesson) {
      reverseRow(fs_, y + 1);
    }
  }
  drawBar(fs_, keyBarRow, u"ESC BACK ENTER READ F5 RUN THE EXAMPLE");
}

void TTutorial::drawLesson() {
  const TText where = u"PAGE " + decimal(place_.page + 1) + u"/" + decimal(pageCount());
  TText title = decimal(place_.lesson + 1) + u" " + lesson().title;
  // If textColumns is 40, "PAGE 2/5" takes 8 and leaves room for 31: the title is cut to 31,
  // padded to 32, and the page number ends at the right edge.
  const size_t room = textColumns - where.size() - 1;
  if (title.size() > room) title.resize(room);
  title.resize(room + 1, u' ');
  drawBar(fs_, titleRow, title + where);
  const std::vector<TText> rows = pageRows(place_.page);
  for (int32_t y = 0; y < contentRows; ++y) {
    drawRow(fs_, y + 1, static_cast<size_t>(y) < rows.size() ? TTextView(rows[static_cast<size_t>(y)]) : TTextView());
  }
  drawBar(fs_, keyBarRow, u"ESC INDEX LEFT/RIGHT PAGE F5 EXAMPLE");
}

}  // namespace tundrix
