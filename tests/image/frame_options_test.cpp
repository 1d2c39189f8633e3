// Tier 4: the frame taken apart. Each technique switched off changes the
// picture where that technique works and nowhere else; each view shows what
// it names; and the plain frame comes back byte for byte afterwards.
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <utility>

#include "app/config.h"
#include "inspect/frame_options.h"
#include "frame/scene_driver.h"
#include "camera/camera.h"
#include "frame_measures.h"
#include "frame_writer.h"
#include "gpu/program_build.h"
#include "gpu/program_sources.h"
#include "headless_demo.h"
#include "objects/game_object.h"
#include "offscreen_frame.h"
#include "reference_compiler.h"
#include "shared_scene.h"
#include "targets/offscreen_target.h"
#include "scene/scene.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
// The firefly above a shield on the meadow, a pine behind, the reflecting
// sphere on the shield and the skeleton at the right edge.
constexpr int kStep = 1500;

// A part of the frame, in pixels, right and bottom excluded.
struct Area {
    int left, top, right, bottom;
};

const Area kWholeFrame{0, 0, kWidth, kHeight};
// Meadow only, at the bottom left, in front of the camera.
const Area kNearGround{0, 120, 90, 180};
// The far range: the top of the frame, beyond the pine.
const Area kFarRange{0, 0, kWidth, 40};

int luma(const Frame& frame, int x, int y) {
    const unsigned char* p = &frame.rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
}

const unsigned char* pixel(const Frame& frame, int x, int y) {
    return &frame.rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
}

int channelDifference(const Frame& a, const Frame& b, int x, int y) {
    int largest = 0;
    for (int c = 0; c < 3; ++c)
        largest = std::max(largest, std::abs(pixel(a, x, y)[c] - pixel(b, x, y)[c]));
    return largest;
}

Frame crop(const Frame& frame, const Area& area) {
    Frame part;
    part.width = area.right - area.left;
    part.height = area.bottom - area.top;
    for (int y = area.top; y < area.bottom; ++y)
        part.rgb.insert(part.rgb.end(), pixel(frame, area.left, y), pixel(frame, area.right, y));
    return part;
}

// Pixels of `area` that differ by more than `threshold` in any channel.
int changedPixels(const Frame& a, const Frame& b, const Area& area, int threshold = 2) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += channelDifference(a, b, x, y) > threshold;
    return count;
}

// The mean luma step between neighbouring pixels across `area`: how much
// detail shows.
double localContrast(const Frame& frame, const Area& area) {
    double sum = 0.0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left + 1; x < area.right; ++x)
            sum += std::abs(luma(frame, x, y) - luma(frame, x - 1, y));
    return sum / ((area.right - area.left - 1) * (area.bottom - area.top));
}

double meanLuma(const Frame& frame, const Area& area) {
    double sum = 0.0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            sum += luma(frame, x, y);
    return sum / ((area.right - area.left) * (area.bottom - area.top));
}

// The largest brightening and darkening of any pixel from `before` to `after`.
struct LumaShift {
    int brighter = 0;
    int darker = 0;
};

LumaShift lumaShift(const Frame& before, const Frame& after) {
    LumaShift shift;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            const int d = luma(after, x, y) - luma(before, x, y);
            shift.brighter = std::max(shift.brighter, d);
            shift.darker = std::max(shift.darker, -d);
        }
    return shift;
}

// The screen rectangle that holds the world box, seen by the main camera.
Area screenArea(const WorldBox& box) {
    const glm::mat4 clip = mainCamera.projectionMatrix() * mainCamera.viewMatrix();
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                          (corner & 4) ? box.max.z : box.min.z);
        const glm::vec4 c = clip * glm::vec4(p, 1.0f);
        const float x = (c.x / c.w * 0.5f + 0.5f) * kWidth;
        const float y = (0.5f - c.y / c.w * 0.5f) * kHeight;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return {std::max(0, static_cast<int>(left) - 1), std::max(0, static_cast<int>(top) - 1),
            std::min(kWidth, static_cast<int>(right) + 2), std::min(kHeight, static_cast<int>(bottom) + 2)};
}

class FrameOptionsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        beginHeadlessDemo(kWidth, kHeight);
        QUICK_RENDER = 0;
        runDir_ = new ScopedWorkingDirectory(SKALDMARK_RUN_DIR);
        std::string error;
        driver_ = sharedScene(error);
        ASSERT_NE(driver_, nullptr) << error;
        target_ = new OffscreenTarget();
        ASSERT_TRUE(target_->create(kWidth, kHeight, error)) << error;
        driver_->stepTo(kStep);
        plain_ = new Frame(render({}));
    }
    static void TearDownTestSuite() {
        resetProcessState();
        delete runDir_;
    }

    static Frame render(const FrameOptions& options) {
        renderDemoFrame(*driver_, *target_, options);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return target_->read();
    }
    static FrameOptions switchedOff(Technique technique, FrameView view = FrameView::Picture) {
        FrameOptions options;
        options.set(technique, false);
        options.view = view;
        return options;
    }
    static FrameOptions showing(FrameView view) {
        FrameOptions options;
        options.view = view;
        return options;
    }
    static void keep(const Frame& frame, const std::string& name) {
        const fs::path dir = fs::path(SKALDMARK_RUN_DIR) / "frame-options-test-output";
        fs::create_directories(dir);
        writePng(frame, (dir / (name + ".png")).string());
    }

    static ScopedWorkingDirectory* runDir_;
    static SceneDriver* driver_;
    static OffscreenTarget* target_;
    static Frame* plain_;
};

ScopedWorkingDirectory* FrameOptionsTest::runDir_ = nullptr;
SceneDriver* FrameOptionsTest::driver_ = nullptr;
OffscreenTarget* FrameOptionsTest::target_ = nullptr;
Frame* FrameOptionsTest::plain_ = nullptr;

TEST_F(FrameOptionsTest, EverythingOffAndEveryViewThenThePlainFrameAgainByteForByte) {
    FrameOptions allOff;
    allOff.techniques.fill(false);
    for (int view = 0; view < kFrameViewCount; ++view) {
        allOff.view = static_cast<FrameView>(view);
        render(allOff);
    }
    const Frame again = render({});
    EXPECT_TRUE(again.rgb == plain_->rgb) << "the plain frame changed after the options were used";
}

struct SwitchCase {
    Technique technique;
    // What switching it off must do, given the plain frame and the frame without it.
    std::function<void(const Frame& plain, const Frame& without)> check;
};

