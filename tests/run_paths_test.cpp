// Where a run finds its data and settings and where it saves files: the run
// directory as always, or the installed data beside the executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/run_paths.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A run started in /work/run (or /tmp/elsewhere) by a viewer whose home is
// /home/v, of a program installed as /opt/sk/bin/skaldmark-demo.
RunFacts runDirectory() {
    // The base that the other cases change. It has data in the start folder and installed data as
    // well, so which one wins is visible in the result. Facts not named here keep the defaults of
    // RunFacts.
    RunFacts facts;
    facts.startDir = "/work/run";
    facts.startDirHasData = true;
    facts.startDirWritable = true;
    facts.executable = "/opt/sk/bin/skaldmark-demo";
    facts.installedDirHasData = true;
    facts.home = "/home/v";
    return facts;
}

// Takes away only the start folder's data, so the choice falls to the installed data in
// /opt/sk/share/skaldmark, found from the executable's place. The start folder stays writable.
RunFacts elsewhere() {
    RunFacts facts = runDirectory();
    facts.startDir = "/tmp/elsewhere";
    facts.startDirHasData = false;
    return facts;
}

// Takes the facts by value, so the change is made to a copy and a table row can name just what
// differs from its base.
template <typename Change>
RunFacts with(RunFacts facts, Change change) {
    change(facts);
    return facts;
}

// A build's demo, /work/build/skaldmark-demo, started from elsewhere.
RunFacts buildElsewhere() {
    RunFacts facts = elsewhere();
    // The data lies right beside this executable. The settings file ../config.ini seen from there
    // is /work/config.ini.
    facts.executable = "/work/build/skaldmark-demo";
    facts.executableDirHasData = true;
    facts.installedDirHasData = false;
    return facts;
}

constexpr DataSource kRunDirectory = DataSource::RunDirectory;
constexpr DataSource kBuild = DataSource::BesideExecutable;
constexpr DataSource kInstalled = DataSource::Installed;

// The facts of one run and the paths that must come out of them. The paths are plain strings here
// and are turned into fs::path for the comparison.
struct ChoiceCase {
    const char* name;
    RunFacts facts;
    DataSource source;
    const char* dataDir;
    const char* settingsFile;
    const char* outputDir;
};

