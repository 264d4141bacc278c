#pragma once
// The signals that end the machine from outside: SIGTERM, SIGINT and SIGHUP
// (the terminal that started it closed). The first one only raises a flag
// that the host's loop reads between ticks, so that the program is saved as
// every close saves it; a second one ends the process at once, in case the
// save itself hangs.

namespace tundrix {

// Installs the handlers. Also ignores SIGXFSZ, so that a write past the
// file-size limit fails with a message instead of killing the process.
void watchEndSignals();

// The signal that asked the machine to end, or 0.
int endSignal();

}  // namespace tundrix
