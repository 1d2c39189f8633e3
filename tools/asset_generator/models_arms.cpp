// Shields, the sword and the two axes.
#include "models.h"
#include "noise.h"
#include "textures.h"

#include <cmath>

namespace {

constexpr float pi = 3.14159265f;
constexpr float shieldRadius = 0.36f;
constexpr float boardThickness = 0.03f;

float fract(float x) { return x - std::floor(x); }

// The painted front of a round shield: boards under paint, worn at the edges.
SurfaceImages shieldFace(int design) {
    const glm::vec3 palettes[4][2] = {
        {hexColour(0xa8261d), hexColour(0xe6dcc0)},
        {hexColour(0x1f3f7a), hexColour(0xe5b933)},
        {hexColour(0x1a1a1a), hexColour(0xe8e2d0)},
        {hexColour(0x2f6b34), hexColour(0xf0ead0)},
    };
    const glm::vec3 first = palettes[design - 1][0], second = palettes[design - 1][1];
    SurfaceImages s{Image(512, 512, 3), Image(512, 512, 3)};
    const SurfaceImages wood = woodSurface(512, hexColour(0x8a6a44), hexColour(0x4a3420), 0, 530 + design);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            const glm::vec2 p((x + 0.5f) / 256.0f - 1.0f, 1.0f - (y + 0.5f) / 256.0f);  // -1..1, y up
            const float r = glm::length(p), angle = std::atan2(p.y, p.x);
            bool useFirst = true;
            switch (design) {
            case 1:  // quartered
                useFirst = (p.x > 0) == (p.y > 0);
                break;
            case 2:  // a cross of bands
                useFirst = !(std::abs(p.x - p.y) < 0.16f || std::abs(p.x + p.y) < 0.16f);
                break;
            case 3:  // three-armed swirl
                useFirst = fract((angle / (2 * pi)) * 3.0f + r * 1.4f) < 0.5f;
                break;
            default:  // rays around a ring
                useFirst = !((r > 0.55f && r < 0.68f) || (r > 0.2f && fract(angle / (2 * pi) * 8.0f + 0.25f) < 0.18f && r < 0.55f));
                break;
            }
            glm::vec3 paint = useFirst ? first : second;
            // Paint flakes off where the boards show through.
            const float wear = tiledFbm(x / 64.0f, y / 64.0f, 8, 4, 540 + design);
            const float boards = fract((p.x + 1.0f) * 3.5f);
            const glm::vec3 board = glm::vec3(wood.colour.get(x, y));
            glm::vec3 colour = mixColour(paint, board, wear > 0.62f ? 0.8f : 0.1f);
            float height = 0.6f;
            if (boards < 0.025f || boards > 0.975f) {
                colour *= 0.45f;
                height = 0.3f;
            }
            s.colour.set(x, y, colour);
            s.height.set(x, y, glm::vec3(height + 0.1f * wear));
        }
    }
    return s;
}

}  // namespace

