// The viking and the skeleton.
#include "models.h"
#include "noise.h"
#include "textures.h"

#include <cmath>

namespace {

// Two figures are assembled from simple primitives, with their faces and hair painted pixel by
// pixel by functions of the texture coordinates. Each builder first registers its materials under
// string names, then adds meshes that refer to those names, so a renamed material has to be
// renamed at its uses too. Body parts are separate overlapping shapes rather than one skin, and
// their sizes are chosen so that one part hides the open end of the next. Paired parts come from
// loops where side is -1 or 1 and mirrors x. The viking's parts are placed directly in model
// space, while the skeleton's also pass through one shared frame matrix.
constexpr float pi = 3.14159265f;

// Skin with a face: eyes and brows at u = 0.5 (the sphere's front after the
// turn applied to the head), cheeks a little redder.
Image faceTexture() {
    Image image(256, 256, 3);
    image.fill([](float u, float v) {
        // The noise is sampled over 16 cells with a period of 16, so the mottling meets itself
        // where the texture wraps.
        glm::vec3 skin = hexColour(0xd9a47f) * (0.92f + 0.1f * tiledFbm(u * 16, v * 16, 16, 3, 801));
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec2 eye(0.5f + side * 0.055f, 0.56f);
            // Stretching v by 1.6 makes the eye wider than tall: the white reaches 0.018 sideways
            // but only about 0.011 up and down.
            const float d = glm::length((glm::vec2(u, v) - eye) * glm::vec2(1.0f, 1.6f));
            if (d < 0.018f)
                skin = d < 0.009f ? hexColour(0x1e2a3a) : hexColour(0xf0ece4);
            const glm::vec2 brow(0.5f + side * 0.055f, 0.605f);
            // The brow's centre line rises by 0.2 for each unit of u away from its middle, so at
            // the ends, 0.035 away, it is 0.007 higher. The 0.012 is half the brow's thickness.
            if (std::abs(v - brow.y - 0.02f * std::abs(u - brow.x) * 10.0f) < 0.012f && std::abs(u - brow.x) < 0.035f)
                skin = hexColour(0x7a3e1a);
            // Cheeks are blended at 40% so the skin mottling still shows through. They reach up to
            // v = 0.51, below the eyes, so painting them last covers no eye pixels.
            if (glm::length(glm::vec2(u, v) - glm::vec2(0.5f + side * 0.08f, 0.47f)) < 0.04f)
                skin = mixColour(skin, hexColour(0xd7806a), 0.4f);
        }
        return glm::vec4(skin, 1.0f);
    });
    return image;
}

Image hairTexture(const glm::vec3& tint, uint32_t seed) {
    Image image(128, 128, 3);
    image.fill([&](float u, float v) {
        // Many cells across u but only two along v stretch the noise into long streaks running in
        // the v direction, which read as hair.
        const float strands = tiledFbm(u * 32.0f, v * 2.0f, 32, 3, seed);
        return glm::vec4(tint * (0.55f + 0.7f * strands), 1.0f);
    });
    return image;
}

// A skull's face at u = 0.5 (the sphere's -z side): sockets, nose, teeth.
Image skullTexture() {
    Image image(256, 256, 3);
    image.fill([](float u, float v) {
        glm::vec3 bone = hexColour(0xd8cfb4) * (0.8f + 0.25f * tiledFbm(u * 12, v * 12, 12, 4, 811));
        for (float side : {-1.0f, 1.0f}) {
            const float d = glm::length((glm::vec2(u, v) - glm::vec2(0.5f + side * 0.065f, 0.55f)) * glm::vec2(1.0f, 1.2f));
            // Inside a socket the shade grows with distance: 0.6 of the dark colour at the centre,
            // 0.6 + 8 * 0.05 = 1.0 at the rim, so the hole looks deeper in the middle.
            if (d < 0.05f)
                bone = hexColour(0x1a1410) * (0.6f + 8.0f * d);
        }
        const glm::vec2 nose = glm::vec2(u, v) - glm::vec2(0.5f, 0.46f);
        // The half width shrinks as y rises, giving a triangle with its point up: about 0.032 at y
        // = -0.02, 0.022 at y = 0 and 0.007 at y = 0.03.
        if (std::abs(nose.x) < 0.022f * (1.0f - nose.y / 0.045f) && nose.y > -0.02f && nose.y < 0.03f)
            bone = hexColour(0x201812);
        // The tooth pattern repeats every 0.01 of u, with the first quarter of each step dark as a
        // gap. The band is 0.16 wide, so it holds 16 teeth.
        if (v > 0.36f && v < 0.4f && std::abs(u - 0.5f) < 0.08f)
            bone = std::fmod(u * 100.0f, 1.0f) < 0.25f ? hexColour(0x5a5040) : hexColour(0xeee6d0);
        return glm::vec4(bone, 1.0f);
    });
    return image;
}

}  // namespace

