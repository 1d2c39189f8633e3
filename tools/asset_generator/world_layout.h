#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

// A patch of ground levelled for an object: inside `innerRadius` the terrain
// follows the plane y = height + slope . (p - centre) exactly; it blends back
// to the natural ground by `outerRadius`. World units, (x, z) in the plane.
struct GroundPad {
    std::string label;
    glm::vec2 centre;
    float height;
    float innerRadius, outerRadius;
    glm::vec2 slope{0.0f};
};

// Where the village's objects stand, as pads the terrain must honour.
// Built from the scene's placement tables and the objects' model origins.
std::vector<GroundPad> groundPads();

// Points that must end up between two heights (an object sunk partly into
// the ground, like the sword's blade).
struct GroundWindow {
    std::string label;
    glm::vec2 point;
    float lowest, highest;
};
std::vector<GroundWindow> groundWindows();

// Labelled (x, z) marks for the debug map.
struct MapMark {
    std::string label;
    glm::vec2 point;
};
std::vector<MapMark> placementMarks();
