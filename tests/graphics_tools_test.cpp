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
// and SIGTERM ends the traced demo cleanly.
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
}

}  // namespace
