/*
 * Maps techniques to their names and back by position in one array, and answers two questions
 * about a set of options.
 */
#include "inspect/frame_options.h"

#include <algorithm>

#include "inspect/frame_view_table.h"

namespace {

constexpr std::array<std::string_view, kTechniqueCount> kTechniqueNames{
    "shadows", "soft-shadows", "normal-mapping", "fog", "sky", "ground-detail", "reflection", "firefly-light"};

}  // namespace

std::string_view techniqueName(Technique technique) { return kTechniqueNames[static_cast<int>(technique)]; }

std::optional<Technique> techniqueNamed(std::string_view name) {
    const auto found = std::find(kTechniqueNames.begin(), kTechniqueNames.end(), name);
    if (found == kTechniqueNames.end())
        return std::nullopt;
    // The position found is the enumerator's value, so the names must stay in the order of
    // Technique.
    return static_cast<Technique>(found - kTechniqueNames.begin());
}

bool FrameOptions::plain() const {
    return view == FrameView::Picture && msaa == 0 && std::all_of(techniques.begin(), techniques.end(), [](bool on) { return on; });
}

// Both must agree: msaa 4 counts for the picture but not for the normals view.
bool FrameOptions::multisampled() const { return msaa > 0 && frameViewRow(view).multisampled; }
