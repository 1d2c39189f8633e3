#include "app/stop_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t caughtSignal = 0;

void noteStopSignal(int signal) { caughtSignal = signal; }

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls keep libraries that do not expect EINTR (X11, the
    // driver's threads) out of trouble; the loops notice the flag anyway.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int stopSignal() { return caughtSignal; }

const char* stopSignalName(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
    }
}
