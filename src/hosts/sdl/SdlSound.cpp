#include "hosts/sdl/SdlSound.h"

#include <algorithm>
#include <array>

#include <fcntl.h>
#include <unistd.h>

namespace tundrix {

namespace {

// The device asks for 10 ms at a time, well inside the queue's two to four
// ticks, so that where it stands in its request does not push the queue
// past either bound. (SDL's disk driver, which the window tests listen
// through, then waits a whole 10 ms between requests.)
constexpr Uint16 deviceSamples = 480;
constexpr Uint64 firstSecond = 1000;  // ms

// While an audio device is looked for, standard error goes nowhere: on a
// machine without a sound card ALSA's library writes a dozen lines of its
// own there, where SDL's error tells the same in the one warning.
class TQuietStandardError {
 public:
  TQuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) ::close(nowhere);
  }
  ~TQuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  TQuietStandardError(const TQuietStandardError&) = delete;
  TQuietStandardError& operator=(const TQuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace

TSdlSound::~TSdlSound() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

// A callback that takes from our own queue, rather than SDL_QueueAudio:
// only the callback sees the moment the device runs dry (an underrun), and
// a queue of our own can cut its oldest samples where SDL's can only be
// cleared.
std::string TSdlSound::open() {
  const TQuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
  SDL_AudioSpec wanted{};
  wanted.freq = soundSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = deviceSamples;
  wanted.callback = &TSdlSound::fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // SDL converts to whatever the hardware plays.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) return SDL_GetError();
  openedAt_ = SDL_GetTicks64();
  SDL_PauseAudioDevice(device_, 0);
  return {};
}

void TSdlSound::queue(std::span<const int16_t> samples) {
  if (device_ == 0) return;
  static constexpr std::array<int16_t, samplesPerTick> silence{};
  SDL_LockAudioDevice(device_);
  queue_.push(muted_ ? std::span<const int16_t>(silence).first(std::min(samples.size(), silence.size())) : samples);
  SDL_UnlockAudioDevice(device_);
}

TSdlSound::TReport TSdlSound::report() {
  if (device_ == 0) return {};
  SDL_LockAudioDevice(device_);
  const TReport report{true, queue_.counts(), firstSecondOver_ ? firstSecond_ : queue_.counts()};
  SDL_UnlockAudioDevice(device_);
  return report;
}

void SDLCALL TSdlSound::fill(void* self, Uint8* stream, int length) {
  auto* samples = reinterpret_cast<int16_t*>(stream);
  static_cast<TSdlSound*>(self)->fillDevice(std::span<int16_t>(samples, static_cast<size_t>(length) / sizeof(int16_t)));
}

void TSdlSound::fillDevice(std::span<int16_t> samples) {
  if (!firstSecondOver_ && SDL_GetTicks64() - openedAt_ >= firstSecond) {
    firstSecondOver_ = true;
    firstSecond_ = queue_.counts();
  }
  queue_.pull(samples);
}

}  // namespace tundrix
