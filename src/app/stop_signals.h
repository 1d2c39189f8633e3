#pragma once

// SIGINT (Ctrl-C in the terminal) and SIGTERM ask a front end to stop the
// way its own way out does (Escape in the demo), so that what it writes is
// finished or removed rather than cut off. The handler only notes the
// signal; the loops read it between frames. A second signal of the same
// kind is not caught again and ends the process at once, for a program that
// no longer reaches its loop.

// Installs the handler for both signals. Call once, early in main.
void catchStopSignals();

// The signal that asked to stop (SIGINT or SIGTERM), or 0 while none did.
int stopSignal();
inline bool stopRequested() { return stopSignal() != 0; }

// "SIGINT" or "SIGTERM", for messages.
const char* stopSignalName(int signal);
