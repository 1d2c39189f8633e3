/*
 * Checks the ring of recent frame times and the overlay text built from a set of readings. The
 * first test fills FrameTimes from empty to past its capacity, following the count, the oldest
 * slot and the rate. The second changes one OverlayReadings step by step and looks for fragments
 * of the text, so the layout between them stays free.
 */
#include <gtest/gtest.h>

#include "ui/frame_times.h"
#include "ui/overlay.h"

namespace {

TEST(FrameTimes, KeepsTheLastFramesOldestFirst) {
    FrameTimes times;
    EXPECT_EQ(times.count(), 0u);
    EXPECT_EQ(times.framesPerSecond(), 0.0f);
    EXPECT_EQ(times.latest(), 0.0f);

    times.add(0.02f);
    times.add(0.03f);
    EXPECT_EQ(times.count(), 2u);
    EXPECT_EQ(times.oldest(), 0u);
    EXPECT_EQ(times.latest(), 0.03f);
    // The rate is frames over total time: 2 / (0.02 + 0.03) = 40, where averaging the two separate
    // rates would give about 41.7.
    EXPECT_NEAR(times.framesPerSecond(), 40.0f, 1e-3f);

    // Once full, each new frame drops the oldest one.
    for (std::size_t i = 0; i < FrameTimes::kCapacity; ++i)
        times.add(0.01f);
    times.add(0.05f);
    EXPECT_EQ(times.count(), FrameTimes::kCapacity);
    EXPECT_EQ(times.latest(), 0.05f);
    // The newest frame sits one slot before the oldest. Adding the capacity before subtracting 1
    // keeps the unsigned index from wrapping when oldest() is 0.
    EXPECT_EQ(times.ring()[(times.oldest() + FrameTimes::kCapacity - 1) % FrameTimes::kCapacity], 0.05f);
    EXPECT_EQ(times.ring()[times.oldest()], 0.01f);
    // By now 0.02 and 0.03 have been overwritten, leaving kCapacity - 1 frames of 0.01 and one of
    // 0.05.
    const double total = 0.01 * (FrameTimes::kCapacity - 1) + 0.05;
    EXPECT_NEAR(times.framesPerSecond(), FrameTimes::kCapacity / total, 1e-2);
}

TEST(OverlayText, ShowsEveryReading) {
    OverlayReadings r;
    r.fixedSteps = 1234;
    r.routeStep = 1848;
    r.routeLength = 3696;
    r.position = {1.5f, -2.25f, 30.0f};
    r.direction = {0.0f, 0.5f, -1.0f};
    r.quickVariant = true;
    r.frame = {1280, 720};
    r.renderScale = 0.5;
    const std::string text = overlayText(r, "llvmpipe (LLVM 15.0.6, 256 bits)");
    for (const char* part : {"fixed step: 1/60 s, 1234 taken", "route flown: 50.0 % (1848 of 3696)",
                             "camera at (1.50, -2.25, 30.00)", "looking (0.000, 0.500, -1.000)",
                             "renderer: llvmpipe (LLVM 15.0.6, 256 bits)", "variant: quick",
                             "frame: 1280x720, render scale 0.50, MSAA off"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;

    // Without a route length there is no percentage to show, and the route line tells of the
    // recording instead.
    r.routeLength = 0;
    r.recording = true;
    r.quickVariant = false;
    const std::string free = overlayText(r, "x");
    EXPECT_NE(free.find("route: none (recording)"), std::string::npos) << free;
    EXPECT_NE(free.find("variant: full"), std::string::npos) << free;

    r.msaaSamples = 4;
    EXPECT_NE(overlayText(r, "x").find("render scale 0.50, MSAA 4x"), std::string::npos);
}

}  // namespace