ModelData buildShield(int design) {
    ModelData model;
    // Four shields share a folder: their file names carry the design number.
    const std::string paint = "shield" + std::to_string(design) + "_paint";
    const std::string iron = "shield" + std::to_string(design) + "_iron";
    const std::string back = "shield" + std::to_string(design) + "_back";
    addSurfaceMaterial(model, paint, shieldFace(design), 12.0f, 3.0f, 0.05f, 0.25f);
    addSurfaceMaterial(model, iron, metalSurface(128, hexColour(0x6d6b68), 0.6f, 550), 48.0f, 3.0f, 0.3f, 0.6f);
    addSurfaceMaterial(model, back, woodSurface(256, hexColour(0x7a5a3a), hexColour(0x3e2a18), 6, 551), 8.0f, 4.0f, 0.02f, 0.1f);

    // Shields 2 and 3 lie on top of shield 1 in a pile, one world unit (0.25
    // model units) higher: their backs start where the lower board's face is.
    const float backZ = design == 2 ? -0.25f + boardThickness : design == 3 ? -0.25f + 2 * boardThickness : 0.0f;
    // Built about +y, then turned so the face looks along +z with its back on z = back.
    const glm::mat4 toFront = translation({0, 0, backZ}) * rotationDegrees(90.0f, {1, 0, 0}) * rotationDegrees(180.0f, {0, 1, 0});
    const int segments = 28;
    MeshData face = lathe({{shieldRadius - 0.01f, boardThickness}, {0.2f, boardThickness + 0.006f}, {0.075f, boardThickness + 0.01f}},
                          segments, false);
    face.transform(toFront);
    // Planar UVs: the design is painted in the face's own x/y.
    for (size_t i = 0; i < face.positions.size(); ++i)
        face.uvs[i] = glm::vec2(face.positions[i].x, face.positions[i].y) / (2.0f * shieldRadius) + 0.5f;
    model.add(paint, face);
    // Iron rim band, the boss and the back boards.
    // (A profile running outwards faces down, one running inwards faces up.)
    model.add(iron, lathe({{shieldRadius - 0.01f, -0.003f}, {shieldRadius + 0.006f, -0.002f},
                                    {shieldRadius + 0.004f, boardThickness + 0.002f}, {shieldRadius - 0.012f, boardThickness + 0.004f}},
                                   segments, false, 6.0f, 4.0f),
              toFront);
    model.add(iron, lathe({{0.085f, boardThickness}, {0.083f, boardThickness + 0.03f}, {0.07f, boardThickness + 0.065f},
                                    {0.04f, boardThickness + 0.083f}, {0.0f, boardThickness + 0.088f}},
                                   16, false, 2.0f, 4.0f),
              toFront);
    model.add(back, disc(shieldRadius - 0.005f, segments), translation({0, 0, backZ}) * rotationDegrees(180.0f, {0, 1, 0}));
    // A grip bar across the back.
    model.add(back, box({-0.2f, -0.025f, -0.025f}, {0.2f, 0.025f, 0.0f}, 4.0f), translation({0, 0, backZ}));
    return model;
}

ModelData buildSword() {
    ModelData model;
    addSurfaceMaterial(model, "steel", metalSurface(256, hexColour(0xd8dde2), 0.15f, 560), 128.0f, 2.0f, 0.6f, 0.4f);
    addSurfaceMaterial(model, "grip", clothSurface(128, hexColour(0x4a2e1c), 561), 8.0f, 3.0f, 0.02f, 0.1f);
    // Stuck point-down in the ground: the tip 0.2 below the origin, guard at 0.03.
    // (The placement scales x by 10 and y, z by 8.)
    const float tip = -0.2f, guard = 0.03f;
    MeshData blade = lathe({{0.0f, tip}, {0.01f, tip + 0.03f}, {0.011f, guard - 0.02f}, {0.011f, guard}}, 4, true, 1.0f, 4.0f);
    blade.transform(scaling({1.0f, 1.0f, 0.25f}));
    model.add("steel", blade);
    // Fuller: a thin dark groove is left to the texture; here the cross-guard, grip and pommel.
    model.add("steel", box({-0.035f, guard, -0.008f}, {0.035f, guard + 0.012f, 0.008f}, 8.0f));
    model.add("grip", cylinder(0.0075f, 0.0065f, 0.075f, 8, false, 1.0f, 8.0f), translation({0, guard + 0.012f, 0}));
    model.add("steel", ellipsoid({0.016f, 0.012f, 0.01f}, 10, 6), translation({0, guard + 0.095f, 0}));
    return model;
}

namespace {

// A bearded axe head: the blade's outline in the xy plane, edge on the right.
void addAxeHead(ModelData& model, const std::string& material, const glm::mat4& at, float size, bool bearded) {
    std::vector<glm::vec2> blade = {{0.0f, -0.04f}, {0.1f, -0.06f}, {0.16f, -0.1f}, {0.19f, -0.08f},
                                    {0.2f, 0.0f},   {0.19f, 0.06f}, {0.16f, 0.08f}, {0.1f, 0.05f}, {0.0f, 0.035f}};
    if (bearded)
        blade = {{0.0f, -0.04f}, {0.08f, -0.05f}, {0.14f, -0.14f}, {0.18f, -0.15f}, {0.21f, -0.08f},
                 {0.22f, 0.0f},  {0.2f, 0.07f},  {0.15f, 0.08f},  {0.0f, 0.035f}};
    for (auto& p : blade)
        p *= size;
    const float thickness = 0.03f * size;
    model.add(material, extrudeOutline(blade, thickness, 4.0f), at * translation({0, 0, -thickness * 0.5f}));
    // The eye around the handle, and a short poll behind it.
    model.add(material, box(glm::vec3(-0.035f, -0.05f, -0.025f) * size, glm::vec3(0.02f, 0.05f, 0.025f) * size, 4.0f), at);
}

}  // namespace

