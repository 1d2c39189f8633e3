/*
 * Turns the frame's switches and view into preprocessor defines for the lit and environment
 * programs, and decides whether reflecting objects are drawn lit. Technique defines mostly take a
 * feature away, so with every technique on and no special view both lists are empty. The lit list
 * also depends on the view; the environment list follows the techniques alone.
 */
#include "app/frame_programs.h"

#include "objects/program_omissions.h"

namespace {

// Views that show a quantity the lit pass computes, without its colour.
bool showsLitQuantity(FrameView view) {
    return view == FrameView::Normals || view == FrameView::Lighting || view == FrameView::FogShare ||
           view == FrameView::Overdraw;
}

}  // namespace

std::vector<std::string> litProgramDefines(const FrameOptions& options) {
    std::vector<std::string> defines;
    // Shadows outranks SoftShadows: with Shadows off only kNoShadows is added, whatever
    // SoftShadows says, so the two defines never meet in one list.
    if (!options.uses(Technique::Shadows))
        defines.push_back(kNoShadows);
    else if (!options.uses(Technique::SoftShadows))
        defines.push_back(kExactShadows);
    if (!options.uses(Technique::NormalMapping))
        defines.push_back(kNoNormalMapping);
    // Normals and lighting are shown where fog would hide them too.
    if (!options.uses(Technique::Fog) || options.view == FrameView::Normals || options.view == FrameView::Lighting)
        defines.push_back(kNoFog);
    if (!options.uses(Technique::Sky))
        defines.push_back(kNoSky);
    if (!options.uses(Technique::GroundDetail))
        defines.push_back(kNoDetailMap);
    if (!options.uses(Technique::FireflyLight))
        defines.push_back(kNoFireflyLight);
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

// Shadows, GroundDetail and the view are not consulted, so changing them leaves this list the
// same.
std::vector<std::string> environmentProgramDefines(const FrameOptions& options) {
    std::vector<std::string> defines;
    if (!options.uses(Technique::NormalMapping))
        defines.push_back(kNoNormalMapping);
    if (!options.uses(Technique::Fog))
        defines.push_back(kNoFog);
    if (!options.uses(Technique::Sky))
        defines.push_back(kNoSky);
    if (!options.uses(Technique::FireflyLight))
        defines.push_back(kNoFireflyLight);
    return defines;
}

// With Reflection on, the Normals view still gives true, because the quantity it shows comes from
// the lit pass.
bool drawsReflectingObjectsLit(const FrameOptions& options) {
    return !options.uses(Technique::Reflection) || showsLitQuantity(options.view);
}
