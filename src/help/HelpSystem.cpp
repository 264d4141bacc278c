#include "help/HelpSystem.h"

#include <algorithm>
#include <vector>

namespace tundrix {

namespace {

// One step of a page: a plain line, a word-wrapped paragraph or an empty line.
struct Step {
  enum Kind { line, paragraph, empty } kind;
  const char16_t* text = u"";
};

constexpr Step line(const char16_t* text) { return {Step::line, text}; }
constexpr Step paragraph(const char16_t* text) { return {Step::paragraph, text}; }
constexpr Step emptyLine{Step::empty};

using Page = std::vector<Step>;

const Page indexPage = {
    line(u"HELP [TOPIC] - DISPLAYS HELP ON TOPIC"),
    emptyLine,
    paragraph(u"EDITOR COMMANDS: BETA, CLS, DELETE, EXIT, HELP, INSERT, LIST, LOAD, NEW, RESET, RUN, SAVE"),
    emptyLine,
    paragraph(u"BASIC INSTRUCTIONS: FOR, IF, IFNOT, LET, REM, REPEAT, SUB, SWITCH, WHILE"),
    emptyLine,
    paragraph(u"MATH: ADD, AND, DIVIDE, EQUALTO, GREATER, LESSER, MULTIPLY, NOT, OR, SUBTRACT"),
    emptyLine,
    paragraph(u"DISPLAY: CLS, COLORXY, PRINT, PRINTLINE, PRINTLINEWRAP, PRINTXY"),
    emptyLine,
    paragraph(u"ARRAY: ARRAYCOPY, ARRAYCOUNT, ARRAYINDEX, DIM, GETPOINTER"),
};

const Page notFoundPage = {
    line(u"HELP TOPIC NOT FOUND."),
    paragraph(u"   (HELP SYSTEM INCOMPLETE.) IN THE MEANTIME, PLEASE CHECK OUT BLOG AND YOUTUBE VIDEO CHANNEL FOR "
              u"MORE EXAMPLES OF HOW TO USE TUNDRIX BASIC."),
};

struct Topic {
  const char16_t* word;
  Page page;
};

// In the order they are compared.
const Topic topics[] = {
    {u"BETA",
     {line(u"BETA"), emptyLine, paragraph(u"BETA DISPLAYS KNOWN LIMITATIONS AND OTHER BETA INFORMATION.")}},
    {u"CLS",
     {line(u"CLS"), emptyLine,
      paragraph(u"IN BOTH EDITOR MODE AND AS A SUBROUTINE IN A PROGRAM, CLS CLEARS THE SCREEN OF ALL TEXT AND/OR "
                u"GRAPHIC PIXELS."),
      emptyLine, paragraph(u"IN EDITOR MODE AND TEXT MODE, CLS WILL APPLY BOTH TEXTCOLOR AND BACKCOLOR TO THE SCREEN."),
      emptyLine, paragraph(u"IN GRAPHICS MODE, CLS ONLY APPLIES BACKCOLOR TO THE SCREEN.")}},
    {u"DELETE",
     {line(u"DELETE [LINENUMBER]"), emptyLine,
      paragraph(u"DELETES THE SOURCE CODE LINE AT THE SPECIFIED LINE NUMBER.")}},
    {u"EDIT",
     {line(u"EDIT [LINENUMBER]"), emptyLine,
      paragraph(u"EDITS THE PROGRAM ON THE WHOLE SCREEN, FROM LINE 0 OR THE LINE GIVEN."),
      line(u"ARROWS, HOME, END, PGUP, PGDN  MOVE"),
      line(u"CTRL+HOME, CTRL+END  FIRST, LAST LINE"),
      line(u"INSERT     TYPE OVER ON/OFF"),
      line(u"ENTER      SPLIT THE LINE"),
      line(u"BACKSPACE, DELETE  ALSO JOIN LINES"),
      line(u"CTRL+Y     DELETE THE LINE"),
      line(u"SHIFT+UP, SHIFT+DOWN  MARK LINES"),
      line(u"CTRL+C, CTRL+X, CTRL+V  COPY, CUT, PASTE"),
      line(u"CTRL+Z     UNDO"),
      line(u"CTRL+F, F3  FIND, FIND AGAIN"),
      line(u"CTRL+G     GO TO A LINE"),
      line(u"F5         RUN    ESC  BACK"),
      paragraph(u"COMMAND LINE: UP/DOWN EARLIER LINES, CTRL+V PASTES.")}},
    {u"EXIT",
     {line(u"EXIT"), emptyLine,
      paragraph(u"EXIT CLOSES TUNDRIX BASIC AND RETURNS TO WINDOWS. THE CURRENT PROGRAM IS SAVED TO AUTOSAVE.")}},
    {u"HELP",
     {paragraph(u"HELP"), emptyLine,
      paragraph(u"HELP DISPLAYS A LIST OF EDITOR COMMANDS, BASIC INSTRUCTIONS AND PROVIDED SUBROUTINES."), emptyLine,
      paragraph(u"HELP [TOPIC]"), emptyLine,
      paragraph(u"WHEN A TOPIC IS PROVIDED, HELP DISPLAYS INFORMATION ABOUT A SPECIFIC EDITOR COMMAND, BASIC "
                u"INSTRUCTION OR PROVIDED SUBROUTINE.")}},
    {u"INSERT",
     {line(u"INSERT [LINENUMBER]"), emptyLine,
      paragraph(u"INSERTS A BLANK LINE IN THE SOURCE CODE AT THE SPECIFIED LINE NUMBER.")}},
    {u"LIST",
     {line(u"LIST"), emptyLine,
      paragraph(u"LISTS THE CURRENT PROGRAM. PRESS ESC ANYTIME TO STOP THE LISTING. PRESS SPACEBAR ANYTIME TO "
                u"PAUSE/UNPAUSE THE LISTING."),
      emptyLine, line(u"LIST [LINENUMBER]"), emptyLine,
      paragraph(u"LISTS THE CURRENT PROGRAM STARTING FROM THE SPECIFIED LINE NUMBER. PRESS ESC ANYTIME TO STOP THE "
                u"LISTING. PRESS SPACEBAR ANYTIME TO PAUSE/UNPAUSE THE LISTING.")}},
    {u"LOAD",
     {line(u"LOAD [FILENAME]"), emptyLine, paragraph(u"LOADS AN EXISTING PROGRAM WITH THE SPECIFIED FILENAME.")}},
    {u"NEW",
     {line(u"NEW"), emptyLine,
      paragraph(u"ERASES THE CURRENT PROGRAM FROM MEMORY AND PREPARES TUNDRIX BASIC FOR A NEW PROGRAM. (BEFORE THE "
                u"PROGRAM IS ERASED FROM MEMORY, IT IS SAVED TO AUTOSAVE FOR EASY RECOVERY.)")}},
    {u"RESET",
     {line(u"RESET"), emptyLine,
      paragraph(u"RESETS THE TUNDRIX BASIC USER INTERFACE. THIS INCLUDES RESETTING TEXTCOLOR AND BACKCOLOR TO THEIR "
                u"DEFAULTS AS WELL AS RESTORING THE CHARACTER FONT TO ITS DEFAULT.")}},
    {u"RUN",
     {line(u"RUN"), emptyLine,
      paragraph(u"RUNS THE CURRENT PROGRAM. PRESSING ESC DURING PROGRAM EXECUTION WILL IMMEDIATELY HALT THE PROGRAM "
                u"AND RETURN TO EDITOR MODE. (BEFORE THE PROGRAM IS EXECUTED, IT IS SAVED TO AUTOSAVE FOR EASY "
                u"RECOVERY.)")}},
    {u"SAVE",
     {line(u"SAVE [FILENAME]"), emptyLine, paragraph(u"SAVES THE CURRENT PROGRAM TO THE SPECIFIED FILENAME."),
      emptyLine, line(u"SAVE"), emptyLine,
      paragraph(u"SAVES THE CURRENT PROGRAM TO THE FILENAME PREVIOUSLY SPECIFIED.")}},
    {u"+",
     {line(u"VARIABLE/VALUE+VARIABLE/VALUE"), emptyLine, line(u"SHORTCUT FOR ADD"), emptyLine, line(u"EXAMPLE:"),
      line(u"X+5"), emptyLine, line(u"IS THE SAME AS"), emptyLine, line(u"VARONE=X"), line(u"VARTWO=5"),
      line(u"ADD"), emptyLine, paragraph(u"THE ANSWER IS RETURNED IN THE VARIABLE RESULT."),
      paragraph(u"DOES NOT SUPPORT STRING VALUES.")}},
};

const Page newsPage = {
    line(u"--- BETA NEWS ---"),
    paragraph(u"IF TUNDRIX BASIC CRASHES, PRESS ALT+CTRL+DEL THEN START TASK MANAGER. RIGHT CLICK ON TUNDRIX BASIC "
              u"AND END PROCESS."),
    emptyLine,
    paragraph(u"PROGRAM WAS SAVED TO AUTOSAVE AT LAST RUN. (ALSO AUTOSAVED ON EXIT OR NEW.)"),
    emptyLine,
    line(u"--- KNOWN LIMITATIONS ---"),
    line(u"INCOMPLETE HELP SYSTEM. (TYPE \"HELP\".)"),
    emptyLine,
    paragraph(u"SOME KEYS ON THE KEYBOARD ARE NOT YET SUPPORTED."),
};

void printPage(TFullscreen& fs, const Page& page) {
  for (const Step& step : page) {
    switch (step.kind) {
      case Step::line: fs.txprintln(step.text); break;
      case Step::paragraph: fs.txprintlnwrap(step.text); break;
      case Step::empty: fs.txprintnext(); break;
    }
  }
}

const Page& pageOf(TTextView topic) {
  if (topic.empty()) return indexPage;
  for (const Topic& t : topics) {
    if (topic == t.word) return t.page;
  }
  return notFoundPage;
}

}  // namespace

void THelpSystem::help(TTextView topic) {
  const TText word = trimSpaces(topic.substr(std::min<size_t>(4, topic.size())));
  fs->txprintnext();
  printPage(*fs, pageOf(word));
  fs->txprintnext();
}

void THelpSystem::news() {
  fs->txprintnext();
  printPage(*fs, newsPage);
  fs->txprintnext();
}

}  // namespace tundrix