TEST_F(FrameOptionsTest, EachSwitchChangesThePictureWhereItShouldAndNowhereElse) {
    const SwitchCase cases[] = {
        {Technique::Shadows,
         [](const Frame& plain, const Frame& without) {
             // Shadows only ever take light away; the shield's shadow on the meadow lifts.
             EXPECT_LE(lumaShift(plain, without).darker, 1);
             const Area behindShield{120, 140, 160, 180};
             EXPECT_GT(meanLuma(without, behindShield), meanLuma(plain, behindShield) + 4.0);
         }},
        {Technique::SoftShadows,
         [](const Frame& plain, const Frame& without) {
             // The exact comparison differs from the filter on shadow edges: hardly ever where
             // shadows make no difference at all (a few pixels where one tap of the map
             // finds an occluder that the filtered map has blurred away).
             const Frame unshadowed = render(switchedOff(Technique::Shadows));
             int outsideShadows = 0, changed = 0;
             for (int y = 0; y < kHeight; ++y)
                 for (int x = 0; x < kWidth; ++x)
                     if (channelDifference(plain, without, x, y) > 2) {
                         ++changed;
                         outsideShadows += channelDifference(plain, unshadowed, x, y) == 0;
                     }
             EXPECT_GT(changed, 200);
             EXPECT_LT(outsideShadows * 20, changed);
         }},
        {Technique::NormalMapping,
         [](const Frame& plain, const Frame& without) {
             // Seen in the normals view: the ground maps no normals, the shield and the pine do.
             static_cast<void>(plain);
             static_cast<void>(without);
             const Frame normals = render(showing(FrameView::Normals));
             const Frame unmapped = render(switchedOff(Technique::NormalMapping, FrameView::Normals));
             EXPECT_EQ(changedPixels(normals, unmapped, kNearGround, 0), 0);
             EXPECT_GT(changedPixels(normals, unmapped, kWholeFrame), 200);
         }},
        {Technique::Fog,
         [](const Frame& plain, const Frame& without) {
             // Fog mixes towards one grey by distance, which washes the far range out: its
             // detail against its brightness comes back without it.
             const auto contrast = [](const Frame& frame) {
                 return localContrast(frame, kFarRange) / meanLuma(frame, kFarRange);
             };
             EXPECT_GT(contrast(without), 1.5 * contrast(plain));
         }},
        {Technique::Sky,
         [](const Frame& plain, const Frame& without) {
             // The sky's light only adds.
             EXPECT_LE(lumaShift(plain, without).brighter, 1);
             EXPECT_LT(meanLuma(without, kNearGround), meanLuma(plain, kNearGround) - 3.0);
         }},
        {Technique::GroundDetail,
         [](const Frame& plain, const Frame& without) {
             // The detail fades out with distance: the near meadow changes, the far range not.
             EXPECT_GT(changedPixels(plain, without, kNearGround), 500);
             EXPECT_EQ(changedPixels(plain, without, kFarRange), 0);
             // The shield carries no detail map.
             EXPECT_EQ(changedPixels(plain, without, {125, 125, 155, 160}), 0);
         }},
        {Technique::Reflection,
         [](const Frame&, const Frame&) {
             // The sphere stands far from the route here: the camera is taken to it.
             const glm::vec3 position = mainCamera.position, front = mainCamera.front;
             const WorldBox box = driver_->scene->environmentObjects->front()->cullBox;
             const glm::vec3 centre = (box.min + box.max) * 0.5f;
             mainCamera.position = centre + glm::vec3(0.0f, 2.0f, 7.0f);
             mainCamera.front = glm::normalize(centre - mainCamera.position);
             const Frame plain = render({});
             const Frame without = render(switchedOff(Technique::Reflection));
             const Area sphere = screenArea(box);
             mainCamera.position = position;
             mainCamera.front = front;
             const int inside = changedPixels(plain, without, sphere);
             EXPECT_GT(inside, 30);
             EXPECT_EQ(changedPixels(plain, without, kWholeFrame, 0) - changedPixels(plain, without, sphere, 0), 0)
                 << "changed outside the reflecting sphere";
         }},
        {Technique::FireflyLight,
         [](const Frame& plain, const Frame& without) {
             EXPECT_LE(lumaShift(plain, without).brighter, 1);
             EXPECT_GT(lumaShift(plain, without).darker, 60);
             EXPECT_LT(warmGlowPixels(without, 120) * 10, warmGlowPixels(plain, 120) + 1);
         }},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(std::string(techniqueName(c.technique)));
        const Frame without = render(switchedOff(c.technique));
        keep(without, "without-" + std::string(techniqueName(c.technique)));
        c.check(*plain_, without);
    }
}

struct ViewCase {
    FrameView view;
    std::function<void(const Frame& view)> check;
};

// The cross of Shader/CubeUnfold.fs: the cell of face -Y, below the middle row.
Area bottomFaceCell() {
    const int cell = std::min(kWidth / 4, kHeight / 3);
    const int left = (kWidth - 4 * cell) / 2 + cell, top = (kHeight - 3 * cell) / 2 + 2 * cell;
    return {left, top, left + cell, top + cell};
}

// Below the light the ground is nearest straight down and farther towards the face's corners.
void distanceGrowsFromBelowTheLight(const Frame& view) {
    const Area face = bottomFaceCell();
    const int inset = (face.right - face.left) / 10;
    const int centre = luma(view, (face.left + face.right) / 2, (face.top + face.bottom) / 2);
    for (int corner = 0; corner < 4; ++corner) {
        const int x = corner & 1 ? face.right - 1 - inset : face.left + inset;
        const int y = corner & 2 ? face.bottom - 1 - inset : face.top + inset;
        EXPECT_GT(luma(view, x, y), centre + 10) << "corner " << corner;
    }
}

