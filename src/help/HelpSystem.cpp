#include "help/HelpSystem.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace tundrix {

namespace {

using Page = THelpPage;

THelpStep line(TText text) { return {THelpStep::line, std::move(text)}; }
THelpStep paragraph(TText text) { return {THelpStep::paragraph, std::move(text)}; }
const THelpStep emptyLine{THelpStep::empty, {}};

const Page indexPage = {
    line(u"HELP [TOPIC] - DISPLAYS HELP ON TOPIC"),
    emptyLine,
    paragraph(u"EDITOR COMMANDS: BETA, CLS, DELETE, EXIT, HELP, INSERT, LIST, LOAD, NEW, RESET, RUN, SAVE"),
    paragraph(u"BASIC INSTRUCTIONS: FOR, IF, IFNOT, LET, REM, REPEAT, SUB, SWITCH, WHILE"),
    paragraph(u"MATH: ADD, AND, DIVIDE, EQUALTO, GREATER, LESSER, MULTIPLY, NOT, OR, SUBTRACT"),
    paragraph(u"DISPLAY: CLS, COLORXY, PRINT, PRINTLINE, PRINTLINEWRAP, PRINTXY"),
    paragraph(u"ARRAY: ARRAYCOPY, ARRAYCOUNT, ARRAYINDEX, DIM, GETPOINTER"),
    paragraph(u"MORE COMMANDS: ARCHIVE, EDIT, MEMORY, PLAY, TUTORIAL"),
    paragraph(u"GROUPS: TEXT, FILES, SCREEN, KEYBOARD, BITMAPS, UTILITIES, SHORTCUTS, OTHERS"),
};

const Page notFoundPage = {
    line(u"HELP TOPIC NOT FOUND."),
    paragraph(u"TYPE HELP FOR THE LIST OF TOPICS. A TOPIC IS ONE WHOLE WORD OR SIGN, AS IN HELP PRINT OR HELP +."),
};

// ---------------------------------------------------------------- builders

// The page of an instruction or a statement: how it is written, what it does,
// the fixed-name variables it reads and leaves, and a short example with what
// the example prints.
struct TSheet {
  std::vector<const char16_t*> form;
  const char16_t* about = u"";
  const char16_t* reads = nullptr;
  const char16_t* leaves = nullptr;
  const char16_t* shows = nullptr;  // what the example does that no print shows
  std::vector<const char16_t*> example = {};
  std::vector<const char16_t*> prints = {};
};

Page sheetPage(const TSheet& sheet) {
  Page page;
  for (const char16_t* form : sheet.form) page.push_back(line(form));
  page.push_back(emptyLine);
  page.push_back(paragraph(sheet.about));
  if (sheet.reads) page.push_back(line(TText(u"READS: ") + sheet.reads));
  if (sheet.leaves) page.push_back(line(TText(u"LEAVES: ") + sheet.leaves));
  page.push_back(emptyLine);
  page.push_back(line(sheet.shows ? TText(u"EXAMPLE (") + sheet.shows + u"):" : TText(u"EXAMPLE:")));
  for (const char16_t* text : sheet.example) page.push_back(line(text));
  if (sheet.prints.size() == 1 && sheet.prints[0][0] != u' ') {
    page.push_back(line(TText(u"PRINTS: ") + sheet.prints[0]));
  } else if (!sheet.prints.empty()) {
    page.push_back(line(u"PRINTS:"));
    for (const char16_t* text : sheet.prints) page.push_back(line(text));
  }
  return page;
}

// A group page: one row a word with what it is for, then a note.
struct TGroup {
  const char16_t* title;
  std::vector<std::pair<const char16_t*, const char16_t*>> words;
  const char16_t* note = nullptr;
};

Page groupPage(const TGroup& group) {
  size_t width = 0;
  for (const auto& [word, what] : group.words) width = std::max(width, TTextView(word).size());
  Page page = {line(group.title), emptyLine};
  for (const auto& [word, what] : group.words) {
    TText row = word;
    row.resize(width + 2, u' ');
    page.push_back(line(row + what));
  }
  if (group.note) {
    page.push_back(emptyLine);
    page.push_back(paragraph(group.note));
  }
  return page;
}

// A shortcut page, in the words of the page of +.
Page shortcutPage(const char16_t* sign, const char16_t* instruction, const char16_t* answer, const char16_t* note) {
  const TText s = sign;
  return {line(u"VARIABLE/VALUE" + s + u"VARIABLE/VALUE"),
          emptyLine,
          line(TText(u"SHORTCUT FOR ") + instruction),
          emptyLine,
          line(u"EXAMPLE:"),
          line(u"X" + s + u"5"),
          emptyLine,
          line(u"IS THE SAME AS"),
          emptyLine,
          line(u"VARONE=X"),
          line(u"VARTWO=5"),
          line(instruction),
          emptyLine,
          paragraph(answer),
          paragraph(note)};
}

struct Topic {
  TText word;
  Page page;
};

// A word with a page of its own, or with the page of another word.
struct TopicEntry {
  TText word;
  std::shared_ptr<const Page> page;
};

// ---------------------------------------------------------------- editor commands

std::vector<Topic> commandTopics() {
  return {
      {u"BETA",
       {line(u"BETA"), emptyLine, paragraph(u"BETA DISPLAYS KNOWN LIMITATIONS AND OTHER BETA INFORMATION.")}},
      {u"CLS",
       {line(u"CLS"), emptyLine,
        paragraph(u"IN BOTH EDITOR MODE AND AS A SUBROUTINE IN A PROGRAM, CLS CLEARS THE SCREEN OF ALL TEXT AND/OR "
                  u"GRAPHIC PIXELS."),
        emptyLine,
        paragraph(u"IN EDITOR MODE AND TEXT MODE, CLS WILL APPLY BOTH TEXTCOLOR AND BACKCOLOR TO THE SCREEN."),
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
        paragraph(u"EXIT CLOSES TUNDRIX BASIC AND RETURNS TO THE DESKTOP. THE CURRENT PROGRAM IS SAVED TO AUTOSAVE."),
        emptyLine,
        paragraph(u"IF AUTOSAVE CANNOT BE SAVED, TUNDRIX BASIC STAYS OPEN: TYPE EXIT AGAIN TO LEAVE WITHOUT "
                  u"SAVING.")}},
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
        paragraph(u"LISTS THE CURRENT PROGRAM STARTING FROM THE SPECIFIED LINE NUMBER. PRESS ESC ANYTIME TO STOP "
                  u"THE LISTING. PRESS SPACEBAR ANYTIME TO PAUSE/UNPAUSE THE LISTING.")}},
      {u"LOAD",
       {line(u"LOAD [FILENAME]"), emptyLine, paragraph(u"LOADS AN EXISTING PROGRAM WITH THE SPECIFIED FILENAME.")}},
      {u"NEW",
       {line(u"NEW"), emptyLine,
        paragraph(u"ERASES THE CURRENT PROGRAM FROM MEMORY AND PREPARES TUNDRIX BASIC FOR A NEW PROGRAM. (BEFORE "
                  u"THE PROGRAM IS ERASED FROM MEMORY, IT IS SAVED TO AUTOSAVE FOR EASY RECOVERY.)")}},
      {u"RESET",
       {line(u"RESET"), emptyLine,
        paragraph(u"RESETS THE TUNDRIX BASIC USER INTERFACE. THIS INCLUDES RESETTING TEXTCOLOR AND BACKCOLOR TO "
                  u"THEIR DEFAULTS AS WELL AS RESTORING THE CHARACTER FONT TO ITS DEFAULT.")}},
      {u"RUN",
       {line(u"RUN"), emptyLine,
        paragraph(u"RUNS THE CURRENT PROGRAM. PRESSING ESC DURING PROGRAM EXECUTION WILL IMMEDIATELY HALT THE "
                  u"PROGRAM AND RETURN TO EDITOR MODE. (BEFORE THE PROGRAM IS EXECUTED, IT IS SAVED TO AUTOSAVE FOR "
                  u"EASY RECOVERY.)")}},
      {u"SAVE",
       {line(u"SAVE [FILENAME]"), emptyLine, paragraph(u"SAVES THE CURRENT PROGRAM TO THE SPECIFIED FILENAME."),
        emptyLine, line(u"SAVE"), emptyLine,
        paragraph(u"SAVES THE CURRENT PROGRAM TO THE FILENAME PREVIOUSLY SPECIFIED.")}},
      {u"+",
       {line(u"VARIABLE/VALUE+VARIABLE/VALUE"), emptyLine, line(u"SHORTCUT FOR ADD"), emptyLine, line(u"EXAMPLE:"),
        line(u"X+5"), emptyLine, line(u"IS THE SAME AS"), emptyLine, line(u"VARONE=X"), line(u"VARTWO=5"),
        line(u"ADD"), emptyLine, paragraph(u"THE ANSWER IS RETURNED IN THE VARIABLE RESULT."),
        paragraph(u"DOES NOT SUPPORT STRING VALUES.")}},
      {u"ARCHIVE",
       {line(u"ARCHIVE"), emptyLine,
        paragraph(u"LISTS THE SAVED PROGRAMS WITH THEIR LINE COUNTS AND DATES."),
        line(u"UP, DOWN, PGUP, PGDN, HOME, END  CHOOSE"),
        line(u"A-Z, 0-9   NEXT NAME THAT BEGINS WITH IT"),
        line(u"ENTER      LOAD IT, AS LOAD DOES"),
        line(u"F5         RUN IT"),
        line(u"DELETE     ASK DELETE NAME? Y/N, THEN"),
        line(u"           MOVE IT TO THE DELETED FOLDER"),
        line(u"ESC        BACK")}},
      {u"PLAY",
       {line(u"PLAY"), emptyLine,
        paragraph(u"AS ARCHIVE, BUT ENTER LOADS THE CHOSEN PROGRAM AND RUNS IT AT ONCE."),
        line(u"UP, DOWN, PGUP, PGDN, HOME, END  CHOOSE"),
        line(u"ENTER      LOAD AND RUN IT"),
        line(u"ESC        BACK"),
        paragraph(u"THE OTHER KEYS ARE THOSE OF ARCHIVE.")}},
      {u"TUTORIAL",
       {line(u"TUTORIAL"), emptyLine,
        paragraph(u"A COURSE OF LESSONS FROM THE FIRST PRINT TO A SMALL GAME. TUTORIAL REOPENS AT THE LAST PAGE "
                  u"SEEN."),
        line(u"UP, DOWN, ENTER  CHOOSE A LESSON"),
        line(u"RIGHT, SPACE, PGDN  NEXT PAGE"),
        line(u"LEFT, PGUP  PAGE BACK"),
        line(u"F5         RUN THE LESSON'S EXAMPLE"),
        line(u"ESC        BACK"),
        paragraph(u"F5 PUTS THE EXAMPLE INTO THE PROGRAM AND RUNS IT. YOUR PROGRAM IS SAVED TO AUTOSAVE FIRST, AS "
                  u"NEW DOES.")}},
      {u"MEMORY", sheetPage({
                      .form = {u"MEMORY"},
                      .about = u"TYPED AS A COMMAND, PRINTS HOW MANY BYTES OF MEMORY ARE IN USE. IN A PROGRAM, "
                               u"LEAVES THAT NUMBER IN RESULT.",
                      .reads = u"NOTHING",
                      .leaves = u"RESULT",
                      .shows = u"PRINTS A NUMBER",
                      .example = {u"MEMORY", u"PRINTLINE RESULT"},
                  })},
  };
}

