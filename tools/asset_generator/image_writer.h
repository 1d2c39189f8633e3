#pragma once

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

// 8-bit RGB or RGBA image, rows stored top row first (as the image is viewed).
// Texture coordinate v = 0 is the bottom row, as OBJ files expect.
struct Image {
    int width = 0, height = 0, channels = 3;
    std::vector<unsigned char> pixels;

    Image(int w, int h, int c);
    void set(int x, int y, const glm::vec4& rgba);  // components in [0, 1], clamped
    void set(int x, int y, const glm::vec3& rgb) { set(x, y, glm::vec4(rgb, 1.0f)); }
    glm::vec4 get(int x, int y) const;
    // Fills every pixel from a function of (u, v) at the pixel centre, v = 0 at the bottom.
    void fill(const std::function<glm::vec4(float u, float v)>& shader);
};

// Writes a PNG through DevIL; returns false (after a message) on failure.
bool savePng(const Image& image, const std::string& path);
// Writes a model texture: an uncompressed PNG (see encodeStoredPng), which the
// demo decodes quickly at start-up. Returns false (after a message) on failure.
bool saveTexturePng(const Image& image, const std::string& path);

// Tangent-space normal map from a height image (its red channel, 0..1):
// R = +u, G = +v (towards the top of the image), B = out of the surface.
Image normalMapFromHeight(const Image& height, float strength);

glm::vec3 mixColour(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 hexColour(unsigned int rgb);