bool isColour(const unsigned char* p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

int pixelsOfColour(const Frame& frame, int r, int g, int b, int tolerance) {
    int count = 0;
    for (std::size_t i = 0; i < frame.rgb.size(); i += 3)
        count += isColour(&frame.rgb[i], r, g, b, tolerance);
    return count;
}

// The fragments counted at a pixel of the overdraw view: the count (1 to 8,
// 8 for more) whose colour on the ramp of Shader/OverdrawRamp.fs is nearest; 0 for black.
int overdrawCount(const unsigned char* p) {
    if (isColour(p, 0, 0, 0, 0))
        return 0;
    const glm::vec3 ramp[6] = {{0.05f, 0.1f, 0.5f}, {0.0f, 0.6f, 0.9f}, {0.1f, 0.8f, 0.2f},
                               {1.0f, 0.9f, 0.1f},  {1.0f, 0.2f, 0.05f}, {1.0f, 1.0f, 1.0f}};
    int best = 1;
    float nearest = 1e9f;
    for (int count = 1; count <= 8; ++count) {
        const float x = (count - 1) / 7.0f * 5.0f;
        const int low = std::min(static_cast<int>(x), 4);
        const glm::vec3 colour = glm::mix(ramp[low], ramp[low + 1], x - static_cast<float>(low)) * 255.0f;
        const float distance = glm::length(colour - glm::vec3(p[0], p[1], p[2]));
        if (distance < nearest) {
            nearest = distance;
            best = count;
        }
    }
    return best;
}

// The share of the frame's pixels that show `least` fragments or more.
double shareWithAtLeast(const Frame& view, int least) {
    int count = 0;
    for (std::size_t i = 0; i < view.rgb.size(); i += 3)
        count += overdrawCount(&view.rgb[i]) >= least;
    return static_cast<double>(count) / (view.width * view.height);
}

TEST_F(FrameOptionsTest, EachViewShowsWhatItNames) {
    const Frame& plain = *plain_;
    const ViewCase cases[] = {
        {FrameView::ShadowDepth, distanceGrowsFromBelowTheLight},
        {FrameView::ShadowMoments, distanceGrowsFromBelowTheLight},
        {FrameView::ReflectionCube,
         [](const Frame& view) {
             EXPECT_GT(brightnessSpread(crop(view, bottomFaceCell())) + brightnessSpread(view), 40);
             EXPECT_TRUE(isColour(pixel(view, 0, 0), 0, 0, 0, 0)) << "the corner outside the cross is not black";
         }},
        {FrameView::Normals,
         [](const Frame& view) {
             // The meadow below the camera faces up: green high, red and blue near the middle.
             int notUp = 0;
             for (int y = kNearGround.top; y < kNearGround.bottom; ++y)
                 for (int x = kNearGround.left; x < kNearGround.right; ++x) {
                     const unsigned char* p = pixel(view, x, y);
                     notUp += p[1] <= 225 || std::abs(p[0] - 128) >= 50 || std::abs(p[2] - 128) >= 50;
                 }
             EXPECT_EQ(notUp, 0);
         }},
        {FrameView::Lighting,
         [&plain](const Frame& view) {
             // White surfaces under the same light, no fog: brighter than the textured picture.
             EXPECT_GT(meanLuma(view, kWholeFrame), meanLuma(plain, kWholeFrame) + 30.0);
         }},
        {FrameView::FogShare,
         [](const Frame& view) {
             // The fog's share grows with distance: the far range over the near meadow.
             EXPECT_GT(meanLuma(view, kFarRange), meanLuma(view, kNearGround) + 20.0);
         }},
        {FrameView::Wireframe,
         [&plain](const Frame& view) {
             const int wire = pixelsOfColour(view, 64, 255, 115, 2);
             // Lines, not filled triangles.
             EXPECT_GT(wire, kWidth * kHeight / 20);
             EXPECT_LT(wire, kWidth * kHeight / 2);
             EXPECT_EQ(changedPixels(plain, view, kWholeFrame, 0), wire) << "changed pixels beside the lines";
         }},
        {FrameView::BoundingBoxes,
         [&plain](const Frame& view) {
             const int outline = pixelsOfColour(view, 255, 191, 38, 2);
             EXPECT_GT(outline, 300);
             EXPECT_EQ(changedPixels(plain, view, kWholeFrame, 0), outline) << "changed pixels beside the boxes";
         }},
        {FrameView::Overdraw,
         [](const Frame& view) {
             // Every pixel here shows some surface: at least one fragment, never black; and
             // the shield over the meadow at least two, above the ramp's first colour.
             EXPECT_EQ(pixelsOfColour(view, 0, 0, 0, 0), 0);
             EXPECT_GT(kWidth * kHeight - pixelsOfColour(view, 13, 26, 128, 1), 1000);
             // Hidden fragments do not count, so few pixels show three or more.
             // Measured here: 0.8 % of the pixels; counting the fragments hidden behind
             // nearer ones as well gives 2.8 %.
             EXPECT_LT(shareWithAtLeast(view, 3), 0.015);
         }},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(std::string(frameViewName(c.view)));
        const Frame view = render(showing(c.view));
        keep(view, "view-" + std::string(frameViewName(c.view)));
        c.check(view);
    }
}

// The reflecting sphere is drawn with programs of its own, which fog off
// must reach too. Fog shows on it from afar, where it is a few pixels wide:
// seen from there through a narrow lens, it fills the middle of the frame.
TEST_F(FrameOptionsTest, FogOffReachesTheReflectingSphere) {
    const glm::vec3 position = mainCamera.position, front = mainCamera.front;
    const float fov = mainCamera.fov;
    const WorldBox box = driver_->scene->environmentObjects->front()->cullBox;
    const glm::vec3 centre = (box.min + box.max) * 0.5f;
    mainCamera.position = centre + glm::normalize(glm::vec3(0.3f, 1.0f, 0.5f)) * 35.0f;
    mainCamera.front = glm::normalize(centre - mainCamera.position);
    mainCamera.fov = 6.0f;
    const Frame fogged = render({});
    const Frame clear = render(switchedOff(Technique::Fog));
    const Area sphere = screenArea(box);
    mainCamera.position = position;
    mainCamera.front = front;
    mainCamera.fov = fov;
    keep(fogged, "sphere-fogged");
    keep(clear, "sphere-without-fog");

    // The middle half of the sphere's square: sphere only, no background.
    const int w = sphere.right - sphere.left, h = sphere.bottom - sphere.top;
    const Area middle{sphere.left + w / 4, sphere.top + h / 4, sphere.right - w / 4, sphere.bottom - h / 4};
    const int pixels = (middle.right - middle.left) * (middle.bottom - middle.top);
    ASSERT_GT(pixels, 400) << "the sphere is too small in the frame to judge";
    // Measured: fog off changes every pixel there, darkening the sphere by 2.3 levels on average.
    EXPECT_GT(changedPixels(fogged, clear, middle, 0), pixels * 9 / 10) << "fog off left the sphere fogged";
    EXPECT_GT(meanLuma(fogged, middle), meanLuma(clear, middle) + 1.0) << "fog off left the sphere fogged";
}

// Every program the frame and its options build, stage by stage as the
// driver is given it (the file with its defines), passes the Khronos
// reference compiler without an error or a warning: what one lenient driver
// forgives, another may not.
TEST_F(FrameOptionsTest, EveryProgramVariantPassesTheReferenceCompiler) {
    const auto compiler = findReferenceCompiler();
    if (!compiler)
        GTEST_SKIP() << "glslangValidator is not installed (scripts/install-deps installs glslang-tools)";
    std::vector<FrameOptions> asked;
    FrameOptions allOff;
    allOff.techniques.fill(false);
    asked.push_back(allOff);
    for (int technique = 0; technique < kTechniqueCount; ++technique)
        asked.push_back(switchedOff(static_cast<Technique>(technique)));
    for (int view = 0; view < kFrameViewCount; ++view) {
        asked.push_back(showing(static_cast<FrameView>(view)));
        allOff.view = static_cast<FrameView>(view);
        asked.push_back(allOff);
    }
    FrameOptions multisampled;
    multisampled.msaa = 4;
    asked.push_back(multisampled);
    for (const FrameOptions& options : asked)
        render(options);

    std::set<std::pair<std::string, std::string>> stages;  // (file, final text)
    for (const auto& [program, sources] : rememberedPrograms())
        for (const std::string& file : {sources.vertex, sources.geometry, sources.fragment})
            if (!file.empty())
                stages.insert({file, stageSourceWithDefines(readTextFile(file), sources.defines)});
    std::cout << stages.size() << " distinct stage sources from " << rememberedPrograms().size() << " programs"
              << std::endl;
    EXPECT_GT(stages.size(), 40u) << "the frame's options built fewer variants than they should";
    std::string problems;
    for (const auto& [file, text] : stages)
        problems += referenceCompilerProblems(*compiler, text, file);
    EXPECT_EQ(problems, "");
}

}  // namespace