// ---------------------------------------------------------------- statements

std::vector<Topic> statementTopics() {
  return {
      {u"FOR", sheetPage({
                   .form = {u"FOR I = A TO B", u"...", u"NEXT I"},
                   .about = u"COUNTS I FROM A TO B, UP OR DOWN IN STEPS OF 1, AND RUNS THE LINES UP TO NEXT I FOR "
                            u"EVERY VALUE (AT LEAST ONCE). A AND B ARE VALUES. THE SPACES AROUND TO ARE NEEDED.",
                   .example = {u"FOR I = 3 TO 1", u"PRINT I", u"NEXT I"},
                   .prints = {u"321"},
               })},
      {u"IF", sheetPage({
                  .form = {u"IF VALUE", u"...", u"ENDIF"},
                  .about = u"RUNS THE LINES UP TO THE FIRST ENDIF WHEN THE VALUE IS TRUE: TRUE, A NUMBER NOT 0 OR A "
                           u"TEXT NOT EMPTY. AN IF INSIDE AN IF ENDS IT EARLY; USE IFNOT INSIDE. NO ELSE: USE "
                           u"IFNOT.",
                  .example = {u"X = 3", u"X>2", u"IF RESULT", u"PRINTLINE \"BIG\"", u"ENDIF"},
                  .prints = {u"BIG"},
              })},
      {u"IFNOT", sheetPage({
                     .form = {u"IFNOT VALUE", u"...", u"ENDIFNOT"},
                     .about = u"RUNS THE LINES UP TO THE FIRST ENDIFNOT WHEN THE VALUE IS FALSE: FALSE, 0 OR AN "
                              u"EMPTY TEXT. AN IFNOT INSIDE AN IFNOT ENDS IT EARLY; USE IF INSIDE.",
                     .example = {u"X = 0", u"IFNOT X", u"PRINTLINE \"ZERO\"", u"ENDIFNOT"},
                     .prints = {u"ZERO"},
                 })},
      {u"LET", sheetPage({
                   .form = {u"LET NAME = VALUE", u"NAME = VALUE"},
                   .about = u"GIVES THE VARIABLE NAME (LETTERS ONLY) THE VALUE: A NUMBER, A TEXT IN QUOTES, TRUE, "
                            u"FALSE OR ANOTHER VARIABLE. LET MAY BE LEFT OUT. THERE ARE NO SUMS: Y+1 IS NOT A "
                            u"NUMBER, SO IT GIVES -1.",
                   .example = {u"LET X = 5", u"Y = X", u"PRINTLINE Y", u"Z = Y+1", u"PRINTLINE Z"},
                   .prints = {u"5", u"-1"},
               })},
      {u"REM", sheetPage({
                   .form = {u"REM TEXT"},
                   .about = u"A COMMENT: THE LINE DOES NOTHING WHEN THE PROGRAM RUNS. AN EMPTY LINE DOES NOTHING "
                            u"TOO.",
                   .example = {u"REM GREET THE USER", u"PRINTLINE \"HELLO\""},
                   .prints = {u"HELLO"},
               })},
      {u"REPEAT", sheetPage({
                      .form = {u"REPEAT", u"...", u"UNTIL VALUE"},
                      .about = u"RUNS THE LINES AT LEAST ONCE, AND AGAIN UNTIL THE VALUE AT UNTIL IS TRUE. REPEAT "
                               u"BLOCKS CAN NEST.",
                      .example = {u"N = 1", u"REPEAT", u"PRINT N", u"N+1", u"N = RESULT", u"N>3",
                                  u"UNTIL RESULT"},
                      .prints = {u"123"},
                  })},
      {u"SUB", sheetPage({
                   .form = {u"SUB NAME"},
                   .about = u"STARTS THE SUBROUTINE NAME (LETTERS ONLY). A LINE THAT IS JUST NAME CALLS IT; IT "
                            u"RETURNS AT THE NEXT SUB OR THE END OF THE PROGRAM. THE MAIN PROGRAM ENDS AT THE FIRST "
                            u"SUB. ALL VARIABLES ARE SHARED.",
                   .example = {u"HELLO", u"HELLO", u"SUB HELLO", u"PRINTLINE \"HI\""},
                   .prints = {u"HI", u"HI"},
               })},
      {u"SWITCH", sheetPage({
                      .form = {u"SWITCH VALUE", u"CASE VALUE", u"...", u"ENDSWITCH"},
                      .about = u"RUNS THE LINES OF THE FIRST CASE EQUAL TO THE VALUE, UP TO THE NEXT CASE OR "
                               u"ENDSWITCH. THERE IS NO DEFAULT CASE.",
                      .example = {u"X = 2", u"SWITCH X", u"CASE 1", u"PRINTLINE \"ONE\"", u"CASE 2",
                                  u"PRINTLINE \"TWO\"", u"ENDSWITCH"},
                      .prints = {u"TWO"},
                  })},
      {u"WHILE", sheetPage({
                     .form = {u"WHILE VALUE", u"...", u"ENDWHILE"},
                     .about = u"RUNS THE LINES UP TO ENDWHILE AGAIN AND AGAIN WHILE THE VALUE IS TRUE WHEN WHILE IS "
                              u"REACHED; NOT AT ALL IF IT IS FALSE AT ONCE. WHILE BLOCKS CAN NEST.",
                     .example = {u"N = 3", u"WHILE N", u"PRINT N", u"N-1", u"N = RESULT", u"ENDWHILE"},
                     .prints = {u"321"},
                 })},
      {u"INCLUDE", sheetPage({
                       .form = {u"INCLUDE NAME"},
                       .about = u"DOES NOTHING AND READS NO FILE. IT IS KEPT SO THAT PROGRAMS WRITTEN FOR OTHER "
                                u"VERSIONS STILL RUN.",
                       .example = {u"INCLUDE LIBRARY", u"PRINTLINE \"STILL RUNS\""},
                       .prints = {u"STILL RUNS"},
                   })},
      {u"NULL", sheetPage({
                    .form = {u"NAME = NULL"},
                    .about = u"REMOVES THE VARIABLE NAME, OR A WHOLE ARRAY. READING IT AFTERWARDS ENDS THE PROGRAM. "
                             u"REMOVING A NAME THAT DOES NOT EXIST DOES NOTHING.",
                    .example = {u"X = 1", u"X = NULL", u"PRINTLINE X"},
                    .prints = {u"X NOT DECLARED. LINE 2."},
                })},
  };
}

