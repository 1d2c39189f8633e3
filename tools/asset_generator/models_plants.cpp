// The pines and the broadleaf tree: bark trunks, alpha-cut foliage.
#include "models.h"
#include "noise.h"
#include "textures.h"

#include <cmath>

namespace {

constexpr float pi = 3.14159265f;

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Needles on a cone skirt: dense towards the top, ragged tips at the hem,
// cut out by alpha. The skirt reads the image's lower half (v = 0 at the
// hem, kNeedleTop at the tip); the upper half is left clear, so the texture's
// wrap at the hem and its smaller mipmaps blend the hem with nothing but
// clear texels, not with the solid tip: multisampled cut-outs would show
// that blend as a faint band under every tier.
constexpr float kNeedleTop = 0.5f;

Image needleTexture() {
    Image image(256, 512, 4);
    image.fill([](float u, float imageV) {
        const float v = imageV / kNeedleTop;
        if (v >= 1.0f)
            return glm::vec4(hexColour(0x1b3a1f), 0.0f);
        const float strands = tiledFbm(u * 48.0f, v * 3.0f, 48, 3, 601);
        const float hem = 0.18f + 0.22f * tiledNoise(u * 24.0f, 0.5f, 24, 602);
        const float gaps = tiledFbm(u * 12.0f, v * 6.0f, 12, 3, 603);
        const bool solid = v > hem && gaps > 0.3f - 0.25f * v;
        const glm::vec3 colour = mixColour(hexColour(0x1b3a1f), hexColour(0x3d6b35), strands * 1.2f - 0.1f) * (0.7f + 0.4f * v);
        return glm::vec4(colour, solid ? 1.0f : 0.0f);
    });
    return image;
}

// Leaves scattered over a transparent card.
Image leafTexture() {
    Image image(256, 256, 4);
    for (auto& p : image.pixels)
        p = 0;
    Random random(611);
    for (int leaf = 0; leaf < 230; ++leaf) {
        const glm::vec2 centre(random.range(0.08f, 0.92f), random.range(0.08f, 0.92f));
        // Keep the card's corners empty so it reads as a round cluster.
        if (glm::length(centre - glm::vec2(0.5f)) > 0.46f)
            continue;
        const float angle = random.range(0.0f, 2 * pi), length = random.range(0.04f, 0.07f);
        const glm::vec3 colour = mixColour(hexColour(0x2c5a22), hexColour(0x6f9a3a), random.next()) * random.range(0.7f, 1.1f);
        const glm::vec2 axis(std::cos(angle), std::sin(angle));
        const int x0 = static_cast<int>((centre.x - length) * 256), x1 = static_cast<int>((centre.x + length) * 256);
        const int y0 = static_cast<int>((centre.y - length) * 256), y1 = static_cast<int>((centre.y + length) * 256);
        for (int y = std::max(0, y0); y <= std::min(255, y1); ++y) {
            for (int x = std::max(0, x0); x <= std::min(255, x1); ++x) {
                const glm::vec2 d = glm::vec2((x + 0.5f) / 256.0f, (y + 0.5f) / 256.0f) - centre;
                const float along = glm::dot(d, axis) / length, across = (d.x * -axis.y + d.y * axis.x) / (length * 0.45f);
                if (along * along + across * across < 1.0f) {
                    const float shade = 0.85f + 0.15f * along - (std::abs(across) < 0.08f ? 0.15f : 0.0f);
                    image.set(x, y, glm::vec4(colour * shade, 1.0f));
                }
            }
        }
    }
    return image;
}

}  // namespace

