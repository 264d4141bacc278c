#pragma once
// The one list of instruction kinds. Everything that must agree on the kinds
// (the kind enumeration, the compiler's keywords, the fast flags, the names
// the listing prints) is generated from it.
//
//   X(NAME, KEYWORD FORM, FAST)
//
// NAME gives the kind kNAME and the class TInstructionNAME (used only with #
// and ##, so that NAME is never expanded as a macro of its own). KEYWORD FORM
// says how the compiler makes it: `simple` for a keyword alone on its line,
// `statement` for the instructions that the statement forms make, `waits`
// for a keyword alone whose instruction waits across ticks and keeps what it
// has read meanwhile in fields of its own (its class is declared by hand). FAST is
// false for the instructions that change what the screen shows: each of them
// ends a slice so that the screen is presented between two of them.
//
// Two lists are kept beside it, and tests hold them to it: the reserved
// words (TProgramData::reservedWords) and the words that begin a statement
// (TCompiler::statementWords).

#define TUNDRIX_INSTRUCTION_KINDS(X)   \
  X(ASSIGN, statement, true)           \
  X(NULL, statement, true)             \
  X(IF, statement, true)               \
  X(ENDIF, statement, true)            \
  X(IFNOT, statement, true)            \
  X(ENDIFNOT, statement, true)         \
  X(ELSE, statement, true)             \
  X(WHILE, statement, true)            \
  X(ENDWHILE, statement, true)         \
  X(REPEAT, statement, true)           \
  X(UNTIL, statement, true)            \
  X(FOR, statement, true)              \
  X(NEXT, statement, true)             \
  X(SWITCH, statement, true)           \
  X(CASE, statement, true)             \
  X(BREAK, statement, true)            \
  X(ENDSWITCH, statement, true)        \
  X(SUB, statement, true)              \
  X(CALL, statement, true)             \
  X(EXIT, statement, true)             \
  X(ADD, simple, true)                 \
  X(SUBTRACT, simple, true)            \
  X(MULTIPLY, simple, true)            \
  X(DIVIDE, simple, true)              \
  X(EQUALTO, simple, true)             \
  X(NOTEQUALTO, simple, true)          \
  X(LESSER, simple, true)              \
  X(GREATER, simple, true)             \
  X(AND, simple, true)                 \
  X(OR, simple, true)                  \
  X(NOT, simple, true)                 \
  X(SETTIMING, simple, true)           \
  X(SCREENHIDE, simple, false)         \
  X(SCREENSHOW, simple, false)         \
  X(PRINT, simple, false)              \
  X(PRINTLINE, simple, false)          \
  X(PRINTLINEWRAP, simple, false)      \
  X(PRINTXY, simple, false)            \
  X(CLS, simple, false)                \
  X(LENGTH, simple, true)              \
  X(GETCHAR, simple, true)             \
  X(SETCHAR, simple, true)             \
  X(VALUE, simple, true)               \
  X(CONVERT, simple, true)             \
  X(REPLACE, simple, false)            \
  X(DIM, simple, true)                 \
  X(ARRAYINDEX, simple, true)          \
  X(ARRAYCOUNT, simple, true)          \
  X(ARRAYCOPY, simple, true)           \
  X(GETPOINTER, simple, true)          \
  X(RANDOM, simple, true)              \
  X(RGBCOLOR, simple, true)            \
  X(INRANGE, simple, true)             \
  X(MEMORY, simple, true)              \
  X(TIME, simple, true)                \
  X(TIMEDATE, simple, true)            \
  X(GETMODE, simple, true)             \
  X(PARSE, simple, true)               \
  X(SETERROR, simple, true)            \
  X(ARRAYREPLACE, simple, true)        \
  X(ARCHIVETEXTFILE, simple, true)     \
  X(ARCHIVEBITMAP, simple, true)       \
  X(RESET, simple, false)              \
  X(TEXTFILELOAD, simple, true)        \
  X(TEXTFILESAVE, simple, true)        \
  X(COLORXY, simple, false)            \
  X(BACKCOLORXY, simple, false)        \
  X(GETXY, simple, true)               \
  X(PRINTBOX, simple, false)           \
  X(COLORBOX, simple, false)           \
  X(BACKCOLORBOX, simple, false)       \
  X(SETMODE, simple, false)            \
  X(SCREENSAVE, simple, false)         \
  X(SCREENRESTORE, simple, false)      \
  X(ARRAYDRAW, simple, false)          \
  X(ARRAYXY, simple, true)             \
  X(INPUT, simple, true)               \
  X(INPUTCODE, simple, true)           \
  X(INPUTLINE, waits, false)           \
  X(KEYHELD, simple, true)             \
  X(BITMAPLOAD, simple, true)          \
  X(SCREENCAPTURE, simple, true)       \
  X(BITMAPSAVE, simple, true)          \
  X(BEEP, simple, true)                \
  X(SOUND, simple, true)               \
  X(MUSIC, simple, true)               \
  X(SILENCE, simple, true)
