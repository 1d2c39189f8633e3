// Tier 1: the capture's progress lines, on a clock the test moves.
#ifdef SKALDMARK_CAPTURE_PATH

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "progress_bar.h"

namespace {

using std::chrono::milliseconds;

TEST(ProgressBar, WithoutATerminalPrintsAPlainLineEveryFewSecondsWithTheRate) {
    std::ostringstream out;
    ProgressBar bar(40, out, false);
    const auto start = ProgressBar::Clock::now();
    // Two frames a second for 20 s: a line at 5, 10, 15 s, and the last frame.
    for (int frame = 1; frame <= 40; ++frame)
        bar.frameDone(frame * 2, start + milliseconds(500 * frame));
    bar.finish();
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.find("capture: 25% (10/40 frames, step 20, 2.00 frames/s, 0m15s left)\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("capture: 100% (40/40 frames, step 80, 2.00 frames/s, 0m00s left)\n"), std::string::npos)
        << text;
}

TEST(ProgressBar, OnATerminalRedrawsOneLineAndShortCapturesShowNothing) {
    std::ostringstream out;
    ProgressBar bar(20, out, true);
    const auto start = ProgressBar::Clock::now();
    for (int frame = 1; frame <= 20; ++frame)
        bar.frameDone(frame, start + milliseconds(250 * frame));
    bar.finish();
    const std::string text = out.str();
    // One carriage return for each frameDone call. The single newline comes once for the whole
    // run, so the terminal's next output starts on a fresh line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 20);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_NE(text.find("20/20 frames, step 20, 4.00 frames/s"), std::string::npos) << text;

    std::ostringstream none;
    // One frame below the threshold must stay silent. The frames are 10 s apart, so elapsed time
    // alone would have been enough for a line.
    ProgressBar short_(kFramesWorthABar - 1, none, false);
    for (int frame = 1; frame < static_cast<int>(kFramesWorthABar); ++frame)
        short_.frameDone(frame, start + std::chrono::seconds(10 * frame));
    short_.finish();
    EXPECT_EQ(none.str(), "");
}

}  // namespace

#endif