// ---------------------------------------------------------------- arithmetic and logic

std::vector<Topic> mathTopics() {
  const char16_t* two = u"VARONE, VARTWO";
  return {
      {u"ADD", sheetPage({
                   .form = {u"ADD"},
                   .about = u"ADDS VARTWO TO VARONE. TWO INTEGERS GIVE AN INTEGER, A REAL GIVES A REAL, AND A TEXT "
                            u"JOINS THE TWO TEXTS. SHORTCUT: A+B.",
                   .reads = two,
                   .leaves = u"RESULT",
                   .example = {u"VARONE = 2", u"VARTWO = 3", u"ADD", u"PRINTLINE RESULT"},
                   .prints = {u"5"},
               })},
      {u"SUBTRACT", sheetPage({
                        .form = {u"SUBTRACT"},
                        .about = u"SUBTRACTS VARTWO FROM VARONE. TWO INTEGERS GIVE AN INTEGER, A REAL GIVES A REAL; "
                                 u"A TEXT JOINS THE TWO TEXTS. SHORTCUT: A-B.",
                        .reads = two,
                        .leaves = u"RESULT",
                        .example = {u"VARONE = 7", u"VARTWO = 2.5", u"SUBTRACT", u"PRINTLINE RESULT"},
                        .prints = {u"4.5"},
                    })},
      {u"MULTIPLY", sheetPage({
                        .form = {u"MULTIPLY"},
                        .about = u"MULTIPLIES VARONE BY VARTWO. TWO INTEGERS GIVE AN INTEGER, A REAL GIVES A REAL; "
                                 u"A TEXT JOINS THE TWO TEXTS. SHORTCUT: A*B.",
                        .reads = two,
                        .leaves = u"RESULT",
                        .example = {u"VARONE = 6", u"VARTWO = 7", u"MULTIPLY", u"PRINTLINE RESULT"},
                        .prints = {u"42"},
                    })},
      {u"DIVIDE", sheetPage({
                      .form = {u"DIVIDE"},
                      .about = u"DIVIDES VARONE BY VARTWO. TWO INTEGERS GIVE AN INTEGER WITHOUT THE REMAINDER; A "
                               u"REAL GIVES A REAL. DIVIDING BY 0 GIVES 0. SHORTCUT: A/B.",
                      .reads = two,
                      .leaves = u"RESULT",
                      .example = {u"VARONE = 7", u"VARTWO = 2", u"DIVIDE", u"PRINTLINE RESULT"},
                      .prints = {u"3"},
                  })},
      {u"EQUALTO", sheetPage({
                       .form = {u"EQUALTO"},
                       .about = u"TRUE WHEN VARONE EQUALS VARTWO. A TEXT ON EITHER SIDE COMPARES THE TEXTS, "
                                u"OTHERWISE THE NUMBERS, SO 1 EQUALS 1.0. NO SHORTCUT.",
                       .reads = two,
                       .leaves = u"RESULT (TRUE OR FALSE)",
                       .example = {u"VARONE = 1", u"VARTWO = 1.0", u"EQUALTO", u"PRINTLINE RESULT"},
                       .prints = {u"TRUE"},
                   })},
      {u"NOTEQUALTO", sheetPage({
                          .form = {u"NOTEQUALTO"},
                          .about = u"TRUE WHEN VARONE AND VARTWO DIFFER: THE OPPOSITE OF EQUALTO. THERE IS NO "
                                   u"SHORTCUT.",
                          .reads = two,
                          .leaves = u"RESULT (TRUE OR FALSE)",
                          .example = {u"VARONE = \"CAT\"", u"VARTWO = \"DOG\"", u"NOTEQUALTO",
                                      u"PRINTLINE RESULT"},
                          .prints = {u"TRUE"},
                      })},
      {u"LESSER", sheetPage({
                      .form = {u"LESSER"},
                      .about = u"TRUE WHEN VARONE IS LESS THAN VARTWO. WITH A TEXT ON EITHER SIDE THE TEXTS ARE "
                               u"COMPARED LETTER BY LETTER, SO \"10\" COMES BEFORE \"9\". SHORTCUT: A<B.",
                      .reads = two,
                      .leaves = u"RESULT (TRUE OR FALSE)",
                      .example = {u"VARONE = 2", u"VARTWO = 9", u"LESSER", u"PRINTLINE RESULT"},
                      .prints = {u"TRUE"},
                  })},
      {u"GREATER", sheetPage({
                       .form = {u"GREATER"},
                       .about = u"TRUE WHEN VARONE IS GREATER THAN VARTWO. WITH A TEXT ON EITHER SIDE THE TEXTS ARE "
                                u"COMPARED LETTER BY LETTER. SHORTCUT: A>B.",
                       .reads = two,
                       .leaves = u"RESULT (TRUE OR FALSE)",
                       .example = {u"VARONE = 2", u"VARTWO = 9", u"GREATER", u"PRINTLINE RESULT"},
                       .prints = {u"FALSE"},
                   })},
      {u"AND", sheetPage({
                   .form = {u"AND"},
                   .about = u"FOR TWO INTEGERS, THE BITWISE AND OF THEIR LOW 32 BITS. FOR ANY OTHER VALUES, TRUE "
                            u"WHEN BOTH ARE TRUE.",
                   .reads = two,
                   .leaves = u"RESULT",
                   .example = {u"VARONE = 12", u"VARTWO = 10", u"AND", u"PRINTLINE RESULT"},
                   .prints = {u"8"},
               })},
      {u"OR", sheetPage({
                  .form = {u"OR"},
                  .about = u"FOR TWO INTEGERS, THE BITWISE OR OF THEIR LOW 32 BITS. FOR ANY OTHER VALUES, TRUE WHEN "
                           u"EITHER IS TRUE.",
                  .reads = two,
                  .leaves = u"RESULT",
                  .example = {u"VARONE = 12", u"VARTWO = 3", u"OR", u"PRINTLINE RESULT"},
                  .prints = {u"15"},
              })},
      {u"NOT", sheetPage({
                   .form = {u"NOT"},
                   .about = u"TRUE WHEN VAR IS FALSE, 0 OR AN EMPTY TEXT; FALSE OTHERWISE. NOT 5 IS FALSE: THERE IS "
                            u"NO BITWISE NOT.",
                   .reads = u"VAR",
                   .leaves = u"RESULT (TRUE OR FALSE)",
                   .example = {u"VAR = 0", u"NOT", u"PRINTLINE RESULT"},
                   .prints = {u"TRUE"},
               })},
      {u"-", shortcutPage(u"-", u"SUBTRACT", u"THE ANSWER IS RETURNED IN THE VARIABLE RESULT.",
                          u"DOES NOT SUPPORT STRING VALUES. A NEGATIVE NUMBER ON THE RIGHT IS FINE: X--5 ADDS 5.")},
      {u"*", shortcutPage(u"*", u"MULTIPLY", u"THE ANSWER IS RETURNED IN THE VARIABLE RESULT.",
                          u"DOES NOT SUPPORT STRING VALUES. X*-5 IS READ AS A - SHORTCUT: PUT -5 IN A VARIABLE.")},
      {u"/", shortcutPage(u"/", u"DIVIDE", u"THE ANSWER IS RETURNED IN THE VARIABLE RESULT.",
                          u"DOES NOT SUPPORT STRING VALUES. TWO INTEGERS GIVE AN INTEGER: 7/2 IS 3.")},
      {u"<", shortcutPage(u"<", u"LESSER", u"THE ANSWER, TRUE OR FALSE, IS RETURNED IN THE VARIABLE RESULT.",
                          u"DOES NOT SUPPORT STRING VALUES. IF X<5 IS NO TEST: COMPARE FIRST, THEN IF RESULT.")},
      {u">", shortcutPage(u">", u"GREATER", u"THE ANSWER, TRUE OR FALSE, IS RETURNED IN THE VARIABLE RESULT.",
                          u"DOES NOT SUPPORT STRING VALUES. IF X>5 IS NO TEST: COMPARE FIRST, THEN IF RESULT.")},
  };
}

