/*
 * Ties the editor system's life to the window: the first paint creates it, timer ticks drive it
 * while enabled, and closing frees it. A paint after closing does not create another, since the
 * started flag stays set.
 */
#include "editor/Loader.h"

namespace tundrix {

TForm1::TForm1(TPlatform& platform, TStartOptions options) : platform_(platform), options_(options) {}

TForm1::~TForm1() = default;

void TForm1::FormPaint() {
  if (started_) return;
  editor_ = std::make_unique<TEditorSystem>(platform_, options_);
  editor_->formPainter();
  started_ = true;
  timerEnabled_ = true;
}

bool TForm1::FormCloseQuery() { return editor_ == nullptr || editor_->closeQuery(); }

void TForm1::FormClose() {
  resizeAllowed_ = false;
  timerEnabled_ = false;
  // The editor system is told of the closing while it still exists.
  if (editor_ != nullptr) editor_->closing();
  editor_.reset();
}

void TForm1::FormResize(TWindowState state) {
  if (state == TWindowState::minimized) return;
  if (!started_ || !resizeAllowed_ || editor_ == nullptr) return;
  // A resize event raised by the switch itself is ignored while this is false.
  resizeAllowed_ = false;
  editor_->fs->goFullscreen();
  if (!platform_.deviceReady()) editor_->fs->goFullscreen();
  resizeAllowed_ = true;
}

void TForm1::Timer3Timer() {
  if (timerEnabled_ && editor_ != nullptr) editor_->editorTimer();
}

int32_t TForm1::ticksUntilPictureChanges() const {
  return timerEnabled_ && editor_ != nullptr ? editor_->ticksUntilPictureChanges() : 0;
}

bool TForm1::working() const {
  // Pasting into the command line counts as work too.
  return editor_ != nullptr && (editor_->prgRunning || editor_->prgListing || editor_->commandLine().pasting());
}

}  // namespace tundrix
