/*
 * Holds one constant row per frame view and finds it by enumerator or by name. Rows point at the
 * define strings and step functions instead of copying them, so the table can be built at compile
 * time although the strings are not.
 */
#include "inspect/frame_view_table.h"

#include <array>

#include "objects/program_omissions.h"

namespace {

// One per fragment, added up by blending.
const std::string kOnePerFragment = kFlatColour + " vec3(1.0)";

// In the order of FrameView, which is also the order F2 steps through.
constexpr std::array<FrameViewRow, kFrameViewCount> kFrameViews{{
    {FrameView::Picture, "picture", "the plain frame", nullptr, false, false, true, nullptr, nullptr, nullptr},
    {FrameView::ShadowDepth, "shadow-depth", "the shadow cube's six faces unfolded: depth", nullptr, false, false,
     false, nullptr, nullptr, unfoldShadowDepth},
    {FrameView::ShadowMoments, "shadow-moments", "the same faces: the filtered moments the lit pass reads", nullptr,
     false, false, false, nullptr, nullptr, unfoldShadowMoments},
    {FrameView::ReflectionCube, "reflection-cube", "the reflection cube's six faces unfolded", nullptr, false, false,
     false, nullptr, nullptr, unfoldReflection},
    // Normals and lighting are shown where fog would hide them too.
    {FrameView::Normals, "normals", "world-space shading normals, after the normal map", &kShowNormals, true, true,
     false, clearToBlack, nullptr, nullptr},
    {FrameView::Lighting, "lighting", "lighting alone: every surface white", &kShowLighting, true, true, false,
     clearToBlack, nullptr, nullptr},
    {FrameView::FogShare, "fog-share", "the fog's share per pixel", &kShowFogShare, false, true, false, clearToBlack,
     nullptr, nullptr},
    {FrameView::Wireframe, "wireframe", "wireframe over the picture", nullptr, false, false, false, nullptr, nullptr,
     drawWireframe},
    {FrameView::BoundingBoxes, "bounding-boxes", "the objects' bounding boxes over the picture", nullptr, false,
     false, false, collectDrawnBoxes, nullptr, outlineDrawnBoxes},
    {FrameView::Overdraw, "overdraw", "fragments shaded per pixel by the lit pass, as a heat map", &kOnePerFragment,
     false, true, false, beginOverdrawCount, endOverdrawCount, showOverdrawHeat},
}};

// Compares each row's view with its index, so two swapped rows fail. A row left out fails as well:
// the array's last element would be zero-initialised, making its view Picture, which is 0 and not
// 9.
constexpr bool rowsInViewOrder() {
    for (int i = 0; i < kFrameViewCount; ++i)
        if (static_cast<int>(kFrameViews[i].view) != i)
            return false;
    return true;
}
// The lookup below indexes by the enumerator's value, so a misplaced row would silently give one
// view another's name, programs and steps; this stops the build instead.
static_assert(rowsInViewOrder(), "a frame view's row is out of its place");

}  // namespace

// Returns a reference into the constant table, so callers may keep it or the views of its text for
// the whole run.
const FrameViewRow& frameViewRow(FrameView view) { return kFrameViews[static_cast<int>(view)]; }

std::string_view frameViewName(FrameView view) { return frameViewRow(view).name; }

std::string_view frameViewHelp(FrameView view) { return frameViewRow(view).help; }

// The match is exact, including case and hyphens: "fog-share" gives FogShare, while "Fog-Share" or
// an unknown name gives nullopt.
std::optional<FrameView> frameViewNamed(std::string_view name) {
    for (const FrameViewRow& row : kFrameViews)
        if (row.name == name)
            return row.view;
    return std::nullopt;
}
