#include "hosts/sdl/X11Clipboard.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "hosts/png/PngWriter.h"
#include "screen/Fullscreen320.h"

// Xlib last: its macros (None, Bool, Status, ...) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tundrix {

namespace {

using TBytes = std::vector<uint8_t>;
using TSharedBytes = std::shared_ptr<const TBytes>;
using TClock = std::chrono::steady_clock;

// A requester that stops listening halfway through an incremental transfer.
constexpr auto transferTimeout = std::chrono::seconds(5);
// Answers above this go in pieces even where the server takes bigger
// requests, so no requester is handed megabytes in one property.
constexpr size_t largestPiece = 256 * 1024;
// Room for the ChangeProperty request's own fields.
constexpr size_t requestHeaderBytes = 32;

// Xlib reports errors through one handler for the whole process. A requester
// that has gone away makes the server answer our writes to its window with
// BadWindow, and Xlib's default handler ends the process; errors on our own
// connection are noted here and otherwise ignored, all others go on to the
// handler that was installed before ours (SDL's).
Display* clipboardDisplay = nullptr;
XErrorHandler earlierHandler = nullptr;
std::vector<XID> failedWindows;

int noteClipboardError(Display* display, XErrorEvent* error) {
  if (display == clipboardDisplay) {
    if (error->error_code == BadWindow) failedWindows.push_back(error->resourceid);
    return 0;
  }
  return earlierHandler != nullptr ? earlierHandler(display, error) : 0;
}

enum TAtomName { clipboardAtom, targetsAtom, timestampAtom, incrAtom, pngAtom, bmpAtom, timeProbeAtom, atomCount };

constexpr std::array<const char*, atomCount> atomNames = {
    "CLIPBOARD", "TARGETS", "TIMESTAMP", "INCR", "image/png", "image/bmp", "TUNDRIX_CLIPBOARD_TIME",
};

// Whether server time `a` comes before `b`; the 32-bit clock wraps around.
bool earlier(Time a, Time b) { return static_cast<int32_t>(static_cast<uint32_t>(a - b)) < 0; }

struct TPropertyNotifyOn {
  Window window;
  Atom property;
};

Bool isPropertyNotify(Display*, XEvent* event, XPointer wanted) {
  const auto* on = reinterpret_cast<const TPropertyNotifyOn*>(wanted);
  return event->type == PropertyNotify && event->xproperty.window == on->window &&
         event->xproperty.atom == on->property;
}

// One answer sent in pieces (the ICCCM INCR protocol): the requester deletes
// the property to ask for the next piece, and a piece of length zero ends it.
struct TTransfer {
  Window requestor;
  Atom property;
  Atom type;
  TSharedBytes data;
  size_t sent = 0;
  TClock::time_point lastActivity;
};

}  // namespace

class TX11Clipboard::TConnection {
 public:
  static std::unique_ptr<TConnection> open();
  explicit TConnection(Display* display);
  ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  bool offer(const uint32_t* screen);
  void serve();
  bool ownsSelection() const {
    return owned_ && XGetSelectionOwner(display_, atom(clipboardAtom)) == window_;
  }

 private:
  Atom atom(TAtomName name) const { return atoms_[name]; }
  Time serverTime();
  void takeOwnership();
  void release();

  void handle(const XEvent& event);
  void answer(const XSelectionRequestEvent& request);
  bool writeAnswer(const XSelectionRequestEvent& request, Atom property);
  void writeLongs(Window requestor, Atom property, Atom type, const long* values, int count);
  void writeData(Window requestor, Atom property, Atom type, TSharedBytes data);
  TSharedBytes encoding(Atom type);

  void continueTransfer(Window requestor, Atom property);
  void dropTransfers(Window requestor);
  void dropFailedRequestors();
  void dropStaleTransfers();
  void stopWatching(Window requestor);

  Display* display_;
  Window window_;
  std::array<Atom, atomCount> atoms_{};
  size_t pieceLimit_;
  bool owned_ = false;
  Time ownedSince_ = CurrentTime;
  bool hasPicture_ = false;
  std::vector<uint32_t> screen_;
  TSharedBytes png_;
  TSharedBytes bmp_;
  std::vector<TTransfer> transfers_;
};

std::unique_ptr<TX11Clipboard::TConnection> TX11Clipboard::TConnection::open() {
  if (clipboardDisplay != nullptr) return nullptr;  // one connection per process
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  return std::make_unique<TConnection>(display);
}

