#pragma once
// The main window as the editor sees it: its paint, resize and close events
// and its 15 ms timer. A platform back end owns one TForm1 and calls these.

#include <memory>

#include "editor/Editor.h"
#include "platform/Platform.h"

namespace tundrix {

enum class TWindowState { normal, minimized, maximized };

class TForm1 {
 public:
  static constexpr int timerInterval = 15;  // ms

  TForm1(TPlatform& platform, TStartOptions options = {});
  ~TForm1();

  // Every paint; the first one creates and starts the editor system.
  void FormPaint();
  // The desktop asks the window to close: true when it may (see
  // TEditorSystem::closeQuery); otherwise it stays open.
  bool FormCloseQuery();
  // The window closes: the timer stops and the editor system is freed.
  void FormClose();
  // The window's state changed.
  void FormResize(TWindowState state);
  // The timer's event; does nothing while the timer is disabled.
  void Timer3Timer();

  bool timerEnabled() const { return timerEnabled_; }
  // The editor system, or nullptr before the first paint and after closing.
  TEditorSystem* editorSystem() { return editor_.get(); }
  // True while a program runs or a listing is in progress.
  bool working() const;
  // Without a key, the ticks from now to the first one that may change the
  // picture; 0 where that cannot be told.
  int32_t ticksUntilPictureChanges() const;

 private:
  TPlatform& platform_;
  TStartOptions options_;
  std::unique_ptr<TEditorSystem> editor_;
  bool started_ = false;
  bool resizeAllowed_ = true;
  bool timerEnabled_ = false;
};

}  // namespace tundrix
