#include "hosts/sdl/SdlPlatform.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Documents.h"
#include "hosts/sdl/PictureFit.h"
#include "platform/Signals.h"
#include "values/Text.h"

namespace tundrix {

namespace {

constexpr const char* windowTitle = "Tundrix Basic";
// How long the desktop has to minimise the window after leaveFullscreen.
// Without a window manager it never does, and the window counts as restored.
constexpr auto minimizeGrace = std::chrono::seconds(1);
// How long the picture is drawn on every present after the window changed.
constexpr auto settleTime = std::chrono::seconds(2);

// Where the key with this character is on the current layout. A layout that
// has no such key (Cyrillic, Greek) keeps the US position.
SDL_Scancode byLayout(SDL_Keycode key, SDL_Scancode usPosition) {
  const SDL_Scancode scancode = SDL_GetScancodeFromKey(key);
  return scancode != SDL_SCANCODE_UNKNOWN ? scancode : usPosition;
}

SDL_Scancode letterPosition(int index) { return static_cast<SDL_Scancode>(SDL_SCANCODE_A + index); }

// The number row starts with 1 and ends with 0.
SDL_Scancode digitPosition(int digit) {
  return digit == 0 ? SDL_SCANCODE_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + digit - 1);
}

bool openRenderer(SDL_Window* window, Uint32 flags, TSdlPtr<SDL_Renderer>& renderer, TSdlPtr<SDL_Texture>& texture) {
  renderer.reset(SDL_CreateRenderer(window, -1, flags));
  if (!renderer) return false;
  // RGB888 has an unused top byte, like the core's 0x00RRGGBB pixels.
  texture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, screenWidth,
                                  screenHeight));
  if (!texture) {
    renderer.reset();
    return false;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
  return true;
}

// Whether OpenGL in this window runs on graphics hardware: an X server that
// offers direct rendering (DRI3 or DRI2) has some. Without it (a virtual
// server, a machine with no graphics driver) OpenGL is drawn by the
// processor: starting it takes a quarter to half a second and each picture
// costs more than SDL's own software renderer, which then draws instead.
bool hardwareDrawing(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  int opcode = 0, event = 0, error = 0;
  return XQueryExtension(display, "DRI3", &opcode, &event, &error) ||
         XQueryExtension(display, "DRI2", &opcode, &event, &error);
}

// The renderer a user names in SDL_RENDER_DRIVER, else the accelerated one
// where the window has graphics hardware, else the software one; software as
// the fallback of all.
bool openAnyRenderer(SDL_Window* window, TSdlPtr<SDL_Renderer>& renderer, TSdlPtr<SDL_Texture>& texture) {
  const char* asked = std::getenv("SDL_RENDER_DRIVER");
  if (asked != nullptr && *asked != '\0') {
    if (openRenderer(window, 0, renderer, texture)) return true;
  } else if (hardwareDrawing(window)) {
    if (openRenderer(window, SDL_RENDERER_ACCELERATED, renderer, texture)) return true;
  }
  // The software renderer draws into the window's own pixels (shared memory
  // with a local X server), not through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return openRenderer(window, SDL_RENDERER_SOFTWARE, renderer, texture);
}

bool changesWhatIsShown(Uint8 windowEvent) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<TSdlPlatform> TSdlPlatform::open(const TWindowOptions& options, std::string& error) {
  // Read when a texture is made: sharp pixels, however the picture is scaled.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  const Uint32 flags = SDL_WINDOW_RESIZABLE | (options.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Without a window manager nobody makes a full-screen window as large as
  // the desktop: it starts as large as the picture.
  TSdlPtr<SDL_Window> window(SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              options.windowed ? screenWidth * options.scale : pictureWidth,
                                              options.windowed ? screenHeight * options.scale : pictureHeight,
                                              flags));
  if (!window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }

  TSdlPtr<SDL_Renderer> renderer;
  TSdlPtr<SDL_Texture> texture;
  if (!openAnyRenderer(window.get(), renderer, texture)) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  return std::make_unique<TSdlPlatform>(options, std::move(window), std::move(renderer), std::move(texture));
}

