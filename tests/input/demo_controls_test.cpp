// The real skaldmark-demo under the test display, driven by real key presses
// and mouse moves (XTest) and checked by what its window shows, what it
// prints and its exit status. The frames before and after each input are
// kept in input-test-output/ of the run directory to be looked at.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <regex>
#include <thread>
#include <vector>

#include "ui/loading_screen.h"
#include "camera/free_camera.h"
#include "camera/route_file.h"
#include "demo_process.h"
#include "output/png_writer.h"
#include "image/frame_comparison.h"
#include "test_support.h"
#include "x11_input.h"
#include "x11_window.h"

namespace fs = std::filesystem;

namespace {

// Start-up builds the whole village on a software renderer: be generous.
constexpr double kStartupSeconds = 300.0;
constexpr double kSettleSeconds = 60.0;

const std::string kSmallWindow = "[Graphics]\nWINDOW_WIDTH=320\nWINDOW_HEIGHT=180\n";

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

bool sameFrame(const Frame& a, const Frame& b) {
    return a.width == b.width && a.height == b.height && compareFrames(a, b, 0).largestDifference == 0;
}

// Whether the window shows something other than `reference` within the time
// (at least one look, however short the time).
bool pictureChanges(unsigned long window, const Frame& reference, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    do {
        if (auto frame = grabWindow(window); frame && !sameFrame(*frame, reference))
            return true;
        sleepFor(0.2);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// Whether every pixel is one of the loading screen's greys (the clear grey,
// the bar's trough and its filled part), and the bar shows: the trough, or
// once every object is built only the filled part.
bool isLoadingScreen(const Frame& f) {
    bool bar = false;
    for (std::size_t i = 0; i + 2 < f.rgb.size(); i += 3) {
        const int grey = f.rgb[i];
        if (f.rgb[i + 1] != grey || f.rgb[i + 2] != grey)
            return false;
        if (grey != 128 && grey != kLoadingTroughGrey && grey != kLoadingFillGrey)
            return false;
        bar = bar || grey != 128;
    }
    return bar;
}

// Whether the frame holds more than one colour.
bool hasSeveralColours(const Frame& f) {
    for (std::size_t i = 3; i < f.rgb.size(); ++i)
        if (f.rgb[i] != f.rgb[i % 3])
            return true;
    return false;
}

// The first scene frame the demo has drawn: the window no longer shows one
// colour, nor the loading screen, which it has shown first. Before the demo
// draws at all its window shows whatever lay under it (the root window's
// pattern), which is neither, so only a frame after the loading screen counts.
std::optional<Frame> waitForDrawnFrame(unsigned long window, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool loadingSeen = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto frame = grabWindow(window)) {
            const bool loading = isLoadingScreen(*frame);
            if (loadingSeen && !loading && hasSeveralColours(*frame))
                return frame;
            loadingSeen = loadingSeen || loading;
        }
        sleepFor(0.05);
    }
    return std::nullopt;
}

// Looks at the window until it shows the loading screen; nothing once the
// time is up or the demo has ended.
std::optional<Frame> waitForLoadingScreen(DemoProcess& demo, unsigned long window, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto frame = grabWindow(window); frame && isLoadingScreen(*frame))
            return frame;
        if (demo.waitForExit(0.0))
            return std::nullopt;
        sleepFor(0.05);
    }
    return std::nullopt;
}

// The frame once nothing on screen changes any more: the same in every look
// over two seconds. Nothing while the picture keeps changing.
std::optional<Frame> waitForStillFrame(unsigned long window, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    std::optional<Frame> still = grabWindow(window);
    int unchangedLooks = 0;
    while (still && unchangedLooks < 4 && std::chrono::steady_clock::now() < deadline) {
        sleepFor(0.5);
        std::optional<Frame> next = grabWindow(window);
        if (!next)
            return std::nullopt;
        unchangedLooks = sameFrame(*next, *still) ? unchangedLooks + 1 : 0;
        still = std::move(next);
    }
    return unchangedLooks >= 4 ? still : std::nullopt;
}

void keepForLooking(const Frame& frame, const std::string& name) {
    const fs::path dir = fs::path(SKALDMARK_RUN_DIR) / "input-test-output";
    fs::create_directories(dir);
    writePng(frame, (dir / (name + ".png")).string());
}

