#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

// Progress of a capture on standard error: frames done, frames per second
// and the time left, as a bar redrawn in place on a terminal, or as a plain
// line every few seconds otherwise (logs, CI, a render farm reading them);
// nothing for short captures.
class ProgressBar {
public:
    using Clock = std::chrono::steady_clock;

    ProgressBar(std::size_t totalFrames, std::ostream& out, bool terminal);

    // One more frame is done; `step` is the fixed step it showed.
    void frameDone(int step) { frameDone(step, Clock::now()); }
    void frameDone(int step, Clock::time_point now);
    // Ends the bar's line.
    void finish();

private:
    std::string readings(int step, double elapsed) const;

    std::size_t total_;
    std::size_t done_ = 0;
    std::ostream& out_;
    bool terminal_;
    bool shown_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastLine_ = start_;
};

// Captures of fewer frames finish before a bar would help.
constexpr std::size_t kFramesWorthABar = 20;
// Without a terminal, a line at most this often (and one for the last frame).
constexpr double kSecondsBetweenLines = 5.0;