// ---------------------------------------------------------------- text and display

std::vector<Topic> textTopics() {
  return {
      {u"LENGTH", sheetPage({
                      .form = {u"LENGTH"},
                      .about = u"THE NUMBER OF CHARACTERS OF TEXT. A NUMBER COUNTS AS PRINTED: THE LENGTH OF 2.0 IS 3.",
                      .reads = u"TEXT",
                      .leaves = u"RESULT",
                      .example = {u"TEXT = \"TUNDRIX\"", u"LENGTH", u"PRINTLINE RESULT"},
                      .prints = {u"7"},
                  })},
      {u"GETCHAR", sheetPage({
                       .form = {u"GETCHAR"},
                       .about = u"THE CHARACTER OF TEXT AT POSITION INDEX (THE FIRST IS 0), OR AN EMPTY TEXT WHEN "
                                u"INDEX IS OUTSIDE THE TEXT.",
                       .reads = u"TEXT, INDEX",
                       .leaves = u"RESULT",
                       .example = {u"TEXT = \"TUNDRIX\"", u"INDEX = 2", u"GETCHAR", u"PRINTLINE RESULT"},
                       .prints = {u"N"},
                   })},
      {u"SETCHAR", sheetPage({
                       .form = {u"SETCHAR"},
                       .about = u"A COPY OF TEXT WITH THE CHARACTER AT INDEX (THE FIRST IS 0) REPLACED BY THE FIRST "
                                u"CHARACTER OF CHAR. TEXT ITSELF STAYS AS IT WAS.",
                       .reads = u"TEXT, INDEX, CHAR",
                       .leaves = u"RESULT",
                       .example = {u"TEXT = \"CAT\"", u"INDEX = 0", u"CHAR = \"B\"", u"SETCHAR",
                                   u"PRINTLINE RESULT"},
                       .prints = {u"BAT"},
                   })},
      {u"VALUE", sheetPage({
                     .form = {u"VALUE"},
                     .about = u"THE NUMBER OR THE TRUE OR FALSE THAT TEXT SPELLS: \"2.5\" GIVES 2.5. ANY OTHER TEXT "
                              u"GIVES 0.",
                     .reads = u"TEXT",
                     .leaves = u"RESULT",
                     .example = {u"TEXT = \"2.5\"", u"VALUE", u"RESULT*2", u"PRINTLINE RESULT"},
                     .prints = {u"5.0"},
                 })},
      {u"CONVERT", sheetPage({
                       .form = {u"CONVERT"},
                       .about = u"A TEXT GIVES THE CODE OF ITS FIRST CHARACTER; A NUMBER GIVES THE CHARACTER OF "
                                u"THAT CODE, 0 TO 255.",
                       .reads = u"CODE",
                       .leaves = u"RESULT",
                       .example = {u"CODE = \"A\"", u"CONVERT", u"PRINTLINE RESULT", u"CODE = 66", u"CONVERT",
                                   u"PRINTLINE RESULT"},
                       .prints = {u"65", u"B"},
                   })},
      {u"PRINT", sheetPage({
                     .form = {u"PRINT VALUE", u"PRINT"},
                     .about = u"WRITES TEXT AT THE CURSOR, WHICH STAYS AFTER IT. PRINT VALUE FIRST SETS TEXT TO THE "
                              u"VALUE. TEXT MODE ONLY.",
                     .reads = u"TEXT",
                     .leaves = u"TEXT ON THE SCREEN",
                     .example = {u"PRINT \"NO \"", u"PRINTLINE \"BREAK\""},
                     .prints = {u"NO BREAK"},
                 })},
      {u"PRINTLINE", sheetPage({
                         .form = {u"PRINTLINE VALUE", u"PRINTLINE"},
                         .about = u"WRITES TEXT AT THE CURSOR, THEN GOES TO THE NEXT LINE. A LONG TEXT GOES ON IN "
                                  u"THE NEXT LINE, EVEN IN THE MIDDLE OF A WORD. TEXT MODE ONLY.",
                         .reads = u"TEXT",
                         .leaves = u"TEXT ON THE SCREEN",
                         .example = {u"PRINTLINE \"HELLO\"", u"TEXT = 2.5", u"PRINTLINE"},
                         .prints = {u"HELLO", u"2.5"},
                     })},
      {u"PRINTLINEWRAP", sheetPage({
                             .form = {u"PRINTLINEWRAP VALUE", u"PRINTLINEWRAP"},
                             .about = u"AS PRINTLINE, BUT A WORD THAT DOES NOT FIT ON THE LINE GOES TO THE NEXT LINE "
                                      u"WHOLE.",
                             .reads = u"TEXT",
                             .leaves = u"TEXT ON THE SCREEN",
                             .example = {u"A = \"WORDS STAY WHOLE WHEN THE \"",
                                         u"B = \"LINE IS TOO LONG FOR THEM\"", u"A+B",
                                         u"PRINTLINEWRAP RESULT"},
                             .prints = {u"WORDS STAY WHOLE WHEN THE LINE IS TOO", u"LONG FOR THEM"},
                         })},
      {u"PRINTXY", sheetPage({
                       .form = {u"PRINTXY"},
                       .about = u"WRITES TEXT AT COLUMN X (0 TO 39), ROW Y (0 TO 21); THE CURSOR STAYS. IN GRAPHICS "
                                u"MODE X, Y IS A PIXEL AND SMALL LETTERS STAY SMALL.",
                       .reads = u"X, Y, TEXT",
                       .leaves = u"TEXT ON THE SCREEN",
                       .example = {u"CLS", u"X = 4", u"Y = 0", u"TEXT = \"HI\"", u"PRINTXY", u"PRINTLINE \"AB\""},
                       .prints = {u"AB  HI"},
                   })},
      {u"COLORXY", sheetPage({
                       .form = {u"COLORXY"},
                       .about = u"CELL X (0 TO 39), Y (0 TO 21) TAKES THE TEXT COLOR, TEXTCOLOR. IN GRAPHICS MODE "
                                u"PIXEL X, Y TAKES IT.",
                       .reads = u"X, Y",
                       .leaves = u"A COLORED CELL OR PIXEL",
                       .shows = u"THE A TURNS RED",
                       .example = {u"CLS", u"PRINTLINE \"RED A\"", u"OLD = TEXTCOLOR", u"TEXTCOLOR = COLORRED",
                                   u"X = 4", u"Y = 0", u"COLORXY", u"TEXTCOLOR = OLD"},
                       .prints = {u"RED A"},
                   })},
  };
}

