// Tier 3: the real skaldmark-benchmark's comparison of two program sets, on
// one sampled step at a tiny size (the full run takes minutes).
#ifdef SKALDMARK_BENCHMARK_PATH

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// One demo frame at step 0 for the timing, and the comparison's pairs.
ToolRun compareWith(const fs::path& programs, const std::string& size = "64x36", int warmup = 0) {
    TempDir logs;
    const std::string command = std::string(SKALDMARK_BENCHMARK_PATH) + " --run-dir " + SKALDMARK_RUN_DIR +
                                " --size " + size + " --stride 100000 --warmup " + std::to_string(warmup) +
                                " --csv " + (logs / "frames.csv").string() +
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

// Started in a folder that was removed since, the tool cannot place its CSV
// file (relative by default): one line, exit 2, before any frame.
TEST(BenchmarkTool, AWorkingDirectoryThatIsGoneIsSaid) {
    const ToolRun run =
        runProgramInARemovedFolder(SKALDMARK_BENCHMARK_PATH, {"--run-dir", SKALDMARK_RUN_DIR, "--size", "64x36"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.err,
              "skaldmark-benchmark: cannot find frame-times.csv: the working directory is unknown (No such file or "
              "directory)\n");
    EXPECT_EQ(run.out, "");
}

// The median of "compared / shipped per step" in the report, or -1.
double comparedOverShipped(const std::string& out) {
    const std::string label = "compared / shipped per step: median ";
    const std::size_t at = out.find(label);
    return at == std::string::npos ? -1.0 : std::atof(out.c_str() + at + label.size());
}

// A copy of the run directory's programs whose lit program draws one flat
// colour: the swap must really draw with it, so its frames are clearly
// cheaper than the shipped ones.
TEST(BenchmarkTool, ComparesAnotherProgramSetFrameByFrame) {
    TempDir other;
    // The run directory's Shader/ is a link to the sources: copy what it names.
    fs::copy(fs::canonical(fs::path(SKALDMARK_RUN_DIR) / "Shader"), other / "Shader", fs::copy_options::recursive);
    const fs::path flat = other / "Shader" / "ShadowMapShader.fs";
    fs::remove(flat);
    writeTextFile(flat, "#version 440 core\nout vec4 FragColor;\nvoid main() { FragColor = vec4(0.4, 0.5, 0.6, 1.0); }\n");

    const ToolRun run = compareWith(other.path(), "640x360", 1);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("--compare-programs, 3 alternating pairs per step: demo frame median"), std::string::npos)
        << run.out;
    const double ratio = comparedOverShipped(run.out);
    EXPECT_GT(ratio, 0.0) << run.out;
    EXPECT_LT(ratio, 0.8) << run.out;
    EXPECT_EQ(run.out.find("OpenGL error"), std::string::npos) << run.out;
}

TEST(BenchmarkTool, RefusesProgramsThatDoNotLink) {
    TempDir other;
    writeTextFile(other / "Shader" / "ShadowMapShader.fs", "not GLSL");
    const ToolRun run = compareWith(other.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("did not link"), std::string::npos) << run.err;
}

// Refused before any context is made, whatever the value's form: a scale
// that is no number (CLI11's range lets NaN through) and a settings file
// that is no file, which would hang the start.
TEST(BenchmarkTool, RefusesBadValuesAtOnce) {
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--render-scale", "nan"}, "--render-scale"}, {{"--render-scale", "-nan"}, "--render-scale"},
        {{"--render-scale", "inf"}, "--render-scale"}, {{"--render-scale", "0.2"}, "--render-scale"},
        {{"--config", "/dev/zero"}, "/dev/zero is not a regular file"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--run-dir", SKALDMARK_RUN_DIR, "--size", "64x36", "--stride", "100000"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runProgram(SKALDMARK_BENCHMARK_PATH, args);
        SCOPED_TRACE(c.args.back());
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    }
}

#endif
