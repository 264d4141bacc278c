// Fused runs: the shortcut operations with the assignments before them and
// the assignment (and NEXT) or condition after them.

#include "machine/Fusion.h"

#include <algorithm>
#include <type_traits>

namespace tundrix {

namespace {

constexpr int32_t longestRun = 5;

// The instructions of a run, in order.
class TFusedShortcut : public TInstruction {
 public:
  TFusedShortcut(TInstruction* const* parts, int32_t span)
      : TInstruction(parts[0]->kind, parts[0]->ln, *parts[0]->data, *parts[0]->f), span_(span) {
    std::copy_n(parts, span, parts_);
  }

 protected:
  // Runs the instructions from the `from`-th on as themselves, as the run
  // loop would (only the last of a run can jump): gives what the last one
  // gives, or the place of the one that ended the run with a message.
  [[gnu::noinline]] int32_t runFrom(int32_t from, int32_t first) {
    for (int32_t i = from;; ++i) {
      const int32_t next = parts_[i]->step(first + i);
      if (i + 1 == span_ || !data->runerror.empty()) return next;
    }
  }
  TInstructionASSIGN& assignment(int32_t i) const { return static_cast<TInstructionASSIGN&>(*parts_[i]); }

  TInstruction* parts_[longestRun] = {};
  int32_t span_;
};

// What may follow the operation in a run, besides a condition.
struct TNoTail {};           // nothing
struct TAssignTail {};       // an assignment
struct TAssignThenNext {};   // an assignment, then NEXT

// VARONE = a / VARTWO = b / the operation / the tail. Once the two
// assignments have taken their fast way, VARONE and VARTWO are scalars
// holding the numbers just moved, so the operation's fast way needs only
// their groups; and an assignment from RESULT after it has RESULT's number
// and link at hand.
template <TKind operation, class Tail>
class TFused final : public TFusedShortcut {
 public:
  TFused(TInstruction* const* parts, int32_t span) : TFusedShortcut(parts, span) {
    if constexpr (!std::is_same_v<Tail, TNoTail>) {
      tailTakesResult_ = parts[3]->kind == TKind::kASSIGN && assignment(3).source() == data->fixed.RESULT;
    }
  }

  [[gnu::always_inline]] int32_t step(int32_t first) override {
    if constexpr (std::is_same_v<Tail, TAssignThenNext>) {
      int32_t room = data->repeatRoom;
      int32_t repeated = 0;
      for (;;) {
        const int32_t next = runOnce(first);
        if (next + 1 != first || room == 0 || !data->runerror.empty()) {
          data->repeated = repeated;
          return next;
        }
        --room;
        ++repeated;
      }
    } else {
      return runOnce(first);
    }
  }
  TStepFunction stepFunction() const override { return &stepOf<TFused>; }

 private:
  [[gnu::always_inline]] int32_t runOnce(int32_t first) {
    if (!assignmentsPlain_) [[unlikely]] {
      if (!assignmentsPlain()) return runFrom(0, first);
      assignmentsPlain_ = true;
    }
    TNumber x;
    TNumber y;
    TVarLink xFrom;
    TVarLink yFrom;
    if (!moves(assignment(0), x, xFrom)) [[unlikely]] return runFrom(0, first);
    if (!moves(assignment(1), y, yFrom)) [[unlikely]] return runFrom(1, first);
    const TVarRef result = data->fixed.RESULT;
    TNumber stored;
    if (x.group != groupInteger || y.group != groupInteger ||
        !shortcut::storesResult<operation>(data->vars, result, static_cast<int64_t>(x.bits),
                                           static_cast<int64_t>(y.bits), stored)) [[unlikely]] {
      return runFrom(2, first);
    }
    if constexpr (std::is_same_v<Tail, TNoTail>) {
      return first + 2;
    } else if constexpr (assigningTail) {
      const TVarLink resultLink{result->slot, result->generation};
      const bool stores = tailTakesResult_ ? assignment(3).template storesFromSource<true>(stored, resultLink)
                                           : assignment(3).assignsFast();
      if (!stores) [[unlikely]] return runFrom(3, first);
      if constexpr (std::is_same_v<Tail, TAssignTail>) {
        return first + 3;
      } else {
        return static_cast<TInstructionNEXT&>(*parts_[4]).TInstructionNEXT::step(first + 4);
      }
    } else {
      return static_cast<Tail&>(*parts_[3]).Tail::step(first + 3);
    }
  }