TSdlPlatform::TSdlPlatform(const TWindowOptions& options, TSdlPtr<SDL_Window> window, TSdlPtr<SDL_Renderer> renderer,
                           TSdlPtr<SDL_Texture> texture)
    : options_(options),
      windowed_(options.windowed),
      windowSized_(options.windowed),
      title_(windowTitle),
      window_(std::move(window)),
      renderer_(std::move(renderer)),
      texture_(std::move(texture)),
      notice_(renderer_.get()),
      keyboard_(SDL_GetKeyboardState(nullptr)),
      shownScreen_(screenPixels) {
  bindKeys();
  if (const std::string reason = sound_.open(); !reason.empty()) warn("no sound: " + reason);
  sound_.setMuted(options.muted);
  SDL_ShowCursor(SDL_DISABLE);
  // Key states are read as the machine polls them; the text the keys type
  // (by the user's layout, dead keys and AltGr included) says what they type.
  SDL_StartTextInput();
  redraw();
}

// ---------------------------------------------------------------- keys

void TSdlPlatform::bind(int virtualKey, SDL_Scancode first, SDL_Scancode second) {
  keys_[static_cast<size_t>(virtualKey)] = TKeyBinding{first, second};
}

// Letters and digits by the current layout, punctuation by its US position.
void TSdlPlatform::bindKeys() {
  keys_.fill({});
  bind(vk::backspace, SDL_SCANCODE_BACKSPACE);
  bind(vk::tab, SDL_SCANCODE_TAB);
  bind(vk::enter, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER);
  bind(vk::shift, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
  bind(vk::alt, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT);
  bind(vk::escape, SDL_SCANCODE_ESCAPE);
  bind(vk::space, SDL_SCANCODE_SPACE);
  bind(vk::printScreen, SDL_SCANCODE_PRINTSCREEN);
  bind(vk::del, SDL_SCANCODE_DELETE);
  for (int digit = 0; digit < 10; ++digit) {
    bind(vk::digit0 + digit, byLayout(SDLK_0 + digit, digitPosition(digit)));
  }
  for (int letter = 0; letter < 26; ++letter) {
    bind(vk::letterA + letter, byLayout(SDLK_a + letter, letterPosition(letter)));
  }
  bindPunctuation();
  bindEditingKeys();
}

// Punctuation by its US position, where no letter or digit of the layout is
// (an AZERTY keyboard's M is where a US one has ';'); a key whose position
// a letter took gets the place that letter left (where an AZERTY keyboard
// types ','). What each of them types is the layout's text.
void TSdlPlatform::bindPunctuation() {
  constexpr std::pair<int, SDL_Scancode> usPlaces[] = {
      {vk::oem1, SDL_SCANCODE_SEMICOLON},   {vk::oemPlus, SDL_SCANCODE_EQUALS},   {vk::oemComma, SDL_SCANCODE_COMMA},
      {vk::oemMinus, SDL_SCANCODE_MINUS},   {vk::oemPeriod, SDL_SCANCODE_PERIOD}, {vk::oem2, SDL_SCANCODE_SLASH},
      {vk::oem3, SDL_SCANCODE_GRAVE},       {vk::oem4, SDL_SCANCODE_LEFTBRACKET}, {vk::oem5, SDL_SCANCODE_BACKSLASH},
      {vk::oem6, SDL_SCANCODE_RIGHTBRACKET}, {vk::oem7, SDL_SCANCODE_APOSTROPHE}, {vk::oem102, SDL_SCANCODE_NONUSBACKSLASH},
  };
  const auto taken = [this](SDL_Scancode place) {
    return std::any_of(keys_.begin(), keys_.end(), [place](const TKeyBinding& b) { return b.first == place; });
  };
  std::vector<SDL_Scancode> leftByLetters;
  for (int letter = 0; letter < 26; ++letter) {
    if (!taken(letterPosition(letter))) leftByLetters.push_back(letterPosition(letter));
  }
  std::vector<int> displaced;
  for (const auto& [virtualKey, place] : usPlaces) {
    if (taken(place)) {
      displaced.push_back(virtualKey);
    } else {
      bind(virtualKey, place);
    }
  }
  for (size_t i = 0; i < displaced.size() && i < leftByLetters.size(); ++i) bind(displaced[i], leftByLetters[i]);
}

// The keys the full-screen modes and the command line's editing read; a
// running program's keyboard table has none of them.
void TSdlPlatform::bindEditingKeys() {
  bind(vk::control, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
  bind(vk::up, SDL_SCANCODE_UP);
  bind(vk::down, SDL_SCANCODE_DOWN);
  bind(vk::left, SDL_SCANCODE_LEFT);
  bind(vk::right, SDL_SCANCODE_RIGHT);
  bind(vk::home, SDL_SCANCODE_HOME);
  bind(vk::end, SDL_SCANCODE_END);
  bind(vk::pageUp, SDL_SCANCODE_PAGEUP);
  bind(vk::pageDown, SDL_SCANCODE_PAGEDOWN);
  bind(vk::insert, SDL_SCANCODE_INSERT);
  for (int key = 0; key < 12; ++key) {
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + key);
    if (scancode != SDL_SCANCODE_F8 && scancode != SDL_SCANCODE_F9 && scancode != SDL_SCANCODE_F10 &&
        scancode != SDL_SCANCODE_F11) {
      bind(vk::f1 + key, scancode);
    }
  }
}

// The state after this tick's event pump: a key pressed and released between
// two polls is not seen.
bool TSdlPlatform::keyHeld(int virtualKey) {
  if (virtualKey < 0 || virtualKey >= static_cast<int>(keys_.size())) return false;
  const TKeyBinding& binding = keys_[static_cast<size_t>(virtualKey)];
  const auto held = [this](SDL_Scancode scancode) {
    return scancode != SDL_SCANCODE_UNKNOWN && keyboard_[scancode] != 0;
  };
  const bool down = held(binding.first) || held(binding.second);
  if (virtualKey == vk::enter && enterTaken_) {
    if (down) return false;
    enterTaken_ = false;
  }
  return down;
}

// Only while the key is held: its text is forgotten as it goes up.
std::optional<uint8_t> TSdlPlatform::layoutCharacter(int virtualKey) {
  if (virtualKey < 0 || virtualKey >= static_cast<int>(keys_.size())) return std::nullopt;
  const TKeyBinding& binding = keys_[static_cast<size_t>(virtualKey)];
  for (const SDL_Scancode place : {binding.first, binding.second}) {
    if (place != SDL_SCANCODE_UNKNOWN && keyboard_[place] != 0 && layoutTyped_[place]) return layoutTyped_[place];
  }
  return std::nullopt;
}

// The text of a key that went down: a printable ASCII character; a letter
// is left to the key table (Shift decides its case, as the table says). A
// letter of another alphabet on a letter's key types the Latin letter of
// that place, as it did before the layout was heard; any other text
// (a character the font has not, AltGr+E's euro) types nothing.
std::optional<uint8_t> TSdlPlatform::typedByLayout(const char* utf8, SDL_Scancode place) const {
  const auto first = static_cast<unsigned char>(utf8[0]);
  if (first >= 32 && first <= 126 && utf8[1] == '\0') {
    if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) return std::nullopt;
    return first;
  }
  const SDL_Keycode symbol = SDL_GetKeyFromScancode(place);
  if (boundToLetter(place) && !(symbol >= SDLK_a && symbol <= SDLK_z)) return std::nullopt;
  return TPlatform::typesNothing;
}

