#include "world_layout.h"

#include "scene/instance_placement.h"

#include <string>

std::vector<GroundPad> groundPads() {
    std::vector<GroundPad> pads;
    // Later pads are laid over earlier ones and keep their cores exact: the
    // pines first (their trunks sink in a little), then the big pads, then the small.
    int index = 1;
    for (const InstancePlacement& pine : pinePlacements) {
        pads.push_back({"pine " + std::to_string(index++), {pine.translation.x, pine.translation.z}, pine.translation.y,
                        0.9f, 0.9f + 1.2f * pine.scale});
    }
    pads.push_back({"sign", {-301.0f, 65.0f}, 72.9f, 7.0f, 18.0f});
    // The cabin's logs start at its origin; scale 6 makes its footprint about 10 x 8.
    pads.push_back({"cottage", {104.0f, 65.0f}, -1.0f, 7.5f, 15.0f});
    // The skeleton's back rests 0.28 model units behind its origin (world y 1 - 2 x 0.28).
    pads.push_back({"skeleton", {-103.69f, 16.19f}, 0.45f, 3.0f, 6.0f});
    // Bridge ends: the deck meets the banks at world y 1.7 over z = 29.8 +- 9.
    pads.push_back({"bridge north end", {-21.0f, 20.3f}, 1.55f, 2.8f, 7.0f});
    pads.push_back({"bridge south end", {-21.0f, 39.3f}, 1.55f, 2.8f, 7.0f});
    for (const InstancePlacement& tree : treePlacements)
        pads.push_back({"broadleaf tree", {tree.translation.x, tree.translation.z}, tree.translation.y, 2.0f, 7.0f});
    pads.push_back({"viking", {85.0f, 62.0f}, 1.3f, 1.6f, 5.0f});
    // Shields lie with their back at the placement point (rotated -90 about x: face up).
    pads.push_back({"shield 1 by the skeleton", {-107.61f, 21.79f}, -0.2f, 1.8f, 4.5f});
    // The pile by the viking is tilted 10 degrees about z: the ground rises towards +x with it.
    pads.push_back({"shield pile", {89.44f, 69.81f}, 1.3f, 1.6f, 4.5f, {0.176f, 0.0f}});
    // Shield 4 leans back with its lower rim on the ground and a bank rising behind it.
    pads.push_back({"shield 4", {52.5f, 56.3f}, 2.0f, 1.8f, 4.5f, {0.0f, 0.5f}});
    // The reflecting sphere (radius 1, centre at y 1) rests on the ground.
    pads.push_back({"sphere", {0.0f, 2.5f}, 0.0f, 1.4f, 5.0f});
    // The sword is struck into the ground between the viking and the shields.
    pads.push_back({"sword", {85.0f, 69.0f}, 1.4f, 0.8f, 3.0f});
    // The chopping block of the axe stands on the placement point.
    pads.push_back({"axe block", {30.77f, 20.5f}, -0.5f, 1.4f, 4.5f});
    // The viking axe is struck into the ground at its placement point.
    pads.push_back({"viking axe", {65.0f, 57.0f}, 0.88f, 1.0f, 3.5f});
    return pads;
}

std::vector<GroundWindow> groundWindows() {
    // The sword (origin at 2.4, scale 8 in y) has its tip 0.2 model units below
    // the origin and its guard 0.03 above: the ground must lie in between.
    return {{"sword", {85.0f, 69.0f}, 2.4f - 1.5f, 2.4f}};
}

std::vector<MapMark> placementMarks() {
    std::vector<MapMark> marks;
    for (const GroundPad& pad : groundPads())
        marks.push_back({pad.label, pad.centre});
    return marks;
}