ModelData buildViking() {
    ModelData model;
    addDiffuseMaterial(model, "viking_skin", faceTexture(), 8.0f);
    // Surfaces from the same generator get different seeds, so tunic, trousers and cloak do not
    // share one pattern.
    addSurfaceMaterial(model, "viking_tunic", clothSurface(256, hexColour(0x2f4a6a), 820), 6.0f, 3.0f, 0.0f, 0.05f);
    addSurfaceMaterial(model, "viking_trousers", clothSurface(256, hexColour(0x6a5a48), 821), 6.0f, 3.0f, 0.0f, 0.05f);
    addSurfaceMaterial(model, "viking_cloak", clothSurface(256, hexColour(0x8e2119), 822), 6.0f, 3.0f, 0.0f, 0.05f);
    addSurfaceMaterial(model, "viking_leather", speckledSurface(128, hexColour(0x5b3a22), 0.3f, 8.0f, 823), 16.0f, 4.0f, 0.05f, 0.3f);
    addSurfaceMaterial(model, "viking_fur", speckledSurface(128, hexColour(0x7d6a55), 0.6f, 32.0f, 824), 4.0f, 5.0f, 0.0f, 0.05f);
    addDiffuseMaterial(model, "viking_beard", hairTexture(hexColour(0xa0522d), 825), 4.0f);
    addSurfaceMaterial(model, "viking_iron", metalSurface(128, hexColour(0x8a8c90), 0.4f, 826), 64.0f, 3.0f, 0.4f, 0.5f);
    addSurfaceMaterial(model, "viking_horn", speckledSurface(64, hexColour(0xe2d6b8), 0.2f, 4.0f, 827), 16.0f, 2.0f, 0.1f, 0.3f);

    // About 1.8 tall, feet on y = 0, facing +z.
    const glm::mat4 flatten = scaling({1.0f, 1.0f, 0.72f});
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * 0.1f;
        // The centre height equals the vertical radius, 0.07, so the foot just touches y = 0. The
        // z offset pushes the toes forward.
        model.add("viking_leather", ellipsoid({0.065f, 0.07f, 0.12f}, 10, 6), translation({x, 0.07f, 0.03f}));
        model.add("viking_leather", cylinder(0.072f, 0.078f, 0.2f, 10, false, 1.0f, 3.0f), translation({x, 0.02f, 0.0f}));
        // The leg starts at 0.18, inside the boot shaft that ends at 0.22, and is slightly
        // narrower there, so it looks tucked in and leaves no gap.
        model.add("viking_trousers", cylinder(0.074f, 0.095f, 0.7f, 10, false, 1.0f, 2.0f), translation({x, 0.18f, 0.0f}));
    }
    // Tunic down to the thighs, a belt, a fur collar.
    model.add("viking_tunic", lathe({{0.25f, 0.62f}, {0.22f, 0.86f}, {0.235f, 1.1f}, {0.25f, 1.3f}, {0.2f, 1.44f}, {0.07f, 1.5f}},
                                    14, true, 2.0f, 2.0f), flatten);
    // The belt shares the tunic's flattening, and its radius of 0.228 is just above the tunic's
    // 0.223 or so at this height. Change the tunic's waist and the belt must follow, or the cloth
    // will cut through it.
    model.add("viking_leather", cylinder(0.228f, 0.228f, 0.07f, 14, false, 4.0f, 4.0f), translation({0, 0.84f, 0}) * flatten);
    // The belt's front lies at z = 0.228 * 0.72 = 0.164, so the buckle's back is sunk into it and
    // its front stands proud.
    model.add("viking_iron", box({-0.04f, 0.845f, 0.158f}, {0.04f, 0.905f, 0.172f}, 8.0f));
    model.add("viking_fur", ellipsoid({0.27f, 0.07f, 0.2f}, 12, 6), translation({0, 1.45f, -0.01f}));
    // Cloak hanging down the back: a curved sheet, seen from both sides.
    {
        MeshData cloak;
        const int columns = 10, rows = 6;
        std::vector<unsigned int> grid;
        for (int j = 0; j <= rows; ++j) {
            // Row 0 is the hem at y = 0.3 with radius 0.33; the last row is at the shoulders, y =
            // 1.43 with radius 0.27, so the cloak flares downwards.
            const float t = static_cast<float>(j) / rows, y = 0.3f + t * 1.13f, radius = 0.33f - 0.06f * t;
            for (int i = 0; i <= columns; ++i) {
                // The angle runs from 81 to 279 degrees, where 180 points to -z, leaving the front
                // open.
                const float a = pi * (0.45f + 1.1f * static_cast<float>(i) / columns);  // around the back
                // The folds fade with height: full at the hem, zero at the shoulders, where the
                // cloak should follow the body smoothly.
                const float wave = 0.015f * std::sin(i * 1.7f) * (1.0f - t);
                const glm::vec3 p(std::sin(a) * (radius + wave), y, std::cos(a) * (radius + wave) * 0.8f - 0.02f);
                grid.push_back(cloak.addVertex(p, {std::sin(a), 0.0f, std::cos(a) * 0.8f}, {static_cast<float>(i) / columns * 2, t * 2}));
            }
        }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                // Vertices are stored row by row, columns + 1 = 11 to a row. The first quad is
                // therefore 0, 1, 12, 11, going round its edge as addQuad is given it.
                const unsigned int a = grid[j * (columns + 1) + i], b = grid[j * (columns + 1) + i + 1];
                const unsigned int c = grid[(j + 1) * (columns + 1) + i + 1], d = grid[(j + 1) * (columns + 1) + i];
                cloak.addQuad(a, b, c, d);
            }
        model.add("viking_cloak", doubleSided(cloak));
    }
    // Arms in sleeves, hands resting forward.
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 shoulder(side * 0.25f, 1.39f, 0.0f), elbow(side * 0.31f, 1.1f, 0.0f), wrist(side * 0.29f, 0.88f, 0.1f);
        // The extra point above the shoulder, with a smaller radius, rounds off the top of the
        // sleeve.
        model.add("viking_tunic", tube({shoulder + glm::vec3(0, 0.04f, 0), shoulder, elbow, wrist}, {0.06f, 0.072f, 0.06f, 0.05f}, 8, true, 2.0f));
        // Normalising the forearm direction makes the offsets real lengths: the cuff covers the
        // 0.06 past the wrist, and the hand is centred 0.1 past it. Both follow if the elbow or
        // wrist moves.
        model.add("viking_fur", cylinder(0.056f, 0.056f, 0.06f, 8, false, 2.0f, 4.0f), alongSegment(wrist, wrist + glm::normalize(wrist - elbow) * 0.06f));
        model.add("viking_skin", ellipsoid({0.045f, 0.065f, 0.04f}, 8, 6), translation(wrist + glm::normalize(wrist - elbow) * 0.1f));
    }
    // Neck, head (turned so the texture's face looks along +z), beard, helmet.
    model.add("viking_skin", cylinder(0.055f, 0.055f, 0.1f, 8, false), translation({0, 1.47f, 0}));
    // The turn is applied before the move, so the head spins about its own centre. Without it the
    // painted face would look along -z, into the cloak.
    model.add("viking_skin", ellipsoid({0.1f, 0.12f, 0.11f}, 16, 10), translation({0, 1.63f, 0}) * rotationDegrees(180.0f, {0, 1, 0}));
    model.add("viking_skin", ellipsoid({0.02f, 0.03f, 0.025f}, 6, 4), translation({0, 1.62f, 0.11f}));
    // The depth is squashed before the shift forward; in the other order the 0.055 offset would
    // shrink too. The widest ring ends up about 0.12 in front of the axis.
    model.add("viking_beard", lathe({{0.0f, 1.3f}, {0.045f, 1.33f}, {0.09f, 1.42f}, {0.105f, 1.52f}, {0.095f, 1.6f}}, 12, true, 2.0f, 2.0f),
              translation({0, 0, 0.055f}) * scaling({1.0f, 1.0f, 0.62f}));
    for (float side : {-1.0f, 1.0f})
        model.add("viking_beard", tube({{side * 0.01f, 1.585f, 0.112f}, {side * 0.05f, 1.575f, 0.1f}, {side * 0.075f, 1.54f, 0.085f}},
                                       {0.016f, 0.014f, 0.006f}, 5, true, 4.0f));
    model.add("viking_iron", lathe({{0.118f, 1.64f}, {0.115f, 1.7f}, {0.09f, 1.75f}, {0.05f, 1.78f}, {0.0f, 1.79f}}, 14, false, 2.0f, 3.0f),
              scaling({1.0f, 1.0f, 1.05f}));
    // The band spans y = 1.63 to 1.66 and so covers the bowl's open lower edge at 1.64. It uses
    // the same depth scale as the bowl to stay concentric with it.
    model.add("viking_iron", cylinder(0.124f, 0.124f, 0.03f, 14, false, 4.0f, 4.0f), translation({0, 1.63f, 0}) * scaling({1.0f, 1.0f, 1.05f}));
    model.add("viking_iron", box({-0.012f, 1.56f, 0.118f}, {0.012f, 1.66f, 0.132f}, 8.0f));
    // Each horn starts at x = 0.09, inside the bowl's radius of 0.115 at that height, so its base
    // is hidden in the iron.
    for (float side : {-1.0f, 1.0f})
        model.add("viking_horn", tube({{side * 0.09f, 1.7f, 0.0f}, {side * 0.16f, 1.73f, 0.02f}, {side * 0.22f, 1.8f, 0.03f}, {side * 0.235f, 1.89f, 0.02f}},
                                      {0.032f, 0.024f, 0.014f, 0.003f}, 7, true, 3.0f));
    return model;
}

