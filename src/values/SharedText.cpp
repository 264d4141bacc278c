/*
 * Makes and frees the single allocation that holds a shared text's count, size and code units,
 * starting with one holder.
 */
#include "values/SharedText.h"

#include <cstring>
#include <new>

namespace tundrix {

TSharedText::TSharedText(TTextView text) {
  if (text.empty()) return;
  void* memory = ::operator new(sizeof(Block) + text.size() * sizeof(char16_t));
  block_ = new (memory) Block{1, text.size()};
  std::memcpy(block_->units(), text.data(), text.size() * sizeof(char16_t));
}

// Placement new made the block, so its destructor is called by hand.
void TSharedText::release(Block* block) noexcept {
  block->~Block();
  ::operator delete(block);
}

}  // namespace tundrix
