// Finds every block instruction's partner. Each partner is found by one pass
// over the program (pending lists and a map of SUB names instead of a search
// per instruction); the results are then applied in program order, so the
// first failure reported is the one at the lowest index, as a search per
// instruction in program order would report it.

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/Check.h"
#include "compiler/Compiler.h"

namespace tundrix {

namespace {

constexpr int32_t noPartner = -1;

template <typename T>
T& as(TInstruction& inst) {
  return static_cast<T&>(inst);
}

class TPartners {
 public:
  explicit TPartners(const std::vector<std::unique_ptr<TInstruction>>& prg) : prg_(prg), partner_(prg.size(), noPartner) {
    firstAfter(TKind::kIF, TKind::kENDIF);
    firstAfter(TKind::kIFNOT, TKind::kENDIFNOT);
    elsePartners();
    switchPartners();
    nested(TKind::kWHILE, TKind::kENDWHILE);
    repeatPartners();
    forPartners();
    callPartners();
  }

  int32_t operator[](size_t i) const { return partner_[i]; }

  // Why an ELSE has no block, if it has none.
  const char16_t* elseFault(size_t i) const {
    const auto found = elseFaults_.find(i);
    return found == elseFaults_.end() ? nullptr : found->second;
  }

 private:
  TKind kindAt(size_t i) const { return prg_[i]->kind; }

  // IF takes the first ENDIF after it; IFNOT the first ENDIFNOT.
  void firstAfter(TKind opener, TKind closer) {
    int32_t next = noPartner;
    for (size_t i = prg_.size(); i-- > 0;) {
      if (kindAt(i) == opener) partner_[i] = next;
      if (kindAt(i) == closer) next = static_cast<int32_t>(i);
    }
  }

  // An ELSE belongs to the innermost open IF or IFNOT block: it goes to the
  // block's closer, and the block's opener goes to it instead. An IF opened
  // earlier that shares the closer still skips to the closer.
  void elsePartners() {
    struct TOpenBlock {
      size_t at = 0;
      int32_t depth = 0;
      bool open = false;
      bool hasElse = false;
    };
    TOpenBlock openIf;
    TOpenBlock openIfnot;
    int32_t depth = 0;  // loops and SWITCH blocks around this line
    for (size_t i = 0; i < prg_.size(); ++i) {
      switch (kindAt(i)) {
        case TKind::kIF: openIf = {i, depth, true, false}; break;
        case TKind::kIFNOT: openIfnot = {i, depth, true, false}; break;
        case TKind::kENDIF: openIf.open = false; break;
        case TKind::kENDIFNOT: openIfnot.open = false; break;
        case TKind::kWHILE:
        case TKind::kREPEAT:
        case TKind::kFOR:
        case TKind::kSWITCH: ++depth; break;
        case TKind::kENDWHILE:
        case TKind::kUNTIL:
        case TKind::kNEXT:
        case TKind::kENDSWITCH: --depth; break;
        case TKind::kELSE: {
          const bool inIfnot = openIfnot.open && (!openIf.open || openIfnot.at > openIf.at);
          TOpenBlock& block = inIfnot ? openIfnot : openIf;
          if (!block.open) {
            elseFaults_[i] = u"ELSE cannot find IF or IFNOT.";
          } else if (block.hasElse) {
            elseFaults_[i] = u"ELSE is the second ELSE of its block.";
          } else if (block.depth != depth) {
            elseFaults_[i] = u"ELSE is inside a loop or SWITCH: close it before ELSE.";
          } else {
            block.hasElse = true;
            // Without a closer the opener keeps its own message.
            if (partner_[block.at] != noPartner) {
              partner_[i] = partner_[block.at];
              partner_[block.at] = static_cast<int32_t>(i);
            }
          }
          break;
        }
        default:
          break;
      }
    }
  }

  // A CASE goes to the next CASE or ENDSWITCH of its own SWITCH, a BREAK to
  // its ENDSWITCH; the CASEs of inner SWITCH blocks are passed over.
  void switchPartners() {
    struct TLevel {
      std::vector<size_t> cases;
      std::vector<size_t> breaks;
    };
    std::vector<TLevel> levels(1);
    for (size_t i = 0; i < prg_.size(); ++i) {
      switch (kindAt(i)) {
        case TKind::kSWITCH:
          levels.emplace_back();
          break;
        case TKind::kCASE:
          resolve(levels.back().cases, i);
          levels.back().cases.push_back(i);
          break;
        case TKind::kBREAK:
          levels.back().breaks.push_back(i);
          break;
        case TKind::kENDSWITCH:
          resolve(levels.back().cases, i);
          resolve(levels.back().breaks, i);
          if (levels.size() > 1) levels.pop_back();
          break;
        default:
          break;
      }
    }
  }

