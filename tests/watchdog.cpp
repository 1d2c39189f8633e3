#include "watchdog.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

// The guarded work may have standard error captured (redirected to a file),
// so the message goes to a copy of it taken when the watchdog starts.
Watchdog::Watchdog(std::string what, std::chrono::seconds limit)
    : thread_([this, what = std::move(what), limit, console = dup(STDERR_FILENO)] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!finished_.wait_for(lock, limit, [this] { return done_; })) {
              const std::string message = "\n" + what + " did not finish within " + std::to_string(limit.count()) +
                                          " s: stopping the tests\n";
              (void)!write(console, message.data(), message.size());
              std::_Exit(EXIT_FAILURE);
          }
          close(console);
      }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    finished_.notify_one();
    thread_.join();
}