bool TSdlPlatform::boundToLetter(SDL_Scancode place) const {
  for (int letter = 0; letter < 26; ++letter) {
    if (keys_[static_cast<size_t>(vk::letterA + letter)].first == place) return true;
  }
  return false;
}

// ---------------------------------------------------------------- display

bool TSdlPlatform::drawable() const { return !minimized_ && !hidden_ && !minimizeDeadline_; }

bool TSdlPlatform::deviceReady() { return drawable(); }

// The core presents on every tick; a picture that has not changed is not
// sent again (pushing pixels to the display is what a present costs).
void TSdlPlatform::present(const uint32_t* screen) {
  if (!drawable()) return;
  if (!shownColor_ && std::equal(screen, screen + screenPixels, shownScreen_.begin())) {
    if (settling()) redraw();
    return;
  }
  std::copy(screen, screen + screenPixels, shownScreen_.begin());
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return;
  auto* rows = static_cast<uint8_t*>(pixels);
  for (int y = 0; y < screenHeight; ++y) {
    std::memcpy(rows + static_cast<ptrdiff_t>(y) * pitch, screen + y * screenWidth, screenWidth * sizeof(uint32_t));
  }
  SDL_UnlockTexture(texture_.get());
  shownColor_.reset();
  showTexture();
}

