/*
 * Paints surface textures from formulas over (u, v) and registers them as model materials. Each
 * recipe hands paint a lambda that gives one texel's colour and height together, so seams, cracks
 * and ridges line up in both images. addSurfaceMaterial then derives the normal and specular maps
 * from the height image alone, so a change to a recipe's height also changes how the surface is
 * lit. addDiffuseMaterial skips all this and takes a finished image.
 */
#include "textures.h"

#include "noise.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float twoPi = 6.2831853f;

float fract(float x) { return x - std::floor(x); }
// The edges may be given in falling order: with e0 = 1 and e1 = 0.94 the result is 0 at x = 1 and
// reaches 1 at 0.94 and below, which the recipes use for the far edge of a cell. The two edges
// must differ, since their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Fills colour and height together from one function of (u, v).
template <typename Shader>
SurfaceImages paint(int size, Shader shader) {
    SurfaceImages s{Image(size, size, 3), Image(size, size, 3)};
    for (int y = 0; y < size; ++y) {
        // Samples lie at texel centres and v grows upwards: at size 4, row 0 gives v = 0.875 and
        // row 3 gives 0.125. As v stays between 0 and 1, a recipe's cast of v * rows to int stays
        // within 0 to rows - 1.
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            glm::vec3 colour;
            // Only height has a default here; a shader has to set the colour of each texel itself.
            float height = 0.5f;
            shader(u, v, colour, height);
            s.colour.set(x, y, colour);
            s.height.set(x, y, glm::vec3(height));
        }
    }
    return s;
}

}  // namespace

SurfaceImages woodSurface(int size, const glm::vec3& light, const glm::vec3& dark, int planks, uint32_t seed) {
    return paint(size, [&](float u, float v, glm::vec3& colour, float& height) {
        // With 4 planks, v = 0.6 gives 2.4: board 2, at 0.4 of its width. Without planks the whole
        // image is board 0.
        const int board = planks > 0 ? static_cast<int>(v * planks) : 0;
        const float inBoard = planks > 0 ? fract(v * planks) : 0.5f;
        // Moves each board to its own place in the noise, so the grain does not run on from one
        // board to the next.
        const float shift = hash2(board, 0, seed) * 8.0f;
        const float warp = tiledFbm(u * 4.0f + shift, v * 4.0f, 4, 3, seed + 1) * 1.5f;
        // The factor twoPi * 0.5 makes 14 in the argument 7 full waves of grain per board; the
        // warp bends them.
        const float grain = 0.5f + 0.5f * std::sin((v * (planks > 0 ? planks : 1) * 14.0f + warp * 6.0f) * twoPi * 0.5f);
        const float streak = tiledFbm(u * 32.0f, v * 4.0f, 32, 3, seed + 2);
        colour = mixColour(dark, light, 0.3f + 0.5f * grain * streak + 0.2f * hash2(board, 1, seed));
        height = 0.55f + 0.15f * grain * streak;
        if (planks > 0) {
            // The seam factor is 0 at both edges of the board and 1 once 6 % of its width inside.
            const float seam = smoothstep(0.0f, 0.06f, inBoard) * smoothstep(1.0f, 0.94f, inBoard);
            colour *= 0.45f + 0.55f * seam;
            height *= seam;
            // Nail heads near the ends of each board.
            const float nail = glm::length(glm::vec2((fract(u * 2.0f + shift) - 0.1f) * 6.0f, inBoard - 0.5f) * 12.0f);
            // The distance is in nail radii: 1/144 of the image along u and 1/12 of the board's
            // width along v. The nail comes after the seam so that it overwrites the shaded wood.
            if (nail < 1.0f) {
                colour = glm::vec3(0.2f, 0.2f, 0.22f);
                height = 0.8f;
            }
        }
    });
}

