// The log cabin and the footbridge.
#include "models.h"
#include "noise.h"
#include "textures.h"

#include <algorithm>
#include <cmath>

namespace {

struct Interval {
    float from, to;
};

// The parts of [from, to] left after cutting out the openings.
std::vector<Interval> subtract(Interval span, const std::vector<Interval>& openings) {
    std::vector<Interval> parts{span};
    for (const Interval& hole : openings) {
        std::vector<Interval> next;
        for (const Interval& part : parts) {
            if (hole.to <= part.from || hole.from >= part.to) {
                next.push_back(part);
                continue;
            }
            if (hole.from > part.from)
                next.push_back({part.from, hole.from});
            if (hole.to < part.to)
                next.push_back({hole.to, part.to});
        }
        parts = next;
    }
    return parts;
}

// A log lying along x from x0 to x1 at height y, depth z.
MeshData logAlongX(float x0, float x1, float y, float z, float radius) {
    MeshData log = cylinder(radius, radius, x1 - x0, 8, true, 1.0f, 1.2f);
    log.transform(translation({x0, y, z}) * rotationDegrees(-90.0f, {0, 0, 1}));
    return log;
}

Image windowTexture() {
    // Warm light behind small panes: it reads as a lived-in house at night.
    Image image(128, 128, 3);
    image.fill([](float u, float v) {
        const bool bar = std::abs(u - 0.5f) < 0.04f || std::abs(v - 0.5f) < 0.04f || u < 0.05f || u > 0.95f || v < 0.05f || v > 0.95f;
        const float glow = 1.0f - 0.5f * glm::length(glm::vec2(u - 0.5f, v - 0.4f));
        const glm::vec3 light = mixColour(hexColour(0xc8782a), hexColour(0xffd27a), glow);
        return glm::vec4(bar ? hexColour(0x2a1a0e) : light, 1.0f);
    });
    return image;
}

// The flue's blackened inside, darkest down the shaft.
Image sootTexture() {
    Image image(32, 32, 3);
    image.fill([](float u, float v) {
        const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
        return glm::vec4(mixColour(hexColour(0x2a2622), hexColour(0x0b0a09), glm::smoothstep(0.0f, 0.3f, edge)), 1.0f);
    });
    return image;
}

// A fieldstone chimney rising through the roof from `bottom` (inside the
// cabin) to `top`: square courses of stone, each set a little out of line so
// the stack's outline is rough, a projecting cap slab round the flue, and
// the flue's dark opening. centre is its middle in x and z.
void addChimney(ModelData& model, glm::vec2 centre, float bottom, float top) {
    const float half = 0.12f, capHalf = 0.155f, capDepth = 0.04f, flueHalf = 0.06f;
    const float stackTop = top - capDepth;
    constexpr int courses = 9;
    const float course = (stackTop - bottom) / courses;
    for (int k = 0; k < courses; ++k) {
        // Fixed offsets, not noise: the stack must look the same in every build.
        const float shiftX = 0.006f * std::sin(2.3f * k + 0.4f), shiftZ = 0.006f * std::cos(1.7f * k + 1.1f);
        const float grow = 0.004f * std::sin(3.1f * k);
        const float y0 = bottom + course * k, y1 = y0 + course;
        model.add("cabin_stone", box({centre.x - half - grow + shiftX, y0, centre.y - half - grow + shiftZ},
                                     {centre.x + half + grow + shiftX, y1, centre.y + half + grow + shiftZ}, 5.0f));
    }
    // The cap: four slabs round the flue.
    const float y0 = stackTop, y1 = top;
    const float x = centre.x, z = centre.y;
    model.add("cabin_stone", box({x - capHalf, y0, z - capHalf}, {x + capHalf, y1, z - flueHalf}, 5.0f));
    model.add("cabin_stone", box({x - capHalf, y0, z + flueHalf}, {x + capHalf, y1, z + capHalf}, 5.0f));
    model.add("cabin_stone", box({x - capHalf, y0, z - flueHalf}, {x - flueHalf, y1, z + flueHalf}, 5.0f));
    model.add("cabin_stone", box({x + flueHalf, y0, z - flueHalf}, {x + capHalf, y1, z + flueHalf}, 5.0f));
    // The sooted flue, its floor a little down the opening.
    const float soot = flueHalf - 0.003f;  // clear of the cap's inner faces
    model.add("cabin_soot", box({x - soot, stackTop - 0.06f, z - soot}, {x + soot, top - 0.025f, z + soot}, 1.0f));
}

}  // namespace

