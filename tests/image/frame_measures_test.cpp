#include <gtest/gtest.h>

#include "frame_measures.h"

#include <string>

// Peaks and notches count when they rise by the minimum on both sides.
TEST(FrameMeasures, CurveTurnsCountOnlyRisesOfTheMinimumOnBothSides) {
    struct Case {
        const char* what;
        std::vector<int> curve;
        int turns;
    };
    const Case cases[] = {
        {"flat", {5, 5, 5, 5}, 0},
        {"a slope has no turn", {0, 2, 4, 6, 8, 10}, 0},
        {"one peak", {10, 7, 4, 7, 10}, 1},
        {"a peak of 2 is a wiggle", {10, 9, 8, 9, 10}, 0},
        {"peak, notch, peak", {10, 5, 10, 5, 10}, 3},
        {"a wiggle on a flank does not break it", {10, 8, 6, 7, 4, 2, 6, 10}, 1},
        {"exactly the minimum on each side", {3, 0, 3}, 1},
        {"the end of the curve is no turn", {0, 5}, 0},
        {"empty", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(curveTurns(c.curve, 3), c.turns) << c.what;
}

// The skyline is the first row from the top that is not the clear grey.
TEST(FrameMeasures, SkylineIsTheFirstRowThatDiffersFromTheClearGrey) {
    Frame frame;
    frame.width = 3;
    frame.height = 4;
    frame.rgb.assign(3 * 4 * 3, 128);
    auto paint = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        unsigned char* p = &frame.rgb[(static_cast<std::size_t>(y) * 3 + x) * 3];
        p[0] = r, p[1] = g, p[2] = b;
    };
    paint(0, 2, 40, 40, 40);     // ground in the first column
    paint(0, 3, 40, 40, 40);
    paint(1, 0, 128, 128, 129);  // one channel off by one is not the clear colour
    // The third column is clear to the bottom.
    EXPECT_EQ(skylineRows(frame, 128), (std::vector<int>{2, 0, 4}));
}
