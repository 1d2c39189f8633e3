// Tier 3: scripts/render-farm with its shards on this machine (hosts ":")
// and over real ssh to an sshd of the test's own, the real capture tool
// behind it.
#if defined(SKALDMARK_CAPTURE_PATH) && defined(SKALDMARK_FARM_SCRIPT)

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/frame_comparison.h"
#include "loopback_sshd.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The shell joins the lookups with &&, so the status is 0 only when all four tools are found.
// Tests that render skip otherwise, since a missing optional tool is no failure of the farm.
bool toolsPresent() {
    return std::system("command -v parallel >/dev/null && command -v ffmpeg >/dev/null && "
                       "command -v ffprobe >/dev/null && command -v xvfb-run >/dev/null") == 0;
}

// What a test can judge a run by: the script's exit status, or -1 when the shell did not end by
// itself, and everything it wrote to stderr.
struct FarmRun {
    int exitCode;
    std::string err;
};

// The comment and the blank line must not count as hosts: tests using this list expect two shards,
// and the failure message in one of them says "shard 2/2".
const char* const kThisMachineTwice = "# this machine, twice\n:\n\n:\n";

// By default two shards on this machine, 24 frames of 64x48: steps 0 to 46 at
// 30 fps. The farm is started in `dir`.
FarmRun runFarm(const TempDir& dir, const std::string& capture, const std::string& hosts = kThisMachineTwice,
                int last = 47, const std::string& out = "flight.mp4") {
    // The hosts file and config.ini go into `dir` because the command names them relative to it.
    // The config file stays there after the run, so a test can hand the same one to the capture
    // tool.
    writeTextFile(dir / "hosts", hosts);
    writeTextFile(dir / "config.ini", "[Graphics]\nWINDOW_WIDTH=64\nWINDOW_HEIGHT=48\n");
    // The script runs only if the cd succeeded. SKALDMARK_CAPTURE is set for this one command and
    // does not leak into later runs. Stderr goes to a file because std::system gives back only a
    // status.
    const std::string command = "cd '" + dir.path().string() + "' && SKALDMARK_CAPTURE='" + capture + "' '" +
                                SKALDMARK_FARM_SCRIPT + "' hosts '" + out + "' --config config.ini --last " +
                                std::to_string(last) + " --fps 30 >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, so it has to be unpacked. A shell ended
    // by a signal has no exit code, and -1 matches none of the codes the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readTextFile(dir / "err.txt")};
}

// Returns "width,height,frames" and a line end, as in "64,48,24\n", or an empty string when
// ffprobe fails, which matches no expected value. With -count_frames the stream is really decoded,
// so the number is of frames that can be shown and not of what the container claims.
std::string probedFrames(const fs::path& video) {
    const std::string probe = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                              "stream=nb_read_frames,width,height -of csv=p=0 '" +
                              video.string() + "' > '" + video.string() + ".txt'";
    return std::system(probe.c_str()) == 0 ? readTextFile(video.string() + ".txt") : "";
}

