// The image check refuses a declared size over the limits it is given: the
// context's largest texture side and the pixel budget.
#include "assets/image_decode.h"
#include "assets/image_file_check.h"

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

// What a file holds several of counts against the limits too: each GIF frame
// and TIFF page is an image the decoder keeps, each JPEG scan a walk over the
// whole picture, and a TIFF chain that runs back would never end.
TEST(ImageCheck, FramesPagesAndScansCountAgainstTheLimits) {
    const ImageLimits fourFrames{64, 4 * 10 * 10};
    const ImageLimits generous{};
    const struct {
        const char* name;
        ImageBytes bytes;
        const char* fileName;
        ImageLimits limits;
        ILenum expected;
    } cases[] = {
        {"GifFramesWithinTheBudget", gifWithFrames(10, 4), "a.gif", fourFrames, IL_NO_ERROR},
        {"GifFramesOverTheBudget", gifWithFrames(10, 5), "a.gif", fourFrames, IL_BAD_DIMENSIONS},
        {"TiffPagesAtTheCap", tiffWithPages(kMaxTiffPages, 1), "a.tif", generous, IL_NO_ERROR},
        {"TiffPagesOverTheCap", tiffWithPages(kMaxTiffPages + 1, 1), "a.tif", generous, IL_ILLEGAL_FILE_VALUE},
        {"TiffPagesOverTheBudget", tiffWithPages(2, 3), "a.tif", ImageLimits{64, 17}, IL_BAD_DIMENSIONS},
        // Refused as a loop where it turns back, before its pages fill the budget.
        {"TiffChainLoopingBack", tiffWithPages(2, 2000, 0u), "a.tif", generous, IL_ILLEGAL_FILE_VALUE},
        {"TiffChainLoopingOnItself", tiffWithPages(1, 2000, 0u), "a.tif", generous, IL_ILLEGAL_FILE_VALUE},
        {"JpegScansAtTheCap", jpegWithScans(kMaxJpegScans), "a.jpg", generous, IL_NO_ERROR},
        {"JpegScansOverTheCap", jpegWithScans(kMaxJpegScans + 1), "a.jpg", generous, IL_ILLEGAL_FILE_VALUE},
        // The decoder takes the first of a repeated side, which a small
        // PackBits file can make as large as it likes.
        {"TiffWidthNamedTwice", tiffNamingASideTwice(300, 2, 256, 2), "a.tif", generous, IL_ILLEGAL_FILE_VALUE},
        {"TiffHeightNamedTwice", tiffNamingASideTwice(2, 300, 257, 2), "a.tif", generous, IL_ILLEGAL_FILE_VALUE},
        {"TiffEachSideNamedOnce", tiffNamingASideTwice(2, 300, 0, 0), "a.tif", generous, IL_NO_ERROR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkImageBytes(c.bytes, c.fileName, c.limits).error, c.expected) << c.name;
}

// A file can say less than the decoder makes of it (a format whose size lies
// elsewhere than the check looks). The decoded size is checked again, and
// what was refused is not left in the bound image; here a real 3 x 2 picture
// meets limits lowered below it after the check has passed it.
TEST(ImageDecode, DecodedSizeIsCheckedAgainstTheLimitsToo) {
    TempDir dir;
    writeImage(dir / "a.png", 3, 2, IL_RGB, std::vector<unsigned char>(18, 90));
    std::ifstream in(dir / "a.png", std::ios::binary);
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ImageCheck check = checkImageBytes(png, "a.png", ImageLimits{});
    ASSERT_EQ(check.error, IL_NO_ERROR);
    const struct {
        const char* name;
        ImageLimits limits;
    } cases[] = {
        {"WiderThanTheLimit", ImageLimits{2, 1000}},
        {"PixelsOverTheBudget", ImageLimits{1000, 5}},
    };
    ilInit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ILuint image = 0;
        ilGenImages(1, &image);
        ilBindImage(image);
        const ImageDecode decode = decodeCheckedImageBytes(png, check.type, c.limits);
        EXPECT_FALSE(decode.loaded);
        EXPECT_EQ(decode.errors, std::vector<ILenum>{IL_BAD_DIMENSIONS});
        EXPECT_EQ(ilGetInteger(IL_IMAGE_WIDTH), 1) << "the refused picture stayed bound";
        EXPECT_EQ(ilGetInteger(IL_IMAGE_HEIGHT), 1);
        ilDeleteImages(1, &image);
    }
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    EXPECT_TRUE(decodeCheckedImageBytes(png, check.type, ImageLimits{3, 6}).loaded) << "at the limits it decodes";
    EXPECT_EQ(ilGetInteger(IL_IMAGE_WIDTH), 3);
    ilDeleteImages(1, &image);
}
