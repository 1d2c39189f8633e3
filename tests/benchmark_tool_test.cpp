// Tier 3: the real skaldmark-benchmark's comparison of two program sets, on
// one sampled step at a tiny size (the full run takes minutes).
#ifdef SKALDMARK_BENCHMARK_PATH

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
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
    // How much faster the flat program is belongs to the benchmark's report,
    // not to a test: checked here is that both sets were timed and compared.
    const std::regex line("  --compare-programs, 3 alternating pairs per step: demo frame median ([0-9]+\\.[0-9]) ms "
                          "shipped, ([0-9]+\\.[0-9]) ms compared; compared / shipped per step: median ([-+.e0-9]+), "
                          "mean ([-+.e0-9]+)\n");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(run.out, found, line)) << run.out;
    const double shipped = std::stod(found[1]), compared = std::stod(found[2]);
    EXPECT_GT(shipped, 0.0) << run.out;
    EXPECT_GT(compared, 0.0) << run.out;
    // One sampled step: its ratio is the two medians' own, up to their rounding to 0.1 ms.
    EXPECT_NEAR(ratio, compared / shipped, ratio * (0.05 / compared + 0.05 / shipped) + 1e-4) << run.out;
    EXPECT_DOUBLE_EQ(std::stod(found[3]), std::stod(found[4])) << run.out;
    EXPECT_EQ(run.out.find("OpenGL error"), std::string::npos) << run.out;
}

TEST(BenchmarkTool, RefusesProgramsThatDoNotLink) {
    TempDir other;
    writeTextFile(other / "Shader" / "ShadowMapShader.fs", "not GLSL");
    const ToolRun run = compareWith(other.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("did not link"), std::string::npos) << run.err;
}

// Refused before any context is made, in one line with exit 2, whatever the
// value's form: a scale that is no number (CLI11's range lets NaN through), a
// settings file that is no file (which would hang the start), sizes and
// numbers out of range or not numbers at all.
TEST(BenchmarkTool, RefusesBadValuesAtOnce) {
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--render-scale", "nan"}, "--render-scale"}, {{"--render-scale", "-nan"}, "--render-scale"},
        {{"--render-scale", "inf"}, "--render-scale"}, {{"--render-scale", "0.2"}, "--render-scale"},
        {{"--config", "/dev/zero"}, "/dev/zero is not a regular file"},
        {{"--config", "/"}, "--config"},
        {{"--size", "1280x720junk"}, "bad --size 1280x720junk"},
        {{"--soak-size", "0x0"}, "bad --soak-size 0x0"},
        {{"--stride", "0"}, "--stride"},
        {{"--warmup", "ten"}, "--warmup"},
        {{"--no-such-option"}, "--no-such-option"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--run-dir", SKALDMARK_RUN_DIR, "--size", "64x36", "--stride", "100000"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runProgram(SKALDMARK_BENCHMARK_PATH, args);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("skaldmark-benchmark: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    }
}

TEST(BenchmarkTool, HelpIsNoRefusal) {
    const ToolRun run = runProgram(SKALDMARK_BENCHMARK_PATH, {"--help"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("--render-scale"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

#endif
