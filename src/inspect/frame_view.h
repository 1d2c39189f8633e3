#pragma once

#include <optional>
#include <string_view>

// What the window shows instead of the picture. Each view's name, help,
// programs and steps are its row in src/inspect/frame_view_table.cpp.
enum class FrameView {
    Picture,
    ShadowDepth,
    ShadowMoments,
    ReflectionCube,
    Normals,
    Lighting,
    FogShare,
    Wireframe,
    BoundingBoxes,
    Overdraw,
};
constexpr int kFrameViewCount = 10;

// The names the capture tool's --view takes and the overlay shows.
std::string_view frameViewName(FrameView view);
std::optional<FrameView> frameViewNamed(std::string_view name);
// What a view shows, in a few words.
std::string_view frameViewHelp(FrameView view);
