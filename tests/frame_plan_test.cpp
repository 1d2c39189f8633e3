/*
 * Checks planFrame by running a table of option sets through it and comparing each field of the
 * returned plan with the row's expectation. A second test walks the views by index and takes each
 * from its row to its name and back. Rows start from default FrameOptions and change what their
 * name describes, so a failing row points at one rule. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inspect/frame_plan.h"
#include "inspect/frame_view_table.h"

namespace {

using Defines = std::vector<std::string>;

// An empty technique list leaves the default switches alone, so a row can vary just the view or
// the sample count.
FrameOptions without(std::initializer_list<Technique> techniques, FrameView view = FrameView::Picture, int msaa = 0) {
    FrameOptions options;
    for (const Technique technique : techniques)
        options.set(technique, false);
    options.view = view;
    options.msaa = msaa;
    return options;
}

TEST(FramePlan, TurnsTheOptionsIntoWhatEachPassDrawsWith) {
    // Some rows pin which option wins. With both shadow techniques off the plan carries NO_SHADOWS
    // without EXACT_SHADOWS, and a wireframe view asked for with 4 samples comes back with 0.
    const struct {
        const char* name;
        FrameOptions options;
        bool plain;
        int msaa;
        Defines lit;
        Defines environment;
        bool reflectingObjectsLit;
    } cases[] = {
        {"the plain frame", {}, true, 0, {}, {}, false},
        {"MSAA: the leaves' cut-outs as coverage", without({}, FrameView::Picture, 4), false, 4,
         {"ALPHA_TO_COVERAGE"}, {}, false},
        {"a view stays single-sampled", without({}, FrameView::Wireframe, 4), false, 0, {}, {}, false},
        {"shadows off outweighs soft shadows off", without({Technique::Shadows, Technique::SoftShadows}), false, 0,
         {"NO_SHADOWS"}, {}, false},
        {"soft shadows off", without({Technique::SoftShadows}), false, 0, {"EXACT_SHADOWS"}, {}, false},
        {"fog off in both programs", without({Technique::Fog}), false, 0, {"NO_FOG"}, {"NO_FOG"}, false},
        {"normal mapping, sky, firefly light off in both", without({Technique::NormalMapping, Technique::Sky,
                                                                    Technique::FireflyLight}),
         false, 0, {"NO_NORMAL_MAPPING", "NO_SKY", "NO_FIREFLY_LIGHT"},
         {"NO_NORMAL_MAPPING", "NO_SKY", "NO_FIREFLY_LIGHT"}, false},
        {"ground detail off", without({Technique::GroundDetail}), false, 0, {"NO_DETAIL_MAP"}, {}, false},
        {"reflection off: lit like the others", without({Technique::Reflection}), false, 0, {}, {}, true},
        {"normals, without fog", without({}, FrameView::Normals), false, 0, {"NO_FOG", "SHOW_NORMALS"}, {}, true},
        {"lighting, without fog", without({}, FrameView::Lighting), false, 0, {"NO_FOG", "SHOW_LIGHTING"}, {}, true},
        {"the fog's share keeps the fog", without({}, FrameView::FogShare), false, 0, {"SHOW_FOG_SHARE"}, {}, true},
        {"overdraw counts one a fragment", without({}, FrameView::Overdraw), false, 0, {"FLAT_COLOUR vec3(1.0)"}, {},
         true},
        {"the shadow cube, own programs", without({}, FrameView::ShadowDepth), false, 0, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FramePlan plan = planFrame(c.options);
        EXPECT_EQ(plan.plain, c.plain);
        // The view passes through unchanged, even where the sample count beside it is dropped.
        EXPECT_EQ(plan.view, c.options.view);
        EXPECT_EQ(plan.msaa, c.msaa);
        // Vector equality also fixes the order of the defines: fog off in the Normals view must
        // give NO_FOG before SHOW_NORMALS.
        EXPECT_EQ(plan.litDefines, c.lit);
        EXPECT_EQ(plan.environmentDefines, c.environment);
        EXPECT_EQ(plan.reflectingObjectsLit, c.reflectingObjectsLit);
    }
}

TEST(FrameViewTable, EachViewIsFoundByItsOwnNameAndSaysWhatItShows) {
    for (int i = 0; i < kFrameViewCount; ++i) {
        // The cast relies on the views being numbered from 0 to kFrameViewCount - 1 without gaps.
        const FrameView view = static_cast<FrameView>(i);
        SCOPED_TRACE(std::string(frameViewName(view)));
        // A row placed out of step with the enum fails here, even if its name is unique.
        EXPECT_EQ(frameViewRow(view).view, view);
        EXPECT_EQ(frameViewNamed(frameViewName(view)), view);
        EXPECT_FALSE(frameViewHelp(view).empty());
    }
    EXPECT_EQ(frameViewName(FrameView::Picture), "picture");
    EXPECT_EQ(frameViewName(FrameView::Overdraw), "overdraw");
    // Names match by exact case, so "Picture" does not find "picture".
    EXPECT_FALSE(frameViewNamed("Picture"));
    EXPECT_FALSE(frameViewNamed(""));
}

}  // namespace
