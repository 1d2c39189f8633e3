// Tier 3: the real skaldmark-benchmark's comparison of two program sets, on
// one sampled step at a tiny size (the full run takes minutes).
#ifdef SKALDMARK_BENCHMARK_PATH

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// One demo frame at step 0 for the timing, and the comparison's pairs.
ToolRun compareWith(const fs::path& programs) {
    TempDir logs;
    const std::string command = std::string(SKALDMARK_BENCHMARK_PATH) + " --run-dir " + SKALDMARK_RUN_DIR +
                                " --size 64x36 --stride 100000 --warmup 0 --csv " + (logs / "frames.csv").string() +
                                " --compare-programs " + programs.string() + " > " + (logs / "out.txt").string() +
                                " 2> " + (logs / "err.txt").string();
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readTextFile(logs / "out.txt");
    run.err = readTextFile(logs / "err.txt");
    return run;
}

}  // namespace

TEST(BenchmarkTool, ComparesAnotherProgramSetFrameByFrame) {
    const ToolRun run = compareWith(SKALDMARK_RUN_DIR);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("--compare-programs, 3 alternating pairs per step: demo frame median"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("OpenGL error"), std::string::npos) << run.out;
}

TEST(BenchmarkTool, RefusesProgramsThatDoNotLink) {
    TempDir other;
    writeTextFile(other / "Shader" / "ShadowMapShader.fs", "not GLSL");
    const ToolRun run = compareWith(other.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("did not link"), std::string::npos) << run.err;
}

#endif
