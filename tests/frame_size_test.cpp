// WxH sizes on the command lines: two decimal numbers around an "x", and
// nothing a lenient reader would also take.
#include "base/frame_size.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct SizeCase {
    const char* text;
    int width, height;  // 0, 0: refused
};

const SizeCase kSizeCases[] = {
    {"1280x720", 1280, 720},
    {"1x1", 1, 1},
    {"2147483647x1", INT_MAX, 1},  // the window's own limit refuses it later
    {"4294968576x720", 0, 0},      // wraps to 1280 in 32 bits
    {"2147483648x720", 0, 0},
    {"1280x4294967296", 0, 0},
    {" 1280x720", 0, 0},
    {"1280x 720", 0, 0},
    {"1280 x720", 0, 0},
    {"1280x720 ", 0, 0},
    {"1280x720junk", 0, 0},
    {"1280x720x5", 0, 0},
    {"+1280x720", 0, 0},
    {"1280x+720", 0, 0},
    {"-1280x720", 0, 0},
    {"1280X720", 0, 0},
    {"0x720", 0, 0},
    {"1280x0", 0, 0},
    {"1280x", 0, 0},
    {"x720", 0, 0},
    {"1280", 0, 0},
    {"", 0, 0},
    {"0x500x720", 0, 0},
};

}  // namespace

TEST(FrameSize, ReadsOnlyPlainWxH) {
    for (const SizeCase& c : kSizeCases) {
        const auto size = parseFrameSize(c.text);
        if (c.width == 0) {
            EXPECT_FALSE(size) << '"' << c.text << "\" read as " << size->width << "x" << size->height;
        } else {
            ASSERT_TRUE(size) << '"' << c.text << '"';
            EXPECT_EQ(size->width, c.width) << c.text;
            EXPECT_EQ(size->height, c.height) << c.text;
        }
    }
}
