#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo_process.h"
#include "test_support.h"
#include "x11_window.h"

namespace fs = std::filesystem;

namespace {

constexpr double kStartupSeconds = 300.0;

// A GL tracer preloaded into the demo keeps its hold from the first call:
// the demo does not start itself again, one trace holds the whole start-up,
// and SIGTERM ends the traced demo cleanly. The trace's dump shows the first
// frame's passes as debug groups, in the order the frame runs them.
TEST(GraphicsTools, OneTraceHoldsTheDemosWholeStartUp) {
    const fs::path apitrace = "/usr/bin/apitrace";
    const fs::path wrapper = "/usr/lib/x86_64-linux-gnu/apitrace/wrappers/glxtrace.so";
    if (!fs::exists(apitrace) || !fs::exists(wrapper))
        GTEST_SKIP() << "apitrace is not installed (scripts/install-deps installs it)";
    DemoFixture fixture(std::string("[Graphics]\nWINDOW_WIDTH=320\nWINDOW_HEIGHT=180\n"));
    const fs::path trace = fixture.runDir() / "demo.trace";
    std::optional<DemoProcess> demo;
    {
        const ScopedEnvironment preload("LD_PRELOAD", wrapper.string());
        const ScopedEnvironment traceFile("TRACE_FILE", trace.string());
        demo.emplace(fixture, DemoProcess::Display::Inherited, std::vector<std::string>{"--startup-profile"});
    }
    // The profile is printed after the first frame.
    ASSERT_TRUE(demo->waitForOutput("  total", kStartupSeconds)) << demo->standardOutput();
    const std::string environment = readTextFile("/proc/" + std::to_string(demo->pid()) + "/environ");
    EXPECT_EQ(environment.find("glibc.malloc.hugetlb=1"), std::string::npos) << "the demo started itself again";
    EXPECT_EQ(demo->standardOutput().find("restart with huge pages"), std::string::npos);
    ASSERT_EQ(kill(demo->pid(), SIGTERM), 0);
    EXPECT_EQ(demo->waitForExit(kStartupSeconds), 0) << demo->standardError();

    int traces = 0;
    for (const auto& entry : fs::directory_iterator(fixture.runDir()))
        traces += entry.path().extension() == ".trace";
    EXPECT_EQ(traces, 1);
    const ToolRun dump = runProgram(apitrace.string(), {"dump", "--color=never", trace.string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // From the context's creation through the programs' first build to a shown frame.
    for (const char* call : {"glXCreateContextAttribsARB", "glCreateProgram", "glLinkProgram", "glXSwapBuffers"})
        EXPECT_NE(dump.out.find(call), std::string::npos) << call;
    std::size_t from = dump.out.find("glXSwapBuffers");  // past the loading screen
    for (const char* group : {"\"shadow depth\"", "\"landscape\"", "\"shadow filter\"", "\"lit pass\"",
                              "\"environment objects\""}) {
        const std::size_t at = dump.out.find(std::string("glPushDebugGroup(source = GL_DEBUG_SOURCE_APPLICATION, "
                                                         "id = 0, length = -1, message = ") + group, from);
        ASSERT_NE(at, std::string::npos) << "no group " << group << " after the one before it";
        from = at;
    }
}

#ifdef SKALDMARK_CAPTURE_PATH
// Under RenderDoc the capture tool brackets each chosen step's frame, which
// is never presented, in a capture of its own; without RenderDoc it refuses.
TEST(GraphicsTools, CaptureToolCapturesEachChosenStepUnderRenderDoc) {
    const fs::path renderdoccmd = "/usr/bin/renderdoccmd";
    TempDir dir;
    const std::vector<std::string> capture = {"--run-dir", SKALDMARK_RUN_DIR, "--renderdoc", "--steps", "0,30",
                                              "--size", "160x90", "--out", (dir.path() / "frames").string()};
    const ToolRun alone = runProgram(SKALDMARK_CAPTURE_PATH, capture);
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_NE(alone.err.find("--renderdoc: not running under RenderDoc"), std::string::npos) << alone.err;

    if (!fs::exists(renderdoccmd))
        GTEST_SKIP() << "renderdoccmd is not installed (scripts/install-deps installs renderdoc)";
    std::vector<std::string> args = {"capture", "-w", "-c", (dir.path() / "step").string(), SKALDMARK_CAPTURE_PATH};
    args.insert(args.end(), capture.begin(), capture.end());
    const ToolRun run = runProgram(renderdoccmd.string(), args);
    for (const char* step : {"0", "30"}) {
        const std::string said = std::string("RenderDoc: captured step ") + step + " as ";
        const std::size_t at = run.out.find(said);
        ASSERT_NE(at, std::string::npos) << run.out << run.err;
        const std::size_t start = at + said.size();
        const fs::path file = run.out.substr(start, run.out.find('\n', start) - start);
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_EQ(file.parent_path(), dir.path()) << file;
    }
    EXPECT_TRUE(fs::exists(dir.path() / "frames" / "step-00030.png"));
}
#endif

}  // namespace
