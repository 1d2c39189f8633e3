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

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "image/frame_comparison.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs `command` in `dir` with `environment` added to the test's own.
ToolRun runIn(const fs::path& dir, const std::vector<std::string>& command, const Environment& environment = {}) {
    TempDir logs;
    const fs::path outFile = logs / "stdout.txt";
    const fs::path errFile = logs / "stderr.txt";
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        dup2(open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readTextFile(outFile);
    run.err = readTextFile(errFile);
    return run;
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
    const ToolRun install =
        runIn(root.path(), {SKALDMARK_CMAKE_COMMAND, "--install", SKALDMARK_RUN_DIR, "--prefix", installedAt.string()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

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

}  // namespace

#endif
