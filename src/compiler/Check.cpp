/*
 * Reports the lines of a program that the compiler would take differently from how they read,
 * working only from the text. The constructor of TChecker gathers the SUB names, then run looks at
 * the start of the program, at each line in turn and last at the blocks still open. Lines are
 * classified and split by the compiler's own static functions, so a change to those changes the
 * findings too. The checks share line_, which has to point at the right line before a finding is
 * added. Findings from the start and the open blocks come out of line order, so run sorts before
 * it hands the list over.
 */
#include "compiler/Check.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_set>

#include "compiler/Compiler.h"
#include "values/Variable.h"

namespace tundrix {

namespace {

using TLineForm = TCompiler::TLineForm;
using TOperand = TCompiler::TOperand;

// The number of letters to insert, drop or replace to turn a into b, kept in one row instead of a
// full table. After pass i, row[j] is the distance from the first i letters of a to the first j of
// b. PRNT to PRINT gives 1, for the missing I.
size_t editDistance(TTextView a, TTextView b) {
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The old row[j] is the diagonal for the next column, so it is saved before the line below
      // overwrites it.
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The empty test is needed because an empty text has 0 letters out of 0 characters and would pass.
// Only A to Z count, so a lower case letter also makes this false.
bool isName(TTextView s) { return !s.empty() && TCompiler::letters(s) == static_cast<int32_t>(s.size()); }

// Letters first, then letters and digits: a name as a beginner writes it.
bool looksLikeName(TTextView s) {
  if (s.empty() || TCompiler::letters(s.substr(0, 1)) != 1) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); });
}

// As the compiler reads a value: a text when it opens with a quote and has more after it.
bool isText(TTextView s) { return s.size() >= 2 && s.front() == u'"'; }

size_t quotes(TTextView s) { return static_cast<size_t>(std::count(s.begin(), s.end(), u'"')); }

// A value the compiler reads as written: TRUE, FALSE, a text, a name or a number.
bool isOneValue(TTextView s) {
  if (s == u"TRUE" || s == u"FALSE" || isName(s)) return true;
  // One quote is a text left open at its end; two are fine only when the second closes the value.
  // "A" + "B" holds four quotes, so it is more than one value.
  if (isText(s)) return quotes(s) == 1 || (quotes(s) == 2 && s.back() == u'"');
  return TVariable::getType(s) != -1;
}

TText firstWord(TTextView text) { return TText(text.substr(0, text.find(u' '))); }

// A shortcut written as a value, when both sides are values a shortcut line takes.
std::optional<TText> asShortcutLine(TTextView value) {
  // The compiler refuses a shortcut line that holds a quote, so such a line must not be offered as
  // a guess.
  if (quotes(value) > 0) return std::nullopt;
  const auto parts = TCompiler::shortcutParts(value);
  if (!parts || !isOneValue(parts->first) || !isOneValue(parts->second)) return std::nullopt;
  return parts->first + TText(1, parts->op) + parts->second;
}

class TChecker {
 public:
  // The SUB names are gathered before any line is checked, since a call may stand above the SUB it
  // names. The checker holds a view of the lines, so the caller's texts must outlive it.
  explicit TChecker(std::span<const TText> lines) : lines_(lines) {
    for (const TText& text : lines) {
      const auto* statement = TCompiler::statementWordOf(text);
      if (statement != nullptr && statement->operand == TOperand::subName) subs_.insert(TCompiler::operandOf(text));
    }
  }

  std::vector<TFinding> run() {
    checkStart();
    for (size_t i = 0; i < lines_.size(); ++i) {
      line_ = static_cast<int32_t>(i);
      checkLine(lines_[i]);
    }
    checkOpenBlocks();
    // A stable sort keeps two findings of one line in the order they were added.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const TFinding& a, const TFinding& b) { return a.line < b.line; });
    // This moves the findings out of the member, so a checker is good for one run.
    return std::move(findings_);
  }

 private:
  void add(TText message) { findings_.push_back({line_, std::move(message)}); }

