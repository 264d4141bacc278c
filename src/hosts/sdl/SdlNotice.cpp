/*
 * Keeps one notice as a texture, built by show when the rows change and blended over the picture
 * by draw; changed compares the present opacity with the one last drawn.
 */
#include "hosts/sdl/SdlNotice.h"

namespace tundrix {

TSdlNotice::~TSdlNotice() {
  // Must run while the renderer still exists, since SDL frees a renderer's textures along with it.
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
}

void TSdlNotice::show(const std::vector<std::string>& rows, TClock::time_point now) {
  shown_ = now;
  if (rows == rows_ && texture_ != nullptr) return;
  rows_ = rows;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  const TNoticePicture picture = drawNotice(rows);
  width_ = picture.width;
  height_ = picture.height;
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
  // Without a texture the opacity is 0, so draw does nothing, and the same rows shown again retry
  // the creation.
  if (texture_ == nullptr) return;
  SDL_UpdateTexture(texture_, nullptr, picture.pixels.data(), width_ * static_cast<int>(sizeof(uint32_t)));
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  // Drawn once more, so that a notice replaced by another is drawn anew.
  drawnOpacity_ = 0;
}

uint8_t TSdlNotice::opacity(TClock::time_point now) const {
  if (texture_ == nullptr) return 0;
  return noticeOpacity(std::chrono::duration_cast<std::chrono::milliseconds>(now - shown_));
}

void TSdlNotice::draw(const SDL_Rect& picture, TClock::time_point now) {
  // Stored before the early return, so that drawing a faded-out notice records 0 and changed turns
  // false.
  drawnOpacity_ = opacity(now);
  if (drawnOpacity_ == 0) return;
  const TPictureRect place = placeNotice(TPictureRect{picture.x, picture.y, picture.w, picture.h}, width_, height_);
  const SDL_Rect target{place.x, place.y, place.width, place.height};
  SDL_SetTextureAlphaMod(texture_, drawnOpacity_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

bool TSdlNotice::changed(TClock::time_point now) const { return opacity(now) != drawnOpacity_; }

}  // namespace tundrix
