/*
 * Holds 8-bit images in memory, fills them from functions of (u, v), derives normal maps and
 * writes PNG files. Colours are floats in 0..1 outside the image and bytes inside; set and get
 * convert between the two. Both save functions first shrink a flat image to one texel, then either
 * go through DevIL or encode the bytes directly. They report a failure on standard output and
 * return false.
 */
#include "image_writer.h"

#include "output/png_writer.h"
#include "output/whole_file.h"

#include <IL/il.h>

#include <algorithm>
#include <iostream>
#include <string>

// The product is computed in size_t so that it cannot overflow int. All bytes start at 0: black,
// and fully transparent with four channels.
Image::Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(static_cast<size_t>(w) * h * c, 0) {}

// The position is not clamped here, unlike in get, so x and y must lie inside the image. Adding
// 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
void Image::set(int x, int y, const glm::vec4& rgba) {
    unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
    for (int k = 0; k < channels; ++k)
        p[k] = static_cast<unsigned char>(std::clamp(rgba[k], 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Positions outside the image read the nearest edge pixel, and channels that the image lacks read
// as 1, so an RGB image is opaque. The image must have at least one pixel.
glm::vec4 Image::get(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
    glm::vec4 result(1.0f);
    for (int k = 0; k < channels; ++k)
        result[k] = p[k] / 255.0f;
    return result;
}

void Image::fill(const std::function<glm::vec4(float, float)>& shader) {
    for (int y = 0; y < height; ++y) {
        // Samples at the pixel centre and turns the row order round: with a height of 4, row 0
        // gets v = 1 - 0.5 / 4 = 0.875.
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < width; ++x)
            set(x, y, shader((static_cast<float>(x) + 0.5f) / static_cast<float>(width), v));
    }
}

namespace {

// An image of one colour becomes a single texel: Mesa's software renderer
// samples a one-level texture without blending mip levels, at the same colour.
Image oneTexelIfFlat(const Image& image) {
    const std::size_t texel = static_cast<std::size_t>(image.channels);
    // Compares each texel with the first, in all channels; one difference is enough to keep the
    // image as it is.
    for (std::size_t i = texel; i < image.pixels.size(); i += texel)
        if (!std::equal(image.pixels.begin(), image.pixels.begin() + static_cast<std::ptrdiff_t>(texel),
                        image.pixels.begin() + static_cast<std::ptrdiff_t>(i)))
            return image;
    Image single(1, 1, image.channels);
    std::copy(image.pixels.begin(), image.pixels.begin() + static_cast<std::ptrdiff_t>(texel), single.pixels.begin());
    return single;
}

}  // namespace

bool savePng(const Image& source, const std::string& path) {
    const Image image = oneTexelIfFlat(source);
    // DevIL is set up once, on the first save. Without IL_FILE_OVERWRITE it refuses to replace an
    // existing file.
    static const bool initialised = [] {
        ilInit();
        ilEnable(IL_FILE_OVERWRITE);
        return true;
    }();
    (void)initialised;
    ILuint name = 0;
    ilGenImages(1, &name);
    ilBindImage(name);
    const ILenum format = image.channels == 4 ? IL_RGBA : IL_RGB;
    bool ok = ilTexImage(image.width, image.height, 1, static_cast<ILubyte>(image.channels), format, IL_UNSIGNED_BYTE,
                         const_cast<unsigned char*>(image.pixels.data())) == IL_TRUE;
    // Our rows are top first; say so, or the writer would flip them.
    ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
    std::string whyNot = "DevIL error " + std::to_string(ilGetError());
    if (ok)
        ok = writeBoundImagePng(path, &whyNot);
    if (!ok) {
        std::cout << "asset generator: cannot write " << path << " (" << whyNot << ")" << std::endl;
    }
    ilDeleteImages(1, &name);
    return ok;
}

bool saveTexturePng(const Image& source, const std::string& path) {
    const Image image = oneTexelIfFlat(source);
    const std::vector<unsigned char> png = encodeStoredPng(image.width, image.height, image.channels, image.pixels);
    // Two opposite conventions meet here: an empty png means that encoding failed, while an empty
    // whyNot means success.
    const std::string whyNot = png.empty() ? "the image cannot be a PNG" : writeFileWhole(path, png.data(), png.size());
    if (!whyNot.empty())
        std::cout << "asset generator: cannot write " << path << " (" << whyNot << ")" << std::endl;
    return whyNot.empty();
}

Image normalMapFromHeight(const Image& height, float strength) {
    Image normals(height.width, height.height, 3);
    for (int y = 0; y < height.height; ++y) {
        for (int x = 0; x < height.width; ++x) {
            // Wrap around: the textures tile.
            auto h = [&](int px, int py) {
                return height.get((px + height.width) % height.width, (py + height.height) % height.height).r;
            };
            // Central difference over two pixels, hence the half. Neighbours of 0.2 and 0.6 with
            // strength 2 give 0.4; with no slope in v, the normal (-0.4, 0, 1) is stored as about
            // (80, 128, 246).
            const float dhdu = (h(x + 1, y) - h(x - 1, y)) * 0.5f * strength;
            // Rows grow downwards, v grows upwards.
            const float dhdv = (h(x, y - 1) - h(x, y + 1)) * 0.5f * strength;
            const glm::vec3 n = glm::normalize(glm::vec3(-dhdu, -dhdv, 1.0f));
            // Moves each component from -1..1 to 0..1, so level ground is stored as (128, 128,
            // 255).
            normals.set(x, y, n * 0.5f + 0.5f);
        }
    }
    return normals;
}

glm::vec3 mixColour(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Takes 0xRRGGBB: 0xFF8000 gives (1, 0.502, 0).
glm::vec3 hexColour(unsigned int rgb) {
    return glm::vec3((rgb >> 16) & 255u, (rgb >> 8) & 255u, rgb & 255u) / 255.0f;
}