  // The main program ends at the first SUB: a program that starts with one runs nothing.
  void checkStart() {
    // Empty lines and REM lines are passed over. The first other line settles the matter, whether
    // it is a SUB or not, and the loop ends there.
    for (size_t i = 0; i < lines_.size(); ++i) {
      const auto* statement = TCompiler::statementWordOf(lines_[i]);
      if (lines_[i].empty() || (statement != nullptr && TTextView(statement->word) == u"REM")) continue;
      if (statement != nullptr && statement->operand == TOperand::subName) {
        line_ = static_cast<int32_t>(i);
        add(u"THE PROGRAM STARTS WITH SUB " + TCompiler::operandOf(lines_[i]) +
            u", SO NOTHING RUNS: THE MAIN PROGRAM ENDS AT THE FIRST SUB. PUT THE MAIN PROGRAM ABOVE IT.");
      }
      return;
    }
  }

  void checkLine(const TText& text) {
    switch (TCompiler::lineForm(text)) {
      case TLineForm::statement: checkStatement(text); break;
      case TLineForm::assignment: checkAssignment(text); break;
      case TLineForm::clearing: checkName(TCompiler::assignmentParts(text).name, u"THE LINE DOES NOTHING"); break;
      case TLineForm::shortcut: checkShortcut(text); break;
      case TLineForm::call: checkCall(text); break;
      case TLineForm::skipped: checkSkipped(text); break;
      default: break;
    }
  }

  // A name with digits is no name: the line or the value does something else.
  bool checkName(TTextView name, TTextView whatHappens) {
    // True means "carry on", not "this is a name": A+B also returns true, because it does not look
    // like an attempt at a name. X1 does, so it gets the finding and returns false.
    if (isName(name) || !looksLikeName(name)) return true;
    add(TText(name) + u" IS NOT A NAME: NAMES ARE LETTERS ONLY, SO " + TText(whatHappens) + u".");
    return false;
  }

  // `rewritten` is the line with RESULT for the value, for the guess.
  void checkValue(TTextView value, TTextView rewritten) {
    if (value.empty() || isOneValue(value)) return;
    // After a finding about the name nothing more is said about the same value.
    if (!checkName(value, TText(value) + u" IS READ AS -1")) return;
    const bool text = isText(value);
    if (!text && std::count(value.begin(), value.end(), u'.') > 1) return;  // the compiler refuses it
    TText message = TText(value) + u" IS MORE THAN ONE VALUE: IT IS READ AS " +
                    (text ? u"THE TEXT " + TCompiler::unquoted(value) : TText(u"-1"));
    // The guess for PRINT A + B is to write A+B on the line before and then PRINT RESULT. An empty
    // rewritten leaves the guess out, as for the two sides of a shortcut.
    if (const auto shortcut = asShortcutLine(value); shortcut && !rewritten.empty()) {
      message += u" - WORK IT OUT ON THE LINE BEFORE: " + *shortcut + u", THEN " + TText(rewritten) + u"?";
    } else {
      message += u".";
    }
    add(std::move(message));
  }

  void checkAssignment(const TText& text) {
    const auto parts = TCompiler::assignmentParts(text);
    // The value is not looked at when the name is wrong, so the line gets one finding for its
    // first problem.
    if (!checkName(parts.name, u"THE LINE DOES NOTHING")) return;
    checkValue(parts.value, parts.name + u" = RESULT");
  }

  void checkShortcut(const TText& text) {
    if (quotes(text) > 0) return;  // the compiler refuses it
    // The result is used without a test because lineForm calls a line a shortcut by the same
    // search that shortcutParts makes.
    const auto parts = TCompiler::shortcutParts(text);
    checkValue(parts->first, u"");
    checkValue(parts->second, u"");
  }

  void checkStatement(const TText& text) {
    const auto* statement = TCompiler::statementWordOf(text);
    const TText word = statement->word;
    const TText operand = TCompiler::operandOf(text);
    switch (statement->operand) {
      case TOperand::value: checkValue(operand, word + u" RESULT"); break;
      case TOperand::condition: checkCondition(word, operand); break;
      case TOperand::range: checkFor(text); break;
      case TOperand::loopName: checkNext(operand); break;
      default: break;
    }
    // Every statement word is passed on; those that neither open nor close a block fall through
    // there without effect.
    trackBlock(word, operand);
  }