  // A WHILE goes to its matching ENDWHILE; blocks nest.
  void nested(TKind opener, TKind closer) {
    std::vector<size_t> open;
    for (size_t i = 0; i < prg_.size(); ++i) {
      if (kindAt(i) == opener) open.push_back(i);
      if (kindAt(i) == closer && !open.empty()) {
        partner_[open.back()] = static_cast<int32_t>(i);
        open.pop_back();
      }
    }
  }

  // An UNTIL goes back to its matching REPEAT; blocks nest.
  void repeatPartners() {
    std::vector<size_t> open;
    for (size_t i = 0; i < prg_.size(); ++i) {
      if (kindAt(i) == TKind::kREPEAT) open.push_back(i);
      if (kindAt(i) == TKind::kUNTIL && !open.empty()) {
        partner_[i] = static_cast<int32_t>(open.back());
        open.pop_back();
      }
    }
  }

  // A NEXT closes the nearest FOR above it with the same name.
  void forPartners() {
    std::unordered_map<TText, size_t> latestFor;
    for (size_t i = 0; i < prg_.size(); ++i) {
      if (kindAt(i) == TKind::kFOR) latestFor[static_cast<const TInstructionFOR&>(*prg_[i]).name] = i;
      if (kindAt(i) == TKind::kNEXT) {
        const auto found = latestFor.find(static_cast<const TInstructionNEXT&>(*prg_[i]).name);
        if (found != latestFor.end()) partner_[i] = static_cast<int32_t>(found->second);
      }
    }
  }

  // A CALL goes to the first SUB of its name anywhere in the program.
  void callPartners() {
    std::unordered_map<TText, size_t> firstSub;
    for (size_t i = 0; i < prg_.size(); ++i) {
      if (kindAt(i) == TKind::kSUB) firstSub.emplace(static_cast<const TInstructionSUB&>(*prg_[i]).name, i);
    }
    for (size_t i = 0; i < prg_.size(); ++i) {
      if (kindAt(i) != TKind::kCALL) continue;
      const auto found = firstSub.find(static_cast<const TInstructionCALL&>(*prg_[i]).name);
      if (found != firstSub.end()) partner_[i] = static_cast<int32_t>(found->second);
    }
  }

  void resolve(std::vector<size_t>& pending, size_t partner) {
    for (const size_t i : pending) partner_[i] = static_cast<int32_t>(partner);
    pending.clear();
  }