TX11Clipboard::TConnection::TConnection(Display* display) : display_(display), screen_(screenPixels) {
  clipboardDisplay = display_;
  earlierHandler = XSetErrorHandler(noteClipboardError);

  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display_, window_, PropertyChangeMask);

  std::array<char*, atomCount> names{};
  for (size_t i = 0; i < atomCount; ++i) names[i] = const_cast<char*>(atomNames[i]);
  XInternAtoms(display_, names.data(), atomCount, False, atoms_.data());

  long requestUnits = XExtendedMaxRequestSize(display_);
  if (requestUnits == 0) requestUnits = XMaxRequestSize(display_);
  pieceLimit_ = std::min(static_cast<size_t>(requestUnits) * 4, largestPiece) - requestHeaderBytes;
}

TX11Clipboard::TConnection::~TConnection() {
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
  // Put the earlier handler back unless someone has replaced ours meanwhile.
  const XErrorHandler current = XSetErrorHandler(earlierHandler);
  if (current != noteClipboardError) XSetErrorHandler(current);
  clipboardDisplay = nullptr;
  earlierHandler = nullptr;
  failedWindows.clear();
}

// Selection ownership needs a real server time, not CurrentTime: a
// zero-length append to a property of our window reports one.
Time TX11Clipboard::TConnection::serverTime() {
  const unsigned char nothing = 0;
  XChangeProperty(display_, window_, atom(timeProbeAtom), XA_INTEGER, 8, PropModeAppend, &nothing, 0);
  TPropertyNotifyOn wanted{window_, atom(timeProbeAtom)};
  XEvent event;
  XIfEvent(display_, &event, isPropertyNotify, reinterpret_cast<XPointer>(&wanted));
  return event.xproperty.time;
}

void TX11Clipboard::TConnection::takeOwnership() {
  const Time now = serverTime();
  XSetSelectionOwner(display_, atom(clipboardAtom), window_, now);
  owned_ = XGetSelectionOwner(display_, atom(clipboardAtom)) == window_;
  ownedSince_ = now;
}

// Another program owns the clipboard now. Transfers under way keep their data.
void TX11Clipboard::TConnection::release() {
  owned_ = false;
  hasPicture_ = false;
  png_.reset();
  bmp_.reset();
}

bool TX11Clipboard::TConnection::offer(const uint32_t* screen) {
  const bool same = hasPicture_ && std::equal(screen, screen + screenPixels, screen_.begin());
  if (same && owned_) return true;
  if (!same) {
    std::copy(screen, screen + screenPixels, screen_.begin());
    hasPicture_ = true;
    png_.reset();
    bmp_.reset();
  }
  // Taken again for a new picture, so that clipboard watchers see it.
  takeOwnership();
  if (!owned_) release();
  XFlush(display_);
  return owned_;
}

void TX11Clipboard::TConnection::serve() {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    handle(event);
  }
  dropFailedRequestors();
  dropStaleTransfers();
  XFlush(display_);
}

void TX11Clipboard::TConnection::handle(const XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      answer(event.xselectionrequest);
      break;
    case SelectionClear:
      if (event.xselectionclear.selection == atom(clipboardAtom)) release();
      break;
    case PropertyNotify:
      if (event.xproperty.state == PropertyDelete) continueTransfer(event.xproperty.window, event.xproperty.atom);
      break;
    case DestroyNotify:
      dropTransfers(event.xdestroywindow.window);
      break;
    default:
      break;
  }
}

void TX11Clipboard::TConnection::answer(const XSelectionRequestEvent& request) {
  // A requester that names no property is an old client: the target is the property.
  const Atom property = request.property != None ? request.property : request.target;
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display_;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = writeAnswer(request, property) ? property : None;
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
}

// Writes the answer to the requester's property; false refuses the request
// (MULTIPLE among others).
bool TX11Clipboard::TConnection::writeAnswer(const XSelectionRequestEvent& request, Atom property) {
  if (!owned_ || request.selection != atom(clipboardAtom)) return false;
  if (request.time != CurrentTime && earlier(request.time, ownedSince_)) return false;
  const Atom target = request.target;
  if (target == atom(targetsAtom)) {
    const std::array<long, 4> targets = {static_cast<long>(atom(targetsAtom)), static_cast<long>(atom(timestampAtom)),
                                         static_cast<long>(atom(pngAtom)), static_cast<long>(atom(bmpAtom))};
    writeLongs(request.requestor, property, XA_ATOM, targets.data(), static_cast<int>(targets.size()));
    return true;
  }
  if (target == atom(timestampAtom)) {
    const long time = static_cast<long>(ownedSince_);
    writeLongs(request.requestor, property, XA_INTEGER, &time, 1);
    return true;
  }
  if (target == atom(pngAtom) || target == atom(bmpAtom)) {
    TSharedBytes data = encoding(target);
    if (data->empty()) return false;
    writeData(request.requestor, property, target, std::move(data));
    return true;
  }
  return false;
}

