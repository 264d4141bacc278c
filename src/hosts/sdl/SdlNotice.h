#pragma once
// The window's notice (WindowNotice.h) in an SDL texture, drawn over the
// picture after it and faded with the texture's alpha.

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "hosts/sdl/WindowNotice.h"

namespace tundrix {

class TSdlNotice {
 public:
  using TClock = std::chrono::steady_clock;

  explicit TSdlNotice(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TSdlNotice();
  TSdlNotice(const TSdlNotice&) = delete;
  TSdlNotice& operator=(const TSdlNotice&) = delete;

  // Shows `rows` from `now`; the same rows again only start their time again.
  void show(const std::vector<std::string>& rows, TClock::time_point now);
  // Over the picture at `picture`, as opaque as it is at `now`.
  void draw(const SDL_Rect& picture, TClock::time_point now);
  // Whether the notice at `now` differs from the one drawn last (it has faded
  // further, or gone): the window must be drawn again. Once it has gone and
  // been drawn away, false until the next show.
  bool changed(TClock::time_point now) const;

 private:
  uint8_t opacity(TClock::time_point now) const;

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::string> rows_;
  int width_ = 0;
  int height_ = 0;
  TClock::time_point shown_;
  uint8_t drawnOpacity_ = 0;
};

}  // namespace tundrix