ModelData buildSkeleton() {
    ModelData model;
    addSurfaceMaterial(model, "skeleton_bone", speckledSurface(128, hexColour(0xcfc4a4), 0.35f, 8.0f, 830), 12.0f, 3.0f, 0.05f, 0.2f);
    addDiffuseMaterial(model, "skeleton_skull", skullTexture(), 12.0f);
    // Authored standing in a 1.8-tall frame, feet at 0, facing -z, its back
    // on the plane z = 0.194; then centred and scaled by 1.44 so that the
    // back ends on z = 0.28. The placement turns model +y onto world -x and
    // model +z onto world -y: it lies face up with its back on the ground.
    const glm::mat4 frame = scaling(glm::vec3(1.44f)) * translation({0, -0.9f, 0});
    // Depths are measured from the back plane, so the figure can be kept flush with the ground by
    // this one value: 0.194 * 1.44 is about 0.28. Limb centre lines lie 0.03 in front of it.
    const float back = 0.194f, limbZ = back - 0.03f;
    auto bone = [&](const glm::vec3& a, const glm::vec3& b, float radius) {
        // A middle point with a smaller radius gives the bone a waist and thick ends: a radius of
        // 0.02 becomes 0.028, 0.016, 0.028. The end points are in the authored space; the frame is
        // applied here, so callers must not apply it themselves.
        model.add("skeleton_bone", tube({a, (a + b) * 0.5f, b}, {radius * 1.4f, radius * 0.8f, radius * 1.4f}, 5, true, 3.0f), frame);
    };
    auto knob = [&](const glm::vec3& at, float radius) { model.add("skeleton_bone", uvSphere(radius, 6, 4), frame * translation(at)); };

    // The texture's face is already on the sphere's -z side, the way this figure looks, so unlike
    // the viking's head the skull needs no turn. Its centre is one depth radius from the back
    // plane, so it just touches it.
    model.add("skeleton_skull", ellipsoid({0.085f, 0.105f, 0.1f}, 14, 10), frame * translation({0, 1.66f, back - 0.1f}));
    model.add("skeleton_bone", ellipsoid({0.06f, 0.035f, 0.06f}, 10, 6), frame * translation({0, 1.565f, back - 0.13f}));
    // Spine of knobbly vertebrae.
    std::vector<glm::vec3> spine;
    std::vector<float> radii;
    for (int i = 0; i <= 16; ++i) {
        // Seventeen points climb from y = 0.95 to about 1.49. The sine covers roughly one full
        // period over them, bending the spine into a shallow S.
        spine.push_back({0.0f, 0.95f + i * 0.034f, back - 0.035f + 0.012f * std::sin(i * 0.4f)});
        // Alternating radii make the knobs. One radius must be pushed for each spine point to keep
        // the two lists in step.
        radii.push_back(i % 2 == 0 ? 0.03f : 0.02f);
    }
    model.add("skeleton_bone", tube(spine, radii, 6, true, 3.0f), frame);
    // Ribs: arcs from the spine round to the breastbone.
    for (int k = 0; k < 6; ++k) {
        // The third rib, k = 2, is the widest at 0.15; they narrow to 0.126 at the top and 0.114
        // at the bottom.
        const float y = 1.42f - k * 0.055f, width = 0.15f - 0.012f * std::abs(k - 2.0f);
        for (float side : {-1.0f, 1.0f}) {
            std::vector<glm::vec3> rib;
            for (int i = 0; i <= 5; ++i) {
                // The angle starts at the spine and stops at 158 degrees, short of the midline, so
                // the left and right ribs do not meet.
                const float t = pi * 0.88f * i / 5.0f;
                rib.push_back({side * width * std::sin(t), y - 0.04f * std::sin(t * 0.5f), back - 0.15f + 0.12f * std::cos(t)});
            }
            model.add("skeleton_bone", tube(rib, {0.011f}, 4, true, 3.0f), frame);
        }
    }
    model.add("skeleton_bone", box({-0.022f, 1.16f, back - 0.29f}, {0.022f, 1.42f, back - 0.265f}, 4.0f), frame);
    for (float side : {-1.0f, 1.0f}) {
        bone({side * 0.02f, 1.46f, back - 0.2f}, {side * 0.19f, 1.48f, limbZ - 0.02f}, 0.012f);  // collarbone
        // Pelvis wings.
        model.add("skeleton_bone", ellipsoid({0.085f, 0.07f, 0.035f}, 10, 6), frame * translation({side * 0.085f, 0.93f, back - 0.06f}) *
                                                                              rotationDegrees(side * 20.0f, {0, 0, 1}));
        // Arm: upper arm, forearm (two bones), a hand with fingers.
        const glm::vec3 shoulder(side * 0.2f, 1.46f, limbZ), elbow(side * 0.25f, 1.15f, limbZ), wrist(side * 0.28f, 0.9f, limbZ);
        knob(shoulder, 0.032f);
        bone(shoulder, elbow, 0.02f);
        knob(elbow, 0.024f);
        // The two forearm bones run side by side, 0.012 to either side of the line from elbow to
        // wrist.
        bone(elbow + glm::vec3(side * -0.012f, 0, 0), wrist + glm::vec3(side * -0.012f, 0, 0), 0.011f);
        bone(elbow + glm::vec3(side * 0.012f, 0, 0), wrist + glm::vec3(side * 0.012f, 0, 0), 0.01f);
        model.add("skeleton_bone", box(wrist + glm::vec3(-0.03f, -0.07f, -0.012f), wrist + glm::vec3(0.03f, 0.0f, 0.012f), 8.0f), frame);
        for (int f = 0; f < 4; ++f) {
            // Fingers start at the palm's lower edge, 0.015 apart, from -0.022 to 0.023, which
            // keeps them within its half width of 0.03.
            const glm::vec3 base = wrist + glm::vec3(-0.022f + f * 0.015f, -0.07f, 0.0f);
            model.add("skeleton_bone", tube({base, base + glm::vec3(side * 0.005f * f, -0.07f, 0.0f)}, {0.006f, 0.004f}, 3, false), frame);
        }
        // Leg: thigh, knee, shin (two bones), foot pointing forward (-z).
        const glm::vec3 hip(side * 0.09f, 0.9f, limbZ), knee(side * 0.11f, 0.5f, limbZ), ankle(side * 0.11f, 0.08f, limbZ);
        knob(hip, 0.034f);
        bone(hip, knee, 0.024f);
        knob(knee, 0.03f);
        bone(knee, ankle, 0.02f);
        // The thinner shin bone runs on the outer side and stops 0.02 short of both joints.
        bone(knee + glm::vec3(side * 0.025f, -0.02f, 0), ankle + glm::vec3(side * 0.022f, 0.02f, 0), 0.009f);
        model.add("skeleton_bone", box(ankle + glm::vec3(-0.035f, -0.06f, -0.17f), ankle + glm::vec3(0.035f, 0.0f, 0.02f), 8.0f), frame);
    }
    return model;
}
