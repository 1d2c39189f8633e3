#include "inspect/frame_options.h"

#include <algorithm>

namespace {

constexpr std::array<std::string_view, kTechniqueCount> kTechniqueNames{
    "shadows", "soft-shadows", "normal-mapping", "fog", "sky", "ground-detail", "reflection", "firefly-light"};
constexpr std::array<std::string_view, kFrameViewCount> kFrameViewNames{
    "picture", "shadow-depth", "shadow-moments", "reflection-cube", "normals",
    "lighting", "fog-share",   "wireframe",      "bounding-boxes",  "overdraw"};

template <typename Names>
std::optional<int> indexOf(const Names& names, std::string_view name) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return std::nullopt;
    return static_cast<int>(found - names.begin());
}

}  // namespace

std::string_view techniqueName(Technique technique) { return kTechniqueNames[static_cast<int>(technique)]; }
std::string_view frameViewName(FrameView view) { return kFrameViewNames[static_cast<int>(view)]; }

std::optional<Technique> techniqueNamed(std::string_view name) {
    const std::optional<int> index = indexOf(kTechniqueNames, name);
    return index ? std::optional(static_cast<Technique>(*index)) : std::nullopt;
}

std::optional<FrameView> frameViewNamed(std::string_view name) {
    const std::optional<int> index = indexOf(kFrameViewNames, name);
    return index ? std::optional(static_cast<FrameView>(*index)) : std::nullopt;
}

bool FrameOptions::plain() const {
    return view == FrameView::Picture && msaa == 0 && std::all_of(techniques.begin(), techniques.end(), [](bool on) { return on; });
}