ModelData buildAxe() {
    ModelData model;
    addSurfaceMaterial(model, "axe_iron", metalSurface(128, hexColour(0x8b8a88), 0.5f, 570), 64.0f, 3.0f, 0.3f, 0.5f);
    addSurfaceMaterial(model, "axe_handle", woodSurface(128, hexColour(0x9a7346), hexColour(0x5a3d22), 0, 571), 12.0f, 3.0f, 0.05f, 0.2f);
    addSurfaceMaterial(model, "block_bark", barkSurface(256, hexColour(0x5a4430), 572), 6.0f, 6.0f, 0.0f, 0.05f);
    // End grain for the top of the block: growth rings around the centre.
    Image rings(256, 256, 3);
    rings.fill([](float u, float v) {
        const float r = glm::length(glm::vec2(u - 0.5f, v - 0.5f)) * 2.0f;
        const float ring = 0.5f + 0.5f * std::sin(r * 60.0f + tiledFbm(u * 8, v * 8, 8, 2, 573) * 4.0f);
        glm::vec3 c = mixColour(hexColour(0x9c7a50), hexColour(0xc9a674), ring);
        if (r > 0.92f)
            c = hexColour(0x3d2c1e);
        return glm::vec4(c, 1.0f);
    });
    addDiffuseMaterial(model, "block_top", rings, 8.0f);

    // A chopping block on the ground, the axe struck into its top.
    const float blockRadius = 0.36f, blockHeight = 0.52f;
    model.add("block_bark", cylinder(blockRadius + 0.02f, blockRadius, blockHeight, 14, false, 3.0f, 2.0f), translation({0, -0.05f, 0}));
    MeshData top = disc(blockRadius, 14);
    model.add("block_top", top, translation({0, blockHeight - 0.05f, 0}) * rotationDegrees(-90.0f, {1, 0, 0}));
    // Blade edge down in the wood; the handle, square to the blade, rises gently away.
    const float size = 1.1f;
    const glm::vec3 bite(-0.12f, blockHeight - 0.05f + 0.03f, 0.0f);
    const glm::mat4 headPose = translation(bite) * rotationDegrees(-72.0f, {0, 0, 1}) * translation({-0.2f * size, 0, 0});
    addAxeHead(model, "axe_iron", headPose, size, false);
    const glm::vec3 eye = glm::vec3(headPose * glm::vec4(0, 0, 0, 1));
    const glm::vec3 handleEnd = eye + glm::normalize(glm::vec3(headPose * glm::vec4(0, 1, 0, 0))) * 1.0f;
    model.add("axe_handle", tube({eye - glm::normalize(handleEnd - eye) * 0.04f, eye, (eye + handleEnd) * 0.5f, handleEnd},
                                 {0.022f, 0.022f, 0.019f, 0.024f}, 7, true, 4.0f));
    return model;
}

ModelData buildVikingAxe() {
    ModelData model;
    addSurfaceMaterial(model, "vikingaxe_iron", metalSurface(128, hexColour(0x9a9896), 0.4f, 580), 64.0f, 3.0f, 0.3f, 0.5f);
    addSurfaceMaterial(model, "vikingaxe_handle", woodSurface(128, hexColour(0x7a5433), hexColour(0x3e2716), 0, 581), 12.0f, 3.0f, 0.05f, 0.2f);
    addDiffuseMaterial(model, "vikingaxe_wrap", clothSurface(64, hexColour(0x6b4a30), 582).colour, 8.0f);
    // A long bearded axe standing on its head at the origin, the beard a
    // little in the ground and the handle up along +y (the placement leans it).
    const float size = 1.8f;
    const glm::mat4 headPose = translation({0.0f, 0.15f * size - 0.03f, 0.0f});
    addAxeHead(model, "vikingaxe_iron", headPose, size, true);
    const glm::vec3 eye = glm::vec3(headPose * glm::vec4(0, 0, 0, 1));
    model.add("vikingaxe_handle", cylinder(0.024f, 0.02f, 1.35f, 8, true, 1.0f, 3.0f), translation(eye - glm::vec3(0, 0.06f, 0)));
    // Leather wrapping at the grip.
    model.add("vikingaxe_wrap", cylinder(0.027f, 0.027f, 0.22f, 8, true, 1.0f, 6.0f), translation(eye + glm::vec3(0, 1.05f, 0)));
    return model;
}
