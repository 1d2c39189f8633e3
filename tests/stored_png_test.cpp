// The model textures' PNG form: no row filters, deflate's stored blocks.
#include "output/png_writer.h"

#include "assets/image_decode.h"
#include "assets/image_library.h"

#include <gtest/gtest.h>

#include <IL/il.h>

#include <cstring>
#include <vector>

namespace {

// Each picture goes through the encoder and back through DevIL, and the queries read whichever
// image is bound, so the new image is bound before decoding.
TEST(StoredPng, DecodesToThePixelsItWasGivenTopRowFirst) {
    initialiseImageLibrary();
    constexpr int kWidth = 5, kHeight = 3;  // odd sizes: no row is a whole number of words
    for (int channels = 1; channels <= 4; ++channels) {
        SCOPED_TRACE(channels);
        std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth * kHeight * channels));
        // 37 is odd, so values repeat only after 256 bytes. The largest picture has 5 * 3 * 4 =
        // 60, so its bytes all differ and a swapped row or channel shows. Byte 7 is 270, stored as
        // 14.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>(i * 37 + 11);
        const std::vector<unsigned char> png = encodeStoredPng(kWidth, kHeight, channels, pixels);
        // Stored, not compressed: every byte of the rows is in the file.
        ASSERT_GT(png.size(), pixels.size() + kHeight);

        ILuint image = 0;
        ilGenImages(1, &image);
        ilBindImage(image);
        const ImageDecode decoded = decodeImageBytes(png, "texture.png", ImageLimits{});
        EXPECT_TRUE(decoded.loaded);
        EXPECT_TRUE(decoded.errors.empty());
        EXPECT_EQ(ilGetInteger(IL_IMAGE_WIDTH), kWidth);
        EXPECT_EQ(ilGetInteger(IL_IMAGE_HEIGHT), kHeight);
        EXPECT_EQ(ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL), channels);
        // This must stop the test on a mismatch, because memcmp below reads pixels.size() bytes
        // from DevIL's buffer.
        ASSERT_EQ(static_cast<std::size_t>(ilGetInteger(IL_IMAGE_SIZE_OF_DATA)), pixels.size());
        EXPECT_EQ(std::memcmp(ilGetData(), pixels.data(), pixels.size()), 0);
        ilDeleteImages(1, &image);
    }
}

TEST(StoredPng, ImagesAPngCannotHoldGiveNoBytes) {
    struct Case {
        int width, height, channels;
        std::size_t pixelBytes;
    };
    // Each case breaks one rule: no width, no height, no channels, five channels (with the
    // matching 2 * 2 * 5 = 20 bytes), and 11 bytes where 2 * 2 * 3 = 12 are needed.
    const Case cases[] = {{0, 4, 3, 0}, {4, 0, 3, 0}, {2, 2, 0, 0}, {2, 2, 5, 20}, {2, 2, 3, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.channels);
        EXPECT_TRUE(encodeStoredPng(c.width, c.height, c.channels, std::vector<unsigned char>(c.pixelBytes)).empty());
    }
}

}  // namespace