ModelData buildCottage() {
    ModelData model;
    addSurfaceMaterial(model, "cabin_logs", logSurface(512, 700), 12.0f, 6.0f, 0.05f, 0.35f);
    addSurfaceMaterial(model, "cabin_planks", woodSurface(256, hexColour(0x8c6a44), hexColour(0x4a321c), 5, 701), 10.0f, 5.0f, 0.05f, 0.3f);
    addSurfaceMaterial(model, "cabin_roof", shingleSurface(512, 702), 6.0f, 6.0f, 0.02f, 0.25f);
    addSurfaceMaterial(model, "cabin_stone", stoneSurface(256, 703), 8.0f, 6.0f, 0.05f, 0.3f);
    addDiffuseMaterial(model, "cabin_window", windowTexture(), 32.0f, glm::vec3(0.4f));
    addDiffuseMaterial(model, "cabin_soot", sootTexture(), 4.0f, glm::vec3(0.02f));

    // Footprint 1.6 x 1.2 model units (about 10 x 7 world after the scale of 6),
    // the door and windows on +z, which the placement turns towards the village.
    const float halfX = 0.8f, halfZ = 0.6f, r = 0.05f, overhang = 0.09f;
    const int layers = 7;
    const float doorHalf = 0.15f, doorTop = 0.47f, windowLow = 0.22f, windowTop = 0.46f;
    const std::vector<Interval> frontOpenings = {{-doorHalf, doorHalf}, {-0.63f, -0.39f}, {0.39f, 0.63f}};
    const std::vector<Interval> backOpenings = {{-0.12f, 0.12f}};
    for (int k = 0; k < layers; ++k) {
        const float y = 0.05f + 0.09f * k;
        // Front and back walls: logs along x, cut around openings at their height.
        for (float side : {1.0f, -1.0f}) {
            std::vector<Interval> holes;
            for (const Interval& opening : side > 0 ? frontOpenings : backOpenings) {
                const bool isDoor = side > 0 && opening.from == -doorHalf;
                const float low = isDoor ? 0.0f : windowLow, high = isDoor ? doorTop : windowTop;
                if (y - r * 0.5f < high && y + r * 0.5f > low)
                    holes.push_back(opening);
            }
            for (const Interval& part : subtract({-halfX - overhang, halfX + overhang}, holes))
                model.add("cabin_logs", logAlongX(part.from, part.to, y, side * halfZ, r));
        }
        // Side walls: logs along z, half a log higher so the corners interlock.
        for (float side : {1.0f, -1.0f}) {
            MeshData log = logAlongX(-halfZ - overhang, halfZ + overhang, y + 0.045f, 0.0f, r);
            model.add("cabin_logs", log, translation({side * halfX, 0, 0}) * rotationDegrees(90.0f, {0, 1, 0}));
        }
    }
    const float wallTop = 0.05f + 0.09f * (layers - 1) + r;
    const float ridge = 1.12f;
    // Gables of boards, closing the triangles under the roof.
    const std::vector<glm::vec2> gable = {{-halfZ - 0.02f, 0.0f}, {halfZ + 0.02f, 0.0f}, {0.0f, ridge - wallTop}};
    model.add("cabin_planks", extrudeOutline(gable, 0.04f, 2.0f), translation({halfX - 0.04f, wallTop, 0}) * rotationDegrees(90.0f, {0, 1, 0}));
    model.add("cabin_planks", extrudeOutline(gable, 0.04f, 2.0f), translation({-halfX + 0.04f, wallTop, 0}) * rotationDegrees(-90.0f, {0, 1, 0}));
    // Roof: two shingled slabs from the ridge past the eaves.
    const float eaveY = 0.56f, eaveZ = halfZ + 0.16f;
    const float slope = std::atan2(ridge - eaveY, eaveZ), length = std::hypot(ridge - eaveY, eaveZ) + 0.02f;
    for (float side : {1.0f, -1.0f}) {
        const glm::mat4 pose = rotationDegrees(side > 0 ? 0.0f : 180.0f, {0, 1, 0}) * translation({0, ridge, 0}) *
                               rotationDegrees(glm::degrees(slope), {1, 0, 0});
        model.add("cabin_roof", box({-halfX - 0.14f, 0.0f, -0.02f}, {halfX + 0.14f, 0.045f, length}, 1.4f), pose);
    }
    model.add("cabin_logs", logAlongX(-halfX - 0.16f, halfX + 0.16f, ridge + 0.03f, 0.0f, 0.04f));
    // Stone footing, chimney and doorstep.
    model.add("cabin_stone", box({-halfX - 0.06f, -0.14f, -halfZ - 0.06f}, {halfX + 0.06f, 0.01f, halfZ + 0.06f}, 2.0f));
    addChimney(model, {0.52f, -0.32f}, 0.62f, ridge + 0.3f);
    model.add("cabin_stone", box({-0.22f, -0.12f, halfZ + 0.02f}, {0.22f, 0.03f, halfZ + 0.2f}, 2.5f));
    // Door: boards in a frame, with an iron ring.
    model.add("cabin_planks", box({-doorHalf, 0.01f, halfZ - 0.03f}, {doorHalf, doorTop, halfZ - 0.005f}, 2.0f));
    for (float x : {-doorHalf - 0.02f, doorHalf})
        model.add("cabin_logs", box({x, 0.0f, halfZ - 0.05f}, {x + 0.025f, doorTop + 0.02f, halfZ + 0.05f}, 2.0f));
    model.add("cabin_logs", box({-doorHalf - 0.03f, doorTop, halfZ - 0.05f}, {doorHalf + 0.03f, doorTop + 0.04f, halfZ + 0.06f}, 2.0f));
    // Windows: lit panes with frames and open shutters.
    auto window = [&](float x0, float x1, float low, float high, float z, float facing) {
        MeshData pane;
        const glm::vec3 n(0, 0, facing);
        const float xa = facing > 0 ? x0 : x1, xb = facing > 0 ? x1 : x0;
        const unsigned int a = pane.addVertex({xa, low, z}, n, {0, 0}), b = pane.addVertex({xb, low, z}, n, {1, 0});
        const unsigned int c = pane.addVertex({xb, high, z}, n, {1, 1}), d = pane.addVertex({xa, high, z}, n, {0, 1});
        pane.addQuad(a, b, c, d);
        model.add("cabin_window", pane);
        const float zf = z + facing * 0.03f;
        model.add("cabin_logs", box({x0 - 0.03f, low - 0.03f, std::min(z, zf)}, {x1 + 0.03f, low, std::max(z, zf) + 0.02f}, 2.0f));
        model.add("cabin_logs", box({x0 - 0.03f, high, std::min(z, zf)}, {x1 + 0.03f, high + 0.03f, std::max(z, zf) + 0.02f}, 2.0f));
        const float w = (x1 - x0) * 0.5f;
        model.add("cabin_planks", box({x0 - w - 0.02f, low, zf}, {x0 - 0.02f, high, zf + facing * 0.015f}, 3.0f));
        model.add("cabin_planks", box({x1 + 0.02f, low, zf}, {x1 + w + 0.02f, high, zf + facing * 0.015f}, 3.0f));
    };
    window(-0.63f, -0.39f, windowLow, windowTop, halfZ - 0.01f, 1.0f);
    window(0.39f, 0.63f, windowLow, windowTop, halfZ - 0.01f, 1.0f);
    window(-0.12f, 0.12f, windowLow, windowTop, -halfZ + 0.01f, -1.0f);
    // Firewood stacked against the side wall.
    Random random(704);
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 6 - row; ++i) {
            const float z = -0.3f + i * 0.09f + row * 0.045f + random.range(-0.01f, 0.01f);
            model.add("cabin_logs", logAlongX(halfX + 0.08f, halfX + 0.32f, 0.035f + row * 0.075f, z, 0.038f));
        }
    return model;
}

