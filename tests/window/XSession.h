#pragma once
// The driver's connection to the X server: the pixels of the root window,
// keys pressed and let go through the XTEST extension, the owner of the
// CLIPBOARD selection and the top-level windows by title.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Picture.h"
#include "Waiting.h"

namespace tundrix::driver {

class TXSession {
 public:
  // Tries until `deadline` (a server that has just started may refuse
  // clients for a moment); null with the reason in `error`.
  static std::unique_ptr<TXSession> open(TClock::time_point deadline, std::string& error);
  ~TXSession();
  TXSession(const TXSession&) = delete;
  TXSession& operator=(const TXSession&) = delete;

  TArea screen() const;
  // What the display shows in `area` (which must lie on the screen) now.
  TPicture grab(const TArea& area);

  // A key by its X keysym; both wait until the server has carried it out.
  void press(unsigned long keysym);
  void release(unsigned long keysym);
  bool hasKey(unsigned long keysym);
  // Whether typing the character of `keysym` needs Shift on this keyboard.
  bool needsShift(unsigned long keysym);
  // How the keyboard's layout types the character of `keysym`: the keys of
  // its level held together (Shift, AltGr and the key), after a dead key
  // tapped where only one types it (a German '^': the dead circumflex, then
  // Space). Nothing when the layout has no way.
  struct TTyping {
    std::vector<unsigned long> deadKeys;  // tapped first; empty for none
    std::vector<unsigned long> keys;
  };
  std::optional<TTyping> typing(unsigned long keysym);
  // The key that has `keysym` at any level (0: none): on the main block
  // before the keypad.
  unsigned int keycodeOf(unsigned long keysym);

  // The window that owns the CLIPBOARD selection, 0 when none does.
  unsigned long clipboardOwner();

  bool windowManagerRunning();
  // A window whose title is `title`, or begins with `title` and " - ", if
  // there is one: a top-level window, or one a window manager has framed.
  std::optional<unsigned long> windowNamed(const std::string& title);
  std::optional<std::string> title(unsigned long window);
  // Where it is on the screen, when it is mapped and wholly on the screen.
  std::optional<TArea> viewableArea(unsigned long window);
  // Asks for a new size (a window manager may refuse it).
  void resize(unsigned long window, int width, int height);
  // Its size when it is mapped, as "WIDTHxHEIGHT".
  std::optional<std::string> viewableSize(unsigned long window);
  // Sends the WM_DELETE_WINDOW message a window manager's close button sends;
  // false when the window does not take it.
  bool askToClose(unsigned long window);

 private:
  struct TConnection;
  explicit TXSession(std::unique_ptr<TConnection> connection);
  std::optional<unsigned long> windowNamedUnder(unsigned long parent, const std::string& title, int depth);
  std::optional<std::vector<unsigned long>> levelKeys(unsigned long keysym);
  std::unique_ptr<TConnection> connection_;
};

// Keys pressed in order and let go in the opposite order, also when a wait
// fails, so that no key stays down after a command.
class TKeysHeld {
 public:
  TKeysHeld(TXSession& x, std::vector<unsigned long> keys);
  ~TKeysHeld();
  TKeysHeld(const TKeysHeld&) = delete;
  TKeysHeld& operator=(const TKeysHeld&) = delete;

 private:
  TXSession& x_;
  std::vector<unsigned long> keys_;
};

}  // namespace tundrix::driver
