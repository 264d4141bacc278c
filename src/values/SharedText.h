#pragma once
// A text that never changes once made, shared by every value that holds it:
// copying it copies a pointer and counts one more holder. The empty text
// holds nothing at all. Values live and die on the thread that runs their
// program, so the count is a plain one.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "values/Text.h"

namespace tundrix {

class TSharedText {
 public:
  TSharedText() = default;
  explicit TSharedText(TTextView text);
  TSharedText(const TSharedText& other) noexcept : block_(other.block_) {
    if (block_ != nullptr) ++block_->holders;
  }
  TSharedText(TSharedText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  TSharedText& operator=(const TSharedText& other) noexcept {
    TSharedText copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  TSharedText& operator=(TSharedText&& other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~TSharedText() {
    if (block_ != nullptr && --block_->holders == 0) release(block_);
  }

  TTextView view() const { return block_ == nullptr ? TTextView() : TTextView(block_->units(), block_->size); }
  operator TTextView() const { return view(); }
  TText text() const { return TText(view()); }
  bool empty() const { return block_ == nullptr; }
  size_t size() const { return block_ == nullptr ? 0 : block_->size; }
  char16_t front() const { return block_->units()[0]; }
  // How many values hold this text (0 for the empty text).
  uint64_t holders() const { return block_ == nullptr ? 0 : block_->holders; }

  friend bool operator==(const TSharedText& a, const TSharedText& b) { return a.view() == b.view(); }
  friend bool operator==(const TSharedText& a, TTextView b) { return a.view() == b; }

 private:
  // The count and size, followed by the code units.
  struct Block {
    uint64_t holders;
    size_t size;
    char16_t* units() { return reinterpret_cast<char16_t*>(this + 1); }
  };

  static void release(Block* block) noexcept;

  Block* block_ = nullptr;
};

}  // namespace tundrix