std::vector<fs::path> savedScreenshots(const std::string& output) {
    static const std::regex line("Screenshot saved to (.*)\n");
    std::vector<fs::path> paths;
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
        paths.emplace_back((*it)[1].str());
    return paths;
}

// Waits for the demo's first drawn frame, gives its window the focus and
// pauses it with P: `window` and `paused` get the window and its still frame.
void pauseOnceDrawn(DemoProcess& demo, unsigned long& window, Frame& paused, const std::string& lookName) {
    const auto found = waitForWindowOf(demo.pid(), kStartupSeconds);
    ASSERT_TRUE(found) << demo.standardOutput();
    ASSERT_TRUE(waitForDrawnFrame(found->id, kStartupSeconds)) << demo.standardOutput();
    ASSERT_TRUE(focusWindow(found->id));
    ASSERT_TRUE(pressKey(XK_p));
    const auto still = waitForStillFrame(found->id, kSettleSeconds);
    ASSERT_TRUE(still) << "the picture keeps changing after P";
    keepForLooking(*still, lookName);
    window = found->id;
    paused = *still;
}

struct SteerCase {
    const char* name;
    const char* controls;  // the settings file's [Controls] section
    bool cameraIsFree;
};

void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }

class Steering : public testing::TestWithParam<SteerCase> {};