// Shows a failing case by its name, as the struct has no printer of its own.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// The data is looked for in a fixed order: the start folder, then beside the executable, then the
// installed folder; rows with data in two places settle who wins. A settings file given as a
// relative path is kept as it is in a run directory. In the other two it is resolved from the
// start folder, so ../conf/my.ini from /tmp/elsewhere becomes /tmp/conf/my.ini and not something
// under the data folder.
const ChoiceCase kChoices[] = {
    {"RunDirectoryAsAlways", runDirectory(), kRunDirectory, "/work/run", "../config.ini", "/work/run"},
    {"RunDirectoryWinsOverTheInstalledData", with(runDirectory(), [](RunFacts& f) { f.userSettingsExist = true; }),
     kRunDirectory, "/work/run", "../config.ini", "/work/run"},
    {"RunDirectoryKeepsAGivenSettingsFileAsGiven",
     with(runDirectory(), [](RunFacts& f) { f.settingsGiven = "mine.ini"; }), kRunDirectory, "/work/run", "mine.ini",
     "/work/run"},
    {"RunDirectoryNotWritableSavesUnderTheDataHome",
     with(runDirectory(), [](RunFacts& f) { f.startDirWritable = false; }), kRunDirectory, "/work/run", "../config.ini",
     "/home/v/.local/share/skaldmark"},
    {"NoDataAnywhereIsNowhere", with(elsewhere(), [](RunFacts& f) { f.installedDirHasData = false; }),
     DataSource::Nowhere, "", "../config.ini", "/tmp/elsewhere"},
    {"BuildBesideTheExecutableWithItsOwnSettings", buildElsewhere(), kBuild, "/work/build", "../config.ini",
     "/tmp/elsewhere"},
    {"BuildBesideTheExecutableWinsOverTheInstalledData",
     with(buildElsewhere(), [](RunFacts& f) { f.installedDirHasData = true; }), kBuild, "/work/build",
     "../config.ini", "/tmp/elsewhere"},
    {"BuildResolvesAGivenRelativeSettingsFileFromTheStart",
     with(buildElsewhere(), [](RunFacts& f) { f.settingsGiven = "../conf/my.ini"; }), kBuild, "/work/build",
     "/tmp/conf/my.ini", "/tmp/elsewhere"},
    {"RunDirectoryWinsOverTheBuildBesideTheExecutable",
     with(buildElsewhere(), [](RunFacts& f) { f.startDirHasData = true; }), kRunDirectory, "/tmp/elsewhere",
     "../config.ini", "/tmp/elsewhere"},
    {"InstalledWithItsDefaultSettings", elsewhere(), kInstalled, "/opt/sk/share/skaldmark",
     "/opt/sk/share/skaldmark/config.ini", "/tmp/elsewhere"},
    {"InstalledWithTheUsersSettings", with(elsewhere(), [](RunFacts& f) { f.userSettingsExist = true; }), kInstalled,
     "/opt/sk/share/skaldmark", "/home/v/.config/skaldmark/config.ini", "/tmp/elsewhere"},
    {"InstalledWithTheUsersSettingsUnderXdgConfigHome",
     with(elsewhere(),
          [](RunFacts& f) {
              // Both facts are needed: the variable moves the place, and the user's file is chosen
              // only when it exists. The folder skaldmark is added below /home/v/cfg.
              f.userSettingsExist = true;
              f.xdgConfigHome = "/home/v/cfg";
          }),
     kInstalled, "/opt/sk/share/skaldmark", "/home/v/cfg/skaldmark/config.ini", "/tmp/elsewhere"},
    {"RelativeXdgConfigHomeIsIgnored",
     with(elsewhere(),
          [](RunFacts& f) {
              // The XDG rules accept only absolute paths. A relative "cfg" counts as not set, and
              // the place falls back to .config in the home folder.
              f.userSettingsExist = true;
              f.xdgConfigHome = "cfg";
          }),
     kInstalled, "/opt/sk/share/skaldmark", "/home/v/.config/skaldmark/config.ini", "/tmp/elsewhere"},
    {"InstalledResolvesAGivenRelativeSettingsFileFromTheStart",
     with(elsewhere(),
          [](RunFacts& f) {
              // A file named by the user wins over the one in the user's configuration folder. The
              // expected path has lost both the ".." and the ".", so the result is normalised.
              f.settingsGiven = "../conf/./my.ini";
              f.userSettingsExist = true;
          }),
     kInstalled, "/opt/sk/share/skaldmark", "/tmp/conf/my.ini", "/tmp/elsewhere"},
    {"InstalledKeepsAGivenAbsoluteSettingsFile",
     with(elsewhere(), [](RunFacts& f) { f.settingsGiven = "/etc/my.ini"; }), kInstalled, "/opt/sk/share/skaldmark",
     "/etc/my.ini", "/tmp/elsewhere"},
    {"MovedPrefixFollowsTheExecutable",
     with(elsewhere(), [](RunFacts& f) { f.executable = "/media/stick/sk2/bin/skaldmark-capture"; }), kInstalled,
     "/media/stick/sk2/share/skaldmark", "/media/stick/sk2/share/skaldmark/config.ini", "/tmp/elsewhere"},
    {"NotWritableSavesUnderXdgDataHome",
     with(elsewhere(),
          [](RunFacts& f) {
              // With /data set, the home folder is not consulted for saving. The settings stay
              // where they were, as writing and reading are chosen apart.
              f.startDirWritable = false;
              f.xdgDataHome = "/data";
          }),
     kInstalled, "/opt/sk/share/skaldmark", "/opt/sk/share/skaldmark/config.ini", "/data/skaldmark"},
    {"NotWritableAndNoHomeSavesNowhere",
     with(elsewhere(),
          [](RunFacts& f) {
              // Without a home and without XDG_DATA_HOME no folder can be named, so the output
              // folder is empty. The data and settings must still be found.
              f.startDirWritable = false;
              f.home.clear();
          }),
     kInstalled, "/opt/sk/share/skaldmark", "/opt/sk/share/skaldmark/config.ini", ""},
};

class RunPathChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(RunPathChoice, PicksDataSettingsAndOutput) {
    const ChoiceCase& c = GetParam();
    const RunPaths paths = chooseRunPaths(c.facts);
    EXPECT_EQ(paths.source, c.source);
    // `installed` must agree with `source` in each case; a build's own data beside its executable
    // does not count as installed.
    EXPECT_EQ(paths.installed, c.source == kInstalled);
    EXPECT_EQ(paths.dataDir, fs::path(c.dataDir));
    EXPECT_EQ(paths.settingsFile, fs::path(c.settingsFile));
    EXPECT_EQ(paths.outputDir, fs::path(c.outputDir));
}