// Format 32 properties take their items as longs, whatever the size of long.
void TX11Clipboard::TConnection::writeLongs(Window requestor, Atom property, Atom type, const long* values, int count) {
  XChangeProperty(display_, requestor, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values), count);
}

void TX11Clipboard::TConnection::writeData(Window requestor, Atom property, Atom type, TSharedBytes data) {
  if (data->size() <= pieceLimit_) {
    XChangeProperty(display_, requestor, property, type, 8, PropModeReplace, data->data(),
                    static_cast<int>(data->size()));
    return;
  }
  // Watch the requester before handing it the INCR marker, so that its first
  // delete is not missed.
  std::erase_if(transfers_, [&](const TTransfer& transfer) {
    return transfer.requestor == requestor && transfer.property == property;
  });
  XSelectInput(display_, requestor, PropertyChangeMask | StructureNotifyMask);
  const long total = static_cast<long>(data->size());
  writeLongs(requestor, property, atom(incrAtom), &total, 1);
  transfers_.push_back(TTransfer{requestor, property, type, std::move(data), 0, TClock::now()});
}

TSharedBytes TX11Clipboard::TConnection::encoding(Atom type) {
  const bool png = type == atom(pngAtom);
  TSharedBytes& cached = png ? png_ : bmp_;
  if (!cached) {
    std::vector<uint32_t> picture(pictureWidth * pictureHeight);
    scalePicture(screen_.data(), picture.data());
    TBytes bytes = png ? encodePng(picture.data(), pictureWidth, pictureHeight)
                       : encodeBmp(picture.data(), pictureWidth, pictureHeight);
    cached = std::make_shared<const TBytes>(std::move(bytes));
  }
  return cached;
}

void TX11Clipboard::TConnection::continueTransfer(Window requestor, Atom property) {
  const auto found = std::find_if(transfers_.begin(), transfers_.end(), [&](const TTransfer& transfer) {
    return transfer.requestor == requestor && transfer.property == property;
  });
  if (found == transfers_.end()) return;
  TTransfer& transfer = *found;
  const size_t piece = std::min(pieceLimit_, transfer.data->size() - transfer.sent);
  XChangeProperty(display_, requestor, property, transfer.type, 8, PropModeReplace,
                  transfer.data->data() + transfer.sent, static_cast<int>(piece));
  transfer.sent += piece;
  transfer.lastActivity = TClock::now();
  if (piece == 0) {
    transfers_.erase(found);
    stopWatching(requestor);
  }
}

void TX11Clipboard::TConnection::dropTransfers(Window requestor) {
  const size_t before = transfers_.size();
  std::erase_if(transfers_, [&](const TTransfer& transfer) { return transfer.requestor == requestor; });
  if (transfers_.size() != before) stopWatching(requestor);
}

// A requester whose window vanished before we watched it shows up only as an error.
void TX11Clipboard::TConnection::dropFailedRequestors() {
  std::vector<XID> failed;
  failed.swap(failedWindows);
  for (const XID window : failed) dropTransfers(window);
}

void TX11Clipboard::TConnection::dropStaleTransfers() {
  const auto now = TClock::now();
  std::vector<Window> stale;
  for (const TTransfer& transfer : transfers_) {
    if (now - transfer.lastActivity > transferTimeout) stale.push_back(transfer.requestor);
  }
  for (const Window requestor : stale) dropTransfers(requestor);
}

void TX11Clipboard::TConnection::stopWatching(Window requestor) {
  const bool stillNeeded = std::any_of(transfers_.begin(), transfers_.end(),
                                       [&](const TTransfer& transfer) { return transfer.requestor == requestor; });
  if (!stillNeeded) XSelectInput(display_, requestor, NoEventMask);
}

TX11Clipboard::TX11Clipboard() : connection_(TConnection::open()) {}

TX11Clipboard::~TX11Clipboard() = default;

bool TX11Clipboard::offer(const uint32_t* screen) { return connection_ && connection_->offer(screen); }

void TX11Clipboard::serve() {
  if (connection_) connection_->serve();
}

bool TX11Clipboard::ownsSelection() const { return connection_ && connection_->ownsSelection(); }

}  // namespace tundrix