SurfaceImages logSurface(int size, uint32_t seed) {
    return paint(size, [&](float u, float v, glm::vec3& colour, float& height) {
        const float warp = tiledFbm(u * 4.0f, v * 2.0f, 4, 3, seed) * 0.6f;
        const float grain = 0.5f + 0.5f * std::sin((u * 24.0f + warp * 6.0f) * twoPi * 0.5f);
        const float fibres = tiledFbm(u * 64.0f, v * 4.0f, 64, 2, seed + 1);
        const float barkPatch = smoothstep(0.55f, 0.62f, tiledFbm(u * 6.0f, v * 3.0f, 6, 4, seed + 2));
        const glm::vec3 wood = mixColour(hexColour(0x6e4a2b), hexColour(0xa57a4c), 0.35f * grain + 0.65f * fibres);
        const glm::vec3 bark = mixColour(hexColour(0x2e2218), hexColour(0x4d3a28), fibres);
        colour = mixColour(wood, bark, barkPatch);
        // Bark lowers the surface most where the fibres are weak: with grain 1, fibres 0.5 and
        // full bark the height is 0.5 + 0.1 - 0.125 = 0.475.
        height = 0.5f + 0.2f * grain * fibres - 0.25f * barkPatch * (1.0f - fibres);
        // Crack lines along the log.
        const float crack = std::abs(fract(u * 3.0f + warp) - 0.5f);
        // Three cracks run across u, each about 0.024 / 3 = 0.008 of the image wide. They share
        // the grain's warp and so bend along with it.
        if (crack < 0.012f) {
            colour *= 0.4f;
            height -= 0.3f;
        }
    });
}

SurfaceImages barkSurface(int size, const glm::vec3& tint, uint32_t seed) {
    return paint(size, [&](float u, float v, glm::vec3& colour, float& height) {
        const float warp = tiledFbm(u * 4.0f, v * 4.0f, 4, 3, seed) * 0.8f;
        // The absolute value folds the sine into ten rounded ridges across u, with a sharp furrow
        // at each zero crossing.
        const float ridges = std::abs(std::sin((u * 10.0f + warp) * twoPi * 0.5f));
        const float breaks = tiledFbm(u * 10.0f, v * 24.0f, 10, 3, seed + 1);
        height = ridges * (0.6f + 0.4f * breaks);
        // The colour follows the height, so furrows are dark: height 0 scales the tint by 0.45 and
        // height 1 by 1.2, before the fine noise.
        colour = tint * (0.45f + 0.75f * height) * (0.85f + 0.3f * tiledNoise(u * 64.0f, v * 64.0f, 64, seed + 2));
    });
}

SurfaceImages shingleSurface(int size, uint32_t seed) {
    return paint(size, [&](float u, float v, glm::vec3& colour, float& height) {
        const int rows = 8;
        const int row = static_cast<int>(v * rows);
        const float inRow = fract(v * rows);
        // Odd rows are shifted by half a shingle, so that a joint lies over the middle of the
        // shingle below.
        const float offset = (row % 2) * 0.5f;
        const float across = u * 6.0f + offset;
        const int shingle = static_cast<int>(std::floor(across));
        const float inShingle = fract(across);
        const float edge = smoothstep(0.0f, 0.05f, inShingle) * smoothstep(1.0f, 0.95f, inShingle);
        const float tint = hash2(shingle, row, seed);
        const float grain = tiledFbm(u * 48.0f, v * 8.0f, 48, 3, seed + 1);
        // Each shingle thickens towards its lower edge and casts a dark line there.
        height = (0.3f + 0.6f * (1.0f - inRow)) * edge;
        colour = mixColour(hexColour(0x3f3026), hexColour(0x6b5542), 0.3f + 0.4f * tint + 0.3f * grain);
        // inRow is 0 at the lower edge because v grows upwards, so the dark line falls there.
        // Where it meets a side gap the colour drops to 0.55 * 0.6 = 0.33.
        colour *= (0.55f + 0.45f * edge) * (0.6f + 0.4f * smoothstep(0.0f, 0.15f, inRow));
    });
}

SurfaceImages stoneSurface(int size, uint32_t seed) {
    return paint(size, [&](float u, float v, glm::vec3& colour, float& height) {
        // Rows of stones of varying length, mortar in between.
        const int rows = 5;
        const int row = static_cast<int>(v * rows);
        const float inRow = fract(v * rows);
        // Each row is shifted by its own amount, which keeps the upright joints from lining up.
        const float across = u * 4.0f + hash2(row, 7, seed) * 4.0f;
        const float inStone = fract(across);
        const int stone = static_cast<int>(std::floor(across));
        const float edgeU = std::min(inStone, 1.0f - inStone), edgeV = std::min(inRow, 1.0f - inRow);
        // The nearer edge decides: a stone reaches its full height 0.1 of its length or 0.08 of
        // its height in from the mortar.
        const float bevel = smoothstep(0.0f, 0.08f, std::min(edgeU * 0.8f, edgeV));
        const float rough = tiledFbm(u * 16.0f, v * 16.0f, 16, 4, seed + 1);
        height = bevel * (0.6f + 0.4f * rough);
        const glm::vec3 rock = mixColour(hexColour(0x5b5852), hexColour(0x8d877c), 0.5f * hash2(stone, row, seed) + 0.5f * rough);
        colour = mixColour(hexColour(0x3a3632), rock, bevel);
    });
}

