// Tier 3: the programs as `cmake --install` lays them out, started from a
// directory that has nothing to do with them. They must find the installed
// data beside themselves, also after the whole prefix has moved, and render
// the very frame the build directory renders.
#if defined(SKALDMARK_CAPTURE_PATH) && defined(SKALDMARK_CMAKE_COMMAND)

#include <gtest/gtest.h>

#include <IL/il.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "image/frame_comparison.h"
#include "test_support.h"
#include "x11_window.h"

namespace fs = std::filesystem;

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Start-up builds the whole village on a software renderer: be generous.
constexpr double kStartupSeconds = 300.0;

// Starts `command` in `dir` with `environment` added to the test's own; its
// output goes to files in `logs`.
pid_t startIn(const fs::path& dir, const std::vector<std::string>& command, const Environment& environment,
              const fs::path& logs) {
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(open((logs / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        dup2(open((logs / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

ToolRun finish(pid_t pid, const fs::path& logs) {
    int status = 0;
    waitpid(pid, &status, 0);
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readTextFile(logs / "stdout.txt");
    run.err = readTextFile(logs / "stderr.txt");
    return run;
}

ToolRun runIn(const fs::path& dir, const std::vector<std::string>& command, const Environment& environment = {}) {
    TempDir logs;
    return finish(startIn(dir, command, environment, logs.path()), logs.path());
}

// `cmake --install` of the build into `prefix`.
void install(const fs::path& prefix) {
    const ToolRun run =
        runIn(prefix.parent_path(), {SKALDMARK_CMAKE_COMMAND, "--install", SKALDMARK_RUN_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
}

// One small frame a little way into the flight, so the fixed steps count too.
const std::vector<std::string> kOneFrame{"--steps", "300", "--size", "320x180"};

std::vector<std::string> captureCommand(const fs::path& program, const fs::path& out,
                                        const std::vector<std::string>& extra = {}) {
    std::vector<std::string> command{program.string()};
    command.insert(command.end(), kOneFrame.begin(), kOneFrame.end());
    command.insert(command.end(), extra.begin(), extra.end());
    command.insert(command.end(), {"--out", out.string()});
    return command;
}

struct InstallCase {
    const char* name;
    bool movePrefix;      // the prefix is renamed after installing
    bool userSettings;    // a settings file of the viewer's own under XDG_CONFIG_HOME
};

void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }

class InstalledCapture : public testing::TestWithParam<InstallCase> {};

TEST_P(InstalledCapture, RendersFromAnUnrelatedDirectoryWhatTheBuildRenders) {
    const InstallCase& c = GetParam();
    TempDir root;
    const fs::path installedAt = root / "prefix";
    ASSERT_NO_FATAL_FAILURE(install(installedAt));

    fs::path prefix = installedAt;
    if (c.movePrefix) {
        prefix = root / "moved" / "elsewhere";
        fs::create_directories(prefix.parent_path());
        fs::rename(installedAt, prefix);
    }
    const fs::path dataDir = prefix / "share" / "skaldmark";
    const fs::path userSettings = root / "config" / "skaldmark" / "config.ini";
    // A faster flight: by step 300 the camera is elsewhere, so the frame shows which settings were read.
    if (c.userSettings)
        writeTextFile(userSettings, "[Controls]\nCAMERA_MOVEMENT_SPEED=0.05\n");
    fs::create_directories(root / "config");
    fs::create_directories(root / "unrelated");

    const ToolRun installed =
        runIn(root / "unrelated", captureCommand(prefix / "bin" / "skaldmark-capture", root / "installed"),
              {{"XDG_CONFIG_HOME", (root / "config").string()}});
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
    const fs::path settings = c.userSettings ? userSettings : dataDir / "config.ini";
    EXPECT_EQ(installed.out.rfind("Skaldmark: data from " + dataDir.string() + ", settings from " +
                                      settings.string() + "\n",
                                  0),
              0u)
        << installed.out;
    EXPECT_TRUE(fs::is_empty(root / "unrelated")) << "the start directory is left as it was";

    // The build renders the same frame with the same settings in its run directory.
    std::vector<std::string> buildSettings;
    if (c.userSettings)
        buildSettings = {"--config", userSettings.string()};
    const ToolRun build =
        runIn(SKALDMARK_RUN_DIR, captureCommand(SKALDMARK_CAPTURE_PATH, root / "build", buildSettings));
    ASSERT_EQ(build.exitCode, 0) << build.out << build.err;
    EXPECT_EQ(build.out.find("Skaldmark: data from"), std::string::npos) << "a run directory is not announced";

    ilInit();
    const auto installedFrame = loadPng(root / "installed" / "step-00300.png");
    const auto buildFrame = loadPng(root / "build" / "step-00300.png");
    ASSERT_TRUE(installedFrame && buildFrame);
    EXPECT_EQ(installedFrame->width, 320);
    EXPECT_EQ(installedFrame->height, 180);
    EXPECT_TRUE(installedFrame->rgb == buildFrame->rgb) << "the installed program renders another frame";
}

INSTANTIATE_TEST_SUITE_P(Install, InstalledCapture,
                         testing::Values(InstallCase{"InTheTemporaryPrefix", false, false},
                                         InstallCase{"AfterThePrefixMoved", true, false},
                                         InstallCase{"WithTheViewersSettings", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether the window shows a drawn frame: neither the clear grey nor the
// black of a window not yet drawn to, over most of it.
bool showsAFrame(const Frame& image) {
    std::size_t drawn = 0;
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        const unsigned char* pixel = &image.rgb[i];
        const bool grey = std::abs(pixel[0] - 128) <= 2 && std::abs(pixel[1] - 128) <= 2 && std::abs(pixel[2] - 128) <= 2;
        const bool black = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
        drawn += !grey && !black;
    }
    return drawn * 2 > image.rgb.size() / 3;
}

// The demo itself, installed and started elsewhere: it moves into its data to
// build the scene, so every shader and model loads and frames are drawn, and
// it leaves the start directory as it was.
TEST(InstalledDemo, FindsItsDataFromAnUnrelatedDirectory) {
    TempDir root;
    const fs::path prefix = root / "prefix";
    ASSERT_NO_FATAL_FAILURE(install(prefix));
    const fs::path settings = root / "config" / "skaldmark" / "config.ini";
    writeTextFile(settings, "[Graphics]\nWINDOW_WIDTH=320\nWINDOW_HEIGHT=180\n");
    fs::create_directories(root / "unrelated");
    fs::create_directories(root / "logs");

    const pid_t demo = startIn(root / "unrelated", {(prefix / "bin" / "skaldmark-demo").string()},
                               {{"XDG_CONFIG_HOME", (root / "config").string()}}, root / "logs");
    const std::optional<FoundWindow> window = waitForWindowOf(demo, kStartupSeconds);
    bool drawn = false;
    if (window) {
        moveWindow(window->id, 900, 600);  // clear of the other tests' windows
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kStartupSeconds);
        while (!drawn && std::chrono::steady_clock::now() < deadline) {
            const std::optional<Frame> image = grabWindow(window->id, 1.0);
            drawn = image && showsAFrame(*image);
        }
        requestWindowClose(window->id);
    } else {
        kill(demo, SIGKILL);
    }
    const ToolRun run = finish(demo, root / "logs");
    ASSERT_TRUE(window) << run.out;
    EXPECT_TRUE(drawn) << "no frame was drawn";
    EXPECT_EQ(run.exitCode, 0);
    const fs::path dataDir = prefix / "share" / "skaldmark";
    EXPECT_EQ(run.out.rfind("Skaldmark: data from " + dataDir.string() + ", settings from " + settings.string() +
                                ", files saved to " + (root / "unrelated").string() + "\n",
                            0),
              0u)
        << run.out;
    EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Can't load"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(root / "unrelated"));
}

}  // namespace

#endif