void TSdlPlatform::clearScene(uint32_t color) {
  if (!drawable()) return;
  shownColor_ = color;
  std::fill(shownScreen_.begin(), shownScreen_.end(), color);
  showColor(color);
}

void TSdlPlatform::settle() { settleDeadline_ = TClock::now() + settleTime; }

bool TSdlPlatform::settling() {
  if (settleDeadline_ && TClock::now() >= *settleDeadline_) settleDeadline_.reset();
  return settleDeadline_.has_value();
}

void TSdlPlatform::redraw() {
  if (!drawable()) return;
  if (shownColor_) {
    showColor(*shownColor_);
  } else {
    showTexture();
  }
}

SDL_Rect TSdlPlatform::pictureRect() const {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return SDL_Rect{0, 0, 0, 0};
  const TPictureRect fit = fitPicture(width, height);
  return SDL_Rect{fit.x, fit.y, fit.width, fit.height};
}

// The picture on black: the borders of a window that is not a whole number
// of screens wide or high.
void TSdlPlatform::showTexture() {
  SDL_Renderer* renderer = renderer_.get();
  const SDL_Rect picture = pictureRect();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture_.get(), nullptr, &picture);
  notice_.draw(picture, TClock::now());
  SDL_RenderPresent(renderer);
}

void TSdlPlatform::showColor(uint32_t color) {
  SDL_Renderer* renderer = renderer_.get();
  const SDL_Rect picture = pictureRect();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                         static_cast<Uint8>(color), SDL_ALPHA_OPAQUE);
  SDL_RenderFillRect(renderer, &picture);
  notice_.draw(picture, TClock::now());
  SDL_RenderPresent(renderer);
}

// Called on every keyboard poll while Print Screen is held: the notice stays
// until it is let go.
void TSdlPlatform::setClipboardImage(const uint32_t* screen) {
  showNotice(clipboard_.offer(screen) ? noticeRows(pictureCopied) : noticeRows(pictureNotCopied, noClipboard));
}

void TSdlPlatform::showNotice(const std::vector<std::string>& rows) {
  const TClock::time_point now = TClock::now();
  notice_.show(rows, now);
  if (notice_.changed(now)) redraw();
}

// While the picture owns the selection, SDL would ask our own helper for
// text and wait a second for an answer that cannot come within this call.
std::u16string TSdlPlatform::clipboardText() {
  if (clipboard_.ownsSelection() || !SDL_HasClipboardText()) return {};
  char* utf8 = SDL_GetClipboardText();
  if (utf8 == nullptr) return {};
  std::u16string text = textFromUtf8(utf8);
  SDL_free(utf8);
  return text;
}

void TSdlPlatform::setClipboardText(const std::u16string& text) { SDL_SetClipboardText(utf8FromText(text).c_str()); }

// ---------------------------------------------------------------- window

void TSdlPlatform::leaveFullscreen() {
  SDL_SetWindowFullscreen(window_.get(), 0);
  SDL_MinimizeWindow(window_.get());
  minimizeDeadline_ = TClock::now() + minimizeGrace;
}

// Back to the way the window was before it was minimised: full screen, or a
// window when F11 or Alt+Enter chose one.
void TSdlPlatform::goFullscreen() {
  if (!windowed_) SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_RaiseWindow(window_.get());
  settle();
}

// The program running goes on; the picture is drawn again at the new size.
// The first window after a full-screen start has the size --scale asks for;
// later ones the size the window had last.
void TSdlPlatform::switchFullscreen() {
  windowed_ = !windowed_;
  SDL_SetWindowFullscreen(window_.get(), windowed_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (windowed_ && !windowSized_) {
    SDL_SetWindowSize(window_.get(), screenWidth * options_.scale, screenHeight * options_.scale);
    SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    windowSized_ = true;
  }
  settle();
  redraw();
}

void TSdlPlatform::setTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_.get(), title_.c_str());
}

