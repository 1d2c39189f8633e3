/*
 * Reports how a long render is getting on: a terminal gets one bar redrawn in place, other output
 * gets separate lines spaced out in time, and runs with few frames print nothing. frameDone()
 * counts and reports each frame; finish() ends the bar's line so that later messages start on a
 * fresh one.
 */
#include "progress_bar.h"

#include <cstdio>

namespace {

constexpr int kBarWidth = 30;

std::string minutesAndSeconds(double seconds) {
    // Rounded before the split, so 59.7 s reads 1m00s and not 0m60s.
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ldm%02lds", whole / 60, whole % 60);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::size_t totalFrames, std::ostream& out, bool terminal)
    : total_(totalFrames), out_(out), terminal_(terminal), shown_(totalFrames >= kFramesWorthABar) {}

std::string ProgressBar::readings(int step, double elapsed) const {
    const double fraction = static_cast<double>(done_) / static_cast<double>(total_);
    // Assumes the average pace so far holds: 10 of 40 frames in 20 s leave 20 / 0.25 - 20 = 60 s.
    const double remaining = elapsed / fraction - elapsed;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f", elapsed > 0 ? static_cast<double>(done_) / elapsed : 0.0);
    return std::to_string(done_) + '/' + std::to_string(total_) + " frames, step " + std::to_string(step) + ", " +
           rate + " frames/s, " + minutesAndSeconds(remaining) + " left";
}

void ProgressBar::frameDone(int step, Clock::time_point now) {
    // Counted first, so the fraction readings() divides by is above zero.
    ++done_;
    if (!shown_)
        return;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double fraction = static_cast<double>(done_) / static_cast<double>(total_);
    if (terminal_) {
        const int filled = static_cast<int>(fraction * kBarWidth);
        out_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << readings(step, elapsed)
             << ' ' << std::flush;
        return;
    }
    // The last frame skips the wait, so the log ends at 100%.
    if (done_ < total_ && std::chrono::duration<double>(now - lastLine_).count() < kSecondsBetweenLines)
        return;
    lastLine_ = now;
    out_ << "capture: " << static_cast<int>(fraction * 100) << "% (" << readings(step, elapsed) << ')' << std::endl;
}

void ProgressBar::finish() {
    if (shown_ && terminal_)
        out_ << std::endl;
}