// ---------------------------------------------------------------- arrays and files

std::vector<Topic> arrayTopics() {
  return {
      {u"DIM", sheetPage({
                   .form = {u"DIM"},
                   .about = u"MAKES THE VARIABLE BEHIND ARRAY AN ARRAY OF RANGE COPIES OF ITS VALUE.",
                   .reads = u"ARRAY, RANGE",
                   .leaves = u"THE ARRAY, AT ITS FIRST ELEMENT",
                   .example = {u"A = 7", u"ARRAY = A", u"RANGE = 3", u"DIM", u"ARRAYCOUNT", u"PRINTLINE RESULT",
                               u"PRINTLINE A"},
                   .prints = {u"3", u"7"},
               })},
      {u"ARRAYINDEX", sheetPage({
                          .form = {u"ARRAYINDEX"},
                          .about = u"MOVES THE ARRAY BEHIND ARRAY TO ELEMENT INDEX (THE FIRST IS 0): THE NEXT READ "
                                   u"OR WRITE USES IT.",
                          .reads = u"ARRAY, INDEX",
                          .leaves = u"THE ARRAY AT ELEMENT INDEX",
                          .example = {u"A = 0", u"ARRAY = A", u"RANGE = 3", u"DIM", u"A = 4", u"INDEX = 0",
                                      u"ARRAYINDEX", u"PRINTLINE A"},
                          .prints = {u"4"},
                      })},
      {u"ARRAYCOUNT", sheetPage({
                          .form = {u"ARRAYCOUNT"},
                          .about = u"THE NUMBER OF ELEMENTS OF THE ARRAY BEHIND ARRAY.",
                          .reads = u"ARRAY",
                          .leaves = u"RESULT",
                          .example = {u"A = 0", u"ARRAY = A", u"RANGE = 5", u"DIM", u"ARRAYCOUNT",
                                      u"PRINTLINE RESULT"},
                          .prints = {u"5"},
                      })},
      {u"ARRAYCOPY", sheetPage({
                         .form = {u"ARRAYCOPY"},
                         .about = u"MAKES THE VARIABLE BEHIND TARGET A COPY OF THE ARRAY BEHIND SOURCE.",
                         .reads = u"SOURCE, TARGET",
                         .leaves = u"THE COPY; RESULT: ITS ELEMENTS",
                         .example = {u"A = 1", u"ARRAY = A", u"RANGE = 2", u"DIM", u"B = 0", u"SOURCE = A",
                                     u"TARGET = B", u"ARRAYCOPY", u"PRINTLINE RESULT"},
                         .prints = {u"2"},
                     })},
      {u"GETPOINTER", sheetPage({
                          .form = {u"GETPOINTER"},
                          .about = u"MAKES THE NAME POINTER STAND FOR THE ARRAY BEHIND ARRAY ITSELF: READING "
                                   u"POINTER READS THAT ARRAY. SO A SUB CAN WORK ON ANY ARRAY.",
                          .reads = u"ARRAY",
                          .leaves = u"POINTER",
                          .example = {u"A = 7", u"ARRAY = A", u"RANGE = 2", u"DIM", u"GETPOINTER",
                                      u"PRINTLINE POINTER"},
                          .prints = {u"7"},
                      })},
      {u"TEXTFILESAVE", sheetPage({
                            .form = {u"TEXTFILESAVE"},
                            .about = u"WRITES THE ARRAY TEXTFILE, ONE ELEMENT A LINE, TO THE FILE FILENAME.TXT IN "
                                     u"THE PROGRAM FOLDER. FILENAME HOLDS LETTERS AND DIGITS ONLY.",
                            .reads = u"FILENAME, TEXTFILE",
                            .leaves = u"THE FILE; RESULT: LINES WRITTEN",
                            .example = {u"TEXTFILE = \"HI\"", u"ARRAY = TEXTFILE", u"RANGE = 2", u"DIM",
                                        u"FILENAME = \"NOTES\"", u"TEXTFILESAVE", u"PRINTLINE RESULT"},
                            .prints = {u"2"},
                        })},
      {u"TEXTFILELOAD", sheetPage({
                            .form = {u"TEXTFILELOAD"},
                            .about = u"READS FILENAME.TXT FROM THE PROGRAM FOLDER INTO A NEW ARRAY TEXTFILE, A LINE "
                                     u"AN ELEMENT. NO FILE: RESULT 0.",
                            .reads = u"FILENAME",
                            .leaves = u"TEXTFILE; RESULT: LINES READ",
                            .example = {u"TEXTFILE = \"HI\"", u"ARRAY = TEXTFILE", u"RANGE = 1", u"DIM",
                                        u"FILENAME = \"NOTES\"", u"TEXTFILESAVE", u"TEXTFILELOAD",
                                        u"PRINTLINE TEXTFILE"},
                            .prints = {u"HI"},
                        })},
  };
}

// ---------------------------------------------------------------- screen, keyboard, bitmaps, utilities

