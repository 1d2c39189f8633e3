// Tier 3: the real skaldmark-capture binary, run the way a user runs it.
#ifdef SKALDMARK_CAPTURE_PATH

#include <gtest/gtest.h>

#include <IL/il.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/scene_driver.h"
#include "camera/camera.h"
#include "camera/route_file.h"
#include "frame_reduction.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A test may hand over a search path of its own, as the one that must not find ffmpeg does.
ToolRun runCapture(const std::vector<std::string>& args, const std::optional<std::string>& path = std::nullopt) {
    return runProgram(SKALDMARK_CAPTURE_PATH, args, path);
}

// Builds just the settings the tests vary. Movement is on by default because, with it off, step 0
// is the one step that exists.
std::string tinySettings(int width, int height, int automaticMovement = 1) {
    return "[Graphics]\nWINDOW_WIDTH=" + std::to_string(width) + "\nWINDOW_HEIGHT=" + std::to_string(height) +
           "\n[Controls]\nAUTOMATIC_CAMERA_MOVEMENT=" + std::to_string(automaticMovement) + "\n";
}

// Pixels are packed without padding, three bytes each, so rgb holds width x height x 3 bytes: 9216
// for a 64 x 48 frame.
struct LoadedImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// Decodes through DevIL and returns nothing when the file cannot be loaded or converted, so
// callers also use it to tell whether a PNG is whole.
std::optional<LoadedImage> loadPng(const fs::path& file) {
    ilInit();
    ILuint name = 0;
    ilGenImages(1, &name);
    ilBindImage(name);
    std::optional<LoadedImage> image;
    // The conversion guarantees three 8-bit channels whatever the file holds, and the byte count
    // copied below relies on that.
    if (ilLoad(IL_PNG, file.c_str()) == IL_TRUE && ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE) == IL_TRUE) {
        image.emplace();
        image->width = ilGetInteger(IL_IMAGE_WIDTH);
        image->height = ilGetInteger(IL_IMAGE_HEIGHT);
        const ILubyte* data = ilGetData();
        // The pixels are copied out here because ilGetData points into the image that is deleted
        // below. The cast makes the whole product size_t arithmetic.
        image->rgb.assign(data, data + static_cast<size_t>(image->width) * image->height * 3);
    }
    ilDeleteImages(1, &name);
    return image;
}

// Compares each byte with the same channel of the first pixel: byte 7, a green one, with byte 1.
// An image of a single pixel, or of none, counts as uniform.
bool isUniform(const LoadedImage& image) {
    for (size_t i = 3; i < image.rgb.size(); ++i)
        if (image.rgb[i] != image.rgb[i % 3])
            return false;
    return true;
}

