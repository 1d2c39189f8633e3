// The pass timer on drivers that run far ahead of their timer queries (zink,
// Mesa's GL on Vulkan, holds results back for many frames): every timed pass
// gets its result in the end, however many frames that takes. The GL driver
// is picked when a process makes its first context, so each driver runs in
// a process of its own: this test binary started again on one case below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gl_test.h"
#include "inspect/pass_timer.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Set in the started process: the name its renderer must show.
const char* const kDriverVariable = "SKALDMARK_PASS_TIMER_DRIVER";
// Frames to wait for the results: far more than any driver holds back.
constexpr int kMaxFrames = 20000;

const char* const kVertex =
    "#version 440 core\n"
    "void main() {\n"
    "    gl_Position = vec4(vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID >> 1) * 4 - 1), 0.0, 1.0);\n"
    "}\n";
const char* const kFragment =
    "#version 440 core\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(fract(gl_FragCoord.xy / 64.0), 0.5, 1.0); }\n";

// A few full-screen triangles into a small framebuffer: work that takes time on any driver.
class PassWork {
public:
    PassWork() : program_(linkProgramFromSources(kVertex, kFragment)) {
        glGenVertexArrays(1, &vertexArray_);
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 256, 256);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glViewport(0, 0, 256, 256);
    }
    ~PassWork() {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colour_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteProgram(program_);
    }
    void draw() const {
        glUseProgram(program_);
        glBindVertexArray(vertexArray_);
        for (int layer = 0; layer < 4; ++layer)
            glDrawArrays(GL_TRIANGLES, 0, 3);
    }

private:
    GLuint program_;
    GLuint vertexArray_ = 0, colour_ = 0, framebuffer_ = 0;
};

// The case run in the started process.
TEST(PassTimerOnOneDriver, EveryTimedPassGetsAResult) {
    const char* driver = std::getenv(kDriverVariable);
    if (!driver)
        GTEST_SKIP() << "started by PassTimerOnDrivers in a process of its own";
    if (!testContextWindow())
        GTEST_SKIP() << driver << " is not available here (no OpenGL 4.4 core context)";
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer.find(driver) == std::string::npos)
        GTEST_SKIP() << driver << " is not available here (the renderer is " << renderer << ")";

    const PassWork work;
    PassTimer timer(true, false);
    std::vector<bool> resulted(kFramePassCount, false);
    int frames = 0;
    for (; frames < kMaxFrames && std::find(resulted.begin(), resulted.end(), false) != resulted.end(); ++frames) {
        timer.beginFrame();
        for (int pass = 0; pass < kFramePassCount; ++pass) {
            TimedPass timed(&timer, static_cast<FramePass>(pass));
            work.draw();
        }
        timer.collect();
        for (int pass = 0; pass < kFramePassCount; ++pass)
            if (timer.queried().timed[pass] && timer.queried().ms[pass] > 0.0)
                resulted[pass] = true;
    }
    for (int pass = 0; pass < kFramePassCount; ++pass)
        EXPECT_TRUE(resulted[pass]) << framePassName(static_cast<FramePass>(pass)) << " never got a result in "
                                    << frames << " frames";
    std::cout << renderer << ": every pass had a result after " << frames << " frames, " << timer.querySlots()
              << " frames' queries made\n";
    glFinish();
    timer.collect();
    EXPECT_EQ(timer.queriesInFlight(), 0) << "a query was dropped or never read";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct DriverCase {
    const char* name;  // as the renderer string shows it
    std::vector<std::pair<const char*, std::string>> environment;
    bool everywhere;   // the tests' own driver: missing is a failure, not a skip
};

void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

class PassTimerOnDrivers : public testing::TestWithParam<DriverCase> {};

TEST_P(PassTimerOnDrivers, EveryTimedPassGetsAResult) {
    const DriverCase& c = GetParam();
    TempDir runtime;  // zink's Vulkan loader wants a runtime directory
    std::vector<std::unique_ptr<ScopedEnvironment>> variables;
    variables.push_back(std::make_unique<ScopedEnvironment>(kDriverVariable, c.name));
    if (!std::getenv("XDG_RUNTIME_DIR"))
        variables.push_back(std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", runtime.path().string()));
    for (const auto& [name, value] : c.environment)
        variables.push_back(std::make_unique<ScopedEnvironment>(name, value));
    const ToolRun run =
        runProgram(fs::read_symlink("/proc/self/exe").string(), {"--gtest_filter=PassTimerOnOneDriver.*"});
    variables.clear();

    if (!c.everywhere && run.out.find("[  SKIPPED ] 1 test") != std::string::npos) {
        const std::size_t reason = run.out.find(std::string(c.name) + " is not available");
        GTEST_SKIP() << (reason == std::string::npos ? run.out : run.out.substr(reason, run.out.find('\n', reason) - reason))
                     << "; for zink install mesa-vulkan-drivers (scripts/install-deps)";
    }
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(PassTimer, PassTimerOnDrivers,
                         testing::Values(DriverCase{"llvmpipe", {}, true},
                                         DriverCase{"zink", {{"LIBGL_ALWAYS_SOFTWARE", "1"}, {"GALLIUM_DRIVER", "zink"}},
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