SurfaceImages metalSurface(int size, const glm::vec3& tint, float roughness, uint32_t seed) {
    return paint(size, [&](float u, float v, glm::vec3& colour, float& height) {
        const float brushed = tiledFbm(u * 4.0f, v * 64.0f, 4, 2, seed);
        const float pits = tiledFbm(u * 16.0f, v * 16.0f, 16, 4, seed + 1);
        // At roughness 0 the pits vanish from both height and colour. The darkening sets in at
        // 0.5, before the dent at 0.55, which gives a pit a dark rim.
        height = 0.6f + 0.1f * brushed - roughness * 0.3f * smoothstep(0.55f, 0.75f, pits);
        colour = tint * (0.8f + 0.3f * brushed) * (1.0f - roughness * 0.5f * smoothstep(0.5f, 0.8f, pits));
    });
}

SurfaceImages clothSurface(int size, const glm::vec3& tint, uint32_t seed) {
    return paint(size, [&](float u, float v, glm::vec3& colour, float& height) {
        const float weaveU = 0.5f + 0.5f * std::sin(u * twoPi * 64.0f);
        const float weaveV = 0.5f + 0.5f * std::sin(v * twoPi * 64.0f);
        const float wear = tiledFbm(u * 8.0f, v * 8.0f, 8, 4, seed);
        // The higher of the two threads lies on top. There are 64 waves each way, so an image
        // under 128 texels cannot resolve them.
        height = 0.4f + 0.3f * std::max(weaveU, weaveV);
        colour = tint * (0.75f + 0.2f * std::max(weaveU, weaveV) + 0.3f * (wear - 0.5f));
    });
}

SurfaceImages speckledSurface(int size, const glm::vec3& tint, float variation, float scale, uint32_t seed) {
    // A whole scale makes the period equal to the span of u * scale. A fraction is cut off, and a
    // scale below 1 still gets period 1.
    const int period = std::max(1, static_cast<int>(scale));
    return paint(size, [&](float u, float v, glm::vec3& colour, float& height) {
        const float n = tiledFbm(u * scale, v * scale, period, 4, seed);
        height = n;
        // Noise of 0.5 leaves the tint as it is: with variation 0.2, n = 0.75 gives a factor of
        // 1.1.
        colour = tint * (1.0f + variation * (n - 0.5f) * 2.0f);
    });
}

Image specularFrom(const Image& height, float base, float gain) {
    Image spec(height.width, height.height, 3);
    for (int y = 0; y < height.height; ++y)
        for (int x = 0; x < height.width; ++x)
            spec.set(x, y, glm::vec3(base + gain * height.get(x, y).r));
    return spec;
}

void addSurfaceMaterial(ModelData& model, const std::string& name, const SurfaceImages& surface, float shininess,
                        float normalStrength, float specularBase, float specularGain) {
    Material material{name, glm::vec3(1.0f), glm::vec3(0.5f), shininess, name + "_diffuse.png", "", "", ""};
    model.addImage(material.diffuseMap, surface.colour);
    // At strength 0 the map's name stays empty and no image is added.
    if (normalStrength > 0.0f) {
        material.normalMap = name + "_normal.png";
        model.addImage(material.normalMap, normalMapFromHeight(surface.height, normalStrength));
    }
    if (specularGain > 0.0f || specularBase > 0.0f) {
        material.specularMap = name + "_specular.png";
        model.addImage(material.specularMap, specularFrom(surface.height, specularBase, specularGain));
    }
    model.addMaterial(material);
}

void addDiffuseMaterial(ModelData& model, const std::string& name, Image diffuse, float shininess, const glm::vec3& specular) {
    model.addMaterial({name, glm::vec3(1.0f), specular, shininess, name + "_diffuse.png", "", "", ""});
    // The file name must match the one given to the material above. The image is taken by value
    // and moved on, so a caller can hand over a temporary.
    model.addImage(name + "_diffuse.png", std::move(diffuse));
}