// The shape each refusal must have: a failing status, and a standard error of exactly one line
// that starts with the tool's name and contains the given words. rfind with position 0 is a
// starts-with test.
void expectOneClearLine(const ToolRun& run, const std::string& mentions) {
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("skaldmark-capture: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(mentions), std::string::npos) << "expected \"" << mentions << "\" in: " << run.err;
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// An argument "OUT" stands for an output path that is filled in when the test runs.
struct BadArguments {
    const char* name;
    std::vector<std::string> args;
    const char* mentions;
};

// Makes GoogleTest show the case's name instead of the bytes of the struct.
void PrintTo(const BadArguments& bad, std::ostream* out) { *out << bad.name; }

class CaptureToolBadArguments : public testing::TestWithParam<BadArguments> {};

TEST_P(CaptureToolBadArguments, FailWithOneClearLine) {
    TempDir dir;
    std::vector<std::string> args;
    // The table is built before any temporary directory exists, so the real path replaces "OUT"
    // only here.
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "OUT" ? (dir / "frames").string() : arg);
    expectOneClearLine(runCapture(args), GetParam().mentions);
    // A refusal has to come before the output folder is made.
    EXPECT_FALSE(fs::exists(dir / "frames"));
}

// Several cases sit just outside a rule: shards count from 1, so 0/2 and 3/2 both fall outside 1
// to 2, and 60 / 25 = 2.4 steps per frame is not a whole number.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureToolBadArguments,
    testing::Values(BadArguments{"NoArguments", {}, "nothing to capture"},
                    BadArguments{"UnknownOption", {"--bogus"}, "--bogus"},
                    BadArguments{"TwoSelections", {"--steps", "0", "--every", "5", "--out", "OUT"}, "excludes"},
                    BadArguments{"StepNotANumber", {"--steps", "0,x", "--out", "OUT"}, "--steps"},
                    BadArguments{"NegativeStep", {"--steps", "-1", "--out", "OUT"}, "--steps"},
                    BadArguments{"StepTooLarge", {"--steps", "100000", "--out", "OUT"}, "--steps"},
                    BadArguments{"EveryZero", {"--every", "0", "--out", "OUT"}, "--every"},
                    BadArguments{"SizeNotWxH", {"--size", "720p", "--steps", "0", "--out", "OUT"}, "--size"},
                    BadArguments{"SizeWithoutHeight", {"--size", "1280x", "--steps", "0", "--out", "OUT"}, "--size"},
                    BadArguments{"SizeZero", {"--size", "0x720", "--steps", "0", "--out", "OUT"}, "--size"},
                    BadArguments{"FpsNotADivisorOf60", {"--fps", "25", "--steps", "0", "--out", "OUT"}, "--fps"},
                    BadArguments{"StepsWithoutOutput", {"--steps", "0,1"}, "--out DIR"},
                    BadArguments{"UnknownView", {"--view", "x-ray", "--steps", "0", "--out", "OUT"}, "--view"},
                    BadArguments{"UnknownTechnique", {"--without", "fog,lens-flare", "--steps", "0", "--out", "OUT"},
                                 "--without"},
                    BadArguments{"OutputWithoutSteps", {"--out", "OUT"}, "--steps, --every or --all"},
                    BadArguments{"MissingSettingsFile",
                                 {"--config", "/nonexistent/config.ini", "--all", "--out", "OUT"},
                                 "--config"},
                    BadArguments{"SettingsFileIsADevice",
                                 {"--config", "/dev/zero", "--all", "--out", "OUT"},
                                 "--config: /dev/zero is not a regular file"},
                    BadArguments{"RunDirWithoutShaders", {"--run-dir", "/", "--steps", "0", "--out", "OUT"},
                                 "Shader/"},
                    BadArguments{"MsaaThree", {"--msaa", "3", "--steps", "0", "--out", "OUT"}, "--msaa"},
                    BadArguments{"SupersampleFive", {"--supersample", "5", "--steps", "0", "--out", "OUT"},
                                 "--supersample"},
                    BadArguments{"SupersampleZero", {"--supersample", "0", "--steps", "0", "--out", "OUT"},
                                 "--supersample"},
                    BadArguments{"ShardBeyondCount", {"--shard", "3/2", "--steps", "0", "--out", "OUT"}, "--shard"},
                    BadArguments{"ShardZero", {"--shard", "0/2", "--steps", "0", "--out", "OUT"}, "--shard"},
                    BadArguments{"ShardNotIOverN", {"--shard", "2", "--steps", "0", "--out", "OUT"}, "--shard"},
                    BadArguments{"ShardOfASheet",
                                 {"--shard", "1/2", "--steps", "0", "--contact-sheet", "OUT"},
                                 "--contact-sheet"}),
    [](const testing::TestParamInfo<BadArguments>& info) { return info.param.name; });

// An output location that cannot work, with the option that asks for it. The path is joined to the
// test's own directory, and the message must name the option.
struct BadOutput {
    const char* name;
    const char* option;
    const char* path;  // relative to a fresh directory that holds a regular file "file", a folder
                       // "folder" and "loop", a symbolic link to itself (no folder can be looked at
                       // through it, like one the user may not enter)
};

void PrintTo(const BadOutput& bad, std::ostream* out) { *out << bad.name; }

class CaptureToolBadOutput : public testing::TestWithParam<BadOutput> {};

TEST_P(CaptureToolBadOutput, FailsBeforeRendering) {
    TempDir dir;
    writeTextFile(dir / "file", "not a directory");
    fs::create_directory(dir / "folder");
    // The target is read relative to the link's own folder, so the link leads back to itself and
    // resolving a path through it fails even for root, whom a permission check would not stop.
    fs::create_symlink("loop", dir / "loop");
    const std::string option = GetParam().option;
    // The run directory is a real one, so that the output is the one thing wrong with the command.
    std::vector<std::string> args{"--run-dir", SKALDMARK_RUN_DIR, option, (dir / GetParam().path).string()};
    // A video takes the whole flight by itself, while frames and contact sheets need a choice of
    // steps.
    if (option != "--video")
        args.insert(args.end(), {"--steps", "0"});
    const ToolRun run = runCapture(args);
    expectOneClearLine(run, "bad " + option);
    // Status 2 stands for a request refused before work began; a write that fails during a run
    // ends with 1, as the full disk test expects.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "") << "nothing may start before the outputs are known to work";
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureToolBadOutput,
                         testing::Values(BadOutput{"OutIsAFile", "--out", "file"},
                                         BadOutput{"OutBeneathAFile", "--out", "file/frames"},
                                         BadOutput{"SheetIsADirectory", "--contact-sheet", "folder"},
                                         BadOutput{"SheetBeneathAFile", "--contact-sheet", "file/sheet.png"},
                                         BadOutput{"VideoBeneathAFile", "--video", "file/flight.mp4"},
                                         BadOutput{"OutThroughALoop", "--out", "loop/frames"},
                                         BadOutput{"SheetThroughALoop", "--contact-sheet", "loop/sheet.png"},
                                         BadOutput{"VideoThroughALoop", "--video", "loop/flight.mp4"}),
                         [](const testing::TestParamInfo<BadOutput>& info) { return info.param.name; });

