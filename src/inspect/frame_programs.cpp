#include "inspect/frame_programs.h"

#include "objects/program_omissions.h"

namespace {

// Views that show a quantity the lit pass computes, without its colour.
bool showsLitQuantity(FrameView view) {
    return view == FrameView::Normals || view == FrameView::Lighting || view == FrameView::FogShare ||
           view == FrameView::Overdraw;
}

// Techniques whose "off" form is the same define in the lit and the
// reflecting programs.
struct OffForm {
    Technique technique;
    const std::string& define;
};
const OffForm kSharedOffForms[] = {
    {Technique::NormalMapping, kNoNormalMapping},
    {Technique::Sky, kNoSky},
    {Technique::FireflyLight, kNoFireflyLight},
};

void addSharedOffForms(const FrameOptions& options, std::vector<std::string>& defines) {
    for (const OffForm& form : kSharedOffForms)
        if (!options.uses(form.technique))
            defines.push_back(form.define);
}

}  // namespace

std::vector<std::string> litProgramDefines(const FrameOptions& options) {
    std::vector<std::string> defines;
    if (!options.uses(Technique::Shadows))
        defines.push_back(kNoShadows);
    else if (!options.uses(Technique::SoftShadows))
        defines.push_back(kExactShadows);
    addSharedOffForms(options, defines);
    // Normals and lighting are shown where fog would hide them too.
    if (!options.uses(Technique::Fog) || options.view == FrameView::Normals || options.view == FrameView::Lighting)
        defines.push_back(kNoFog);
    if (!options.uses(Technique::GroundDetail))
        defines.push_back(kNoDetailMap);
    if (options.multisampled())
        defines.push_back(kAlphaToCoverage);
    switch (options.view) {
    case FrameView::Normals:
        defines.push_back(kShowNormals);
        break;
    case FrameView::Lighting:
        defines.push_back(kShowLighting);
        break;
    case FrameView::FogShare:
        defines.push_back(kShowFogShare);
        break;
    case FrameView::Overdraw:
        // One per fragment, added up by blending.
        defines.push_back(kFlatColour + " vec3(1.0)");
        break;
    default:
        break;
    }
    return defines;
}

std::vector<std::string> environmentProgramDefines(const FrameOptions& options) {
    std::vector<std::string> defines;
    addSharedOffForms(options, defines);
    if (!options.uses(Technique::Fog))
        defines.push_back(kNoFog);
    return defines;
}

bool drawsReflectingObjectsLit(const FrameOptions& options) {
    return !options.uses(Technique::Reflection) || showsLitQuantity(options.view);
}