ModelData buildPine() {
    ModelData model;
    addSurfaceMaterial(model, "pine_bark", barkSurface(256, hexColour(0x5b4331), 620), 4.0f, 6.0f, 0.0f, 0.05f);
    addDiffuseMaterial(model, "pine_needles", needleTexture(), 4.0f, glm::vec3(0.05f));
    // 2.4 tall; the trunk reaches a little below the origin to sit into slopes.
    model.add("pine_bark", cylinder(0.07f, 0.015f, 2.3f, 7, false, 2.0f, 1.0f), translation({0, -0.15f, 0}));
    // Stacked skirts of needles, widest at the bottom, each drooping at its hem.
    const int layers = 5;
    for (int i = 0; i < layers; ++i) {
        const float t = static_cast<float>(i) / (layers - 1);
        const float bottom = 0.35f + t * 1.45f, radius = 0.78f - 0.52f * t, height = 0.75f - 0.25f * t;
        MeshData skirt = lathe({{radius, bottom}, {radius * 0.55f, bottom + height * 0.42f}, {0.0f, bottom + height}}, 7, false, 2.0f,
                               1.0f / height);
        // v along the slant from hem (0) to tip (kNeedleTop).
        for (size_t k = 0; k < skirt.positions.size(); ++k)
            skirt.uvs[k].y = kNeedleTop * (skirt.positions[k].y - bottom) / height;
        model.add("pine_needles", doubleSided(skirt), rotationDegrees(37.0f * i, {0, 1, 0}));
    }
    return model;
}

ModelData buildBroadleafTree() {
    ModelData model;
    addSurfaceMaterial(model, "tree_bark", barkSurface(256, hexColour(0x6a5a4a), 630), 4.0f, 6.0f, 0.0f, 0.05f);
    addDiffuseMaterial(model, "tree_leaves", leafTexture(), 4.0f, glm::vec3(0.05f));
    Random random(631);
    // Trunk with a flared foot, then boughs that fork twice; leaf clusters at the tips.
    model.add("tree_bark", lathe({{0.16f, -0.1f}, {0.12f, 0.1f}, {0.09f, 0.4f}, {0.08f, 0.75f}, {0.06f, 0.9f}}, 9, true, 2.0f, 1.5f));
    std::vector<glm::vec3> tips;
    const glm::vec3 crown(0.0f, 0.85f, 0.0f);
    for (int b = 0; b < 5; ++b) {
        const float angle = 2 * pi * b / 5.0f + random.range(-0.3f, 0.3f);
        const glm::vec3 out(std::cos(angle), 0.0f, std::sin(angle));
        const glm::vec3 mid = crown + out * random.range(0.3f, 0.4f) + glm::vec3(0, random.range(0.3f, 0.45f), 0);
        model.add("tree_bark", tube({crown - glm::vec3(0, 0.08f, 0), crown, mid}, {0.055f, 0.05f, 0.032f}, 6, true, 2.0f));
        for (int f = 0; f < 2; ++f) {
            const float turn = angle + (f == 0 ? -0.5f : 0.5f) + random.range(-0.2f, 0.2f);
            const glm::vec3 dir(std::cos(turn), 0.0f, std::sin(turn));
            const glm::vec3 tip = mid + dir * random.range(0.28f, 0.42f) + glm::vec3(0, random.range(0.2f, 0.42f), 0);
            model.add("tree_bark", tube({mid, tip}, {0.03f, 0.012f}, 5, true, 2.0f));
            tips.push_back(tip);
        }
    }
    tips.push_back(crown + glm::vec3(0.0f, 0.95f, 0.0f));
    model.add("tree_bark", tube({crown, crown + glm::vec3(0.02f, 0.9f, 0.0f)}, {0.045f, 0.012f}, 6, true, 2.0f));
    // Leaf clusters: cards turned every which way around each tip.
    for (const glm::vec3& tip : tips) {
        for (int c = 0; c < 9; ++c) {
            const float size = random.range(0.42f, 0.6f);
            const glm::vec3 offset(random.range(-0.18f, 0.18f), random.range(-0.12f, 0.18f), random.range(-0.18f, 0.18f));
            const glm::mat4 pose = translation(tip + offset) * rotationDegrees(random.range(0.0f, 360.0f), {0, 1, 0}) *
                                   rotationDegrees(random.range(-50.0f, 50.0f), {1, 0, 0}) * translation({0, -size * 0.5f, 0});
            model.add("tree_leaves", doubleSidedCard(size, size), pose);
        }
    }
    (void)smoothstep;
    return model;
}