// Started in a folder that was removed since, the tool cannot place the
// relative paths it was given: one line, exit 2.
TEST(CaptureTool, AWorkingDirectoryThatIsGoneIsSaid) {
    // Both the relative "frames" and the missing folder are needed: an absolute output path would
    // not depend on the working directory.
    const ToolRun run = runProgramInARemovedFolder(
        SKALDMARK_CAPTURE_PATH, {"--run-dir", SKALDMARK_RUN_DIR, "--steps", "0", "--out", "frames"});
    expectOneClearLine(run, "cannot find frames: the working directory is unknown (No such file or directory)");
    EXPECT_EQ(run.exitCode, 2);
}

TEST(CaptureTool, VideoWithoutFfmpegSaysHowToGetIt) {
    TempDir dir;
    // Nothing can be found on this search path, so the test behaves the same whether or not ffmpeg
    // is installed.
    const ToolRun run = runCapture({"--video", (dir / "flight.mp4").string()}, std::string("/nonexistent"));
    expectOneClearLine(run, "apt-get install ffmpeg");
}

TEST(CaptureTool, StepsBeyondZeroNeedAutomaticMovement) {
    TempDir dir;
    // The last argument turns automatic movement off, which leaves step 1 without a route point to
    // stand on.
    writeTextFile(dir / "config.ini", tinySettings(64, 48, 0));
    const ToolRun run = runCapture({"--config", (dir / "config.ini").string(), "--run-dir", SKALDMARK_RUN_DIR,
                                       "--steps", "0,1", "--out", (dir / "frames").string()});
    expectOneClearLine(run, "only step 0 exists");
}

// Frame sizes the windowing library or the renderer would refuse are
// refused first, with one line, before any window is asked for.
TEST(CaptureTool, UnusableFrameSizesFailWithOneClearLine) {
    // Each pair has one bad side and one good one: negative, zero, and 16385, one past the limit
    // of 16384.
    for (const auto& [width, height] : {std::pair{-5, 48}, std::pair{64, 0}, std::pair{16385, 48}}) {
        TempDir dir;
        writeTextFile(dir / "config.ini", tinySettings(width, height));
        const ToolRun run = runCapture({"--config", (dir / "config.ini").string(), "--run-dir", SKALDMARK_RUN_DIR,
                                           "--steps", "0", "--out", (dir / "frames").string()});
        expectOneClearLine(run, "each side must be 1 to 16384 pixels");
    }
}