// The names are used in test filters, so they have to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(RunPaths, RunPathChoice, testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunPaths, DescribesAnInstalledRunInOneLine) {
    const RunPaths paths = chooseRunPaths(elsewhere());
    // The flag only adds the part about saved files; the rest of the line is the same with and
    // without it.
    EXPECT_EQ(describeRunPaths(paths, false),
              "Skaldmark: data from /opt/sk/share/skaldmark, settings from /opt/sk/share/skaldmark/config.ini");
    EXPECT_EQ(describeRunPaths(paths, true),
              "Skaldmark: data from /opt/sk/share/skaldmark, settings from /opt/sk/share/skaldmark/config.ini, "
              "files saved to /tmp/elsewhere");
}

TEST(RunPaths, DescribesABuildsSettingsFromItsDirectory) {
    // The chosen path is ../config.ini, which means nothing to someone who started in
    // /tmp/elsewhere. The line therefore shows it resolved from the data folder:
    // /work/build/../config.ini is /work/config.ini.
    EXPECT_EQ(describeRunPaths(chooseRunPaths(buildElsewhere()), true),
              "Skaldmark: data from /work/build, settings from /work/config.ini, files saved to /tmp/elsewhere");
}

TEST(RunPaths, NamesEveryPlaceLookedAtOnce) {
    // With /work/build/skaldmark-demo as the executable, the places are the start folder, the
    // executable's folder, and share/skaldmark beside that folder. The facts are then changed step
    // by step, and each change shortens the list.
    RunFacts facts = with(buildElsewhere(), [](RunFacts& f) { f.executableDirHasData = false; });
    EXPECT_EQ(describeMissingData(facts),
              "no Shader/ and Resources/Model/ in /tmp/elsewhere, /work/build or /work/share/skaldmark");
    facts.startDir = "/work/build";  // a tool looks first beside itself
    EXPECT_EQ(describeMissingData(facts), "no Shader/ and Resources/Model/ in /work/build or /work/share/skaldmark");
    facts.executable.clear();  // /proc/self/exe unreadable
    EXPECT_EQ(describeMissingData(facts), "no Shader/ and Resources/Model/ in /work/build");
}

TEST(RunPaths, ARunDirectoryHoldsShadersAndModels) {
    // Both folders must be there, and Resources alone does not stand in for Resources/Model. The
    // folder names alone decide: the first case holds although its folders are empty.
    const struct {
        const char* name;
        std::vector<const char*> folders;
        bool holds;
    } cases[] = {
        {"both", {"Shader", "Resources/Model"}, true},
        {"shaders only, as the top of the repository", {"Shader"}, false},
        {"models only", {"Resources/Model"}, false},
        {"an empty Resources", {"Shader", "Resources"}, false},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so what one case made cannot help the next.
        TempDir dir;
        for (const char* folder : c.folders)
            fs::create_directories(dir / folder);
        EXPECT_EQ(holdsRunData(dir.path()), c.holds) << c.name;
    }
}

TEST(RunPaths, ObservesTheFoldersAndTheEnvironment) {
    TempDir dir;
    fs::create_directories(dir / "run/Shader");
    fs::create_directories(dir / "run/Resources/Model");
    fs::create_directories(dir / "config/skaldmark");
    // Set before observeRun, which reads the environment. Pointing XDG_CONFIG_HOME at the
    // temporary folder keeps the settings of whoever runs the test out of the result.
    ScopedEnvironment config("XDG_CONFIG_HOME", (dir / "config").string());
    ScopedEnvironment data("XDG_DATA_HOME", "/somewhere");

    RunFacts facts = observeRun(dir / "run", std::nullopt);
    EXPECT_TRUE(facts.startDirHasData);
    EXPECT_TRUE(facts.startDirWritable);
    // This is the path of the test program itself, so only its form can be checked.
    EXPECT_TRUE(facts.executable.is_absolute());
    EXPECT_EQ(facts.xdgDataHome, "/somewhere");
    // The folder config/skaldmark exists but its config.ini does not, and the folder alone must
    // not count as the user's settings.
    EXPECT_FALSE(facts.userSettingsExist) << "only a folder so far";

    writeTextFile(dir / "config/skaldmark/config.ini", "[Graphics]\n");
    // Starts one level higher, where Shader and Resources/Model are not direct children, so the
    // data must not be found. The given settings file is passed on without a check that it exists.
    facts = observeRun(dir.path(), fs::path("my.ini"));
    EXPECT_FALSE(facts.startDirHasData);
    EXPECT_TRUE(facts.userSettingsExist);
    EXPECT_EQ(facts.settingsGiven, fs::path("my.ini"));
}