ModelData buildBridge() {
    ModelData model;
    addSurfaceMaterial(model, "bridge_planks", woodSurface(256, hexColour(0x8a6a48), hexColour(0x4c3622), 0, 710), 10.0f, 5.0f, 0.04f, 0.3f);
    addSurfaceMaterial(model, "bridge_beams", barkSurface(256, hexColour(0x5e4632), 711), 6.0f, 5.0f, 0.0f, 0.1f);
    addSurfaceMaterial(model, "bridge_stone", stoneSurface(256, 712), 8.0f, 6.0f, 0.05f, 0.3f);
    // Long along x (the placement scales x and y by 8, z by 15 and turns x
    // onto world +z). The deck arches from its ends at y = 0 on the banks.
    const float halfLength = 1.2f, rise = 0.16f, halfWidth = 0.1f;
    auto deckY = [&](float x) { return rise * (1.0f - (x / halfLength) * (x / halfLength)); };
    auto deckSlope = [&](float x) { return -2.0f * rise * x / (halfLength * halfLength); };
    const float plankWidth = 0.07f, gap = 0.008f;
    const int planks = static_cast<int>(2 * halfLength / (plankWidth + gap));
    Random random(713);
    for (int i = 0; i < planks; ++i) {
        const float x = -halfLength + (i + 0.5f) * (2 * halfLength / planks);
        const float jitter = random.range(-0.004f, 0.004f);
        const glm::mat4 pose = translation({x, deckY(x) + jitter, random.range(-0.004f, 0.004f)}) *
                               rotationDegrees(glm::degrees(std::atan(deckSlope(x))), {0, 0, 1});
        model.add("bridge_planks", box({-plankWidth * 0.5f, -0.012f, -halfWidth}, {plankWidth * 0.5f, 0.0f, halfWidth}, 3.0f), pose);
    }
    // Two stringers under the deck, rails and posts on both sides.
    std::vector<glm::vec3> arch, rail, midRail;
    for (int i = 0; i <= 12; ++i) {
        const float x = -halfLength + i * (2 * halfLength / 12);
        arch.push_back({x, deckY(x) - 0.03f, 0});
        rail.push_back({x, deckY(x) + 0.3f, 0});
        midRail.push_back({x, deckY(x) + 0.16f, 0});
    }
    for (float z : {-0.07f, 0.07f}) {
        MeshData stringer = tube(arch, {0.018f}, 5, true, 3.0f);
        model.add("bridge_beams", stringer, translation({0, 0, z}));
    }
    for (float z : {-halfWidth + 0.008f, halfWidth - 0.008f}) {
        model.add("bridge_beams", tube(rail, {0.012f}, 5, true, 3.0f), translation({0, 0, z}));
        model.add("bridge_beams", tube(midRail, {0.008f}, 4, true, 3.0f), translation({0, 0, z}));
        for (int i = 0; i <= 8; ++i) {
            const float x = -halfLength + 0.04f + i * (2 * (halfLength - 0.04f) / 8);
            model.add("bridge_beams", box({x - 0.012f, deckY(x) - 0.05f, z - 0.008f}, {x + 0.012f, deckY(x) + 0.32f, z + 0.008f}, 4.0f));
        }
    }
    // Piles down into the stream bed, braced to the stringers.
    for (float x : {-0.45f, 0.45f})
        for (float z : {-0.07f, 0.07f})
            model.add("bridge_beams", cylinder(0.02f, 0.02f, deckY(x) + 0.55f, 6, true, 1.0f, 3.0f), translation({x, -0.55f, z}));
    // Stone footings where the deck meets the banks.
    for (float side : {-1.0f, 1.0f})
        model.add("bridge_stone", box({side > 0 ? halfLength - 0.12f : -halfLength - 0.1f, -0.16f, -halfWidth - 0.03f},
                                      {side > 0 ? halfLength + 0.1f : -halfLength + 0.12f, 0.005f, halfWidth + 0.03f}, 3.0f));
    return model;
}