  void checkCondition(const TText& word, const TText& operand) {
    // IF A = B brings the guess VARONE = A, VARTWO = B, EQUALTO, THEN IF RESULT. The split is at
    // the first equals sign, and the guess is given only when both sides are single values.
    const size_t equal = operand.find(u'=');
    if (equal == TText::npos) {
      checkValue(operand, word + u" RESULT");
      return;
    }
    const TText first = trimSpaces(TTextView(operand).substr(0, equal));
    const TText second = trimSpaces(TTextView(operand).substr(equal + 1));
    TText message = word + u" CANNOT TEST WITH = - USE EQUALTO";
    if (isOneValue(first) && isOneValue(second) && second.find(u'=') == TText::npos) {
      message += u": VARONE = " + first + u", VARTWO = " + second + u", EQUALTO, THEN " + word + u" RESULT?";
    } else {
      message += u".";
    }
    add(std::move(message));
  }

  void checkFor(const TText& text) {
    const auto parts = TCompiler::forParts(text);
    if (!parts.hasEqual) return;  // the compiler refuses it
    if (!checkName(parts.name, u"THE LOOP COUNTS NOTHING")) return;
    if (!parts.hasTo) {
      // Without a TO between spaces, parts.start holds the whole range. For FOR I = 1TO 10 it is
      // 1TO 10, so TO is found at 1 and the guess becomes FOR I = 1 TO 10. A TO at position 0 has
      // no start before it and gets no guess.
      const size_t to = parts.start.find(u"TO");
      TText message = u"FOR NEEDS TO WITH A SPACE ON EACH SIDE";
      if (to != TText::npos && to > 0) {
        message += u" - FOR " + parts.name + u" = " + trimSpaces(TTextView(parts.start).substr(0, to)) + u" TO " +
                   trimSpaces(TTextView(parts.start).substr(to + 2)) + u"?";
      } else {
        message += u".";
      }
      add(std::move(message));
      return;
    }
    if (parts.end.find(u" STEP ") != TText::npos) {
      add(u"FOR HAS NO STEP: " + parts.end + u" IS READ AS -1. A FOR COUNTS BY 1; FOR OTHER STEPS USE A WHILE LOOP.");
      return;
    }
    // The compiler stops with an error at an equals sign in either bound, so no finding is added
    // here.
    if (parts.start.find(u'=') != TText::npos || parts.end.find(u'=') != TText::npos) return;
    checkValue(parts.start, u"");
    checkValue(parts.end, u"");
  }

  void checkNext(const TText& name) { checkName(name, u"IT MATCHES NO FOR"); }

  // A line of letters is a call; some of them are words that need more.
  void checkCall(const TText& word) {
    // The program's own SUB names come first, so a SUB whose name is close to an instruction is
    // not questioned.
    if (subs_.contains(word)) return;
    if (word == u"NEXT") {
      // The search runs from the innermost open block outwards, so the guess names the nearest FOR
      // still open.
      const auto open = std::find_if(open_.rbegin(), open_.rend(), [](const TOpen& o) { return o.closer == u"NEXT"; });
      add(u"NEXT NEEDS THE NAME OF ITS LOOP'S VARIABLE" +
          (open == open_.rend() ? TText(u", AS IN NEXT I.") : u" - NEXT " + open->name + u"?"));
      return;
    }
    // A word such as PRINT alone on its line does not match its table entry, which wants an
    // operand, so it arrives here as a call. Adding a dummy operand shows whether that was the
    // reason.
    if (TCompiler::statementWordOf(word + u" X") != nullptr) {
      add(word + u" NEEDS A VALUE AFTER IT.");
      return;
    }
    const TText guess = nearestWord(word);
    // With no near word nothing is reported here, even though no SUB of that name is declared in
    // these lines.
    if (!guess.empty()) add(word + u" IS NOT AN INSTRUCTION OR A SUB - " + guess + u"?");
  }

  // What the compiler skips without a word: a line it cannot read.
  void checkSkipped(const TText& text) {
    const TText word = firstWord(text);
    if (TCompiler::isInstructionWord(word)) {
      add(word + u" TAKES NO VALUE AFTER IT, SO THE LINE IS SKIPPED. SET ITS VARIABLES ON THE LINES ABOVE.");
    } else if (subs_.contains(word)) {
      add(word + u" IS A SUB AND TAKES NO VALUE AFTER IT, SO THE LINE IS SKIPPED.");
    } else if (isName(word)) {
      const TText guess = nearestWord(word);
      add(word + u" IS NOT AN INSTRUCTION" +
          (guess.empty() ? TText(u", SO THE LINE IS SKIPPED.") : u" - " + guess + u"?"));
    } else {
      add(u"THE LINE IS NOT UNDERSTOOD, SO IT IS SKIPPED.");
    }
  }