  const std::vector<std::unique_ptr<TInstruction>>& prg_;
  std::vector<int32_t> partner_;
  std::unordered_map<size_t, const char16_t*> elseFaults_;
};

// The pairs whose counts must agree, in the order they are compared.
struct TCountedPair {
  TKind opener;
  TKind closer;
  const char16_t* openerWord;
  const char16_t* closerWord;
  const char16_t* message;
};

constexpr TCountedPair countedPairs[] = {
    {TKind::kIF, TKind::kENDIF, u"IF", u"ENDIF", u"MISMATCHED COUNT OF IF/ENDIF PAIRS."},
    {TKind::kIFNOT, TKind::kENDIFNOT, u"IFNOT", u"ENDIFNOT", u"MISMATCHED COUNT OF IFNOT/ENDIFNOT PAIRS."},
    {TKind::kREPEAT, TKind::kUNTIL, u"REPEAT", u"UNTIL", u"MISMATCHED COUNT OF REPEAT/UNTIL PAIRS."},
    {TKind::kSWITCH, TKind::kENDSWITCH, u"SWITCH", u"ENDSWITCH", u"MISMATCHED COUNT OF SWITCH/ENDSWITCH PAIRS."},
    {TKind::kFOR, TKind::kNEXT, u"FOR", u"NEXT", u"MISMATCHED COUNT OF FOR/NEXT PAIRS."},
    {TKind::kWHILE, TKind::kENDWHILE, u"WHILE", u"ENDWHILE", u"MISMATCHED COUNT OF WHILE/ENDWHILE PAIRS."},
};

// A loop's variable; empty for the other block kinds.
TText loopName(const TInstruction& inst) {
  if (inst.kind == TKind::kFOR) return static_cast<const TInstructionFOR&>(inst).name;
  if (inst.kind == TKind::kNEXT) return static_cast<const TInstructionNEXT&>(inst).name;
  return TText();
}

// The instruction of a pair whose counts differ that is out of pair, with
// the blocks read as a person reads them: nested, a NEXT closing the latest
// open FOR of its name. With more openers, the first opener that nothing
// closes; with more closers, the first closer that nothing opens.
struct TOutOfPair {
  size_t at;
  bool opener;
};

TOutOfPair outOfPair(const std::vector<std::unique_ptr<TInstruction>>& prg, const TCountedPair& pair,
                     bool moreOpeners) {
  std::unordered_map<TText, std::vector<size_t>> open;  // by loop name
  size_t firstUnopened = prg.size();
  for (size_t i = 0; i < prg.size(); ++i) {
    const TKind kind = prg[i]->kind;
    if (kind == pair.opener) open[loopName(*prg[i])].push_back(i);
    if (kind != pair.closer) continue;
    std::vector<size_t>& openers = open[loopName(*prg[i])];
    if (!openers.empty()) {
      openers.pop_back();
    } else if (firstUnopened == prg.size()) {
      firstUnopened = i;
    }
  }
  if (!moreOpeners) return {firstUnopened, false};
  size_t firstUnclosed = prg.size();
  for (const auto& [name, openers] : open) {
    if (!openers.empty()) firstUnclosed = std::min(firstUnclosed, openers.front());
  }
  return {firstUnclosed, true};
}

}  // namespace

TText TCompiler::linkLine(int32_t prgLine) const {
  return u" Line " + decimal(prg[static_cast<size_t>(prgLine)]->ln) + u".";
}

void TCompiler::linker() {
  error.clear();
  errorLine.reset();
  errorRow.clear();
  const TPartners partners(prg);
  std::array<int32_t, 256> counts{};
  const auto codes = static_cast<int32_t>(prg.size());
  for (int32_t i = 0; i < codes && error.empty(); ++i) {
    TInstruction& inst = *prg[static_cast<size_t>(i)];
    ++counts[static_cast<size_t>(inst.kind)];
    const int32_t partner = partners[static_cast<size_t>(i)];
    // The jump goes to the partner, or the message says that there is none.
    const auto jumpToPartner = [&](const char16_t* missing) {
      if (partner == noPartner) error = missing + linkLine(i);
      else as<TJumpInstruction>(inst).jump = partner;
    };
    switch (inst.kind) {
      case TKind::kIFNOT: jumpToPartner(u"ENDIFNOT not found."); break;
      case TKind::kIF: jumpToPartner(u"ENDIF not found."); break;
      case TKind::kELSE:
        if (const char16_t* fault = partners.elseFault(static_cast<size_t>(i))) error = fault + linkLine(i);
        else jumpToPartner(u"ELSE cannot find the end of its block.");
        break;
      case TKind::kCASE:
      case TKind::kBREAK: jumpToPartner(u"ENDSWITCH not found."); break;
      case TKind::kCALL:
        if (partner == noPartner && givesWayToSub(as<TInstructionCALL>(inst).name)) {
          prg[static_cast<size_t>(i)] = instructionNamed(as<TInstructionCALL>(inst).name, inst.ln);
        } else if (partner == noPartner) {
          error = u"CALL " + as<TInstructionCALL>(inst).name + u" cannot find SUB declaration." + linkLine(i);
        } else {
          as<TInstructionCALL>(inst).jump = partner;
        }
        break;
      case TKind::kWHILE:
        if (partner == noPartner) {
          error = u"WHILE cannot find ENDWHILE." + linkLine(i);
        } else {
          as<TInstructionWHILE>(inst).jump = partner;
          as<TInstructionENDWHILE>(*prg[static_cast<size_t>(partner)]).jump = i;
        }
        break;
      case TKind::kUNTIL: jumpToPartner(u"UNTIL cannot find REPEAT."); break;
      case TKind::kNEXT:
        if (partner == noPartner) {
          error = u"NEXT " + as<TInstructionNEXT>(inst).name + u" cannot find FOR." + linkLine(i);
        } else {
          as<TInstructionFOR>(*prg[static_cast<size_t>(partner)]).next = &as<TInstructionNEXT>(inst);
          as<TInstructionNEXT>(inst).jump = partner + 1;
        }
        break;
      default:
        break;
    }
    if (!error.empty()) errorLine = prg[static_cast<size_t>(i)]->ln;  // inst may have been replaced
  }
  if (!error.empty()) return;
  checkCounts(counts);
  if (error.empty()) checkForLoops();
}

void TCompiler::checkCounts(const std::array<int32_t, 256>& counts) {
  for (const TCountedPair& pair : countedPairs) {
    const int32_t openers = counts[static_cast<size_t>(pair.opener)];
    const int32_t closers = counts[static_cast<size_t>(pair.closer)];
    if (openers == closers) continue;
    error = pair.message;
    const TOutOfPair out = outOfPair(prg, pair, openers > closers);
    const TInstruction& inst = *prg[out.at];
    errorLine = inst.ln;
    const TText name = loopName(inst);
    errorRow = findingRow({inst.ln, out.opener ? unclosedBlock(pair.openerWord, pair.closerWord, name)
                                               : unopenedBlock(pair.closerWord, pair.openerWord, name)});
    return;
  }
}

// Every FOR has been counted against a NEXT, but one NEXT can close a FOR
// that another NEXT closed already, leaving a FOR that nothing closes.
void TCompiler::checkForLoops() {
  for (size_t i = 0; i < prg.size(); ++i) {
    if (prg[i]->kind != TKind::kFOR) continue;
    const auto& loop = static_cast<const TInstructionFOR&>(*prg[i]);
    if (loop.next == nullptr) {
      error = u"FOR " + loop.name + u" cannot find NEXT." + linkLine(static_cast<int32_t>(i));
      errorLine = loop.ln;
      return;
    }
  }
}

}  // namespace tundrix
