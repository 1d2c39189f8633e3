#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>

// Progress of a capture on standard error: a bar redrawn in place on a
// terminal, a line every tenth of the way otherwise (logs, CI), nothing for
// short captures.
class ProgressBar {
public:
    ProgressBar(std::size_t totalFrames, std::ostream& out, bool terminal);

    // One more frame is done; `step` is the fixed step it showed.
    void frameDone(int step);
    // Ends the bar's line.
    void finish();

private:
    std::size_t total_;
    std::size_t done_ = 0;
    std::ostream& out_;
    bool terminal_;
    bool shown_;
    int lastTenth_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Captures of fewer frames finish before a bar would help.
constexpr std::size_t kFramesWorthABar = 20;
