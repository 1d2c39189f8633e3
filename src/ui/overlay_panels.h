#pragma once

#include <array>
#include <cstddef>

#include "inspect/frame_options.h"
#include "inspect/pass_timer.h"

// Panels the frame loop adds to the overlay (see Overlay::addPanel). Each
// lays out its widgets into the overlay's window, once per drawn frame.

// The technique switches, with their keys, and the view.
void frameOptionsPanel(FrameOptions& options);

// The time of every pass: milliseconds and shares of the last frame that
// came back, over a stacked graph of the recent frames. Timer queries
// always; wall time with glFinish between passes when the viewer asks.
class PassTimesPanel {
public:
    explicit PassTimesPanel(PassTimer& timer) : timer_(timer) {}
    void operator()();

private:
    static constexpr std::size_t kHistory = 120;
    void graph(const PassDurations& latest);

    PassTimer& timer_;
    std::array<PassDurations, kHistory> history_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};
