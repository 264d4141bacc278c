// Fused runs: the shortcut operations with the assignments before them and
// the assignment or condition after them.

#include "instructions/Fusion.h"

#include <algorithm>
#include <type_traits>

namespace tundrix {

namespace {

constexpr int32_t longestRun = 4;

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
  TInstructionASSIGN& assignment(int32_t i) { return static_cast<TInstructionASSIGN&>(*parts_[i]); }

  TInstruction* parts_[longestRun] = {};
  int32_t span_;
};

// The operation on two integers: what its fast way stores in RESULT.
template <TKind operation>
[[gnu::always_inline]] inline bool operationFast(TVarTable& vars, TVarRef result, int64_t x, int64_t y) {
  if constexpr (operation == TKind::kADD) return vars.putIntegerIfPlain(result, integerArithmetic<TArithmetic::add>(x, y));
  if constexpr (operation == TKind::kSUBTRACT) {
    return vars.putIntegerIfPlain(result, integerArithmetic<TArithmetic::subtract>(x, y));
  }
  if constexpr (operation == TKind::kMULTIPLY) {
    return vars.putIntegerIfPlain(result, integerArithmetic<TArithmetic::multiply>(x, y));
  }
  if constexpr (operation == TKind::kDIVIDE) {
    return vars.putIntegerIfPlain(result, integerArithmetic<TArithmetic::divide>(x, y));
  }
  if constexpr (operation == TKind::kLESSER) {
    return vars.putBooleanIfPlain(result, static_cast<double>(x) < static_cast<double>(y));
  }
  if constexpr (operation == TKind::kGREATER) {
    return vars.putBooleanIfPlain(result, static_cast<double>(x) > static_cast<double>(y));
  }
}

// VARONE = a / VARTWO = b / the operation / the tail: nothing (void), an
// assignment, or a condition. Once the two assignments have taken their fast
// way, VARONE and VARTWO are scalars holding the numbers just moved, so the
// operation's fast way needs only their groups.
template <TKind operation, class Tail>
class TFused final : public TFusedShortcut {
 public:
  using TFusedShortcut::TFusedShortcut;

  [[gnu::always_inline]] int32_t step(int32_t first) override {
    TNumber x;
    TNumber y;
    TVarLink xFrom;
    TVarLink yFrom;
    if (!assignment(0).numberToStore(x, xFrom) || !assignment(0).storesNumber(x, xFrom)) [[unlikely]] {
      return runFrom(0, first);
    }
    if (!assignment(1).numberToStore(y, yFrom) || !assignment(1).storesNumber(y, yFrom)) [[unlikely]] {
      return runFrom(1, first);
    }
    if (x.group != groupInteger || y.group != groupInteger ||
        !operationFast<operation>(data->vars, data->fixed.RESULT, static_cast<int64_t>(x.bits),
                                  static_cast<int64_t>(y.bits))) [[unlikely]] {
      return runFrom(2, first);
    }
    if constexpr (std::is_void_v<Tail>) {
      return first + 2;
    } else if constexpr (std::is_same_v<Tail, TInstructionASSIGN>) {
      if (!assignment(3).assignsFast()) [[unlikely]] return runFrom(3, first);
      return first + 3;
    } else {
      return static_cast<Tail&>(*parts_[3]).Tail::step(first + 3);
    }
  }
  TStepFunction stepFunction() const override { return &stepOf<TFused>; }
};

template <TKind operation>
TFusedRun fusedWithTail(TInstruction* const* parts, const TInstruction* tail) {
  const auto run = [&]<class Tail>(int32_t span) {
    return TFusedRun{std::make_unique<TFused<operation, Tail>>(parts, span), span};
  };
  if (tail == nullptr || !tail->fast) return run.template operator()<void>(3);
  switch (tail->kind) {
    case TKind::kASSIGN: return run.template operator()<TInstructionASSIGN>(4);
    case TKind::kIF: return run.template operator()<TInstructionIF>(4);
    case TKind::kIFNOT: return run.template operator()<TInstructionIFNOT>(4);
    case TKind::kWHILE: return run.template operator()<TInstructionWHILE>(4);
    case TKind::kUNTIL: return run.template operator()<TInstructionUNTIL>(4);
    default: return run.template operator()<void>(3);
  }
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
  if (at + 3 < program.size()) parts[3] = program[at + 3].get();
  switch (parts[2]->kind) {
    case TKind::kADD: return fusedWithTail<TKind::kADD>(parts, parts[3]);
    case TKind::kSUBTRACT: return fusedWithTail<TKind::kSUBTRACT>(parts, parts[3]);
    case TKind::kMULTIPLY: return fusedWithTail<TKind::kMULTIPLY>(parts, parts[3]);
    case TKind::kDIVIDE: return fusedWithTail<TKind::kDIVIDE>(parts, parts[3]);
    case TKind::kLESSER: return fusedWithTail<TKind::kLESSER>(parts, parts[3]);
    case TKind::kGREATER: return fusedWithTail<TKind::kGREATER>(parts, parts[3]);
    default: return {};
  }
}

}  // namespace tundrix