// The programs themselves, each copied where no data is beside it nor
// installed and started from an empty folder: one line names the places
// looked at, and the status is 1 before any window or context.
struct ProgramCase {
    // Serves three times: as the name of the copied file, as the prefix expected in the error line
    // and, without its hyphens, as the test's name.
    const char* name;
    const char* program;
    std::vector<std::string> arguments;
    bool looksInTheStartDirectory;  // the demo; the tools start from their own directory
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

// The demo is in every build. The other two are listed only when the build made them, so the table
// never names a program that is not there.
const ProgramCase kPrograms[] = {
    {"skaldmark-demo", SKALDMARK_DEMO_PATH, {}, true},
#ifdef SKALDMARK_CAPTURE_PATH
    {"skaldmark-capture", SKALDMARK_CAPTURE_PATH, {"--steps", "0", "--out", "frames"}, false},
#endif
#ifdef SKALDMARK_BENCHMARK_PATH
    {"skaldmark-benchmark", SKALDMARK_BENCHMARK_PATH, {}, false},
#endif
};

class ProgramWithoutData : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramWithoutData, NamesThePlacesLookedAtAndEndsWithOne) {
    const ProgramCase& c = GetParam();
    TempDir root;
    // Only bin and start are made. share/skaldmark is left out, as the program has to name it as a
    // place where it found nothing.
    fs::create_directories(root / "bin");
    fs::create_directories(root / "start");
    const fs::path copy = root / "bin" / c.name;
    // The program runs as a copy because the original may have the build's data beside it, which
    // would be found.
    fs::copy_file(c.program, copy);
    // Declared after root, so it is destroyed before the temporary folder is.
    ScopedWorkingDirectory inStart(root / "start");
    const ToolRun run = runProgram(copy.string(), c.arguments);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    // For the demo the list reads "start, bin or share/skaldmark"; for the tools it begins with
    // bin, since they do not look where they were started.
    const std::string places = (c.looksInTheStartDirectory ? (root / "start").string() + ", " : std::string()) +
                               (root / "bin").string() + " or " + (root / "share/skaldmark").string();
    EXPECT_EQ(run.err, std::string(c.name) + ": no Shader/ and Resources/Model/ in " + places + "\n");
    // Nothing was written before the program gave up, not even the frames folder the capture tool
    // was asked for.
    EXPECT_TRUE(fs::is_empty(root / "start"));
}

INSTANTIATE_TEST_SUITE_P(RunPaths, ProgramWithoutData, testing::ValuesIn(kPrograms), [](const auto& info) {
    // Hyphens are not allowed in GoogleTest names, so skaldmark-demo becomes skaldmarkdemo.
    std::string name = info.param.name;
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    return name;
});

// A build's demo started from the top of a repository (Shader/ but no
// models) reads the build's data and settings and says so; a settings file
// named with --config that does not exist is refused before that. Without a
// display the demo then ends at once.
TEST(RunPaths, BuildsDemoStartedFromTheRepositoryTopUsesTheBuild) {
    TempDir top;
    fs::create_directories(top / "Shader");
    ScopedWorkingDirectory inTop(top.path());
    // Both variables are unset, X11's and Wayland's; with either left in place a window could open
    // on a developer's desktop and the demo would not end.
    ScopedEnvironment noDisplay("DISPLAY", std::nullopt);
    ScopedEnvironment noWayland("WAYLAND_DISPLAY", std::nullopt);

    // The canonical path has its symbolic links resolved, so it can match the folder the program
    // finds for itself.
    const fs::path build = fs::canonical(SKALDMARK_DEMO_PATH).parent_path();
    const ToolRun run = runProgram(SKALDMARK_DEMO_PATH, {});
    // An exit status keeps only the low eight bits, so a -1 shows up here as 255.
    EXPECT_EQ(run.exitCode, 255) << run.err;
    const std::string settings = (build.parent_path() / "config.ini").string();
    // Whether a config.ini lies above the build folder depends on the machine. When it is absent
    // the demo prints one more line and goes on, so the expected text is adjusted and the test
    // passes either way.
    const std::string loaded = fs::exists(settings) ? "" : "Can't load ../config.ini\n";
    EXPECT_EQ(run.out, "Skaldmark: data from " + build.string() + ", settings from " + settings +
                           ", files saved to " + top.path().string() + "\n" + loaded + "Failed to init glfw\n");

    const ToolRun typo = runProgram(SKALDMARK_DEMO_PATH, {"--config", "nosuch.ini"});
    EXPECT_EQ(typo.exitCode, 2);
    EXPECT_EQ(typo.err, "skaldmark-demo: --config: nosuch.ini does not exist\n");
    // Empty output shows the order: the missing file is refused before the line about data and
    // settings is printed.
    EXPECT_EQ(typo.out, "");
}

}  // namespace