std::vector<Topic> screenTopics() {
  const char16_t* box = u"XONE, YONE, XTWO, YTWO";
  return {
      {u"BACKCOLORXY", sheetPage({
                           .form = {u"BACKCOLORXY"},
                           .about = u"TEXT MODE ONLY: CELL X (0 TO 39), Y (0 TO 21) TAKES THE BACKGROUND COLOR, "
                                    u"BACKCOLOR.",
                           .reads = u"X, Y",
                           .leaves = u"A COLORED CELL",
                           .shows = u"BEHIND THE A TURNS RED",
                           .example = {u"CLS", u"PRINTLINE \"RED A\"", u"OLD = BACKCOLOR", u"BACKCOLOR = COLORRED",
                                       u"X = 4", u"Y = 0", u"BACKCOLORXY", u"BACKCOLOR = OLD"},
                           .prints = {u"RED A"},
                       })},
      {u"GETXY", sheetPage({
                     .form = {u"GETXY"},
                     .about = u"THE CHARACTER IN CELL X, Y; IN GRAPHICS MODE, THE COLOR OF PIXEL X, Y.",
                     .reads = u"X, Y",
                     .leaves = u"RESULT",
                     .example = {u"CLS", u"PRINTLINE \"HELLO\"", u"X = 1", u"Y = 0", u"GETXY", u"PRINTLINE RESULT"},
                     .prints = {u"HELLO", u"E"},
                 })},
      {u"PRINTBOX", sheetPage({
                        .form = {u"PRINTBOX"},
                        .about = u"TEXT MODE: FILLS THE CELLS FROM XONE, YONE TO XTWO, YTWO WITH THE FIRST "
                                 u"CHARACTER OF TEXT.",
                        .reads = u"XONE, YONE, XTWO, YTWO, TEXT",
                        .leaves = u"A BOX OF CHARACTERS",
                        .example = {u"CLS", u"XONE = 0", u"YONE = 0", u"XTWO = 5", u"YTWO = 0", u"TEXT = \"#\"",
                                    u"PRINTBOX"},
                        .prints = {u"######"},
                    })},
      {u"COLORBOX", sheetPage({
                        .form = {u"COLORBOX"},
                        .about = u"THE CELLS FROM XONE, YONE TO XTWO, YTWO TAKE THE TEXT COLOR, TEXTCOLOR; IN "
                                 u"GRAPHICS MODE THE PIXELS DO.",
                        .reads = box,
                        .leaves = u"A COLORED BOX",
                        .shows = u"THE TOP ROW TURNS RED",
                        .example = {u"OLD = TEXTCOLOR", u"TEXTCOLOR = COLORRED", u"XONE = 0", u"YONE = 0",
                                    u"XTWO = 39", u"YTWO = 0", u"COLORBOX", u"TEXTCOLOR = OLD"},
                    })},
      {u"BACKCOLORBOX", sheetPage({
                            .form = {u"BACKCOLORBOX"},
                            .about = u"TEXT MODE ONLY: THE CELLS FROM XONE, YONE TO XTWO, YTWO TAKE THE BACKGROUND "
                                     u"COLOR, BACKCOLOR.",
                            .reads = box,
                            .leaves = u"A COLORED BOX",
                            .shows = u"THE TOP ROW TURNS RED",
                            .example = {u"OLD = BACKCOLOR", u"BACKCOLOR = COLORRED", u"XONE = 0", u"YONE = 0",
                                        u"XTWO = 39", u"YTWO = 0", u"BACKCOLORBOX", u"BACKCOLOR = OLD"},
                        })},
      {u"RGBCOLOR", sheetPage({
                        .form = {u"RGBCOLOR"},
                        .about = u"MAKES A COLOR FROM RED, GREEN AND BLUE (0 TO 255 EACH) AS THE REAL "
                                 u"RED*65536+GREEN*256+BLUE.",
                        .reads = u"RED, GREEN, BLUE",
                        .leaves = u"RESULT",
                        .example = {u"RED = 255", u"GREEN = 128", u"BLUE = 0", u"RGBCOLOR", u"PRINTLINE RESULT"},
                        .prints = {u"16744448.0"},
                    })},
      {u"SETMODE", sheetPage({
                       .form = {u"SETMODE"},
                       .about = u"MODE 1: GRAPHICS, 320 X 180 PIXELS. MODE 0: TEXT, 40 X 22 CELLS. EITHER CLEARS THE "
                                u"SCREEN. A PROGRAM THAT ENDS GOES BACK TO TEXT MODE.",
                       .reads = u"MODE",
                       .leaves = u"THE MODE, A CLEARED SCREEN",
                       .example = {u"MODE = 1", u"SETMODE", u"PRINTLINE \"UNSEEN\"", u"MODE = 0", u"SETMODE",
                                   u"PRINTLINE \"BACK\""},
                       .prints = {u"BACK"},
                   })},
      {u"SCREENSAVE", sheetPage({
                          .form = {u"SCREENSAVE"},
                          .about = u"KEEPS THE SCREEN OF THE CURRENT MODE AS PAGE INDEX (0 TO 3) FOR SCREENRESTORE. "
                                   u"EVERY RUN STARTS WITH NO PAGES.",
                          .reads = u"INDEX",
                          .leaves = u"A SAVED PAGE",
                          .example = {u"CLS", u"PRINTLINE \"KEPT\"", u"INDEX = 0", u"SCREENSAVE", u"CLS",
                                      u"SCREENRESTORE"},
                          .prints = {u"KEPT"},
                      })},
      {u"SCREENRESTORE", sheetPage({
                             .form = {u"SCREENRESTORE"},
                             .about = u"BRINGS PAGE INDEX BACK IN THE MODE IT WAS SAVED IN. THE CURSOR GOES TO THE TOP "
                                      u"LEFT CORNER.",
                             .reads = u"INDEX",
                             .leaves = u"THE PAGE ON THE SCREEN",
                             .example = {u"CLS", u"PRINTLINE \"SAVED\"", u"INDEX = 1", u"SCREENSAVE",
                                         u"PRINTLINE \"LOST\"", u"SCREENRESTORE"},
                             .prints = {u"SAVED"},
                         })},
      {u"SCREENHIDE", sheetPage({
                          .form = {u"SCREENHIDE"},
                          .about = u"FREEZES THE PICTURE ON THE DISPLAY. THE PROGRAM GOES ON DRAWING, UNSEEN AND "
                                   u"FAST, UNTIL SCREENSHOW SHOWS IT ALL AT ONCE: SMOOTH ANIMATION.",
                          .reads = u"NOTHING",
                          .leaves = u"THE DISPLAY FROZEN",
                          .example = {u"SCREENHIDE", u"CLS", u"PRINTLINE \"ALL AT ONCE\"", u"SCREENSHOW"},
                          .prints = {u"ALL AT ONCE"},
                      })},
      {u"SCREENSHOW", sheetPage({
                          .form = {u"SCREENSHOW"},
                          .about = u"SHOWS EVERYTHING DRAWN SINCE SCREENHIDE AT ONCE, AND LETS THE DISPLAY FOLLOW "
                                   u"THE DRAWING AGAIN.",
                          .reads = u"NOTHING",
                          .leaves = u"THE DISPLAY SHOWN",
                          .example = {u"SCREENHIDE", u"FOR I = 1 TO 3", u"PRINT I", u"NEXT I", u"SCREENSHOW"},
                          .prints = {u"123"},
                      })},
      {u"REPLACE", sheetPage({
                       .form = {u"REPLACE"},
                       .about = u"GIVES CHARACTER CODE (A TEXT OR 0 TO 255) A NEW 8 X 8 SHAPE: THE 8 TEXTS OF THE "
                                u"ARRAY BEHIND ARRAY ARE ITS ROWS, X A LIT DOT. RESET UNDOES IT.",
                       .reads = u"ARRAY, CODE",
                       .leaves = u"THE NEW SHAPE",
                       .shows = u"@ TURNS INTO STRIPES",
                       .example = {u"R = \"X.X.X.X.\"", u"ARRAY = R", u"RANGE = 8", u"DIM", u"CODE = \"@\"",
                                   u"REPLACE", u"PRINTLINE \"@\""},
                       .prints = {u"@"},
                   })},
      {u"INPUT", sheetPage({
                     .form = {u"INPUT"},
                     .about = u"TAKES THE NEXT KEY PRESSED AS A ONE-CHARACTER TEXT, OR AN EMPTY TEXT WHEN NO KEY "
                              u"WAITS. IT DOES NOT WAIT: ASK AGAIN IN A LOOP.",
                     .reads = u"NOTHING",
                     .leaves = u"RESULT",
                     .shows = u"PRINTS THE KEY YOU PRESS",
                     .example = {u"REPEAT", u"INPUT", u"KEY = RESULT", u"UNTIL KEY", u"PRINTLINE KEY"},
                 })},
      {u"INPUTCODE", sheetPage({
                         .form = {u"INPUTCODE"},
                         .about = u"TAKES THE NEXT KEY PRESSED AS ITS CODE, OR 0 WHEN NO KEY WAITS: ENTER IS 13, "
                                  u"BACKSPACE 8, SPACE 32. IT DOES NOT WAIT.",
                         .reads = u"NOTHING",
                         .leaves = u"RESULT",
                         .shows = u"PRINTS THE CODE OF A KEY",
                         .example = {u"REPEAT", u"INPUTCODE", u"CODE = RESULT", u"UNTIL CODE", u"PRINTLINE CODE"},
                     })},
      {u"ARRAYDRAW", sheetPage({
                         .form = {u"ARRAYDRAW"},
                         .about = u"DRAWS THE PIXEL ARRAY BEHIND ARRAY.",
                         .reads = u"ARRAY, WIDTH (PIXELS A ROW), X, Y",
                         .shows = u"ESC STOPS IT",
                         .example = {u"MODE = 1", u"SETMODE", u"P = COLORRED", u"ARRAY = P", u"RANGE = 64", u"DIM",
                                     u"WIDTH = 8", u"X = 0", u"Y = 0", u"ARRAYDRAW", u"WHILE TRUE", u"ENDWHILE"},
                     })},
      {u"ARRAYXY", sheetPage({
                       .form = {u"ARRAYXY"},
                       .about = u"THE INDEX OF PIXEL X, Y IN A PIXEL ARRAY WIDTH PIXELS WIDE: Y*WIDTH+X.",
                       .reads = u"WIDTH, X, Y",
                       .leaves = u"RESULT",
                       .example = {u"WIDTH = 320", u"X = 5", u"Y = 2", u"ARRAYXY", u"PRINTLINE RESULT"},
                       .prints = {u"645"},
                   })},
      {u"BITMAPLOAD", sheetPage({
                          .form = {u"BITMAPLOAD"},
                          .about = u"READS FILENAME.BMP (24 BITS, UP TO 1280 X 1280) FROM THE PROGRAM FOLDER INTO THE "
                                   u"ARRAY BEHIND ARRAY.",
                          .reads = u"FILENAME, ARRAY",
                          .leaves = u"THE ARRAY, WIDTH; RESULT: PIXELS",
                          .example = {u"PIC = 0", u"ARRAY = PIC", u"FILENAME = \"PICTURE\"", u"BITMAPLOAD",
                                      u"PRINTLINE WIDTH", u"PRINTLINE RESULT"},
                          .prints = {u"64", u"3072"},
                      })},
      {u"RANDOM", sheetPage({
                      .form = {u"RANDOM"},
                      .about = u"A RANDOM WHOLE NUMBER FROM 0 TO RANGE-1.",
                      .reads = u"RANGE",
                      .leaves = u"RESULT",
                      .shows = u"A DIE: 1 TO 6",
                      .example = {u"RANGE = 6", u"RANDOM", u"RESULT+1", u"PRINTLINE RESULT"},
                  })},
      {u"INRANGE", sheetPage({
                       .form = {u"INRANGE"},
                       .about = u"RESULT: IS VAR FROM MIN TO MAX? FIXED: VAR MOVED INTO THAT RANGE.",
                       .reads = u"MIN, MAX, VAR",
                       .leaves = u"RESULT (TRUE OR FALSE), FIXED",
                       .example = {u"MIN = 1", u"MAX = 10", u"VAR = 12", u"INRANGE", u"PRINTLINE RESULT",
                                   u"PRINTLINE FIXED"},
                       .prints = {u"FALSE", u"10"},
                   })},
      {u"TIME", sheetPage({
                    .form = {u"TIME"},
                    .about = u"A CLOCK THAT COUNTS MILLISECONDS: THE DIFFERENCE OF TWO READINGS IS THE TIME "
                             u"BETWEEN THEM.",
                    .reads = u"NOTHING",
                    .leaves = u"RESULT",
                    .shows = u"PRINTS THE MILLISECONDS TAKEN",
                    .example = {u"TIME", u"START = RESULT", u"PRINTLINE \"TICK\"", u"TIME", u"RESULT-START",
                                u"PRINTLINE RESULT"},
                })},
      {u"SETTIMING", sheetPage({
                         .form = {u"SETTIMING"},
                         .about = u"HOW MANY INSTRUCTIONS MAY FOLLOW THE FIRST IN EACH 15 MS TICK: VAR FROM 1 TO "
                                  u"100000. EVERY RUN STARTS AT 240.",
                         .reads = u"VAR",
                         .leaves = u"THE SPEED OF THE PROGRAM",
                         .example = {u"VAR = 100000", u"SETTIMING", u"FOR I = 1 TO 100000", u"NEXT I",
                                     u"PRINTLINE \"FAST\""},
                         .prints = {u"FAST"},
                     })},
      {u"COLORS",
       {line(u"COLORS"), emptyLine,
        paragraph(u"EVERY RUN STARTS WITH THE COLOR VARIABLES COLORBLACK, COLORWHITE, COLORRED, COLORYELLOW, "
                  u"COLORGREEN, COLORBLUE, COLORVIOLET, COLORPURPLE, COLORORANGE, COLORBROWN, COLORINDIGO, "
                  u"COLORCYAN, COLORGREY, COLORPINK, COLORLIGHTGREY, COLORDARKGREY, COLORPASTELBLUE, "
                  u"COLORPASTELGREEN, COLORPASTELYELLOW AND COLORPASTELRED."),
        emptyLine,
        paragraph(u"TEXTCOLOR AND BACKCOLOR HOLD THE COLORS OF WHAT IS PRINTED NEXT, AS IN TEXTCOLOR = COLORRED. "
                  u"THEY STAY AFTER THE PROGRAM ENDS, UNTIL RESET.")}},
  };
}

