#include "progress_bar.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kBarWidth = 30;

std::string minutesAndSeconds(double seconds) {
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ldm%02lds", whole / 60, whole % 60);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::size_t totalFrames, std::ostream& out, bool terminal)
    : total_(totalFrames), out_(out), terminal_(terminal), shown_(totalFrames >= kFramesWorthABar) {}

void ProgressBar::frameDone(int step) {
    ++done_;
    if (!shown_)
        return;
    const double fraction = static_cast<double>(done_) / static_cast<double>(total_);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double remaining = elapsed / fraction - elapsed;
    if (terminal_) {
        const int filled = static_cast<int>(fraction * kBarWidth);
        out_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << done_ << '/' << total_
             << " frames, step " << step << ", " << minutesAndSeconds(remaining) << " left " << std::flush;
        return;
    }
    const int tenth = static_cast<int>(fraction * 10);
    if (tenth > lastTenth_) {
        lastTenth_ = tenth;
        out_ << "capture: " << tenth * 10 << "% (" << done_ << '/' << total_ << " frames, step " << step << ", "
             << minutesAndSeconds(remaining) << " left)" << std::endl;
    }
}

void ProgressBar::finish() {
    if (shown_ && terminal_)
        out_ << std::endl;
}
