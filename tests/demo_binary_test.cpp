// Runs the real skaldmark-demo in a fixture directory and checks what it
// prints, the window it opens and its exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/huge_page_restart.h"
#include "demo_process.h"
#include "test_support.h"
#include "x11_window.h"

namespace fs = std::filesystem;

namespace {

// Start-up builds the whole village on a software renderer: be generous.
constexpr double kStartupSeconds = 300.0;
// Once frames run, a few of them at 480x270 even on a loaded machine.
constexpr double kFramesSeconds = 30.0;

TEST(DemoBinary, WithoutSettingsFileUsesDefaultsAndClosesCleanly) {
    DemoFixture fixture(std::nullopt);
    DemoProcess demo(fixture);

    auto window = waitForWindowOf(demo.pid(), kStartupSeconds);
    ASSERT_TRUE(window) << demo.standardOutput();
    EXPECT_EQ(window->title, "Skaldmark-Demo");
    EXPECT_EQ(window->width, 1920);
    EXPECT_EQ(window->height, 1080);

    ASSERT_TRUE(requestWindowClose(window->id));
    EXPECT_EQ(demo.waitForExit(kStartupSeconds), 0);

    // The line is not flushed on its own, so read it once the process has ended.
    const std::string output = demo.standardOutput();
    EXPECT_EQ(output.rfind("Can't load ../config.ini\n", 0), 0u) << output;
    EXPECT_EQ(output.find("Can't load", 1), std::string::npos) << "printed more than once";
}

// Sizes the windowing library would abort on (negative), the X server or
// the renderer would refuse (above 16384) all fail like a zero size: one
// line and -1, before any window or GL call.
struct WindowSizeCase {
    const char* name;
    const char* settings;
};

void PrintTo(const WindowSizeCase& c, std::ostream* os) { *os << c.name; }

const WindowSizeCase kUnusableWindowSizes[] = {
    {"ZeroWidth", "[Graphics]\nWINDOW_WIDTH=0\n"},
    {"ZeroHeight", "[Graphics]\nWINDOW_HEIGHT=0\n"},
    {"NegativeWidth", "[Graphics]\nWINDOW_WIDTH=-5\n"},
    {"NegativeHeight", "[Graphics]\nWINDOW_HEIGHT=-5\n"},
    {"WidthAboveLimit", "[Graphics]\nWINDOW_WIDTH=16385\nWINDOW_HEIGHT=16\n"},
    {"HeightAboveLimit", "[Graphics]\nWINDOW_WIDTH=16\nWINDOW_HEIGHT=16385\n"},
    {"HugeWidth", "[Graphics]\nWINDOW_WIDTH=100000\n"},
};

class UnusableWindowSize : public ::testing::TestWithParam<WindowSizeCase> {};

TEST_P(UnusableWindowSize, FailsToCreateTheWindow) {
    DemoFixture fixture(std::string(GetParam().settings));
    DemoProcess demo(fixture);
    EXPECT_EQ(demo.waitForExit(60.0), 255);  // -1 as an exit status; an abort would be 134
    EXPECT_EQ(demo.standardOutput(), "Failed to create GLFW window\n");
    EXPECT_EQ(demo.standardError(), "");
}

INSTANTIATE_TEST_SUITE_P(DemoBinary, UnusableWindowSize, ::testing::ValuesIn(kUnusableWindowSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a display the windowing library cannot start. The demo says so and
// ends with -1 at once: with no terminal on standard input it does not wait.
TEST(DemoBinary, WithoutADisplayFailsToStartTheWindowingLibrary) {
    DemoFixture fixture(std::string("[Graphics]\nWINDOW_WIDTH=320\nWINDOW_HEIGHT=240\n"));
    DemoProcess demo(fixture, DemoProcess::Display::None);
    EXPECT_EQ(demo.waitForExit(60.0), 255);
    EXPECT_EQ(demo.standardOutput(), "Failed to init glfw\n");
}

// What cannot be a settings file never hangs the start. Named with --config
// it is refused in one line with status 2; as the default "../config.ini" it
// is reported like a missing one and the start goes on (here to the missing
// display, which ends it at once).
TEST(DemoBinary, SettingsFileThatIsNoFileIsReportedWithoutHanging) {
    const struct {
        const char* kind;
        void (*make)(const std::filesystem::path&);
    } kinds[] = {
        {"directory", [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
        {"FIFO", [](const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"device", [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/zero", at); }},
    };
    for (const auto& kind : kinds) {
        for (const bool given : {false, true}) {
            SCOPED_TRACE(std::string(kind.kind) + (given ? " given with --config" : " as the default"));
            DemoFixture fixture(std::nullopt);
            const std::filesystem::path settings = fixture.runDir().parent_path() / "config.ini";
            kind.make(settings);
            DemoProcess demo(fixture, DemoProcess::Display::None,
                             given ? std::vector<std::string>{"--config", settings.string()}
                                   : std::vector<std::string>{});
            if (given) {
                EXPECT_EQ(demo.waitForExit(60.0), 2);
                EXPECT_EQ(demo.standardError(),
                          "skaldmark-demo: --config: " + settings.string() + " is not a regular file\n");
                EXPECT_EQ(demo.standardOutput(), "");
            } else {
                EXPECT_EQ(demo.waitForExit(60.0), 255);
                EXPECT_EQ(demo.standardOutput(), "Can't load ../config.ini\nFailed to init glfw\n");
            }
        }
    }
}

TEST(DemoBinary, MalformedSettingsFileIsUsedSilently) {
    DemoFixture fixture(std::string("garbage without equals sign\n[Graphics]\nWINDOW_WIDTH=320\nWINDOW_HEIGHT=240\n"
                                    "[Controls\nAUTOMATIC_CAMERA_MOVEMENT=0\n"));
    DemoProcess demo(fixture);

    auto window = waitForWindowOf(demo.pid(), kStartupSeconds);
    ASSERT_TRUE(window) << demo.standardOutput();
    EXPECT_EQ(window->width, 320);
    EXPECT_EQ(window->height, 240);
    EXPECT_EQ(demo.standardOutput().find("Can't load"), std::string::npos);

    ASSERT_TRUE(requestWindowClose(window->id));
    EXPECT_EQ(demo.waitForExit(kStartupSeconds), 0);
}

// Without automatic movement the camera's route is never interpolated: only
// the firefly's path line is printed, while the scene is built.
TEST(DemoBinary, WithoutAutomaticMovementOnlyTheFireflyPathIsBuilt) {
    DemoFixture fixture(std::string("[Graphics]\nWINDOW_WIDTH=320\nWINDOW_HEIGHT=180\n"
                                    "[Controls]\nAUTOMATIC_CAMERA_MOVEMENT=0\n"));
    DemoProcess demo(fixture);

    auto window = waitForWindowOf(demo.pid(), kStartupSeconds);
    ASSERT_TRUE(window) << demo.standardOutput();
    ASSERT_TRUE(demo.waitForOutput("interpList: 2940\n", kStartupSeconds)) << demo.standardOutput();
    ASSERT_TRUE(requestWindowClose(window->id));
    EXPECT_EQ(demo.waitForExit(kStartupSeconds), 0);

    const std::string output = demo.standardOutput();
    size_t lines = 0;
    for (size_t at = output.find("interpList: "); at != std::string::npos; at = output.find("interpList: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << output;
    EXPECT_EQ(output.find("ERROR::"), std::string::npos) << output;
    EXPECT_EQ(demo.standardError().find("OpenGL error"), std::string::npos) << demo.standardError();
}

// Share of the pixels outside the lower-left `oldWidth` x `oldHeight` corner
// (where the picture stayed when the lit pass kept the configured size) that
// the scene drew: neither the clear grey nor the black of a window not yet
// drawn to.
double drawnShareOutsideCorner(const Frame& image, int oldWidth, int oldHeight) {
    std::size_t outside = 0, drawn = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (x < oldWidth && y >= image.height - oldHeight)
                continue;
            ++outside;
            const std::uint8_t* pixel = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
            const bool grey =
                std::abs(pixel[0] - 128) <= 2 && std::abs(pixel[1] - 128) <= 2 && std::abs(pixel[2] - 128) <= 2;
            const bool black = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
            if (!grey && !black)
                ++drawn;
        }
    return outside ? static_cast<double>(drawn) / outside : 0.0;
}

// Grabs the window until the share above reaches one half or `seconds` run out.
double waitUntilDrawnOutsideCorner(unsigned long windowId, int width, int height, int oldWidth, int oldHeight,
                                   double seconds) {
    double share = 0.0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (share < 0.5 && std::chrono::steady_clock::now() < deadline) {
        const std::optional<Frame> image = grabWindow(windowId, 1.0);
        if (!image || image->width != width || image->height != height)
            return 0.0;
        share = drawnShareOutsideCorner(*image, oldWidth, oldHeight);
    }
    return share;
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Waits for the demo's 320x180 window, moves it to (x, y), clear of the other
// tests' windows, and waits for its first frames; `windowId` gets the window.
void waitForFirstSmallFrame(DemoProcess& demo, int x, int y, unsigned long& windowId) {
    auto window = waitForWindowOf(demo.pid(), kStartupSeconds);
    ASSERT_TRUE(window) << demo.standardOutput();
    ASSERT_TRUE(moveWindow(window->id, x, y));
    // Frames start once the scene is built on a software renderer.
    ASSERT_GE(waitUntilDrawnOutsideCorner(window->id, 320, 180, 0, 0, kStartupSeconds), 0.5) << "no frame was drawn";
    windowId = window->id;
}

// Closes the window as a window manager would; the demo must end with 0 and
// no error line on either stream.
void expectCleanCloseWithoutErrorLine(DemoProcess& demo, unsigned long windowId) {
    ASSERT_TRUE(requestWindowClose(windowId));
    EXPECT_EQ(demo.waitForExit(kStartupSeconds), 0);
    EXPECT_EQ(lowerCase(demo.standardError()).find("error"), std::string::npos) << demo.standardError();
    EXPECT_EQ(demo.standardOutput().find("ERROR"), std::string::npos) << demo.standardOutput();
}

// A window manager maximising or tiling the window: from then on the picture
// covers the whole new size, not the configured corner of it.
TEST(DemoBinary, ResizedWindowIsFilledByThePicture) {
    DemoFixture fixture(std::string("[Graphics]\nWINDOW_WIDTH=320\nWINDOW_HEIGHT=180\n"
                                    "[Controls]\nAUTOMATIC_CAMERA_MOVEMENT=0\n"));
    DemoProcess demo(fixture);
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(waitForFirstSmallFrame(demo, 600, 300, window));

    ASSERT_TRUE(resizeWindow(window, 480, 270));
    EXPECT_GE(waitUntilDrawnOutsideCorner(window, 480, 270, 320, 180, kFramesSeconds), 0.5)
        << "the picture stays in the configured corner of the resized window";
    expectCleanCloseWithoutErrorLine(demo, window);
}

// The processor time the process has used so far (user and system), in
// seconds: what it has done, however busy the machine.
double processorSecondsOf(pid_t pid) {
    const std::string stat = readTextFile(fs::path("/proc") / std::to_string(pid) / "stat");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    // After the name: state, then 10 fields up to utime and stime.
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string field;
    for (int i = 0; i < 11; ++i)
        fields >> field;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Polls `condition` until it holds or `seconds` run out.
template <typename Condition>
bool waitUntil(Condition condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Minimised and restored by the window system while it flies: the demo goes
// on without an error line and closes cleanly. It is given a second of
// processor time while minimised, and restored it draws the flight again.
TEST(DemoBinary, MinimisedWindowGivesNoErrorLine) {
    DemoFixture fixture(std::string("[Graphics]\nWINDOW_WIDTH=320\nWINDOW_HEIGHT=180\n"));
    DemoProcess demo(fixture);
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(waitForFirstSmallFrame(demo, 1200, 300, window));

    ASSERT_TRUE(setWindowMinimised(window, true));
    ASSERT_TRUE(waitUntil([&] { return windowState(window) && !windowState(window)->viewable; }, kFramesSeconds));
    const double minimisedAt = processorSecondsOf(demo.pid());
    ASSERT_TRUE(waitUntil([&] { return processorSecondsOf(demo.pid()) >= minimisedAt + 1.0; }, kStartupSeconds))
        << "the demo stopped while minimised";

    ASSERT_TRUE(setWindowMinimised(window, false));
    ASSERT_TRUE(waitUntil([&] { return windowState(window) && windowState(window)->viewable; }, kFramesSeconds));
    const std::optional<Frame> restored = grabWindow(window);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::optional<Frame> now = grabWindow(window);
            return now && now->rgb != restored->rgb;
        },
        kFramesSeconds))
        << "the flight does not show again once restored";
    expectCleanCloseWithoutErrorLine(demo, window);
}

// Start-up prints the same lines, in the same order, as it did before it
// showed its progress: the progress goes to standard error, and only to a
// terminal. The reference is the whole standard output of a run that was
// closed after its first frames.
TEST(DemoBinary, StartUpPrintsItsLinesInTheirOrder) {
    DemoFixture fixture(std::string("[Graphics]\nWINDOW_WIDTH=320\nWINDOW_HEIGHT=180\n"));
    DemoProcess demo(fixture);
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(waitForFirstSmallFrame(demo, 600, 700, window));
    ASSERT_TRUE(requestWindowClose(window));
    ASSERT_EQ(demo.waitForExit(kStartupSeconds), 0);

    const fs::path reference = fs::path(SKALDMARK_REFERENCE_DIR) / "startup-output.txt";
    const std::string output = demo.standardOutput();
    // New models print new lines: this run's output becomes the reference.
    if (std::getenv("SKALDMARK_REFRESH_REFERENCES") != nullptr)
        writeTextFile(reference, output);
    const std::string expected = readTextFile(reference);
    ASSERT_FALSE(expected.empty());
    if (output != expected) {
        // The first line that differs says more than two texts of 4000 lines.
        std::size_t at = 0;
        while (at < output.size() && at < expected.size() && output[at] == expected[at])
            ++at;
        const std::size_t line = static_cast<std::size_t>(std::count(output.begin(), output.begin() + at, '\n')) + 1;
        const std::size_t start = output.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        ADD_FAILURE() << "standard output differs from line " << line << ": \""
                      << output.substr(from, output.find('\n', from) - from) << "\"";
    }
    EXPECT_EQ(demo.standardError(), "");
}

// The rows of a printed start-up profile by stage: {wall, CPU} seconds.
std::map<std::string, std::pair<double, double>> startupProfileRows(const std::string& output) {
    std::map<std::string, std::pair<double, double>> rows;
    std::istringstream lines(output.substr(output.find("Start-up profile")));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const std::size_t cpuAt = line.find_last_of(' ');
        const std::size_t wallAt = line.find_last_not_of(' ', cpuAt);
        if (cpuAt == std::string::npos || wallAt == std::string::npos)
            break;
        const std::size_t wallStart = line.find_last_of(' ', wallAt);
        std::string stage = line.substr(0, wallStart);
        stage = stage.substr(stage.find_first_not_of(' '));
        // The count of calls, when there is one, stands before the times.
        stage = stage.substr(0, stage.find_last_not_of(" 0123456789") + 1);
        rows[stage] = {std::stod(line.substr(wallStart + 1)), std::stod(line.substr(cpuAt + 1))};
        if (stage == "total")
            break;
    }
    return rows;
}

// --startup-profile prints one table after the first frame, whose rows add
// up to its total. Where huge pages are within reach the demo has started
// itself again with them asked for, and the restart has a row of its own.
TEST(DemoBinary, StartupProfileAddsUpAndCountsTheRestart) {
    DemoFixture fixture(std::string("[Graphics]\nWINDOW_WIDTH=320\nWINDOW_HEIGHT=180\n"));
    DemoProcess demo(fixture, DemoProcess::Display::Inherited, {"--startup-profile"});
    ASSERT_TRUE(demo.waitForOutput("  total", kStartupSeconds)) << demo.standardOutput();
    const fs::path process = "/proc/" + std::to_string(demo.pid());
    const std::string environment = readTextFile(process / "environ");
    // Restarted or not, ps, top and pkill know it by its own name.
    EXPECT_EQ(readTextFile(process / "comm"), "skaldmark-demo\n");
    const auto window = waitForWindowOf(demo.pid(), kFramesSeconds);
    ASSERT_TRUE(window);
    expectCleanCloseWithoutErrorLine(demo, window->id);

    const auto rows = startupProfileRows(demo.standardOutput());
    ASSERT_EQ(rows.count("total"), 1u) << demo.standardOutput();
    for (const char* stage : {"window and context", "image decoding", "texture upload and mipmaps",
                              "Assimp import: land/landscape.obj", "reflection capture"})
        EXPECT_EQ(rows.count(stage), 1u) << stage;
    double wall = 0, cpu = 0;
    for (const auto& [stage, times] : rows)
        if (stage != "total") {
            wall += times.first;
            cpu += times.second;
        }
    // Each printed figure is rounded to a millisecond.
    const double rounding = 0.0005 * static_cast<double>(rows.size());
    EXPECT_NEAR(wall, rows.at("total").first, rounding);
    EXPECT_NEAR(cpu, rows.at("total").second, rounding);

    const bool restarted = rows.count("restart with huge pages") == 1;
    // Unless this run's own tunables have made the choice already.
    EXPECT_EQ(restarted, hugePagesWithinReach() && tunablesWithHugePages(std::getenv("GLIBC_TUNABLES")));
    EXPECT_EQ(environment.find("glibc.malloc.hugetlb=1") != std::string::npos, restarted);
}

}  // namespace

namespace {

// Help, version and refused arguments end before the windowing library
// starts: run without a display, the demo would otherwise say it cannot.
struct CommandLineRun {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* standardOutputStart;
    const char* standardError;  // the first line, or the whole text when it ends with a newline
};

void PrintTo(const CommandLineRun& c, std::ostream* os) { *os << c.name; }

const CommandLineRun kCommandLineRuns[] = {
    {"Help", {"--help"}, 0, "Flies the camera through the Skaldmark village", ""},
    {"Version", {"--version"}, 0, "skaldmark-demo 0.1.0\n", ""},
    {"UnknownOption", {"--bogus"}, 2, "", "skaldmark-demo: The following argument was not expected: --bogus"},
    {"BadSize", {"--size", "big"}, 2, "", "skaldmark-demo: --size: big is not a window size WxH of 1 to 16384 pixels a side"},
    {"MissingRoute", {"--route", "missing.txt"}, 2, "",
     "skaldmark-demo: missing.txt:0: cannot open the route file (No such file or directory)\n"},
    {"EmptyRoute", {"--route", "empty.txt"}, 2, "", "skaldmark-demo: empty.txt:1: the file is empty\n"},
    {"MalformedRoute", {"--route", "bad.txt"}, 2, "", "skaldmark-demo: bad.txt:3: \"nan\" is not a finite number\n"},
};

class DemoCommandLine : public ::testing::TestWithParam<CommandLineRun> {};

TEST_P(DemoCommandLine, EndsBeforeAnyWindow) {
    const CommandLineRun& c = GetParam();
    DemoFixture fixture(std::nullopt);
    writeTextFile(fixture.runDir() / "empty.txt", "");
    writeTextFile(fixture.runDir() / "bad.txt", "skaldmark-route 1\n1 2 3 0 0 -1\n1 2 nan 0 0 -1\n");
    DemoProcess demo(fixture, DemoProcess::Display::None, c.arguments);
    EXPECT_EQ(demo.waitForExit(60.0), c.exitCode);
    const std::string out = demo.standardOutput();
    const std::string err = demo.standardError();
    EXPECT_EQ(out.rfind(c.standardOutputStart, 0), 0u) << out;
    if (c.exitCode == 0) {
        EXPECT_EQ(err, "");
        return;
    }
    EXPECT_EQ(out, "") << "nothing on standard output, not even the settings";
    const std::string expected = c.standardError;
    if (expected.back() == '\n') {
        EXPECT_EQ(err, expected);
    } else {
        EXPECT_EQ(err.substr(0, err.find('\n')), expected);
        EXPECT_NE(err.find("\nUsage: skaldmark-demo [OPTIONS]"), std::string::npos) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(DemoBinary, DemoCommandLine, ::testing::ValuesIn(kCommandLineRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// --config reads another settings file and --size overrides its window size.
TEST(DemoBinary, CommandLineChoosesTheSettingsFileAndTheWindowSize) {
    DemoFixture fixture(std::nullopt);
    writeTextFile(fixture.runDir() / "other.ini", "[Graphics]\nWINDOW_WIDTH=1000\nWINDOW_HEIGHT=900\nQUICK_RENDER=1\n");
    DemoProcess demo(fixture, DemoProcess::Display::Inherited, {"--config", "other.ini", "--size", "400x200"});
    auto window = waitForWindowOf(demo.pid(), kStartupSeconds);
    ASSERT_TRUE(window) << demo.standardOutput();
    EXPECT_EQ(window->width, 400);
    EXPECT_EQ(window->height, 200);
    ASSERT_TRUE(requestWindowClose(window->id));
    EXPECT_EQ(demo.waitForExit(kStartupSeconds), 0);
    EXPECT_EQ(demo.standardOutput().find("Can't load"), std::string::npos) << demo.standardOutput();
}

}  // namespace