// ---------------------------------------------------------------- groups

std::vector<Topic> groupTopics() {
  return {
      {u"TEXT", groupPage({u"TEXT",
                           {{u"CONVERT", u"CHARACTER TO CODE AND BACK"},
                            {u"GETCHAR", u"ONE CHARACTER OF TEXT"},
                            {u"LENGTH", u"NUMBER OF CHARACTERS"},
                            {u"SETCHAR", u"CHANGE ONE CHARACTER"},
                            {u"VALUE", u"THE NUMBER A TEXT SPELLS"}},
                           u"TEXT IS ALSO THE VARIABLE THESE AND THE PRINT INSTRUCTIONS READ. TEXTS JOIN WITH ADD."})},
      {u"FILES", groupPage({u"FILES",
                            {{u"TEXTFILELOAD", u"READ A TEXT FILE"}, {u"TEXTFILESAVE", u"WRITE A TEXT FILE"}},
                            u"FILES LIVE IN THE PROGRAM FOLDER, AS FILENAME.TXT; FILENAME HOLDS LETTERS AND DIGITS "
                            u"ONLY. BITMAPLOAD READS PICTURES; SAVE AND LOAD KEEP PROGRAMS."})},
      {u"SCREEN", groupPage({u"SCREEN",
                             {{u"BACKCOLORBOX", u"BACKCOLOR IN A BOX"},
                              {u"BACKCOLORXY", u"BACKCOLOR OF A CELL"},
                              {u"COLORBOX", u"TEXTCOLOR IN A BOX"},
                              {u"COLORS", u"THE COLOR VARIABLES"},
                              {u"GETXY", u"READ A CELL OR A PIXEL"},
                              {u"PRINTBOX", u"FILL A BOX WITH TEXT"},
                              {u"REPLACE", u"REDRAW A CHARACTER"},
                              {u"RGBCOLOR", u"MAKE A COLOR"},
                              {u"SCREENHIDE", u"FREEZE THE DISPLAY"},
                              {u"SCREENRESTORE", u"BRING A PAGE BACK"},
                              {u"SCREENSAVE", u"KEEP A PAGE"},
                              {u"SCREENSHOW", u"SHOW WHAT WAS DRAWN"},
                              {u"SETMODE", u"TEXT OR GRAPHICS MODE"}},
                             u"SEE ALSO DISPLAY AND BITMAPS."})},
      {u"KEYBOARD", groupPage({u"KEYBOARD",
                               {{u"INPUT", u"THE NEXT KEY AS A TEXT"}, {u"INPUTCODE", u"THE NEXT KEY AS A CODE"}},
                               u"NEITHER WAITS FOR A KEY, SO A PROGRAM ASKS IN A LOOP. UP TO 3 KEYS WAIT THEIR "
                               u"TURN. ESC IS NEVER READ: IT STOPS THE PROGRAM."})},
      {u"BITMAPS", groupPage({u"BITMAPS",
                              {{u"ARRAYDRAW", u"DRAW AN ARRAY OF PIXELS"},
                               {u"ARRAYXY", u"WHERE PIXEL X, Y IS IN IT"},
                               {u"BITMAPLOAD", u"READ A .BMP INTO AN ARRAY"}},
                              u"A PIXEL ARRAY HOLDS COLORS ROW AFTER ROW; WIDTH SAYS HOW MANY MAKE A ROW. A "
                              u"NEGATIVE COLOR IS SEE-THROUGH. ARRAYDRAW WORKS IN GRAPHICS MODE ONLY."})},
      {u"UTILITIES", groupPage({u"UTILITIES",
                                {{u"INRANGE", u"IS VAR FROM MIN TO MAX?"},
                                 {u"MEMORY", u"BYTES OF MEMORY IN USE"},
                                 {u"RANDOM", u"A RANDOM WHOLE NUMBER"},
                                 {u"SETTIMING", u"HOW FAST A PROGRAM RUNS"},
                                 {u"TIME", u"A MILLISECOND CLOCK"}}})},
      {u"SHORTCUTS", groupPage({u"SHORTCUTS",
                                {{u"+", u"A+B DOES ADD"},
                                 {u"-", u"A-B DOES SUBTRACT"},
                                 {u"*", u"A*B DOES MULTIPLY"},
                                 {u"/", u"A/B DOES DIVIDE"},
                                 {u"<", u"A<B DOES LESSER"},
                                 {u">", u"A>B DOES GREATER"}},
                                u"A SHORTCUT SETS VARONE TO A, VARTWO TO B AND LEAVES THE ANSWER IN RESULT. IT STANDS "
                                u"ALONE ON ITS LINE: AN ASSIGNMENT IS NEVER A SUM. NO SHORTCUT FOR EQUALTO."})},
      {u"OTHERS", groupPage({u"OTHERS",
                             {{u"CASE", u"PART OF SWITCH"},
                              {u"ENDIF", u"ENDS IF"},
                              {u"ENDIFNOT", u"ENDS IFNOT"},
                              {u"ENDSWITCH", u"ENDS SWITCH"},
                              {u"ENDWHILE", u"ENDS WHILE"},
                              {u"INCLUDE", u"KEPT FOR OLD PROGRAMS"},
                              {u"NEXT", u"ENDS FOR"},
                              {u"NOTEQUALTO", u"THE OPPOSITE OF EQUALTO"},
                              {u"NULL", u"REMOVES A VARIABLE"},
                              {u"TO", u"PART OF FOR"},
                              {u"UNTIL", u"ENDS REPEAT"}}})},
  };
}

