#pragma once
// The window's sound: an SDL audio device of 48,000 mono 16-bit samples a
// second that plays the ticks the machine makes, through a TSoundQueue. A
// machine where no device opens plays nothing, after one warning.

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>

#include "hosts/sdl/SoundQueue.h"

namespace tundrix {

class TSdlSound {
 public:
  struct TReport {
    bool opened = false;
    TSoundQueue::TCounts counts;
    TSoundQueue::TCounts firstSecond;  // of the device's playing: the start
  };

  TSdlSound() = default;
  TSdlSound(const TSdlSound&) = delete;
  TSdlSound& operator=(const TSdlSound&) = delete;
  ~TSdlSound();

  // Opens the device and starts it playing; an empty text, or why there is
  // no sound.
  std::string open();
  // One tick's samples; silence of the same length while muted, so that
  // muting changes nothing but what is heard.
  void queue(std::span<const int16_t> samples);
  void setMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }
  TReport report();

 private:
  static void SDLCALL fill(void* self, Uint8* stream, int length);
  void fillDevice(std::span<int16_t> samples);

  SDL_AudioDeviceID device_ = 0;
  bool muted_ = false;
  // Touched by the device's thread, under its lock.
  TSoundQueue queue_;
  Uint64 openedAt_ = 0;
  bool firstSecondOver_ = false;
  TSoundQueue::TCounts firstSecond_;
};

}  // namespace tundrix