TEST(CaptureTool, WritesTheChosenStepsAtTheConfiguredSize) {
    TempDir dir;
    writeTextFile(dir / "config.ini", tinySettings(64, 48));
    // The steps are asked for out of order, which must affect neither the file names nor which
    // picture each file holds.
    const ToolRun run =
        runCapture({"--config", (dir / "config.ini").string(), "--run-dir", SKALDMARK_RUN_DIR, "--steps", "1,0",
                    "--out", (dir / "frames").string(), "--contact-sheet", (dir / "sheet.png").string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const auto first = loadPng(dir / "frames" / "step-00000.png");
    const auto second = loadPng(dir / "frames" / "step-00001.png");
    ASSERT_TRUE(first && second);
    for (const LoadedImage* frame : {&*first, &*second}) {
        EXPECT_EQ(frame->width, 64);
        EXPECT_EQ(frame->height, 48);
        EXPECT_FALSE(isUniform(*frame)) << "the village should be in the frame, not just the clear colour";
    }
    // Step 1 puts the camera on the first point of its route; step 0 still
    // shows it at its start pose.
    EXPECT_NE(first->rgb, second->rgb);
    // Two entries exactly: a leftover temporary file or an extra step in the folder would fail
    // here.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "frames"), fs::directory_iterator()), 2);

    const auto sheet = loadPng(dir / "sheet.png");
    ASSERT_TRUE(sheet);
    // Wider than both 64-pixel frames side by side, so the sheet has room for more than the bare
    // pictures.
    EXPECT_GT(sheet->width, 2 * 64);
    EXPECT_GT(sheet->height, 48);
}

TEST(CaptureTool, HelpListsTheViewsAndTechniquesAsSets) {
    const ToolRun run = runCapture({"--help"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The names are matched as one string, so adding, renaming or reordering a view or technique
    // in the tool means changing this test as well.
    EXPECT_NE(run.out.find("{picture,shadow-depth,shadow-moments,reflection-cube,normals,lighting,fog-share,"
                           "wireframe,bounding-boxes,overdraw}"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("{shadows,soft-shadows,normal-mapping,fog,sky,ground-detail,reflection,firefly-light}"),
              std::string::npos)
        << run.out;
}

TEST(CaptureTool, RendersAViewWithTechniquesOff) {
    TempDir dir;
    writeTextFile(dir / "config.ini", tinySettings(64, 48));
    const std::vector<std::string> common{"--config", (dir / "config.ini").string(), "--run-dir", SKALDMARK_RUN_DIR,
                                          "--steps", "1"};
    // Runs the shared arguments plus the extra ones into a folder of its own, because each run
    // writes the same file name, step-00001.png. The extra arguments come by value since the
    // output option is appended to them.
    const auto capture = [&](std::vector<std::string> extra, const std::string& out) {
        std::vector<std::string> args = common;
        extra.insert(extra.end(), {"--out", (dir / out).string()});
        args.insert(args.end(), extra.begin(), extra.end());
        const ToolRun run = runCapture(args);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        return loadPng(dir / out / "step-00001.png");
    };
    // Both runs draw step 1, so a difference between the pictures comes from the options and not
    // from the camera.
    const auto plain = capture({}, "plain");
    const auto normals = capture({"--view", "normals", "--without", "fog,shadows"}, "normals");
    ASSERT_TRUE(plain && normals);
    EXPECT_EQ(normals->width, 64);
    EXPECT_NE(plain->rgb, normals->rgb);
}

// Besides building the arguments it writes config.ini into dir, so dir must live until the tool
// has finished. The shared options go in front, and a test's own --size overrides the 64 x 48 of
// the settings.
std::vector<std::string> tinyCapture(const TempDir& dir, std::vector<std::string> args) {
    writeTextFile(dir / "config.ini", tinySettings(64, 48));
    args.insert(args.begin(), {"--config", (dir / "config.ini").string(), "--run-dir", SKALDMARK_RUN_DIR});
    return args;
}

// Lets pictures read back from disk go through the same reduceFrame the expected result is made
// with.
Frame asFrame(const LoadedImage& image) { return Frame{image.width, image.height, image.rgb}; }

// Supersampling renders the frame at twice the size and reduces it: the
// same as a frame asked for at twice the size, reduced with the same filter.
TEST(CaptureTool, SupersampleTwoIsTheDoubleSizeFrameReduced) {
    TempDir dir;
    // 80 x 45 at factor 2 is rendered at 160 x 90, the very size the second run asks for directly.
    const ToolRun supersampled = runCapture(tinyCapture(
        dir, {"--steps", "700", "--size", "80x45", "--supersample", "2", "--out", (dir / "ss").string()}));
    const ToolRun large =
        runCapture(tinyCapture(dir, {"--steps", "700", "--size", "160x90", "--out", (dir / "large").string()}));
    const ToolRun plain =
        runCapture(tinyCapture(dir, {"--steps", "700", "--size", "80x45", "--out", (dir / "plain").string()}));
    ASSERT_EQ(supersampled.exitCode + large.exitCode + plain.exitCode, 0) << supersampled.err << large.err;
    const auto ss = loadPng(dir / "ss" / "step-00700.png");
    const auto big = loadPng(dir / "large" / "step-00700.png");
    const auto one = loadPng(dir / "plain" / "step-00700.png");
    ASSERT_TRUE(ss && big && one);
    EXPECT_EQ(ss->width, 80);
    EXPECT_EQ(ss->height, 45);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both buffers of 80 x 45 x 3 =
    // 10800 bytes.
    EXPECT_TRUE(asFrame(*ss).rgb == reduceFrame(asFrame(*big), 2).rgb);
    EXPECT_NE(ss->rgb, one->rgb) << "--supersample 2 made the plain frame";
}

// Shards split the frames asked for into contiguous shares: together they
// are the single run's frames, byte for byte, each written once.
TEST(CaptureTool, ShardsTogetherAreTheSingleRun) {
    TempDir dir;
    const ToolRun whole = runCapture(tinyCapture(dir, {"--all", "--last", "6", "--out", (dir / "whole").string()}));
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    // Steps 0 to 6 are seven frames. The expected cuts fit 7 x i / 3 rounded down, which gives 0,
    // 2, 4 and 7, so the last shard takes the odd frame.
    const struct {
        const char* shard;
        std::vector<int> steps;
    } shards[] = {{"1/3", {0, 1}}, {"2/3", {2, 3}}, {"3/3", {4, 5, 6}}};
    for (const auto& s : shards) {
        // The first character is the shard's number: "2/3" goes to the folder shard-2, as the
        // slash cannot be part of a folder name.
        const fs::path out = dir / (std::string("shard-") + s.shard[0]);
        const ToolRun run = runCapture(tinyCapture(dir, {"--all", "--last", "6", "--shard", s.shard, "--out", out.string()}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Counting the files catches frames written beyond the shard's share, which the comparison
        // below would not look at.
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()),
                  static_cast<long>(s.steps.size()))
            << s.shard;
        for (int step : s.steps) {
            char name[32];
            // Must match the tool's own naming, five digits padded with zeros: step 4 is
            // step-00004.png.
            std::snprintf(name, sizeof name, "step-%05d.png", step);
            EXPECT_EQ(readTextFile(out / name), readTextFile(dir / "whole" / name)) << s.shard << ' ' << name;
        }
    }
    // One frame cut in two leaves the first share empty (1 x 1 / 2 rounds down to 0), and that is
    // reported as an error instead of ending in a silent success.
    const ToolRun empty = runCapture(tinyCapture(dir, {"--steps", "0", "--shard", "1/2", "--out", (dir / "e").string()}));
    expectOneClearLine(empty, "holds no frames");
}

// A route file holding the built-in flight's first poses is flown exactly as
// the built-in flight: the same frames, byte for byte, until its end. There
// the fade starts, and the default last step is the end of the fade.
TEST(CaptureTool, RouteFileIsRenderedExactlyLikeTheBuiltInFlight) {
    constexpr std::size_t kPoses = 40;
    // The built-in poses are worked out in this process, so its global camera starts from a clean
    // state. The output is captured because preparing the paths prints their lengths.
    resetProcessState();
    testing::internal::CaptureStdout();
    SceneDriver().prepareCameraPaths();
    testing::internal::GetCapturedStdout();
    TempDir dir;
    {
        // The enclosing block closes the stream, so the file is complete on disk before the tool
        // reads it.
        std::ofstream route(dir / "route.txt");
        writeRouteHeader(route);
        // The byte comparisons below hold only if these poses survive the trip through text
        // without a rounding that shows in a frame.
        for (std::size_t i = 0; i < kPoses; ++i)
            writeRoutePose(route, {mainCamera.positionPath[i], mainCamera.directionPath[i]});
    }
    // Undoes the preparation for later tests; the tool itself runs in its own process and does not
    // see this state.
    resetProcessState();
    writeTextFile(dir / "config.ini", tinySettings(64, 48));
    const std::vector<std::string> common{"--config", (dir / "config.ini").string(), "--run-dir", SKALDMARK_RUN_DIR};
    const auto capture = [&](const std::vector<std::string>& more) {
        std::vector<std::string> args = common;
        args.insert(args.end(), more.begin(), more.end());
        return runCapture(args);
    };
    // Step n takes pose n - 1, so step 40 uses the last of the 40 poses, at index 39, and step 39
    // is the last that must match.
    const ToolRun builtIn = capture({"--steps", "0,1,20,39,40", "--out", (dir / "built-in").string()});
    ASSERT_EQ(builtIn.exitCode, 0) << builtIn.err;
    const ToolRun routed = capture({"--route", (dir / "route.txt").string(), "--steps", "0,1,20,39,40", "--out",
                                    (dir / "route").string()});
    ASSERT_EQ(routed.exitCode, 0) << routed.err;
    for (const char* frame : {"step-00000.png", "step-00001.png", "step-00020.png", "step-00039.png"})
        EXPECT_EQ(readTextFile(dir / "route" / frame), readTextFile(dir / "built-in" / frame)) << frame;
    // Step 40 takes the last pose: the fog starts to thicken in it.
    EXPECT_NE(readTextFile(dir / "route" / "step-00040.png"), readTextFile(dir / "built-in" / "step-00040.png"));

    // No last step is given, so the route's default one applies. 123 is chosen to land on it: 3 x
    // 123 = 369 = 40 + 329.
    const ToolRun whole = capture({"--route", (dir / "route.txt").string(), "--every", "123", "--out",
                                   (dir / "whole").string()});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir / "whole"))
        written.push_back(entry.path().filename().string());
    // A directory iterator yields entries in no particular order.
    std::sort(written.begin(), written.end());
    // The last step is the route's 40 steps and the 329 of the fade.
    EXPECT_EQ(written, (std::vector<std::string>{"step-00000.png", "step-00123.png", "step-00246.png",
                                                 "step-00369.png"}));
    const auto faded = loadPng(dir / "whole" / "step-00369.png");
    ASSERT_TRUE(faded);
    EXPECT_TRUE(isUniform(*faded)) << "the scene has not faded into the fog by the end of the fade";
}

TEST(CaptureTool, UnusableRouteFilesAreRefusedBeforeRendering) {
    TempDir dir;
    writeTextFile(dir / "bad.txt", "skaldmark-route 1\n1 2 3 0 0 -1\n1 2 3 0 0 inf\n");
    writeTextFile(dir / "empty.txt", "");
    const struct {
        std::string file;
        std::string line;
    } cases[] = {
        {(dir / "bad.txt").string(), (dir / "bad.txt").string() + ":3: \"inf\" is not a finite number"},
        {(dir / "empty.txt").string(), (dir / "empty.txt").string() + ":1: the file is empty"},
        {(dir / "absent.txt").string(), (dir / "absent.txt").string() + ":0: cannot open the route file"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runCapture({"--route", c.file, "--steps", "0", "--out", (dir / "frames").string()});
        EXPECT_EQ(run.exitCode, 2);
        expectOneClearLine(run, c.line);
        EXPECT_FALSE(fs::exists(dir / "frames")) << "output made for " << c.file;
    }
}

TEST(CaptureTool, VideoHoldsOneFramePerStepOrPerChosenRate) {
    // Called on the spot, so the constant holds the answer. Both programs are needed: ffmpeg for
    // the tool's encoding and ffprobe for this test's check.
    const auto ffprobe = [] {
        return std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") == 0;
    }();
    if (!ffprobe)
        GTEST_SKIP() << "ffmpeg is optional and not installed here";
    struct Case {
        std::vector<std::string> rate;  // extra arguments
        const char* probed;             // width, height, frame rate, frames
    };
    // Steps 0 to 5: all six at 60 frames per second, steps 0, 2 and 4 at 30.
    // --size wins over the settings' window size; an odd size is padded to
    // the even sides the encoder needs.
    const Case cases[] = {{{}, "66,50,60/1,6\n"}, {{"--fps", "30"}, "66,50,30/1,3\n"}};
    for (const Case& c : cases) {
        TempDir dir;
        writeTextFile(dir / "config.ini", tinySettings(64, 48));
        const fs::path video = dir / "flight.mp4";
        std::vector<std::string> args{"--config", (dir / "config.ini").string(), "--run-dir", SKALDMARK_RUN_DIR,
                                      "--video", video.string(), "--last", "5", "--size", "65x49"};
        args.insert(args.end(), c.rate.begin(), c.rate.end());
        const ToolRun run = runCapture(args);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

        // With -count_frames the stream is decoded and its frames counted, not taken from the
        // header. ffprobe prints the fields in its own order, not the one asked for:
        // "66,50,60/1,6" is width, height, rate and frames.
        const std::string probe = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                  "stream=nb_read_frames,width,height,r_frame_rate -of csv=p=0 '" +
                                  video.string() + "' > '" + (dir / "probe.txt").string() + "'";
        ASSERT_EQ(std::system(probe.c_str()), 0);
        EXPECT_EQ(readTextFile(dir / "probe.txt"), c.probed);
    }
}

// What the render farm cuts its shards by: the frames of the plan, every
// output's steps counted once, and nothing written.
TEST(CaptureTool, CountFramesPrintsThePlansSizeAndWritesNothing) {
    // Even when it only counts, the command asks for a video, so the test is left out where ffmpeg
    // is missing.
    if (std::system("command -v ffmpeg >/dev/null") != 0)
        GTEST_SKIP() << "ffmpeg is optional and not installed here";
    struct Case {
        std::vector<std::string> asked;
        const char* counted;
    };
    // Steps 0 to 5 at 60 frames per second, 0, 2 and 4 at 30; step 7's PNG
    // beside the video's steps adds one.
    const Case cases[] = {{{"--last", "5"}, "6"},
                          {{"--last", "5", "--fps", "30"}, "3"},
                          {{"--last", "5", "--steps", "4,7", "--out", "frames"}, "7"}};
    for (const Case& c : cases) {
        TempDir dir;
        writeTextFile(dir / "config.ini", tinySettings(64, 48));
        std::vector<std::string> args{"--config", (dir / "config.ini").string(), "--run-dir", SKALDMARK_RUN_DIR,
                                      "--video", (dir / "flight.mp4").string(), "--count-frames"};
        for (const std::string& arg : c.asked)
            args.push_back(arg == "frames" ? (dir / arg).string() : arg);
        const ToolRun run = runCapture(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string out = run.out;
        // Drops the final newline so that the search below finds the one before the last line:
        // from "a\n6\n" it picks "6". With a single line nothing is found, npos + 1 wraps to 0 and
        // the whole text is taken.
        out.pop_back();
        EXPECT_EQ(out.substr(out.rfind('\n') + 1), c.counted) << run.out;
        EXPECT_FALSE(fs::exists(dir / "flight.mp4"));
        // The output folder may have been made, but no frame may be in it.
        EXPECT_FALSE(fs::exists(dir / "frames") && !fs::is_empty(dir / "frames"));
    }
}

// The capture tool started in the background, its standard error going to
// a file; killed if the test leaves it running.
class BackgroundCapture {
public:
    // The argument array is built before the fork, so the child has nothing to allocate and just
    // calls functions allowed between fork and exec. Its pointers refer to the strings in args,
    // which outlive the constructor.
    BackgroundCapture(const std::vector<std::string>& args, const fs::path& errorFile) {
        std::vector<char*> argv{const_cast<char*>(SKALDMARK_CAPTURE_PATH)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
            dup2(open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
            execv(argv[0], argv.data());
            // Reached only if execv failed. _exit skips the exit handlers and buffered output the
            // child inherited from the test program; 127 is the shell's status for a command that
            // cannot be run.
            _exit(127);
        }
    }
    ~BackgroundCapture() {
        // Once ended() has collected the status the process id may belong to another process, so
        // it must not be signalled any more. Otherwise the wait after the kill keeps a zombie from
        // staying behind.
        if (!exitCode_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would signal and wait for the same process a second time.
    BackgroundCapture(const BackgroundCapture&) = delete;
    BackgroundCapture& operator=(const BackgroundCapture&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status as the shell sees it once it has ended, polled.
    std::optional<int> ended() {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child runs, which leaves the result empty. The
        // status can be collected just once, so it is kept and later calls return the stored
        // value.
        if (!exitCode_ && waitpid(pid_, &status, WNOHANG) == pid_)
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitCode_;
    }

private:
    pid_t pid_ = -1;
    // Empty as long as the child has not been waited for; the destructor relies on this to know
    // whether it still has to kill.
    std::optional<int> exitCode_;
};

// Polls `condition` until it holds or the generous deadline passes.
bool eventually(const std::function<bool()>& condition) {
    // The steady clock is not moved by changes to the system time. The condition is tested before
    // the deadline, so it is checked at least once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// SIGTERM in the middle of a long run: the frames written so far stay whole,
// the contact sheet or video, which would be cut, is not written and leaves
// no temporary file, and the status is the signal's.
TEST(CaptureTool, SigtermKeepsTheWrittenFramesAndWritesNoSheetOrVideo) {
    struct Case {
        const char* option;
        const char* name;
    };
    const Case cases[] = {{"--contact-sheet", "sheet.png"}, {"--video", "flight.mp4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        if (std::string(c.option) == "--video" && std::system("command -v ffmpeg >/dev/null") != 0)
            continue;
        TempDir dir;
        const fs::path out = dir / "out";
        // Made in advance so the folder for the sheet or video exists too, and "frames" is the one
        // entry expected in it at the end.
        fs::create_directories(out / "frames");
        // Far more frames than a test waits for: the run is still going when the signal comes.
        BackgroundCapture capture(tinyCapture(dir, {"--all", "--last", "99999", "--out", (out / "frames").string(),
                                                    c.option, (out / c.name).string()}),
                                  dir / "stderr.txt");
        // Also stops waiting when the tool has ended, so an early failure shows its error text at
        // once instead of using up the deadline.
        ASSERT_TRUE(eventually([&] { return capture.ended() || fs::exists(out / "frames" / "step-00000.png"); }));
        ASSERT_FALSE(capture.ended()) << readTextFile(dir / "stderr.txt");
        ASSERT_EQ(kill(capture.pid(), SIGTERM), 0);
        ASSERT_TRUE(eventually([&] { return capture.ended().has_value(); }));
        // 128 + 15 = 143. ended() gives the same number whether the tool exits with that status or
        // dies from the signal itself.
        EXPECT_EQ(capture.ended(), 128 + SIGTERM);

        const std::string err = readTextFile(dir / "stderr.txt");
        // Takes the tool's last message, since other lines may come before it in the file.
        const std::size_t last = err.rfind("skaldmark-capture: ");
        ASSERT_NE(last, std::string::npos) << err;
        std::size_t done = 0;
        char rest[128] = {};
        // Two conversions must succeed: the count and the rest of the line, up to 127 characters
        // so that the terminator fits in rest. Steps 0 to 99999 make the 100000 in the text.
        ASSERT_EQ(std::sscanf(err.c_str() + last, "skaldmark-capture: stopped by SIGTERM after %zu of 100000 %127[^\n]",
                              &done, rest),
                  2)
            << err;
        EXPECT_EQ(std::string(rest), "frames; no contact sheet or video written") << err;
        EXPECT_EQ(err.back(), '\n');

        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(out))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"frames"}) << "a sheet, video or temporary file was left";
        // The files are counted independently of the number the tool reports, and each is decoded
        // to show that it was not cut short.
        std::size_t frames = 0;
        for (const auto& entry : fs::directory_iterator(out / "frames")) {
            ++frames;
            const auto frame = loadPng(entry.path());
            ASSERT_TRUE(frame) << entry.path() << " is not a whole PNG";
            EXPECT_EQ(frame->width, 64);
            EXPECT_EQ(frame->height, 48);
        }
        // The signal was sent after the first frame's file had appeared, so at least one must be
        // reported.
        EXPECT_GE(done, 1u);
        EXPECT_EQ(frames, done) << "each frame counted as done is written, and only those";
    }
}

// On a full disk nothing cut is left behind: frames, sheet and video each
// end the run with one line that names the file and why it was not written.
TEST(CaptureTool, OutputsOnAFullDiskAreReportedAndLeaveNothing) {
    struct Case {
        const char* option;
        const char* name;   // beneath the full disk
        const char* written;  // the file the line names
        const char* why;      // how the line ends
    };
    const Case cases[] = {
        {"--out", "frames", "frames/step-00000.png", "write: No space left on device)"},
        {"--contact-sheet", "sheet.png", "sheet.png", "write: No space left on device)"},
        // Before or after the last frame, as fast as ffmpeg finds out.
        {"--video", "flight.mp4", "flight.mp4", "ffmpeg exited with status 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        if (std::string(c.option) == "--video" && std::system("command -v ffmpeg >/dev/null") != 0)
            continue;
        // Each case gets a full disk of its own, so one run's leftovers cannot hide in the next.
        // Where none can be mounted the test is skipped with the reason.
        FullFileSystem disk;
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot();
        // The settings go into an ordinary temporary directory, as the full disk has no room for
        // them.
        TempDir dir;
        writeTextFile(dir / "config.ini", tinySettings(64, 48));
        std::vector<std::string> args{"--config", (dir / "config.ini").string(), "--run-dir", SKALDMARK_RUN_DIR,
                                      c.option, (disk / c.name).string()};
        // The video gets a range of three steps, 0 to 2; a single step is enough for the frame and
        // the sheet.
        if (std::string(c.option) == "--video") {
            args.insert(args.end(), {"--last", "2"});
        } else {
            args.insert(args.end(), {"--steps", "0"});
            // With the folder already there, the run meets the full disk when it writes the frame,
            // not when it makes the folder.
            if (std::string(c.option) == "--out")
                std::filesystem::create_directory(disk / c.name);
        }
        const ToolRun run = runCapture(args);
        // Status 1, not 2: the request was valid and the failure came during the work.
        EXPECT_EQ(run.exitCode, 1);
        // ffmpeg says what it met in lines of its own before ours, the last.
        const std::string start = "skaldmark-capture: cannot write " + (disk / c.written).string() + " (";
        // The start and the end of the line are checked separately, which leaves the words between
        // them open.
        const std::string end = std::string(c.why) + "\n";
        const std::size_t last = run.err.rfind("skaldmark-capture: ");
        ASSERT_NE(last, std::string::npos) << run.err;
        const std::string line = run.err.substr(last);
        EXPECT_EQ(line.rfind(start, 0), 0u) << line;
        // The length is tested first because the subtraction would wrap around for a line shorter
        // than the ending.
        EXPECT_TRUE(line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0) << line;
        std::vector<std::string> expected;
        if (std::string(c.option) == "--out")
            expected.push_back("frames");
        // The folder made above is the one name allowed to remain; a partial sheet, video or
        // temporary file would show up here.
        EXPECT_EQ(disk.namesBesideFiller(), expected);
        if (std::string(c.option) == "--out") {
            // The names above do not look inside the folder, so a partly written frame has to be
            // ruled out separately.
            EXPECT_TRUE(fs::is_empty(disk / "frames"));
        }
    }
}

}  // namespace

#endif  // SKALDMARK_CAPTURE_PATH
