/*
 * Turns a frame's options into the plan its passes read. Plain options leave at once with the
 * default plan; otherwise the view's table row and the techniques switched off together decide the
 * defines, the sample count and how reflecting objects are drawn.
 */
#include "inspect/frame_plan.h"

#include "inspect/frame_view_table.h"
#include "objects/program_omissions.h"

namespace {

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

std::vector<std::string> litDefines(const FrameOptions& options, const FrameViewRow& view) {
    std::vector<std::string> defines;
    // At most one shadow define is added: without shadows, the choice of filter no longer matters.
    if (!options.uses(Technique::Shadows))
        defines.push_back(kNoShadows);
    else if (!options.uses(Technique::SoftShadows))
        defines.push_back(kExactShadows);
    addSharedOffForms(options, defines);
    // One test for both reasons, so the define is added once even when fog is off and the view
    // leaves it out.
    if (!options.uses(Technique::Fog) || view.withoutFog)
        defines.push_back(kNoFog);
    if (!options.uses(Technique::GroundDetail))
        defines.push_back(kNoDetailMap);
    if (options.multisampled())
        defines.push_back(kAlphaToCoverage);
    if (view.shows)
        defines.push_back(*view.shows);
    return defines;
}

std::vector<std::string> environmentDefines(const FrameOptions& options) {
    std::vector<std::string> defines;
    addSharedOffForms(options, defines);
    // The view's withoutFog is not asked here: the rows that set it also set reflectingObjectsLit,
    // so this program does not draw in those views.
    if (!options.uses(Technique::Fog))
        defines.push_back(kNoFog);
    return defines;
}

}  // namespace

FramePlan planFrame(const FrameOptions& options) {
    FramePlan plan;
    plan.plain = options.plain();
    if (plan.plain)
        return plan;
    const FrameViewRow& view = frameViewRow(options.view);
    plan.view = options.view;
    // A view that stays single-sampled turns a request for 4 samples into 0 here.
    plan.msaa = options.multisampled() ? options.msaa : 0;
    plan.litDefines = litDefines(options, view);
    plan.environmentDefines = environmentDefines(options);
    plan.reflectingObjectsLit = !options.uses(Technique::Reflection) || view.reflectingObjectsLit;
    return plan;
}
