// What graphics tools see of the frame: object labels and the debug output
// of a debug context (--gl-debug), which names the debug group a message
// came from. The debug context is asked for before a process's first
// context, so that case runs in this binary started again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "app/gl_context.h"
#include "gl_test.h"
#include "gpu/debug_group.h"
#include "gpu/debug_output.h"
#include "gpu/gl_errors.h"
#include "gpu/object_label.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kOwnProcessVariable = "SKALDMARK_DEBUG_CONTEXT_CASE";

using ObjectLabels = GLTest;

// A label longer than the driver takes keeps its end, where the part that
// tells one object from another is; a short one stays whole.
TEST_F(ObjectLabels, AreKeptWholeOrByTheirEnd) {
    GLint longest = 0;
    glGetIntegerv(GL_MAX_LABEL_LENGTH, &longest);
    ASSERT_GT(longest, 1);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    labelObject(GL_TEXTURE, texture, "tree/bark.png");
    EXPECT_EQ(objectLabel(GL_TEXTURE, texture), "tree/bark.png");
    const std::string tail = "shield 4: lit";
    labelObject(GL_TEXTURE, texture, std::string(static_cast<std::size_t>(longest), 'x') + tail);
    const std::string kept = objectLabel(GL_TEXTURE, texture);
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(longest - 1));
    EXPECT_EQ(kept.substr(kept.size() - tail.size()), tail);
    glDeleteTextures(1, &texture);
    EXPECT_TRUE(drainGLErrors().empty());
}

// The case run in the started process: an error planted twice inside a
// pass's and an object's groups is reported once, with both groups, and the
// error checkpoint's lines stay as they were, one per error.
TEST(DebugContextInItsOwnProcess, ReportsAPlantedErrorOnceWithItsGroupPath) {
    if (!std::getenv(kOwnProcessVariable))
        GTEST_SKIP() << "started by DebugContext.ReportsAPlantedErrorOnceWithItsGroupPath in a process of its own";
    requestDebugContexts(true);
    testing::internal::CaptureStderr();
    ASSERT_NE(testContextWindow(), nullptr);
    EXPECT_TRUE(isDebugContext());
    {
        const DebugGroup pass("shadow depth");
        const DebugGroup object("cottage");
        for (int time = 0; time < 2; ++time) {
            glBindTexture(GL_TEXTURE_2D, 4000000000u);  // a name never made: GL_INVALID_OPERATION
            checkGLErrors("Renderer:: OpenGL error: ");
        }
    }
    const std::string said = testing::internal::GetCapturedStderr();
    std::cout << said;
    std::istringstream lines(said);
    std::string line;
    int reports = 0, checkpoints = 0;
    while (std::getline(lines, line)) {
        if (line.find(" error high id ") != std::string::npos) {
            ++reports;
            EXPECT_EQ(line.rfind("GL debug: api error high id ", 0), 0u) << line;
            EXPECT_NE(line.find(" in shadow depth / cottage: "), std::string::npos) << line;
            EXPECT_NE(line.find("glBindTexture"), std::string::npos) << line;
        }
        checkpoints += line == "Renderer:: OpenGL error: 1282";
    }
    EXPECT_EQ(reports, 1) << said;
    EXPECT_EQ(checkpoints, 2) << said;
    EXPECT_EQ(debugGroupPath(), "");
}

TEST(DebugContext, ReportsAPlantedErrorOnceWithItsGroupPath) {
    std::optional<ScopedEnvironment> variable(std::in_place, kOwnProcessVariable, "1");
    const ToolRun run = runProgram(fs::read_symlink("/proc/self/exe").string(),
                                   {"--gtest_filter=DebugContextInItsOwnProcess.*"});
    variable.reset();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out << run.err;
}

}  // namespace