// The video's frames decoded to 8-bit RGB, each `width` x `height`.
std::vector<Frame> decodedFrames(const fs::path& video, int width, int height) {
    const fs::path raw = video.string() + ".rgb";
    // -nostdin keeps ffmpeg from reading the input of the test program, and -y lets it replace an
    // earlier raw file without asking.
    const std::string decode = "ffmpeg -nostdin -v error -i '" + video.string() +
                               "' -f rawvideo -pix_fmt rgb24 -y '" + raw.string() + "'";
    std::vector<Frame> frames;
    // A failed decode gives no frames instead of failing here; the caller's check on the number of
    // frames has to catch it.
    if (std::system(decode.c_str()) != 0)
        return frames;
    std::ifstream in(raw, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Three bytes a pixel without row padding: 64 x 48 x 3 is 9216 bytes a frame. The cast comes
    // first so that the whole product is computed as std::size_t.
    const std::size_t frameBytes = static_cast<std::size_t>(width) * height * 3;
    // The condition asks for a whole frame, so leftover bytes at the end are dropped and never
    // read past. 24 frames of 9216 bytes make 221184 bytes, and the last frame starts at 211968.
    for (std::size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes)
        frames.push_back(Frame{width, height, {bytes.begin() + at, bytes.begin() + at + frameBytes}});
    return frames;
}

// How far apart two frames are: the mean over pixels of the largest channel difference.
double distance(const Frame& a, const Frame& b) { return compareFrames(a, b, 255).meanDifference; }

// A capture that fails for shard 2 the first `failures` times, then works.
std::string flakyCapture(const TempDir& dir, int failures) {
    // Each attempt is a new process, so the count of failures is kept in a file in `dir`. With
    // `failures` 1, the first attempt finds no file, takes 0, writes 1 and fails; the second reads
    // 1, which is not below 1, and goes on to the real tool. Other shards never touch the count.
    const fs::path script = dir / "flaky-capture";
    writeTextFile(script, "#!/bin/sh\n"
                          "case \"$*\" in *'--shard 2/'*)\n"
                          "  n=$(cat '" + (dir / "failures").string() + "' 2>/dev/null || echo 0)\n"
                          "  if [ \"$n\" -lt " + std::to_string(failures) + " ]; then\n"
                          "    echo $((n + 1)) > '" + (dir / "failures").string() + "'\n"
                          "    echo 'skaldmark-capture: the planted failure' >&2; exit 1\n"
                          "  fi;;\nesac\n"
                          "exec '" SKALDMARK_CAPTURE_PATH "' \"$@\"\n");
    // The farm starts the script as a program, and a freshly written text file has no execute
    // permission.
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
}

// Checks the run from outside: 24 frames of the configured size, the options handed on to the
// shards, and the renderer reported. The stderr text is attached to each check on it, as it is the
// only account of what the shards did.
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

// The segments are joined in the order of the flight: each frame of the video
// is the capture tool's frame of its own step (0, 2, ... 46 at 30 fps), not
// the other segment's.
TEST(RenderFarm, TheVideoShowsTheStepsInTheirOrder) {
    if (!toolsPresent())
        GTEST_SKIP() << "GNU parallel, ffmpeg and xvfb-run are optional and not all installed here";
    TempDir dir;
    const FarmRun run = runFarm(dir, SKALDMARK_CAPTURE_PATH);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Builds the list "0,2,4" up to 46, with a comma before each entry but the first. These must
    // be the steps the farm renders for --last 47 at 30 fps, or the frames would not pair up by
    // index.
    std::string steps;
    for (int step = 0; step <= 46; step += 2)
        steps += (steps.empty() ? "" : ",") + std::to_string(step);
    // Uses the config.ini that runFarm wrote, so it has to come after the farm's run. The same
    // window size makes the frames comparable pixel by pixel.
    const ToolRun capture = runProgram(SKALDMARK_CAPTURE_PATH, {"--config", (dir / "config.ini").string(), "--run-dir",
                                                                SKALDMARK_RUN_DIR, "--steps", steps, "--out",
                                                                (dir / "frames").string()});
    ASSERT_EQ(capture.exitCode, 0) << capture.err;
    std::vector<Frame> captured;
    for (int step = 0; step <= 46; step += 2) {
        // File names carry the step padded with zeros to five digits: step 8 is "step-00008" and
        // step 46 is "step-00046". The padding length is a subtraction, so a step may have at most
        // five digits.
        const std::string name = "step-" + std::string(5 - std::to_string(step).size(), '0') + std::to_string(step);
        const std::optional<Frame> frame = loadPng(dir / "frames" / (name + ".png"));
        ASSERT_TRUE(frame) << name;
        captured.push_back(*frame);
    }

    const std::vector<Frame> shown = decodedFrames(dir / "flight.mp4", 64, 48);
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(shown.size(), captured.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Steps a frame or two apart differ by less than the encoder's losses;
        // the step at the same place in the other segment differs clearly
        // (measured: 0.4 to 2.7 against 1.8 to 58).
        const std::size_t other = (i + shown.size() / 2) % shown.size();
        EXPECT_LT(distance(shown[i], captured[i]), distance(shown[i], captured[other]))
            << "video frame " << i << " looks more like step " << 2 * other << " than step " << 2 * i;
    }
}

TEST(RenderFarm, AShardThatFailsOnceIsRunAgain) {
    if (!toolsPresent())
        GTEST_SKIP() << "GNU parallel, ffmpeg and xvfb-run are optional and not all installed here";
    TempDir dir;
    const FarmRun run = runFarm(dir, flakyCapture(dir, 1));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The count stands at 1, so the planted failure did happen and the good video comes from a
    // second attempt. Without this check a script that never failed would pass too.
    EXPECT_EQ(readTextFile(dir / "failures"), "1\n");
    EXPECT_EQ(probedFrames(dir / "flight.mp4"), "64,48,24\n");
}

TEST(RenderFarm, AShardThatFailsTwiceStopsTheRenderWithItsNumberAndMessage) {
    if (!toolsPresent())
        GTEST_SKIP() << "GNU parallel, ffmpeg and xvfb-run are optional and not all installed here";
    TempDir dir;
    // Two planted failures use up the first run and its one repeat. The message must then carry
    // the shard's number, the host it ran on last and the tool's own words.
    const FarmRun run = runFarm(dir, flakyCapture(dir, 2));
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("shard 2/2 failed twice, last on this machine: skaldmark-capture: the planted failure"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(dir / "flight.mp4"));
}

// Does not ask for the tools, so the refusals have to come whether or not ffmpeg and the others
// are installed.
TEST(RenderFarm, TheFarmsOwnOptionsAndMissingFilesAreRefused) {
    TempDir dir;
    writeTextFile(dir / "hosts", ":\n");
    for (const std::string options : {"--steps 0,1", "--out frames", "--shard 1/2", "--config nowhere.ini"}) {
        const std::string command = "cd '" + dir.path().string() + "' && '" SKALDMARK_FARM_SCRIPT
                                    "' hosts flight.mp4 " + options + " 2>err.txt";
        const int status = std::system(command.c_str());
        // Status 2 marks a wrong call, apart from the 1 of a render that failed.
        EXPECT_EQ(WEXITSTATUS(status), 2) << options;
        const std::string err = readTextFile(dir / "err.txt");
        // One line end means one line, and finding the prefix at position 0 means that line starts
        // with the script's name. Together they rule out stray messages from the shell or other
        // tools.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("render-farm: ", 0), 0u) << err;
    }
}

// The rough edges: each makes the whole video, or stops before any
// shard renders with one line.
struct RoughEdge {
    // Becomes part of the test's name, so letters and digits only.
    const char* name;
    int hostLines;         // of ":"
    bool relativeCapture;  // SKALDMARK_CAPTURE relative to where the farm starts
    const char* out;
    int exitCode;
    const char* probed;  // the video's width, height and frames when it is made
    // A part of stderr that must appear, whether the run succeeds or is refused.
    const char* said;
};

class RenderFarmEdges : public ::testing::TestWithParam<RoughEdge> {};

TEST_P(RenderFarmEdges, MakeTheVideoOrStopBeforeRendering) {
    if (!toolsPresent())
        GTEST_SKIP() << "GNU parallel, ffmpeg and xvfb-run are optional and not all installed here";
    const RoughEdge& edge = GetParam();
    TempDir dir;
    std::string hosts;
    for (int line = 0; line < edge.hostLines; ++line)
        hosts += ":\n";
    // runFarm starts the script inside `dir`, so the relative path is worked out from there and
    // not from the test's own working directory. It checks that the path still leads to the tool
    // when the shards run.
    const std::string capture = edge.relativeCapture
                                    ? fs::relative(SKALDMARK_CAPTURE_PATH, dir.path()).string()
                                    : std::string(SKALDMARK_CAPTURE_PATH);
    // Steps 0 and 2 at 30 fps: two frames.
    const FarmRun run = runFarm(dir, capture, hosts, 2, edge.out);
    EXPECT_EQ(run.exitCode, edge.exitCode) << run.err;
    EXPECT_NE(run.err.find(edge.said), std::string::npos) << run.err;
    // A finished run is judged by its video. A refused one must have printed its single line and
    // nothing about a renderer, which shows that no shard had begun.
    if (edge.exitCode == 0) {
        EXPECT_EQ(probedFrames(dir / edge.out), edge.probed);
    } else {
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.find("renders with"), std::string::npos) << run.err;
    }
}

