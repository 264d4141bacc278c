/*
 * Talks to the X server through one connection: reads the screen's pixels, sends fake key events
 * and finds, measures, resizes and closes windows by title. TXSession::open has to come first, as
 * it sets up the connection that every other method uses. Pixels come through shared memory for
 * the whole screen and through the connection otherwise; both ways end in pictureOf. Keys are
 * given as keysyms: typing works out which to hold for a character, TKeysHeld presses them, and
 * press and release look the keycode up anew each time. Window ids can go stale at any moment, so
 * the window queries report failure instead of assuming that a window still exists.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstring>
#include <thread>
#include <utility>

namespace tundrix::driver {

namespace {

// A window can be destroyed between our asking for the list of windows and
// our asking for its title; Xlib's own handler would end the process then.
int ignoreError(Display*, XErrorEvent*) { return 0; }

struct TChannel {
  unsigned long mask;
  int shift;
};

// The shift is the count of zero bits below the mask: for the mask 0xff00 it is 8, so channelValue
// turns the pixel 0x123456 into 0x3400 and then 0x34.
TChannel channel(unsigned long mask) { return TChannel{mask, std::countr_zero(mask)}; }

uint8_t channelValue(unsigned long pixel, const TChannel& channel) {
  return static_cast<uint8_t>((pixel & channel.mask) >> channel.shift);
}

bool hostIsLittleEndian() { return std::endian::native == std::endian::little; }

// The pixel at (x, y) of an image; 32-bit pixels in the host's byte order
// are read straight from the data, the rest through Xlib.
unsigned long imagePixel(XImage* image, int x, int y) {
  // Copying four bytes as they lie gives the right number only if the image has the host's byte
  // order; any other layout goes through XGetPixel, which handles all of them but costs a call per
  // pixel.
  const bool direct =
      image->bits_per_pixel == 32 && (image->byte_order == LSBFirst) == hostIsLittleEndian();
  if (!direct) return XGetPixel(image, x, y);
  uint32_t pixel = 0;
  // Rows are bytes_per_line apart, which may include padding: with 5120 bytes per line, the pixel
  // at x = 3, y = 2 starts at byte 10252. memcpy avoids reading the char data through a pointer of
  // another type.
  std::memcpy(&pixel, image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line + 4 * x, sizeof pixel);
  return pixel;
}

// Gives an empty string both for a window without a name and for one that has gone. XFetchName
// allocates the name, so it is copied and then freed here.
std::string windowTitle(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return {};
  std::string title(name);
  XFree(name);
  return title;
}

// The display is read often while a key is down, and a picture of the whole
// screen through the X connection takes some 50 ms (more on a busy machine);
// through shared memory (MIT-SHM, a local server) about 1 ms.
class TSharedScreen {
 public:
  // Null means that shared memory cannot be used, and TXSession::grab then reads through the
  // connection. Each early return leaves the cleanup to the destructor, which copes with an object
  // built only in part.
  static std::unique_ptr<TSharedScreen> attach(Display* display, const TArea& screen) {
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(display, &major, &minor, &pixmaps)) return nullptr;
    auto shared = std::unique_ptr<TSharedScreen>(new TSharedScreen(display));
    const int screenNumber = DefaultScreen(display);
    // Created without data: the size of the segment depends on bytes_per_line, which Xlib works
    // out here.
    shared->image_ = XShmCreateImage(display, DefaultVisual(display, screenNumber), DefaultDepth(display, screenNumber),
                                     ZPixmap, nullptr, &shared->segment_, static_cast<unsigned>(screen.width),
                                     static_cast<unsigned>(screen.height));
    if (shared->image_ == nullptr) return nullptr;
    const size_t bytes = static_cast<size_t>(shared->image_->bytes_per_line) * static_cast<size_t>(screen.height);
    shared->segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shared->segment_.shmid < 0) return nullptr;
    void* memory = shmat(shared->segment_.shmid, nullptr, 0);
    // Marked for removal at once: it goes when both sides have let it go.
    shmctl(shared->segment_.shmid, IPC_RMID, nullptr);
    // shmat reports failure as -1, not as null. segment_.shmaddr is still null at this point, so
    // the destructor will not try to unmap anything.
    if (memory == reinterpret_cast<void*>(-1)) return nullptr;
    shared->segment_.shmaddr = shared->image_->data = static_cast<char*>(memory);
    shared->segment_.readOnly = False;
    // A true result says only that the request was made. A refusal by the server comes later as an
    // X error, which ignoreError swallows; it then shows when the first read returns null.
    if (!XShmAttach(display, &shared->segment_)) return nullptr;
    XSync(display, False);
    shared->attached_ = true;
    return shared;
  }

  // The server is told to detach before the memory is unmapped here. Each step has its own check
  // because attach may have stopped after any of them.
  ~TSharedScreen() {
    if (attached_) XShmDetach(display_, &segment_);
    if (image_ != nullptr) XDestroyImage(image_);  // leaves the shared data alone
    if (segment_.shmaddr != nullptr) shmdt(segment_.shmaddr);
  }
  TSharedScreen(const TSharedScreen&) = delete;
  TSharedScreen& operator=(const TSharedScreen&) = delete;

  // The whole screen now, or null when the server refused.
  XImage* read(Window root) { return XShmGetImage(display_, root, image_, 0, 0, AllPlanes) ? image_ : nullptr; }

 private:
  explicit TSharedScreen(Display* display) : display_(display) {}

  Display* display_;
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
};

// The pixels of `area` of `image` (which starts at the area's corner).
TPicture pictureOf(XImage* image, const TArea& area) {
  // Three bytes per pixel, row by row from the top. The area's corner is only recorded in the
  // picture; the loops below count from 0 in the image.
  TPicture picture{area, std::vector<uint8_t>(3 * static_cast<size_t>(area.width) * static_cast<size_t>(area.height))};
  const TChannel red = channel(image->red_mask);
  const TChannel green = channel(image->green_mask);
  const TChannel blue = channel(image->blue_mask);
  uint8_t* out = picture.rgb.data();
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const unsigned long pixel = imagePixel(image, x, y);
      *out++ = channelValue(pixel, red);
      *out++ = channelValue(pixel, green);
      *out++ = channelValue(pixel, blue);
    }
  }
  return picture;
}

}  // namespace

struct TXSession::TConnection {
  Display* display = nullptr;
  Window root = 0;
  TArea screen;
  std::unique_ptr<TSharedScreen> shared;

  // The shared screen has to go before the display is closed, since its destructor still sends a
  // request through it. Left to the member's own destruction, it would run after XCloseDisplay.
  // The display is null when open gave up before connecting.
  ~TConnection() {
    shared.reset();
    if (display != nullptr) XCloseDisplay(display);
  }
};

// Tries at least once, then every 50 ms until the deadline, so the X server may still be starting.
// On failure it returns null with the reason in `error`, and the connection closes itself if it
// was opened.
std::unique_ptr<TXSession> TXSession::open(TClock::time_point deadline, std::string& error) {
  auto connection = std::make_unique<TConnection>();
  while ((connection->display = XOpenDisplay(nullptr)) == nullptr) {
    if (TClock::now() > deadline) {
      error = "cannot open the X display " + std::string(XDisplayName(nullptr));
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(connection->display, &eventBase, &errorBase, &major, &minor)) {
    error = "the X server has no XTEST extension";
    return nullptr;
  }
  // The handler holds for the whole process, and has to be in place before the shared screen is
  // attached, because a refused attach is reported as an X error too.
  XSetErrorHandler(ignoreError);
  Display* display = connection->display;
  connection->root = DefaultRootWindow(display);
  connection->screen =
      TArea{0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
  // May stay null, which costs speed but no function.
  connection->shared = TSharedScreen::attach(display, connection->screen);
  return std::unique_ptr<TXSession>(new TXSession(std::move(connection)));
}

TXSession::TXSession(std::unique_ptr<TConnection> connection) : connection_(std::move(connection)) {}

TXSession::~TXSession() = default;

TArea TXSession::screen() const { return connection_->screen; }

// Only a request for exactly the whole screen can use the shared image; any smaller area goes
// through the connection.
TPicture TXSession::grab(const TArea& area) {
  TConnection& c = *connection_;
  const bool wholeScreen = area.x == c.screen.x && area.y == c.screen.y && area.width == c.screen.width &&
                           area.height == c.screen.height;
  if (wholeScreen && c.shared) {
    if (XImage* image = c.shared->read(c.root)) return pictureOf(image, area);
    // After one refused read the shared image is given up for the rest of the session, and this
    // call goes on with XGetImage. The shared image itself is reused by each read, so it is not
    // destroyed after a successful one.
    c.shared.reset();
  }
  XImage* image = XGetImage(c.display, c.root, area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  // A failed read gives a picture of the right size with all bytes zero, that is black, so callers
  // always have pixels to compare.
  if (image == nullptr) return TPicture{area, std::vector<uint8_t>(3 * static_cast<size_t>(area.width * area.height))};
  TPicture picture = pictureOf(image, area);
  XDestroyImage(image);
  return picture;
}

// The key of a character on the main block: Xlib's own search takes any key
// that has it without Shift first, the keypad's '(' before Shift+9. A
// modifier is the one Xlib finds (AltGr: the key the layout makes it).
unsigned int TXSession::keycodeOf(unsigned long keysym) {
  Display* display = connection_->display;
  if (IsModifierKey(keysym)) return XKeysymToKeycode(display, keysym);
  int first = 0;
  int last = 0;
  XDisplayKeycodes(display, &first, &last);
  // Keycodes are searched upwards with all four levels of each before the next, so a lower keycode
  // that needs Shift wins over a higher one that does not. Only the first layout group (0) is
  // looked at. The result 0 means no key, as X keycodes start at 8.
  for (int keycode = first; keycode <= last; ++keycode) {
    for (int level = 0; level < 4; ++level) {
      if (XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, level) == keysym) {
        return static_cast<unsigned int>(keycode);
      }
    }
  }
  return 0;
}

bool TXSession::hasKey(unsigned long keysym) { return keycodeOf(keysym) != 0; }

// Looks at the plain level only: false for 'a', true for 'A'.
bool TXSession::needsShift(unsigned long keysym) {
  const auto keycode = static_cast<KeyCode>(keycodeOf(keysym));
  return XkbKeycodeToKeysym(connection_->display, keycode, 0, 0) != keysym;
}

// The levels of a key: plain, Shift, AltGr, Shift and AltGr.
std::optional<std::vector<unsigned long>> TXSession::levelKeys(unsigned long keysym) {
  Display* display = connection_->display;
  const auto keycode = static_cast<KeyCode>(keycodeOf(keysym));
  if (keycode == 0) return std::nullopt;
  // The two bits of the level are the modifiers: level 2 gives AltGr and the key, level 3 gives
  // Shift, AltGr and the key. The modifiers come first in the list because TKeysHeld presses in
  // list order, and the key must go down while they are held.
  for (unsigned int level = 0; level < 4; ++level) {
    if (XkbKeycodeToKeysym(display, keycode, 0, static_cast<int>(level)) != keysym) continue;
    std::vector<unsigned long> keys;
    if ((level & 1) != 0) keys.push_back(XK_Shift_L);
    if ((level & 2) != 0) keys.push_back(XK_ISO_Level3_Shift);
    keys.push_back(keysym);
    return keys;
  }
  return std::nullopt;
}

// The first list is the dead key's chord, empty when the character has a key of its own; the
// second is the chord typed after it. On a layout where '^' is only a dead key, the result is the
// chord for XK_dead_circumflex and then Space.
std::optional<TXSession::TTyping> TXSession::typing(unsigned long keysym) {
  if (std::optional<std::vector<unsigned long>> keys = levelKeys(keysym)) return TTyping{{}, std::move(*keys)};
  // The spacing characters of the dead keys: the dead key, then Space.
  constexpr std::pair<unsigned long, unsigned long> deadKeys[] = {
      {XK_asciicircum, XK_dead_circumflex}, {XK_grave, XK_dead_grave}, {XK_asciitilde, XK_dead_tilde}};
  for (const auto& [spacing, dead] : deadKeys) {
    if (spacing != keysym) continue;
    std::optional<std::vector<unsigned long>> deadChord = levelKeys(dead);
    std::optional<std::vector<unsigned long>> space = levelKeys(XK_space);
    if (deadChord && space) return TTyping{std::move(*deadChord), std::move(*space)};
  }
  return std::nullopt;
}

// The last argument of XTestFakeKeyEvent is a delay, and CurrentTime is 0, so the key goes down at
// once. XSync sends the request and waits until the server has handled it; otherwise it could sit
// in Xlib's buffer while the caller already watches the display.
void TXSession::press(unsigned long keysym) {
  XTestFakeKeyEvent(connection_->display, keycodeOf(keysym), True, CurrentTime);
  XSync(connection_->display, False);
}

void TXSession::release(unsigned long keysym) {
  XTestFakeKeyEvent(connection_->display, keycodeOf(keysym), False, CurrentTime);
  XSync(connection_->display, False);
}

// Gives 0 (None) while nobody owns the selection; pressUntilClipboard relies on that to tell a new
// owner from none.
unsigned long TXSession::clipboardOwner() {
  Display* display = connection_->display;
  return XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
}

// A window manager that follows the desktop's conventions says so on the
// root window: _NET_SUPPORTING_WM_CHECK names a window of its own.
bool TXSession::windowManagerRunning() {
  Display* display = connection_->display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  const int status = XGetWindowProperty(display, connection_->root, check, 0, 1, False, XA_WINDOW, &type, &format,
                                        &count, &after, &value);
  // A root window without the property still gives Success, but with type None and a count of 0,
  // so all three are checked.
  const bool running = status == Success && type == XA_WINDOW && count == 1;
  if (value != nullptr) XFree(value);
  return running;
}

// The program's window, or the frame a window manager put it in: the title
// may go on with " - " and more (the program's name, REC).
std::optional<unsigned long> TXSession::windowNamed(const std::string& title) {
  // Three levels reach the root's children, the windows inside those, and one level further in.
  return windowNamedUnder(connection_->root, title, 3);
}

std::optional<unsigned long> TXSession::windowNamedUnder(unsigned long parentWindow, const std::string& title,
                                                         int depth) {
  Display* display = connection_->display;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Fails when the window has gone since it was listed; the search then goes on with its siblings.
  if (XQueryTree(display, parentWindow, &root, &parent, &children, &count) == 0) return std::nullopt;
  std::optional<unsigned long> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    // All direct children are checked before any is searched deeper, so an outer window wins over
    // one inside it. "Save" matches "Save" and "Save - X" but not "Save as".
    const std::string shown = windowTitle(display, children[i]);
    if (shown == title || shown.starts_with(title + " - ")) found = children[i];
  }
  for (unsigned i = 0; i < count && !found && depth > 1; ++i) found = windowNamedUnder(children[i], title, depth - 1);
  if (children != nullptr) XFree(children);
  return found;
}

std::optional<std::string> TXSession::title(unsigned long window) {
  std::string shown = windowTitle(connection_->display, window);
  if (shown.empty()) return std::nullopt;
  return shown;
}

std::optional<TArea> TXSession::viewableArea(unsigned long window) {
  Display* display = connection_->display;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
    return std::nullopt;
  }
  int x = 0, y = 0;
  Window child = 0;
  // The attributes give a position relative to the parent, which may be a frame: a window at (2,
  // 24) in a frame at (100, 50) lies at (102, 74) on the screen.
  if (!XTranslateCoordinates(display, window, connection_->root, 0, 0, &x, &y, &child)) return std::nullopt;
  const TArea area{x, y, attributes.width, attributes.height};
  // A window partly off the screen counts as not viewable here, because its pixels cannot all be
  // read from the root window. viewableSize has no such condition.
  if (!screen().contains(area)) return std::nullopt;
  return area;
}

void TXSession::resize(unsigned long window, int width, int height) {
  XResizeWindow(connection_->display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Ensures that the server has the request, not that the window has the size: a window manager
  // may still change or delay it.
  XSync(connection_->display, False);
}

std::optional<std::string> TXSession::viewableSize(unsigned long window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(connection_->display, window, &attributes) == 0) return std::nullopt;
  if (attributes.map_state != IsViewable) return std::nullopt;
  // The form has to stay the same as the one TDriver::resizeWindow builds, as the two strings are
  // compared.
  return std::to_string(attributes.width) + "x" + std::to_string(attributes.height);
}

bool TXSession::askToClose(unsigned long window) {
  Display* display = connection_->display;
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Atom* taken = nullptr;
  int count = 0;
  bool takesDelete = false;
  if (XGetWMProtocols(display, window, &taken, &count) != 0) {
    for (int i = 0; i < count; ++i) takesDelete = takesDelete || taken[i] == deleteWindow;
    XFree(taken);
  }
  // A window that does not list WM_DELETE_WINDOW, or has gone, is sent nothing.
  if (!takesDelete) return false;
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask, the event goes to the client that created the window. True therefore means
  // that the message was sent, not that the window has closed.
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return true;
}

TKeysHeld::TKeysHeld(TXSession& x, std::vector<unsigned long> keys) : x_(x), keys_(std::move(keys)) {
  for (const unsigned long key : keys_) x_.press(key);
}

// Letting go in reverse keeps the modifiers down until the key itself is up. As this happens at
// the end of the scope, the keys are released however the wait ended.
TKeysHeld::~TKeysHeld() {
  for (auto key = keys_.rbegin(); key != keys_.rend(); ++key) x_.release(*key);
}

}  // namespace tundrix::driver