  static constexpr bool assigningTail = std::is_same_v<Tail, TAssignTail> || std::is_same_v<Tail, TAssignThenNext>;
  // An assignment's fast way, keeping the number it moved and its link.
  [[gnu::always_inline]] static bool moves(TInstructionASSIGN& assignment, TNumber& number, TVarLink& from) {
    return assignment.numberToStore<true>(number, from) && assignment.storesNumber(number, from);
  }
  bool assignmentsPlain() const {
    return assignment(0).plain() && assignment(1).plain() && (!assigningTail || assignment(3).plain());
  }

  bool tailTakesResult_ = false;
  // Whether every assignment of the run may take its fast way, which stays
  // so once it is.
  bool assignmentsPlain_ = false;
};

template <TKind operation>
TFusedRun fusedWithTail(TInstruction* const* parts) {
  const auto run = [&]<class Tail>(int32_t span) {
    return TFusedRun{std::make_unique<TFused<operation, Tail>>(parts, span), span};
  };
  const auto fastKind = [&](int32_t i, TKind kind) {
    return parts[i] != nullptr && parts[i]->fast && parts[i]->kind == kind;
  };
  if (fastKind(3, TKind::kASSIGN)) {
    if (fastKind(4, TKind::kNEXT)) {
      TFusedRun loop = run.template operator()<TAssignThenNext>(5);
      loop.repeats = true;
      return loop;
    }
    return run.template operator()<TAssignTail>(4);
  }
  if (fastKind(3, TKind::kIF)) return run.template operator()<TInstructionIF>(4);
  if (fastKind(3, TKind::kIFNOT)) return run.template operator()<TInstructionIFNOT>(4);
  if (fastKind(3, TKind::kWHILE)) return run.template operator()<TInstructionWHILE>(4);
  if (fastKind(3, TKind::kUNTIL)) return run.template operator()<TInstructionUNTIL>(4);
  return run.template operator()<TNoTail>(3);
}

}  // namespace

TFusedRun fuseRunAt(const std::vector<std::unique_ptr<TInstruction>>& program, size_t at) {
  if (at + 3 > program.size()) return {};
  TInstruction* parts[longestRun] = {};
  for (size_t i = 0; i < 3; ++i) {
    parts[i] = program[at + i].get();
    if (!parts[i]->fast) return {};
  }
  if (parts[0]->kind != TKind::kASSIGN || parts[1]->kind != TKind::kASSIGN) return {};
  const TFixedSlots& fixed = parts[0]->data->fixed;
  if (static_cast<TInstructionASSIGN*>(parts[0])->target() != fixed.VARONE ||
      static_cast<TInstructionASSIGN*>(parts[1])->target() != fixed.VARTWO) {
    return {};
  }
  for (size_t i = 3; i < longestRun && at + i < program.size(); ++i) parts[i] = program[at + i].get();
  switch (parts[2]->kind) {
    case TKind::kADD: return fusedWithTail<TKind::kADD>(parts);
    case TKind::kSUBTRACT: return fusedWithTail<TKind::kSUBTRACT>(parts);
    case TKind::kMULTIPLY: return fusedWithTail<TKind::kMULTIPLY>(parts);
    case TKind::kDIVIDE: return fusedWithTail<TKind::kDIVIDE>(parts);
    case TKind::kLESSER: return fusedWithTail<TKind::kLESSER>(parts);
    case TKind::kGREATER: return fusedWithTail<TKind::kGREATER>(parts);
    default: return {};
  }
}

}  // namespace tundrix