// With the camera free, held W moves it and the mouse turns it; with
// automatic movement off and the cursor not captured, the camera stays still
// whatever is pressed. P stops the firefly first, so only the camera changes
// the picture. Escape then ends the demo with status 0.
TEST_P(Steering, HeldWAndTheMouseMoveOnlyAFreeCamera) {
    const SteerCase& c = GetParam();
    DemoFixture fixture(kSmallWindow + c.controls);
    DemoProcess demo(fixture);
    const auto window = waitForWindowOf(demo.pid(), kStartupSeconds);
    ASSERT_TRUE(window) << demo.standardOutput();
    ASSERT_TRUE(waitForDrawnFrame(window->id, kStartupSeconds)) << demo.standardOutput();

    ASSERT_TRUE(focusWindow(window->id));
    ASSERT_TRUE(pressKey(XK_p));
    const auto before = waitForStillFrame(window->id, kSettleSeconds);
    ASSERT_TRUE(before) << "the picture keeps changing while paused";
    keepForLooking(*before, std::string(c.name) + "-1-before");

    // A free camera is given all the time a slow frame needs to show the
    // move; a still one only the time of the input itself.
    const double changeSeconds = c.cameraIsFree ? kSettleSeconds : 0.0;
    ASSERT_TRUE(setKey(XK_w, true));
    sleepFor(1.5);  // 18 units towards the sign ahead
    const bool wMoved = pictureChanges(window->id, *before, changeSeconds);
    ASSERT_TRUE(setKey(XK_w, false));
    EXPECT_EQ(wMoved, c.cameraIsFree) << "holding W, the picture " << (wMoved ? "changed" : "stayed");
    const auto afterW = waitForStillFrame(window->id, kSettleSeconds);
    ASSERT_TRUE(afterW) << "the picture keeps changing after W was let go";
    keepForLooking(*afterW, std::string(c.name) + "-2-after-holding-w");

    ASSERT_TRUE(moveMouseBy(150, -40));
    const bool mouseTurned = pictureChanges(window->id, *afterW, c.cameraIsFree ? kSettleSeconds : 1.5);
    EXPECT_EQ(mouseTurned, c.cameraIsFree) << "moving the mouse, the picture " << (mouseTurned ? "changed" : "stayed");
    const auto afterMouse = waitForStillFrame(window->id, kSettleSeconds);
    ASSERT_TRUE(afterMouse) << "the picture keeps changing after the mouse stopped";
    keepForLooking(*afterMouse, std::string(c.name) + "-3-after-mouse-move");

    ASSERT_TRUE(pressKey(XK_Escape));
    EXPECT_EQ(demo.waitForExit(kSettleSeconds), 0);
    EXPECT_EQ(demo.standardError().find("OpenGL error"), std::string::npos) << demo.standardError();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Steering,
    testing::Values(SteerCase{"FreeCamera", "[Controls]\nAUTOMATIC_CAMERA_MOVEMENT=0\nCURSOR_DISABLED=1\n", true},
                    SteerCase{"StillCamera", "[Controls]\nAUTOMATIC_CAMERA_MOVEMENT=0\nCURSOR_DISABLED=0\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// In the flight, P holds the picture still and F12 saves exactly what the
// window shows, under a new name each time; P again resumes the flight and
// Escape ends the demo with status 0.
TEST(Flight, PauseHoldsThePictureAndF12SavesIt) {
    DemoFixture fixture(kSmallWindow);
    DemoProcess demo(fixture);
    unsigned long window = 0;
    Frame paused;
    ASSERT_NO_FATAL_FAILURE(pauseOnceDrawn(demo, window, paused, "Flight-paused"));

    ASSERT_TRUE(pressKey(XK_F12));
    ASSERT_TRUE(demo.waitForOutput("Screenshot saved to ", kSettleSeconds)) << demo.standardOutput();
    ASSERT_TRUE(pressKey(XK_F12));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSettleSeconds);
    while (savedScreenshots(demo.standardOutput()).size() < 2 && std::chrono::steady_clock::now() < deadline)
        sleepFor(0.2);
    const std::vector<fs::path> saved = savedScreenshots(demo.standardOutput());
    ASSERT_EQ(saved.size(), 2u) << demo.standardOutput();
    EXPECT_NE(saved[0], saved[1]) << "the second screenshot overwrote the first";

    const std::regex name(R"(skaldmark-\d{8}-\d{6}(-\d+)?\.png)");
    for (const fs::path& path : saved) {
        EXPECT_TRUE(std::regex_match(path.filename().string(), name)) << path;
        EXPECT_TRUE(fs::equivalent(path.parent_path(), fixture.runDir())) << path;
        const auto screenshot = loadPng(path);
        ASSERT_TRUE(screenshot) << "cannot read " << path;
        EXPECT_TRUE(sameFrame(*screenshot, paused)) << path << " is not the frame on screen";
        keepForLooking(*screenshot, "Flight-f12-" + path.stem().string());
    }

    ASSERT_TRUE(pressKey(XK_p));
    EXPECT_TRUE(pictureChanges(window, paused, kSettleSeconds)) << "the flight did not resume after P";

    ASSERT_TRUE(pressKey(XK_Escape));
    EXPECT_EQ(demo.waitForExit(kSettleSeconds), 0);
}

// F1 lays the overlay over the picture and takes it off again; F12 in
// between saves the scene without it.
TEST(Overlay, F1ShowsAndHidesItAndF12SavesTheSceneWithoutIt) {
    DemoFixture fixture(kSmallWindow);
    DemoProcess demo(fixture);
    unsigned long window = 0;
    Frame paused;
    ASSERT_NO_FATAL_FAILURE(pauseOnceDrawn(demo, window, paused, "Overlay-1-hidden"));

    ASSERT_TRUE(pressKey(XK_F1));
    ASSERT_TRUE(pictureChanges(window, paused, kSettleSeconds)) << "F1 showed nothing";
    if (auto shown = grabWindow(window))
        keepForLooking(*shown, "Overlay-2-shown");
    ASSERT_TRUE(pressKey(XK_F12));
    ASSERT_TRUE(demo.waitForOutput("Screenshot saved to ", kSettleSeconds)) << demo.standardOutput();
    const std::vector<fs::path> saved = savedScreenshots(demo.standardOutput());
    ASSERT_EQ(saved.size(), 1u);
    const auto screenshot = loadPng(saved[0]);
    ASSERT_TRUE(screenshot);
    EXPECT_TRUE(sameFrame(*screenshot, paused)) << "the screenshot holds the overlay";

    ASSERT_TRUE(pressKey(XK_F1));
    const auto hidden = waitForStillFrame(window, kSettleSeconds);
    ASSERT_TRUE(hidden) << "the picture keeps changing after F1 hid the overlay";
    EXPECT_TRUE(sameFrame(*hidden, paused)) << "the overlay left a mark";

    ASSERT_TRUE(pressKey(XK_Escape));
    EXPECT_EQ(demo.waitForExit(kSettleSeconds), 0);
    EXPECT_EQ(demo.standardError().find("OpenGL error"), std::string::npos) << demo.standardError();
}

// While the village is built the window shows the progress bar over the clear
// grey, and once it is built the first frame is the one the demo showed
// before it had a loading screen, pixel for pixel: the loading screen leaves
// nothing behind. No fixed step runs without automatic movement, so that
// frame stays; llvmpipe is pinned to 128-bit vectors, as for the image tier,
// so the reference holds across processors.
TEST(LoadingScreen, ShowsTheBarThenGivesWayToTheUsualFirstFrame) {
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
    const std::string settings = kSmallWindow + "[Controls]\nAUTOMATIC_CAMERA_MOVEMENT=0\nCURSOR_DISABLED=0\n";
    DemoFixture fixture(settings);
    DemoProcess demo(fixture);
    unsetenv("LP_NATIVE_VECTOR_WIDTH");
    const auto window = waitForWindowOf(demo.pid(), kStartupSeconds);
    ASSERT_TRUE(window) << demo.standardOutput();
    ASSERT_TRUE(moveWindow(window->id, 300, 500));
    const auto loading = waitForLoadingScreen(demo, window->id, kStartupSeconds);
    ASSERT_TRUE(loading) << "the bar never showed";
    keepForLooking(*loading, "Loading-screen");
    const BarRectangle trough = loadingBarTrough(320, 180);
    const int troughRow = 180 - 1 - (trough.y + trough.height / 2);  // the grab's rows run top first
    const std::uint8_t* rowStart = &loading->rgb[static_cast<std::size_t>(troughRow) * 320 * 3];
    EXPECT_EQ(rowStart[(trough.x + trough.width - 1) * 3], kLoadingTroughGrey) << "the bar is not where it belongs";
    EXPECT_EQ(rowStart[(trough.x - 1) * 3], 128);

    ASSERT_TRUE(waitForDrawnFrame(window->id, kStartupSeconds)) << demo.standardOutput();
    const auto first = waitForStillFrame(window->id, kSettleSeconds);
    ASSERT_TRUE(first) << "the picture keeps changing without automatic movement";
    keepForLooking(*first, "Loading-then-first-frame");
    ASSERT_TRUE(requestWindowClose(window->id));
    EXPECT_EQ(demo.waitForExit(kSettleSeconds), 0);

    const fs::path reference = fs::path(SKALDMARK_REFERENCE_DIR) / "loading" / "first-frame-320x180.png";
    // New models or shaders draw a new first frame: this one becomes the reference.
    if (std::getenv("SKALDMARK_REFRESH_REFERENCES") != nullptr)
        writePng(*first, reference.string());
    const auto expected = loadPng(reference);
    ASSERT_TRUE(expected) << "no reference frame";
    EXPECT_TRUE(sameFrame(*first, *expected)) << "the first frame after loading is not the usual one";
}

// Closing the window or pressing Escape while the village is built ends the
// demo with status 0 at the next object, before the last object is built.
enum class LoadingExit { Escape, CloseRequest };

class EndDuringLoading : public testing::TestWithParam<LoadingExit> {};

TEST_P(EndDuringLoading, EndsCleanlyWithStatusZero) {
    DemoFixture fixture(kSmallWindow);
    DemoProcess demo(fixture);
    const auto window = waitForWindowOf(demo.pid(), kStartupSeconds);
    ASSERT_TRUE(window) << demo.standardOutput();
    ASSERT_TRUE(waitForLoadingScreen(demo, window->id, kStartupSeconds)) << "the bar never showed";
    if (GetParam() == LoadingExit::Escape) {
        ASSERT_TRUE(focusWindow(window->id));
        ASSERT_TRUE(pressKey(XK_Escape));
    } else {
        ASSERT_TRUE(requestWindowClose(window->id));
    }
    EXPECT_EQ(demo.waitForExit(kSettleSeconds), 0);
    // The sphere is the full set's last object.
    EXPECT_EQ(demo.standardOutput().find("directory:  Resources/Model/cube"), std::string::npos)
        << "the loading went on to the end";
    EXPECT_EQ(demo.standardError().find("OpenGL error"), std::string::npos) << demo.standardError();
}

INSTANTIATE_TEST_SUITE_P(LoadingScreen, EndDuringLoading,
                         testing::Values(LoadingExit::Escape, LoadingExit::CloseRequest),
                         [](const auto& info) { return info.param == LoadingExit::Escape ? "Escape" : "CloseRequest"; });

// A viewer exploring with the free camera: W held for 3 s, the mouse moved
// 250 px to the right, F12, F1 (the overlay, drawn through ImGui's GL
// backend), once drawn a shader broken and F5 (a failed rebuild), and 3 s
// later Escape. Sent once the first frame
// is drawn, the frame is saved; sent while the village is still being built,
// the loading screen takes them between two objects and Escape ends the
// loading. Either way the demo ends with status 0 and, built with the
// sanitizers, without a report. scripts/soak repeats these many times.
struct ExploreCase {
    const char* name;
    bool waitForFirstFrame;
};

void PrintTo(const ExploreCase& c, std::ostream* os) { *os << c.name; }

class Exploring : public testing::TestWithParam<ExploreCase> {};

TEST_P(Exploring, SequenceEndsCleanly) {
    DemoFixture fixture("[Graphics]\nWINDOW_WIDTH=640\nWINDOW_HEIGHT=360\n"
                        "[Controls]\nAUTOMATIC_CAMERA_MOVEMENT=0\nCURSOR_DISABLED=1\n");
    const fs::path shaders = fixture.ownShaders();
    DemoProcess demo(fixture);
    const auto window = waitForWindowOf(demo.pid(), kStartupSeconds);
    ASSERT_TRUE(window) << demo.standardOutput();
    if (GetParam().waitForFirstFrame) {
        ASSERT_TRUE(waitForDrawnFrame(window->id, kStartupSeconds)) << demo.standardOutput();
    }

    ASSERT_TRUE(focusWindow(window->id));
    ASSERT_TRUE(setKey(XK_w, true));
    sleepFor(3.0);
    ASSERT_TRUE(setKey(XK_w, false));
    ASSERT_TRUE(moveMouseBy(250, 0));
    ASSERT_TRUE(pressKey(XK_F12));
    if (GetParam().waitForFirstFrame) {
        EXPECT_TRUE(demo.waitForOutput("Screenshot saved to ", kSettleSeconds)) << demo.standardOutput();
    }
    ASSERT_TRUE(pressKey(XK_F1));
    if (GetParam().waitForFirstFrame) {
        // A shader broken while the demo runs: F5's failed rebuild opens the
        // overlay's error panel and the old program keeps drawing.
        std::ofstream(shaders / "Light.fs", std::ios::app) << "\nnot a statement\n";
        ASSERT_TRUE(pressKey(XK_F5));
        EXPECT_TRUE(demo.waitForOutput("did not build", kSettleSeconds)) << demo.standardOutput();
    }
    sleepFor(3.0);
    ASSERT_TRUE(pressKey(XK_Escape));

    EXPECT_EQ(demo.waitForExit(kStartupSeconds), 0) << demo.standardError();
    const std::string errors = demo.standardError();
    for (const char* report : {"AddressSanitizer", "runtime error:", "OpenGL error"})
        EXPECT_EQ(errors.find(report), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Keys, Exploring,
                         testing::Values(ExploreCase{"OnceDrawn", true}, ExploreCase{"DuringStartUp", false}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef SKALDMARK_CAPTURE_PATH
// Paused in the flight, Right takes one step and Left takes it back to the
// very frame paused on; Home shows step 0 as skaldmark-capture renders it
// (up to the window's rounding).
TEST(Timeline, PausedRightAndLeftStepAndHomeShowsStepZero) {
    DemoFixture fixture(kSmallWindow);
    DemoProcess demo(fixture);
    unsigned long window = 0;
    Frame paused;
    ASSERT_NO_FATAL_FAILURE(pauseOnceDrawn(demo, window, paused, "Timeline-1-paused"));

    ASSERT_TRUE(pressKey(XK_Right));
    ASSERT_TRUE(pictureChanges(window, paused, kSettleSeconds)) << "Right did not step";
    if (auto stepped = waitForStillFrame(window, kSettleSeconds))
        keepForLooking(*stepped, "Timeline-2-one-step-on");
    ASSERT_TRUE(pressKey(XK_Left));
    const auto back = waitForStillFrame(window, kSettleSeconds);
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameFrame(*back, paused)) << "Left did not give the paused frame back";

    ASSERT_TRUE(pressKey(XK_Home));
    ASSERT_TRUE(pictureChanges(window, paused, kSettleSeconds)) << "Home did not go back";
    const auto home = waitForStillFrame(window, kSettleSeconds);
    ASSERT_TRUE(home);
    keepForLooking(*home, "Timeline-3-home");
    ASSERT_TRUE(pressKey(XK_Escape));
    EXPECT_EQ(demo.waitForExit(kSettleSeconds), 0);

    const fs::path frames = fixture.runDir() / "captured";
    const ToolRun capture = runProgram(SKALDMARK_CAPTURE_PATH,
                                       {"--config", (fixture.runDir().parent_path() / "config.ini").string(),
                                        "--run-dir", SKALDMARK_RUN_DIR, "--steps", "0", "--out", frames.string()});
    ASSERT_EQ(capture.exitCode, 0) << capture.err;
    const auto captured = loadPng(frames / "step-00000.png");
    ASSERT_TRUE(captured);
    // The window and the capture's offscreen target round a few pixels apart
    // by one level (measured: 89 pixels); a wrong state moves far more.
    EXPECT_LE(compareFrames(*home, *captured, 0).largestDifference, 1) << "Home does not show the captured step 0";
}

// The window draws straight into its own framebuffer, the capture tool into
// an offscreen one: with the sign in view (step 150, reached paused with
// Right) F12 saves the frame the capture tool renders, lettering included.
// The two rasterise a few edge pixels apart; the lettering alone, when the
// two depth buffers decided it differently, was 2,969 pixels off by up to 10.
TEST(Timeline, F12WithTheSignInViewSavesTheCapturedFrame) {
    constexpr int kSignStep = 150;
    DemoFixture fixture(std::string("[Graphics]\nWINDOW_WIDTH=640\nWINDOW_HEIGHT=360\n"));
    DemoProcess demo(fixture);
    unsigned long window = 0;
    Frame paused;
    ASSERT_NO_FATAL_FAILURE(pauseOnceDrawn(demo, window, paused, "Sign-1-paused"));
    ASSERT_TRUE(pressKey(XK_Home));
    for (int step = 0; step < kSignStep; ++step)
        ASSERT_TRUE(pressKey(XK_Right, 0.02));
    ASSERT_TRUE(pictureChanges(window, paused, kSettleSeconds)) << "Right did not step";
    ASSERT_TRUE(waitForStillFrame(window, kSettleSeconds)) << "the picture keeps changing while paused";
    ASSERT_TRUE(pressKey(XK_F12));
    ASSERT_TRUE(demo.waitForOutput("Screenshot saved to ", kSettleSeconds)) << demo.standardOutput();
    const std::vector<fs::path> saved = savedScreenshots(demo.standardOutput());
    ASSERT_EQ(saved.size(), 1u) << demo.standardOutput();
    const auto screenshot = loadPng(saved.front());
    ASSERT_TRUE(screenshot) << "cannot read " << saved.front();
    keepForLooking(*screenshot, "Sign-2-f12");
    ASSERT_TRUE(pressKey(XK_Escape));
    EXPECT_EQ(demo.waitForExit(kSettleSeconds), 0);

    const fs::path frames = fixture.runDir() / "captured";
    const ToolRun capture = runProgram(
        SKALDMARK_CAPTURE_PATH, {"--config", (fixture.runDir().parent_path() / "config.ini").string(), "--run-dir",
                                 SKALDMARK_RUN_DIR, "--steps", std::to_string(kSignStep), "--out", frames.string()});
    ASSERT_EQ(capture.exitCode, 0) << capture.err;
    const auto captured = loadPng(frames / "step-00150.png");
    ASSERT_TRUE(captured);
    keepForLooking(*captured, "Sign-3-captured");
    ASSERT_EQ(screenshot->width, captured->width);
    ASSERT_EQ(screenshot->height, captured->height);
    // Measured: no pixel beyond one level; a hundredth of a percent allows
    // a few edge pixels rasterised apart.
    const FrameDifference difference = compareFrames(*screenshot, *captured, 1);
    EXPECT_LE(difference.fractionOverLimit, 1e-4)
        << difference.fractionOverLimit * captured->width * captured->height
        << " pixels differ by more than one level, by up to " << difference.largestDifference;
}

// With the free camera, R records the flight walked with W into a new route
// file; skaldmark-capture replays it: its frame at step k is the frame of a
// camera standing still on the k-th recorded pose.
TEST(FreeCamera, RRecordsARouteThatCaptureReplays) {
    DemoFixture fixture(kSmallWindow);
    DemoProcess demo(fixture, DemoProcess::Display::Inherited, {"--free-camera"});
    const auto window = waitForWindowOf(demo.pid(), kStartupSeconds);
    ASSERT_TRUE(window) << demo.standardOutput();
    ASSERT_TRUE(waitForDrawnFrame(window->id, kStartupSeconds)) << demo.standardOutput();

    ASSERT_TRUE(focusWindow(window->id));
    ASSERT_TRUE(pressKey(XK_r));
    ASSERT_TRUE(demo.waitForOutput("Recording the route to ", kSettleSeconds)) << demo.standardOutput();
    sleepFor(0.5);
    ASSERT_TRUE(setKey(XK_w, true));
    sleepFor(1.0);
    ASSERT_TRUE(setKey(XK_w, false));
    sleepFor(0.5);
    ASSERT_TRUE(pressKey(XK_r));
    ASSERT_TRUE(demo.waitForOutput("Route saved to ", kSettleSeconds)) << demo.standardOutput();
    ASSERT_TRUE(pressKey(XK_Escape));
    EXPECT_EQ(demo.waitForExit(kSettleSeconds), 0);

    // Only the line itself goes through std::regex, whose matching recurses per character.
    const std::string output = demo.standardOutput();
    const std::size_t saved = output.find("Route saved to ");
    ASSERT_NE(saved, std::string::npos) << output;
    const std::string line = output.substr(saved, output.find('\n', saved) - saved);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, std::regex("Route saved to (.*) \\((\\d+) poses\\)"))) << line;
    const fs::path routeFile = match[1].str();
    EXPECT_TRUE(fs::equivalent(routeFile.parent_path(), fixture.runDir())) << routeFile;
    EXPECT_TRUE(std::regex_match(routeFile.filename().string(), std::regex(R"(skaldmark-route-\d{8}-\d{6}\.txt)")));
    const RouteReading route = readRouteFile(routeFile.string());
    ASSERT_TRUE(route.ok()) << route.error;
    ASSERT_EQ(std::to_string(route.poses.size()), match[2].str());

    // Every step moved the camera by one step of the free camera's speed, or not at all.
    std::vector<std::size_t> moving;
    for (std::size_t i = 1; i < route.poses.size(); ++i) {
        const float moved = glm::length(route.poses[i].position - route.poses[i - 1].position);
        if (moved > 0) {
            EXPECT_NEAR(moved, kFreeCameraSpeed / 60.0f, 1e-3f) << "pose " << i;
            moving.push_back(i);
        }
    }
    ASSERT_GE(moving.size(), 30u) << "a second of W moved the camera in only " << moving.size() << " steps";
    const std::size_t k = moving[moving.size() / 2];  // a pose in the middle of the walk
    const std::size_t step = k + 1;                   // pose k is taken in step k + 1

    // The same pose held from the start (one pose longer, so its end comes later).
    const fs::path still = fixture.runDir() / "still.txt";
    {
        std::ofstream file(still);
        writeRouteHeader(file);
        for (std::size_t i = 0; i <= step; ++i)
            writeRoutePose(file, route.poses[k]);
    }
    const fs::path frames = fixture.runDir() / "replay";
    const auto capture = [&](const fs::path& routePath, const std::string& out) {
        return runProgram(SKALDMARK_CAPTURE_PATH,
                          {"--config", (fixture.runDir().parent_path() / "config.ini").string(), "--run-dir",
                           SKALDMARK_RUN_DIR, "--route", routePath.string(), "--steps", "1," + std::to_string(step),
                           "--out", (frames / out).string()});
    };
    const ToolRun replay = capture(routeFile, "recorded");
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    const ToolRun standing = capture(still, "still");
    ASSERT_EQ(standing.exitCode, 0) << standing.err;

    char name[32];
    std::snprintf(name, sizeof name, "step-%05zu.png", step);
    const auto replayed = loadPng(frames / "recorded" / name);
    const auto expected = loadPng(frames / "still" / name);
    const auto first = loadPng(frames / "recorded" / "step-00001.png");
    ASSERT_TRUE(replayed && expected && first);
    keepForLooking(*first, "Route-replayed-step-1");
    keepForLooking(*replayed, "Route-replayed-step-" + std::to_string(step));
    EXPECT_TRUE(sameFrame(*replayed, *expected)) << "step " << step << " is not the frame of pose " << k;
    EXPECT_FALSE(sameFrame(*replayed, *first)) << "the replay did not move";
}
#endif

}  // namespace

#ifdef SKALDMARK_CAPTURE_PATH
namespace {

// The route file at `path` once it reads back with at least `poses` poses.
std::optional<RouteReading> waitForRoute(const fs::path& path, std::size_t poses, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    do {
        RouteReading route = readRouteFile(path.string());
        if (route.ok() && route.poses.size() >= poses)
            return route;
        sleepFor(0.1);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

struct EndingSignal {
    const char* name;
    int signal;
    int exitCode;        // as the shell sees it
    bool savedAndSaid;   // the recording is finished and its line printed
};

void PrintTo(const EndingSignal& e, std::ostream* os) { *os << e.name; }

class RecordingEndedBySignal : public testing::TestWithParam<EndingSignal> {};

// Ctrl-C or SIGTERM end the demo as Escape does: the recording is finished
// and said, exit status 0. SIGKILL gives no chance to finish, yet the route
// holds whole lines up to about its last second. Each replays, and no
// temporary file is left beside it.
TEST_P(RecordingEndedBySignal, KeepsARouteThatReplays) {
    const EndingSignal& e = GetParam();
    DemoFixture fixture(kSmallWindow);
    DemoProcess demo(fixture, DemoProcess::Display::Inherited, {"--free-camera"});
    const auto window = waitForWindowOf(demo.pid(), kStartupSeconds);
    ASSERT_TRUE(window) << demo.standardOutput();
    ASSERT_TRUE(waitForDrawnFrame(window->id, kStartupSeconds)) << demo.standardOutput();
    ASSERT_TRUE(focusWindow(window->id));
    ASSERT_TRUE(pressKey(XK_r));
    ASSERT_TRUE(demo.waitForOutput("Recording the route to ", kSettleSeconds)) << demo.standardOutput();
    const std::string announced = demo.standardOutput();
    const std::string prefix = "Recording the route to ";
    const std::size_t at = announced.find(prefix) + prefix.size();
    const fs::path routeFile = announced.substr(at, announced.find('\n', at) - at);

    // A second of poses is on the disk before the signal comes.
    ASSERT_TRUE(waitForRoute(routeFile, 60, kSettleSeconds)) << demo.standardOutput();
    ASSERT_EQ(kill(demo.pid(), e.signal), 0);
    EXPECT_EQ(demo.waitForExit(kSettleSeconds), e.exitCode) << demo.standardOutput();

    const RouteReading route = readRouteFile(routeFile.string());
    ASSERT_TRUE(route.ok()) << route.error;
    EXPECT_GE(route.poses.size(), 60u);
    const std::string saved = "Route saved to " + routeFile.string() + " (" + std::to_string(route.poses.size()) +
                              " poses)\n";
    EXPECT_EQ(demo.standardOutput().find(saved) != std::string::npos, e.savedAndSaid) << demo.standardOutput();
    for (const auto& entry : fs::directory_iterator(routeFile.parent_path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();

    const ToolRun replay =
        runProgram(SKALDMARK_CAPTURE_PATH,
                   {"--config", (fixture.runDir().parent_path() / "config.ini").string(), "--run-dir",
                    SKALDMARK_RUN_DIR, "--route", routeFile.string(), "--steps",
                    "1," + std::to_string(route.poses.size()), "--out", (fixture.runDir() / "replay").string()});
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
}

const EndingSignal kEndingSignals[] = {
    {"SIGINT", SIGINT, 0, true},
    {"SIGTERM", SIGTERM, 0, true},
    {"SIGKILL", SIGKILL, 128 + SIGKILL, false},
};

INSTANTIATE_TEST_SUITE_P(Signals, RecordingEndedBySignal, testing::ValuesIn(kEndingSignals),
                         [](const testing::TestParamInfo<EndingSignal>& info) { return std::string(info.param.name); });

}  // namespace
#endif