  // Blocks: each closer needs its opener above it, each opener its closer.
  struct TOpen {
    TText opener;
    TText closer;
    // The loop's variable for a FOR, empty for the other openers, so that one comparison of names
    // serves every kind of block.
    TText name;
    // Kept so that a block left open is reported at its opener and not at the end of the program.
    int32_t line;
  };

  static const std::map<TText, TText>& closers() {
    static const std::map<TText, TText> map = {{u"IF", u"ENDIF"},         {u"IFNOT", u"ENDIFNOT"},
                                               {u"WHILE", u"ENDWHILE"},   {u"REPEAT", u"UNTIL"},
                                               {u"SWITCH", u"ENDSWITCH"}, {u"FOR", u"NEXT"}};
    return map;
  }

  void trackBlock(const TText& word, const TText& operand) {
    const auto opener = closers().find(word);
    if (opener != closers().end()) {
      // The word FOR is put back because forParts drops the first three characters of what it is
      // given.
      const TText name = word == u"FOR" ? TCompiler::forParts(u"FOR " + operand).name : TText();
      open_.push_back({word, opener->second, name, line_});
      return;
    }
    const auto closes =
        std::find_if(closers().begin(), closers().end(), [&](const auto& p) { return p.second == word; });
    if (closes == closers().end()) return;
    const TText name = word == u"NEXT" ? operand : TText();
    // The innermost block with the same closer and name is taken, even when others were opened
    // after it. With IF, WHILE, ENDIF the IF is closed and the WHILE stays on the list, to be
    // reported at the end.
    const auto open = std::find_if(open_.rbegin(), open_.rend(),
                                   [&](const TOpen& o) { return o.closer == word && o.name == name; });
    if (open == open_.rend()) {
      add(unopenedBlock(word, closes->first, name));
      return;
    }
    // The base of a reverse iterator is the element after the one it points at, so the step
    // forward comes first to erase the right one.
    open_.erase(std::next(open).base());
  }

  void checkOpenBlocks() {
    for (const TOpen& open : open_) {
      line_ = open.line;
      add(unclosedBlock(open.opener, open.closer, open.name));
    }
  }

  std::span<const TText> lines_;
  std::unordered_set<TText> subs_;
  // Blocks opened and not yet closed, the innermost last.
  std::vector<TOpen> open_;
  std::vector<TFinding> findings_;
  // Index in lines_, from 0, of the line that add puts on a finding.
  int32_t line_ = 0;
};

}  // namespace

TText nearestWord(TTextView word) {
  // A word of five letters may differ by one letter, a word of six by two; more slack on short
  // words would match nearly anything.
  const size_t allowed = word.size() >= 6 ? 2 : 1;
  TText best;
  size_t bestDistance = allowed + 1;
  const auto consider = [&](TTextView candidate) {
    const size_t distance = editDistance(word, candidate);
    // Distance 0 is the word itself and is no guess. The strict comparison keeps the first of
    // equally near words, so instruction words win over statement words.
    if (distance > 0 && distance < bestDistance) {
      best = TText(candidate);
      bestDistance = distance;
    }
  };
  for (const TText& instruction : TCompiler::instructionWords()) consider(instruction);
  for (const auto& statement : TCompiler::statementWords()) consider(statement.word);
  return best;
}

std::vector<TFinding> checkProgram(std::span<const TText> lines) { return TChecker(lines).run(); }

TText findingRow(const TFinding& finding) { return u"LINE " + decimal(finding.line) + u": " + finding.message; }

namespace {

TText blockWithName(TTextView word, TTextView name) {
  return name.empty() ? TText(word) : TText(word) + u" " + TText(name);
}

}  // namespace

TText unclosedBlock(TTextView opener, TTextView closer, TTextView name) {
  return blockWithName(opener, name) + u" HAS NO " + blockWithName(closer, name) + u" BELOW IT.";
}

TText unopenedBlock(TTextView closer, TTextView opener, TTextView name) {
  return blockWithName(closer, name) + u" HAS NO " + blockWithName(opener, name) + u" ABOVE IT.";
}

}  // namespace tundrix
