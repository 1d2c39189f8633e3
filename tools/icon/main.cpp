// skaldmark-icon: draws the desktop icon, the village at night in a rounded
// square: sky, moon and stars, a hill of pines, the cabin with a lit window
// and the firefly. Deterministic; run by the build.
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "image_writer.h"

namespace {

constexpr int kSize = 256;
constexpr int kSamples = 4;  // per side of a pixel: smooth edges

bool inRoundedSquare(glm::vec2 p, float margin, float radius) {
    const glm::vec2 centre(kSize * 0.5f);
    const glm::vec2 half(kSize * 0.5f - margin - radius);
    const glm::vec2 d = glm::max(glm::abs(p - centre) - half, glm::vec2(0.0f));
    return glm::length(d) <= radius;
}

// Below the edge of a triangle pointing up, apex at `top`.
bool inTriangle(glm::vec2 p, glm::vec2 top, float halfWidth, float height) {
    if (p.y < top.y || p.y > top.y + height)
        return false;
    return std::abs(p.x - top.x) <= halfWidth * (p.y - top.y) / height;
}

bool inPine(glm::vec2 p, glm::vec2 foot, float height) {
    const float w = height * 0.32f;
    const bool trunk = std::abs(p.x - foot.x) < height * 0.04f && p.y <= foot.y && p.y > foot.y - height * 0.2f;
    return trunk || inTriangle(p, foot - glm::vec2(0, height), w * 0.55f, height * 0.45f) ||
           inTriangle(p, foot - glm::vec2(0, height * 0.75f), w * 0.8f, height * 0.45f) ||
           inTriangle(p, foot - glm::vec2(0, height * 0.5f), w, height * 0.35f);
}

float hillTop(float x) { return 178.0f + 14.0f * std::sin(x * 0.021f + 0.6f) + 6.0f * std::sin(x * 0.057f); }
float groundTop(float x) { return 204.0f + 5.0f * std::sin(x * 0.03f + 2.0f); }

glm::vec3 sky(glm::vec2 p) {
    const float t = p.y / kSize;
    glm::vec3 colour = mixColour(hexColour(0x070b24), hexColour(0x1f3f5f), t * t);
    // Stars: a fixed handful.
    static const glm::vec3 stars[] = {{40, 48, 1.6f},  {72, 30, 1.2f},  {112, 58, 1.4f}, {140, 26, 1.0f},
                                      {226, 104, 1.2f}, {58, 96, 1.0f},  {100, 110, 0.9f}, {212, 138, 1.0f},
                                      {30, 132, 0.9f},  {160, 84, 1.1f}, {236, 52, 1.0f}};
    for (const glm::vec3& star : stars)
        if (glm::distance(p, glm::vec2(star)) < star.z)
            colour = hexColour(0xe8ecff);
    // The moon: a crescent.
    const glm::vec2 moon(186, 66);
    if (glm::distance(p, moon) < 24.0f && glm::distance(p, moon + glm::vec2(10, -7)) > 21.0f)
        colour = hexColour(0xf2e9c8);
    return colour;
}

// Colour (with alpha) of one sample of the icon.
glm::vec4 sample(glm::vec2 p) {
    if (!inRoundedSquare(p, 8.0f, 40.0f))
        return glm::vec4(0.0f);
    glm::vec3 colour = sky(p);
    if (p.y > hillTop(p.x))
        colour = hexColour(0x13243a);
    static const glm::vec3 backPines[] = {{30, 190, 46}, {50, 186, 60}, {176, 186, 54}, {198, 182, 70},
                                          {222, 186, 52}, {240, 190, 44}};
    for (const glm::vec3& pine : backPines)
        if (inPine(p, glm::vec2(pine), pine.z))
            colour = hexColour(0x0c1a24);
    if (p.y > groundTop(p.x))
        colour = hexColour(0x0a1712);

    // The cabin: log walls, a dark roof, a warm window and door.
    const glm::vec2 cabin(112, 206);  // centre of its foot
    const bool wall = std::abs(p.x - cabin.x) < 38.0f && p.y < cabin.y && p.y > cabin.y - 40.0f;
    const bool roof = inTriangle(p, cabin - glm::vec2(0, 76), 50.0f, 38.0f);
    if (wall) {
        const float log = std::fmod(cabin.y - p.y, 8.0f);
        colour = log < 1.5f ? hexColour(0x2a160c) : hexColour(0x5a3219);
    }
    if (roof)
        colour = hexColour(0x1c1410);
    const bool window = std::abs(p.x - (cabin.x - 16)) < 9.0f && std::abs(p.y - (cabin.y - 22)) < 8.0f;
    const bool door = std::abs(p.x - (cabin.x + 16)) < 8.0f && p.y < cabin.y && p.y > cabin.y - 26.0f;
    if (window)
        colour = hexColour(0xffc25a);
    if (door)
        colour = hexColour(0x2a160c);
    // Front pines over the cabin's side.
    if (inPine(p, glm::vec2(164, 214), 84) || inPine(p, glm::vec2(56, 220), 70))
        colour = hexColour(0x061009);

    // Light: the window's warm glow and the firefly's green-gold one.
    const float windowGlow = std::exp(-glm::distance(p, cabin - glm::vec2(16, 22)) / 16.0f);
    colour += hexColour(0xff9a3c) * 0.35f * windowGlow;
    const glm::vec2 firefly(150, 138);
    const float d = glm::distance(p, firefly);
    colour += hexColour(0xd8ff6a) * (d < 4.0f ? 1.0f : 0.9f * std::exp(-(d - 4.0f) / 12.0f));
    // A band of fog along the ground.
    const float fog = 0.28f * std::exp(-std::pow((p.y - 200.0f) / 18.0f, 2.0f));
    colour = mixColour(colour, hexColour(0x7f93a8), fog);
    return glm::vec4(glm::min(colour, glm::vec3(1.0f)), 1.0f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: skaldmark-icon <output png>" << std::endl;
        return 2;
    }
    Image icon(kSize, kSize, 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            glm::vec4 sum(0.0f);
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const glm::vec4 c = sample(glm::vec2(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples));
                    sum += glm::vec4(glm::vec3(c) * c.a, c.a);  // premultiplied, so edges do not darken
                }
            sum /= float(kSamples * kSamples);
            const glm::vec3 rgb = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
            icon.set(x, y, glm::vec4(rgb, sum.a));
        }
    return savePng(icon, argv[1]) ? 0 : 1;
}
