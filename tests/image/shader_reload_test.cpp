// Tier 4: shader files edited on disk while the scene is up, in a run
// directory of the test's own (a copy of Shader/, the built models linked).
// A saved edit changes the picture, a broken one keeps the old picture and
// says where it broke, the fix brings the first picture back, and rebuilding
// leaks no GL objects.
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "ui/overlay.h"
#include "frame/scene_driver.h"
#include "ui/shader_reload.h"
#include "headless_demo.h"
#include "lighting/shadow_filter.h"
#include "offscreen_frame.h"
#include "targets/offscreen_target.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kStep = 700;  // the firefly over the meadow: ground, tree, light and shadow
const char* const kLitFile = "Shader/ShadowMapShader.fs";
// Generous: the watch is read once per call, and the machine may be busy.
constexpr auto kReloadLimit = std::chrono::seconds(30);

// Counts the names in 1..limit that are GL objects of one kind.
template <class IsObject>
int countNames(IsObject isObject, unsigned int limit) {
    int count = 0;
    for (unsigned int name = 1; name <= limit; ++name)
        count += isObject(name) ? 1 : 0;
    return count;
}

class ShaderReloading : public testing::Test {
protected:
    void SetUp() override {
        beginHeadlessDemo(kWidth, kHeight);
        fs::copy(fs::path(SKALDMARK_RUN_DIR) / "Shader", run_ / "Shader", fs::copy_options::recursive);
        fs::create_directory_symlink(fs::path(SKALDMARK_RUN_DIR) / "Resources", run_ / "Resources");
        runDir_.emplace(run_.path());
        original_ = readTextFile(kLitFile);
        reload_.emplace("Shader", true);
        ASSERT_EQ(startHeadlessDemo(driver_), "");
        std::string error;
        ASSERT_TRUE(target_.create(kWidth, kHeight, error)) << error;
        driver_.stepTo(kStep);
    }
    void TearDown() override {
        stopHeadlessDemo(driver_);
        reload_.reset();
        runDir_.reset();
    }

    // A frame as the demo draws it, which must raise no GL error: a rebuilt
    // program drawn with another program's uniform locations would.
    Frame frame() {
        testing::internal::CaptureStderr();
        renderDemoFrame(driver_, target_);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors.find("OpenGL error"), std::string::npos) << errors;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return target_.read();
    }

    // Saves `text` as the lit program's fragment file and waits, as the
    // demo's loop does once per frame, until the watch has acted on it.
    ReloadOutcome saveAndWait(const std::string& text, const char* what) {
        const auto saved = std::chrono::steady_clock::now();
        writeTextFile(kLitFile, text);
        ReloadOutcome outcome;
        while (!outcome.rebuilt && !outcome.failed && std::chrono::steady_clock::now() - saved < kReloadLimit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            outcome = reload_->rebuildChanged();
        }
        const std::chrono::duration<double, std::milli> delay = std::chrono::steady_clock::now() - saved;
        delays_ += std::string(what) + ": acted on after " + std::to_string(delay.count()) + " ms\n";
        return outcome;
    }

    TempDir run_;
    std::optional<ScopedWorkingDirectory> runDir_;
    std::optional<ShaderReload> reload_;
    std::string original_;
    std::string delays_;  // reported, not checked: a figure for docs/performance.md
    SceneDriver driver_;
    OffscreenTarget target_;
};

TEST_F(ShaderReloading, AnEditShowsABrokenEditKeepsTheOldPictureAndSaysWhereTheFixRecovers) {
    const Frame before = frame();

    // Everything the lit pass draws turns red.
    const std::size_t end = original_.rfind('}');
    const std::string red = original_.substr(0, end) + "    FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n}\n";
    const ReloadOutcome edited = saveAndWait(red, "the edit");
    ASSERT_TRUE(edited.rebuilt && !edited.failed);
    const Frame redFrame = frame();
    EXPECT_FALSE(redFrame.rgb == before.rgb) << "the saved edit did not change the picture";

    // Line 5 of the file no longer compiles.
    std::string broken = original_;
    std::size_t lineStart = 0;
    for (int line = 1; line < 5; ++line)
        lineStart = broken.find('\n', lineStart) + 1;
    broken.insert(lineStart, "this is not GLSL;\n");
    testing::internal::CaptureStdout();
    const ReloadOutcome failed = saveAndWait(broken, "the broken edit");
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(failed.failed && !failed.rebuilt);
    EXPECT_TRUE(frame().rgb == redFrame.rgb) << "the broken edit did not keep the last good program drawing";
    OverlayReadings readings;
    readings.shaderProblems = reload_->problems();
    const std::string overlay = overlayText(readings, "llvmpipe");
    EXPECT_NE(overlay.find(std::string(kLitFile) + ":5:"), std::string::npos) << overlay;
    EXPECT_NE(printed.find(std::string(kLitFile) + ":5:"), std::string::npos) << printed;

    const ReloadOutcome fixed = saveAndWait(original_, "the fix");
    ASSERT_TRUE(fixed.rebuilt && !fixed.failed);
    EXPECT_EQ(reload_->problems(), "");
    EXPECT_TRUE(frame().rgb == before.rgb) << "the fixed file does not give the first picture back";
    std::cout << delays_;
}

TEST_F(ShaderReloading, AHundredReloadsLeaveNoMoreProgramsOrShadersThanOne) {
    // Names are handed out from 1 upwards; well past the scene's last covers them all.
    const Frame before = frame();
    testing::internal::CaptureStdout();
    reload_->rebuildAll();
    const unsigned int limit = driver_.shadowFilter->program + 4000;
    const int programs = countNames([](unsigned int name) { return glIsProgram(name) == GL_TRUE; }, limit);
    const int shaders = countNames([](unsigned int name) { return glIsShader(name) == GL_TRUE; }, limit);
    for (int round = 0; round < 100; ++round)
        reload_->rebuildUsing("Shader/ShadowFilter.fs");
    reload_->rebuildUsing(kLitFile);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(countNames([](unsigned int name) { return glIsProgram(name) == GL_TRUE; }, limit), programs);
    EXPECT_EQ(countNames([](unsigned int name) { return glIsShader(name) == GL_TRUE; }, limit), shaders);
    EXPECT_TRUE(frame().rgb == before.rgb) << "rebuilding unchanged files changed the picture";
}

}  // namespace
