#pragma once
// Puts a picture on the X11 CLIPBOARD (SDL2's clipboard carries text only).
// A connection of its own with an unmapped 1 x 1 window owns the selection
// and answers requests for image/png and image/bmp, encoding on demand.

#include <cstdint>
#include <memory>

namespace tundrix {

class TX11Clipboard {
 public:
  TX11Clipboard();
  ~TX11Clipboard();
  TX11Clipboard(const TX11Clipboard&) = delete;
  TX11Clipboard& operator=(const TX11Clipboard&) = delete;

  // False when no X display could be opened; offers then do nothing.
  bool available() const { return connection_ != nullptr; }
  // Offers a 320 x 180 picture, scaled by 4; whether the clipboard holds it.
  // Cheap when the picture is the one already offered, so it can be called on
  // every keyboard poll.
  bool offer(const uint32_t* screen);
  // Answers what other programs asked for since the last call.
  void serve();
  // Whether the picture owns the CLIPBOARD selection at this moment (asked of
  // the server: another program may have taken it since the last serve).
  bool ownsSelection() const;

 private:
  class TConnection;
  std::unique_ptr<TConnection> connection_;
};

}  // namespace tundrix