// In the first case four host lines meet two frames, so only two shards are made and none is left
// without a frame. The second expects status 2 because the folder of the output file does not
// exist. The lambda names each case after its `name` field.
INSTANTIATE_TEST_SUITE_P(
    RenderFarm, RenderFarmEdges,
    ::testing::Values(
        RoughEdge{"FewerFramesThanHosts", 4, false, "flight.mp4", 0, "64,48,2\n",
                  "render-farm: 2 frames for 4 host lines: 2 shards, at most one a host"},
        RoughEdge{"MissingOutputFolder", 2, false, "nowhere/flight.mp4", 2, "",
                  "render-farm: no folder nowhere for nowhere/flight.mp4"},
        RoughEdge{"RelativeCapture", 2, true, "flight.mp4", 0, "64,48,2\n", "renders with llvmpipe"}),
    [](const ::testing::TestParamInfo<RoughEdge>& info) { return std::string(info.param.name); });

// A host reached over ssh renders its shards from the files sent to it and
// returns the segments: the video is the one this machine makes.
TEST(RenderFarm, AHostOverSshMakesTheVideoThisMachineMakes) {
    if (!toolsPresent())
        GTEST_SKIP() << "GNU parallel, ffmpeg and xvfb-run are optional and not all installed here";
    TempDir sshDir;
    // Declared after sshDir, so it is destroyed first, while the folder it was given still exists.
    const LoopbackSshd sshd(sshDir.path());
    if (!sshd.running())
        GTEST_SKIP() << "no sshd on 127.0.0.1 for the test: " << sshd.whyNot();

    TempDir overSsh;
    // The same host twice makes two shards, as the local run has, so both videos are split at the
    // same place. With --last 23 at 30 fps the steps are 0 to 22, which is 12 frames.
    const FarmRun remote = runFarm(overSsh, SKALDMARK_CAPTURE_PATH, sshd.hostLine() + "\n" + sshd.hostLine() + "\n", 23);
    ASSERT_EQ(remote.exitCode, 0) << remote.err;
    EXPECT_NE(remote.err.find("host " + sshd.hostLine() + " renders with llvmpipe"), std::string::npos) << remote.err;
    TempDir here;
    const FarmRun local = runFarm(here, SKALDMARK_CAPTURE_PATH, kThisMachineTwice, 23);
    ASSERT_EQ(local.exitCode, 0) << local.err;

    EXPECT_EQ(probedFrames(overSsh / "flight.mp4"), "64,48,12\n");
    const std::vector<Frame> fromSsh = decodedFrames(overSsh / "flight.mp4", 64, 48);
    const std::vector<Frame> fromHere = decodedFrames(here / "flight.mp4", 64, 48);
    ASSERT_EQ(fromSsh.size(), fromHere.size());
    // Exact equality is possible although the encoder is lossy, because both runs encode the same
    // frames in the same segments. Any difference means that the remote side rendered or encoded
    // with other files or settings.
    for (std::size_t i = 0; i < fromSsh.size(); ++i)
        EXPECT_TRUE(fromSsh[i].rgb == fromHere[i].rgb) << "video frame " << i << " differs over ssh";
}

}  // namespace

#endif
