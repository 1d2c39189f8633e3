#include <gtest/gtest.h>

#include "frame_comparison.h"

namespace {

Frame flatFrame(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    for (int i = 0; i < width * height; ++i)
        frame.rgb.insert(frame.rgb.end(), {r, g, b});
    return frame;
}

}  // namespace

// A pixel counts by its worst channel, and only a difference beyond the limit is "over".
TEST(FrameComparison, PixelDifferenceIsTheWorstChannelAgainstTheLimit) {
    struct Case {
        unsigned char r, g, b;
        double mean;
        double fractionOver;
        int largest;
    };
    const Case cases[] = {
        {100, 100, 100, 0.0, 0.0, 0},   // equal
        {124, 100, 100, 24.0, 0.0, 24}, // exactly at the limit: not over
        {100, 75, 100, 25.0, 1.0, 25},  // one channel just beyond
        {90, 120, 110, 20.0, 0.0, 20},  // mixed signs: the largest one counts
    };
    const Frame reference = flatFrame(4, 2, 100, 100, 100);
    for (const Case& c : cases) {
        Frame actual = reference;
        actual.rgb[0] = c.r, actual.rgb[1] = c.g, actual.rgb[2] = c.b;
        const FrameDifference difference = compareFrames(actual, reference, 24);
        const std::string label = std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
        EXPECT_DOUBLE_EQ(difference.meanDifference, c.mean / 8) << label;
        EXPECT_DOUBLE_EQ(difference.fractionOverLimit, c.fractionOver / 8) << label;
        EXPECT_EQ(difference.largestDifference, c.largest) << label;
    }
}
