// Tier 1: the supersampled frame's reduction, on frames made here.
#ifdef SKALDMARK_CAPTURE_PATH

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "frame_reduction.h"

namespace {

Frame painted(int width, int height, const std::function<int(int, int)>& grey) {
    Frame frame{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                frame.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] = static_cast<unsigned char>(grey(x, y));
    return frame;
}

int at(const Frame& frame, int x, int y) { return frame.rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3]; }

TEST(ReduceFrame, KeepsFlatFramesAndTheFrameAtFactorOne) {
    const Frame noise = painted(12, 8, [](int x, int y) { return (x * 37 + y * 91) % 256; });
    EXPECT_EQ(reduceFrame(noise, 1).rgb, noise.rgb);
    for (int factor = 2; factor <= kMaxSupersample; ++factor) {
        const Frame flat = reduceFrame(painted(8 * factor, 5 * factor, [](int, int) { return 173; }), factor);
        ASSERT_EQ(flat.width, 8);
        ASSERT_EQ(flat.height, 5);
        for (unsigned char value : flat.rgb)
            ASSERT_EQ(value, 173) << "factor " << factor;
    }
}

// Detail finer than the small frame's pixels averages out: one-pixel
// stripes of 0 and 200 become 100 wherever the kernel sees whole pairs.
TEST(ReduceFrame, FinerDetailThanAPixelBecomesItsMean) {
    for (int factor : {2, 4}) {
        const Frame stripes = painted(16 * factor, 4 * factor, [](int x, int) { return x % 2 ? 200 : 0; });
        const Frame small = reduceFrame(stripes, factor);
        for (int x = 2; x < small.width - 2; ++x)
            EXPECT_EQ(at(small, x, 1), 100) << "factor " << factor << " x " << x;
    }
}

// A vertical edge between 40 and 220 on a small pixel's boundary: the two
// pixels beside it are mirror images around the middle, pixels two away are
// at the flat values, and a box would leave the neighbours flat too (it is
// sharper than a box only by that trace of ringing and blur of a tent).
TEST(ReduceFrame, AnEdgeStaysInPlaceAndSymmetric) {
    for (int factor = 2; factor <= kMaxSupersample; ++factor) {
        const Frame edge = painted(12 * factor, 2 * factor, [factor](int x, int) { return x < 6 * factor ? 40 : 220; });
        const Frame small = reduceFrame(edge, factor);
        EXPECT_EQ(at(small, 5, 0) - 40, 220 - at(small, 6, 0)) << "factor " << factor;
        EXPECT_NEAR(at(small, 5, 0), 40, 16) << "factor " << factor;
        EXPECT_EQ(at(small, 0, 0), 40);
        EXPECT_EQ(at(small, 11, 0), 220);
        EXPECT_NEAR(at(small, 3, 0), 40, 1);
        EXPECT_NEAR(at(small, 8, 0), 220, 1);
    }
    // A one-pixel-wide line in the large frame shows in the small one, spread
    // over at most its pixel and the two beside it.
    const Frame line = reduceFrame(painted(32, 8, [](int x, int) { return x == 9 ? 255 : 0; }), 2);
    EXPECT_GT(at(line, 4, 2), 60);
    EXPECT_EQ(at(line, 1, 2), 0);
    EXPECT_EQ(at(line, 8, 2), 0);
}

}  // namespace

#endif
