/*
 * Keeps the number of the first end signal in a flag for the host to read; the handler does no
 * more then, because little is allowed inside a signal handler.
 */
#include "platform/Signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace tundrix {

namespace {

volatile std::sig_atomic_t arrived = 0;

void onEndSignal(int number) {
  if (arrived != 0) {
    std::signal(number, SIG_DFL);
    // The signal is blocked while its own handler runs, so the raise takes effect, with the
    // default action, once this returns.
    std::raise(number);
    return;
  }
  arrived = number;
}

void handle(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, nullptr);
}

bool ignored(int number) {
  struct sigaction current {};
  return sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

// A signal that the starter chose to ignore (nohup, a background job) stays
// ignored.
void watchEndSignals() {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    if (!ignored(number)) handle(number, onEndSignal);
  }
  handle(SIGXFSZ, SIG_IGN);
}

int endSignal() { return arrived; }

}  // namespace tundrix