// Words that are part of another word's statement show its page.
const std::pair<const char16_t*, const char16_t*> sharedPages[] = {
    {u"ENDIF", u"IF"},         {u"ENDIFNOT", u"IFNOT"}, {u"ENDWHILE", u"WHILE"}, {u"UNTIL", u"REPEAT"},
    {u"CASE", u"SWITCH"},      {u"ENDSWITCH", u"SWITCH"}, {u"NEXT", u"FOR"},     {u"TO", u"FOR"},
    {u"TEXTCOLOR", u"COLORS"}, {u"BACKCOLOR", u"COLORS"},
};

// In the order they are compared.
const std::vector<TopicEntry>& topics() {
  static const std::vector<TopicEntry> all = [] {
    std::vector<TopicEntry> list;
    for (auto part : {commandTopics, statementTopics, mathTopics, textTopics, arrayTopics, screenTopics,
                      groupTopics}) {
      for (Topic& topic : part()) list.push_back({topic.word, std::make_shared<const Page>(std::move(topic.page))});
    }
    for (const auto& shared : sharedPages) {
      const auto found =
          std::find_if(list.begin(), list.end(), [&](const TopicEntry& t) { return t.word == shared.second; });
      list.push_back({shared.first, found->page});
    }
    return list;
  }();
  return all;
}

const Page newsPage = {
    line(u"--- BETA NEWS ---"),
    paragraph(u"TO STOP A RUNNING PROGRAM, HOLD ESC. CLOSING THE WINDOW SAVES THE PROGRAM TO AUTOSAVE FIRST, AS "
              u"EXIT DOES."),
    emptyLine,
    paragraph(u"PROGRAM WAS SAVED TO AUTOSAVE AT LAST RUN. (ALSO AUTOSAVED ON EXIT, NEW OR LOAD.)"),
    emptyLine,
    line(u"--- KNOWN LIMITATIONS ---"),
    line(u"NO SOUND."),
    emptyLine,
    paragraph(u"A RUNNING PROGRAM READS ONLY THE KEYS THAT TYPE CHARACTERS, ENTER AND BACKSPACE: NO ARROWS OR "
              u"FUNCTION KEYS."),
};

void printPage(TFullscreen& fs, const Page& page) {
  for (const THelpStep& step : page) {
    switch (step.kind) {
      case THelpStep::line: fs.txprintln(step.text); break;
      case THelpStep::paragraph: fs.txprintlnwrap(step.text); break;
      case THelpStep::empty: fs.txprintnext(); break;
    }
  }
}

}  // namespace

const THelpPage& helpPage(TTextView word) {
  if (word.empty()) return indexPage;
  for (const TopicEntry& t : topics()) {
    if (word == t.word) return *t.page;
  }
  return notFoundPage;
}

std::vector<TText> helpTopics() {
  std::vector<TText> words;
  for (const TopicEntry& t : topics()) words.push_back(t.word);
  return words;
}

void THelpSystem::help(TTextView topic) {
  const TText word = trimSpaces(topic.substr(std::min<size_t>(4, topic.size())));
  fs->txprintnext();
  printPage(*fs, helpPage(word));
  fs->txprintnext();
}

void THelpSystem::news() {
  fs->txprintnext();
  printPage(*fs, newsPage);
  fs->txprintnext();
}

}  // namespace tundrix