// Called in a loop while the editor waits inside a tick; a short sleep keeps
// that wait from taking a whole core.
void TSdlPlatform::processMessages() {
  pumpEvents();
  SDL_Delay(1);
}

void TSdlPlatform::pumpEvents() {
  SDL_PumpEvents();
  std::array<SDL_Event, 32> events;
  int count = 0;
  while ((count = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT, SDL_FIRSTEVENT,
                                 SDL_LASTEVENT)) > 0) {
    for (int i = 0; i < count; ++i) handle(events[static_cast<size_t>(i)]);
  }
  checkPendingMinimize();
  // A notice that fades or has gone is drawn again; after that nothing is.
  if (notice_.changed(TClock::now())) redraw();
  clipboard_.serve();
  if (endSignal() != 0) closeRequested_ = true;
}

void TSdlPlatform::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      desktopClose_ = true;
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event.window);
      break;
    case SDL_KEYMAPCHANGED:
      bindKeys();
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      handleTextInput(event.text);
      break;
    default:
      break;
  }
}

// Held keys repeat; only the press counts, and so only the text of the press:
// the machine repeats a held key by its own rule. With Ctrl or Alt (not
// AltGr) a key types what the key table says, as it always did, so Ctrl+V
// still pastes; a key whose press brings no text (a dead key) types nothing.
void TSdlPlatform::handleKeyDown(const SDL_KeyboardEvent& event) {
  const SDL_Scancode key = event.keysym.scancode;
  if (event.repeat != 0) {
    awaitingText_ = SDL_SCANCODE_UNKNOWN;
    return;
  }
  const bool command = (event.keysym.mod & (KMOD_CTRL | KMOD_LALT | KMOD_GUI)) != 0;
  layoutTyped_[key] = command ? std::nullopt : std::optional<uint8_t>(TPlatform::typesNothing);
  awaitingText_ = command ? SDL_SCANCODE_UNKNOWN : key;
  const bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
  if (key == SDL_SCANCODE_F11 || (enter && (event.keysym.mod & KMOD_ALT) != 0)) {
    enterTaken_ = enterTaken_ || enter;
    switchFullscreen();
  } else if (key == SDL_SCANCODE_F8) {
    desktopKeys_.push_back(TDesktopKey::screenshot);
  } else if (key == SDL_SCANCODE_F9) {
    desktopKeys_.push_back(TDesktopKey::recording);
  } else if (key == SDL_SCANCODE_F10) {
    sound_.setMuted(!sound_.muted());
    showNotice(noticeRows(sound_.muted() ? soundMuted : soundOn));
  }
}

// The text comes right after its key's press, in the same pump of events
// (a dead key's text with the key after it).
void TSdlPlatform::handleTextInput(const SDL_TextInputEvent& event) {
  if (awaitingText_ == SDL_SCANCODE_UNKNOWN) return;
  const SDL_Scancode key = std::exchange(awaitingText_, SDL_SCANCODE_UNKNOWN);
  layoutTyped_[key] = typedByLayout(event.text, key);
}

void TSdlPlatform::handleWindowEvent(const SDL_WindowEvent& event) {
  if (changesWhatIsShown(event.event)) settle();
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      desktopClose_ = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimized_ = true;
      minimizeDeadline_.reset();
      changeState(TWindowState::minimized);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimized_ = false;
      changeState(TWindowState::normal);
      redraw();
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      hidden_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
      hidden_ = false;
      redraw();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      redraw();
      break;
    default:
      break;
  }
}

void TSdlPlatform::changeState(TWindowState state) { stateChanges_.push_back(state); }

void TSdlPlatform::checkPendingMinimize() {
  if (!minimizeDeadline_ || TClock::now() < *minimizeDeadline_) return;
  minimizeDeadline_.reset();
  if (!minimized_) changeState(TWindowState::normal);
}

std::vector<TWindowState> TSdlPlatform::takeStateChanges() { return std::exchange(stateChanges_, {}); }

// ---------------------------------------------------------------- files

std::string TSdlPlatform::documentsPath() {
  if (options_.documents && !options_.documents->empty()) return *options_.documents;
  return xdgDocumentsFolder();
}

}  // namespace tundrix
