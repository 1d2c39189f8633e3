// The image check refuses a declared size over the limits it is given: the
// context's largest texture side and the pixel budget.
#include "gpu/image_file_check.h"

#include "image_fixtures.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct LimitCase {
    const char* name;
    int width, height;
    ImageLimits limits;
    ILenum expected;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

const LimitCase kLimitCases[] = {
    {"SideAtTheLimit", 64, 1, {64, 1000}, IL_NO_ERROR},
    {"WiderThanTheLimit", 65, 1, {64, 1000}, IL_BAD_DIMENSIONS},
    {"TallerThanTheLimit", 1, 65, {64, 1000}, IL_BAD_DIMENSIONS},
    {"PixelsAtTheBudget", 10, 10, {64, 100}, IL_NO_ERROR},
    {"PixelsOverTheBudget", 11, 10, {64, 100}, IL_BAD_DIMENSIONS},
};

class ImageLimitsTest : public ::testing::TestWithParam<LimitCase> {};

}  // namespace

TEST_P(ImageLimitsTest, DeclaredSizeIsCheckedAgainstTheLimitsGiven) {
    const LimitCase& c = GetParam();
    TempDir dir;
    for (const char* name : {"image.png", "image.tga", "image.jpg"}) {
        SCOPED_TRACE(name);
        writeImage(dir / name, c.width, c.height, IL_RGB,
                   std::vector<unsigned char>(static_cast<std::size_t>(c.width * c.height * 3), 90));
        const ImageCheck check = checkImageFile((dir / name).string(), c.limits);
        EXPECT_EQ(check.error, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, ImageLimitsTest, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The decoder is named by what the bytes are; the name counts for Targa only.
TEST(ImageCheck, RecognisesTheFormatByItsContent) {
    TempDir dir;
    writeImage(dir / "real.png", 2, 2, IL_RGB, std::vector<unsigned char>(12, 7));
    writeImage(dir / "real.jpg", 2, 2, IL_RGB, std::vector<unsigned char>(12, 7));
    writeImage(dir / "real.tga", 2, 2, IL_RGB, std::vector<unsigned char>(12, 7));
    writeImage(dir / "real.tif", 2, 2, IL_RGB, std::vector<unsigned char>(12, 7));
    writeTinyGif(dir / "real.gif");
    const auto bytesOf = [&](const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const struct {
        const char* file;
        const char* name;
        ILenum type;
        ILenum error;
    } cases[] = {
        {"real.png", "named.tga", IL_PNG, IL_NO_ERROR}, {"real.jpg", "named.png", IL_JPG, IL_NO_ERROR},
        {"real.gif", "named.jpg", IL_GIF, IL_NO_ERROR}, {"real.tif", "named.png", IL_TIF, IL_NO_ERROR},
        {"real.tga", "named.TGA", IL_TGA, IL_NO_ERROR}, {"real.tga", "named.png", IL_TYPE_UNKNOWN, IL_FORMAT_NOT_SUPPORTED},
        {"real.tga", "named.bmp", IL_TYPE_UNKNOWN, IL_FORMAT_NOT_SUPPORTED},
    };
    for (const auto& c : cases) {
        const ImageCheck check = checkImageBytes(bytesOf(c.file), c.name, ImageLimits{});
        EXPECT_EQ(check.type, c.type) << c.file << " as " << c.name;
        EXPECT_EQ(check.error, c.error) << c.file << " as " << c.name;
    }
}
