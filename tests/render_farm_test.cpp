// Tier 3: scripts/render-farm with every shard on this machine (hosts ":"),
// the real capture tool behind it.
#if defined(SKALDMARK_CAPTURE_PATH) && defined(SKALDMARK_FARM_SCRIPT)

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

bool toolsPresent() {
    return std::system("command -v parallel >/dev/null && command -v ffmpeg >/dev/null && "
                       "command -v ffprobe >/dev/null && command -v xvfb-run >/dev/null") == 0;
}

struct FarmRun {
    int exitCode;
    std::string err;
};

// Two shards on this machine, 24 frames of 64x48: steps 0 to 46 at 30 fps.
FarmRun runFarm(const TempDir& dir, const std::string& capture) {
    writeTextFile(dir / "hosts", "# this machine, twice\n:\n\n:\n");
    writeTextFile(dir / "config.ini", "[Graphics]\nWINDOW_WIDTH=64\nWINDOW_HEIGHT=48\n");
    const std::string command = "cd '" + dir.path().string() + "' && SKALDMARK_CAPTURE='" + capture + "' '" +
                                SKALDMARK_FARM_SCRIPT +
                                "' hosts flight.mp4 --config config.ini --last 47 --fps 30 >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readTextFile(dir / "err.txt")};
}

std::string probedFrames(const fs::path& video) {
    const std::string probe = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                              "stream=nb_read_frames,width,height -of csv=p=0 '" +
                              video.string() + "' > '" + video.string() + ".txt'";
    return std::system(probe.c_str()) == 0 ? readTextFile(video.string() + ".txt") : "";
}

// A capture that fails for shard 2 the first `failures` times, then works.
std::string flakyCapture(const TempDir& dir, int failures) {
    const fs::path script = dir / "flaky-capture";
    writeTextFile(script, "#!/bin/sh\n"
                          "case \"$*\" in *'--shard 2/'*)\n"
                          "  n=$(cat '" + (dir / "failures").string() + "' 2>/dev/null || echo 0)\n"
                          "  if [ \"$n\" -lt " + std::to_string(failures) + " ]; then\n"
                          "    echo $((n + 1)) > '" + (dir / "failures").string() + "'\n"
                          "    echo 'skaldmark-capture: the planted failure' >&2; exit 1\n"
                          "  fi;;\nesac\n"
                          "exec '" SKALDMARK_CAPTURE_PATH "' \"$@\"\n");
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
}

TEST(RenderFarm, TwoShardsOnThisMachineMakeTheWholeVideo) {
    if (!toolsPresent())
        GTEST_SKIP() << "GNU parallel, ffmpeg and xvfb-run are optional and not all installed here";
    TempDir dir;
    const FarmRun run = runFarm(dir, SKALDMARK_CAPTURE_PATH);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(probedFrames(dir / "flight.mp4"), "64,48,24\n");
    EXPECT_NE(run.err.find("passed to every shard: --last 47 --fps 30"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("renders with llvmpipe"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("missing"), std::string::npos) << run.err;
}

TEST(RenderFarm, AShardThatFailsOnceIsRunAgain) {
    if (!toolsPresent())
        GTEST_SKIP() << "GNU parallel, ffmpeg and xvfb-run are optional and not all installed here";
    TempDir dir;
    const FarmRun run = runFarm(dir, flakyCapture(dir, 1));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readTextFile(dir / "failures"), "1\n");
    EXPECT_EQ(probedFrames(dir / "flight.mp4"), "64,48,24\n");
}

TEST(RenderFarm, AShardThatFailsTwiceStopsTheRenderWithItsNumberAndMessage) {
    if (!toolsPresent())
        GTEST_SKIP() << "GNU parallel, ffmpeg and xvfb-run are optional and not all installed here";
    TempDir dir;
    const FarmRun run = runFarm(dir, flakyCapture(dir, 2));
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("shard 2/2 failed twice, last on this machine: skaldmark-capture: the planted failure"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(dir / "flight.mp4"));
}

TEST(RenderFarm, TheFarmsOwnOptionsAndMissingFilesAreRefused) {
    TempDir dir;
    writeTextFile(dir / "hosts", ":\n");
    for (const std::string options : {"--steps 0,1", "--out frames", "--shard 1/2", "--config nowhere.ini"}) {
        const std::string command = "cd '" + dir.path().string() + "' && '" SKALDMARK_FARM_SCRIPT
                                    "' hosts flight.mp4 " + options + " 2>err.txt";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 2) << options;
        const std::string err = readTextFile(dir / "err.txt");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("render-farm: ", 0), 0u) << err;
    }
}

}  // namespace

#endif
