// Where a run finds its data and settings and where it saves files: the run
// directory as always, or the installed data beside the executable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/run_paths.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A run started in /work/run (or /tmp/elsewhere) by a viewer whose home is
// /home/v, of a program installed as /opt/sk/bin/skaldmark-demo.
RunFacts runDirectory() {
    RunFacts facts;
    facts.startDir = "/work/run";
    facts.startDirHasData = true;
    facts.startDirWritable = true;
    facts.executable = "/opt/sk/bin/skaldmark-demo";
    facts.installedDirHasData = true;
    facts.home = "/home/v";
    return facts;
}

RunFacts elsewhere() {
    RunFacts facts = runDirectory();
    facts.startDir = "/tmp/elsewhere";
    facts.startDirHasData = false;
    return facts;
}

template <typename Change>
RunFacts with(RunFacts facts, Change change) {
    change(facts);
    return facts;
}

struct ChoiceCase {
    const char* name;
    RunFacts facts;
    bool installed;
    const char* dataDir;
    const char* settingsFile;
    const char* outputDir;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

const ChoiceCase kChoices[] = {
    {"RunDirectoryAsAlways", runDirectory(), false, "/work/run", "../config.ini", "/work/run"},
    {"RunDirectoryWinsOverTheInstalledData", with(runDirectory(), [](RunFacts& f) { f.userSettingsExist = true; }),
     false, "/work/run", "../config.ini", "/work/run"},
    {"RunDirectoryKeepsAGivenSettingsFileAsGiven",
     with(runDirectory(), [](RunFacts& f) { f.settingsGiven = "mine.ini"; }), false, "/work/run", "mine.ini",
     "/work/run"},
    {"RunDirectoryNotWritableSavesUnderTheDataHome",
     with(runDirectory(), [](RunFacts& f) { f.startDirWritable = false; }), false, "/work/run", "../config.ini",
     "/home/v/.local/share/skaldmark"},
    {"NoDataAnywhereBehavesAsARunDirectory",
     with(elsewhere(), [](RunFacts& f) { f.installedDirHasData = false; }), false, "/tmp/elsewhere", "../config.ini",
     "/tmp/elsewhere"},
    {"InstalledWithItsDefaultSettings", elsewhere(), true, "/opt/sk/share/skaldmark",
     "/opt/sk/share/skaldmark/config.ini", "/tmp/elsewhere"},
    {"InstalledWithTheUsersSettings", with(elsewhere(), [](RunFacts& f) { f.userSettingsExist = true; }), true,
     "/opt/sk/share/skaldmark", "/home/v/.config/skaldmark/config.ini", "/tmp/elsewhere"},
    {"InstalledWithTheUsersSettingsUnderXdgConfigHome",
     with(elsewhere(),
          [](RunFacts& f) {
              f.userSettingsExist = true;
              f.xdgConfigHome = "/home/v/cfg";
          }),
     true, "/opt/sk/share/skaldmark", "/home/v/cfg/skaldmark/config.ini", "/tmp/elsewhere"},
    {"RelativeXdgConfigHomeIsIgnored",
     with(elsewhere(),
          [](RunFacts& f) {
              f.userSettingsExist = true;
              f.xdgConfigHome = "cfg";
          }),
     true, "/opt/sk/share/skaldmark", "/home/v/.config/skaldmark/config.ini", "/tmp/elsewhere"},
    {"InstalledResolvesAGivenRelativeSettingsFileFromTheStart",
     with(elsewhere(),
          [](RunFacts& f) {
              f.settingsGiven = "../conf/./my.ini";
              f.userSettingsExist = true;
          }),
     true, "/opt/sk/share/skaldmark", "/tmp/conf/my.ini", "/tmp/elsewhere"},
    {"InstalledKeepsAGivenAbsoluteSettingsFile",
     with(elsewhere(), [](RunFacts& f) { f.settingsGiven = "/etc/my.ini"; }), true, "/opt/sk/share/skaldmark",
     "/etc/my.ini", "/tmp/elsewhere"},
    {"MovedPrefixFollowsTheExecutable",
     with(elsewhere(), [](RunFacts& f) { f.executable = "/media/stick/sk2/bin/skaldmark-capture"; }), true,
     "/media/stick/sk2/share/skaldmark", "/media/stick/sk2/share/skaldmark/config.ini", "/tmp/elsewhere"},
    {"NotWritableSavesUnderXdgDataHome",
     with(elsewhere(),
          [](RunFacts& f) {
              f.startDirWritable = false;
              f.xdgDataHome = "/data";
          }),
     true, "/opt/sk/share/skaldmark", "/opt/sk/share/skaldmark/config.ini", "/data/skaldmark"},
    {"NotWritableAndNoHomeSavesNowhere",
     with(elsewhere(),
          [](RunFacts& f) {
              f.startDirWritable = false;
              f.home.clear();
          }),
     true, "/opt/sk/share/skaldmark", "/opt/sk/share/skaldmark/config.ini", ""},
};

class RunPathChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(RunPathChoice, PicksDataSettingsAndOutput) {
    const ChoiceCase& c = GetParam();
    const RunPaths paths = chooseRunPaths(c.facts);
    EXPECT_EQ(paths.installed, c.installed);
    EXPECT_EQ(paths.dataDir, fs::path(c.dataDir));
    EXPECT_EQ(paths.settingsFile, fs::path(c.settingsFile));
    EXPECT_EQ(paths.outputDir, fs::path(c.outputDir));
}

INSTANTIATE_TEST_SUITE_P(RunPaths, RunPathChoice, testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunPaths, DescribesAnInstalledRunInOneLine) {
    const RunPaths paths = chooseRunPaths(elsewhere());
    EXPECT_EQ(describeRunPaths(paths, false),
              "Skaldmark: data from /opt/sk/share/skaldmark, settings from /opt/sk/share/skaldmark/config.ini");
    EXPECT_EQ(describeRunPaths(paths, true),
              "Skaldmark: data from /opt/sk/share/skaldmark, settings from /opt/sk/share/skaldmark/config.ini, "
              "files saved to /tmp/elsewhere");
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(RunPaths, ObservesTheFoldersAndTheEnvironment) {
    TempDir dir;
    fs::create_directories(dir / "run/Shader");
    fs::create_directories(dir / "config/skaldmark");
    ScopedEnvironment config("XDG_CONFIG_HOME", (dir / "config").string());
    ScopedEnvironment data("XDG_DATA_HOME", "/somewhere");

    RunFacts facts = observeRun(dir / "run", std::nullopt);
    EXPECT_TRUE(facts.startDirHasData);
    EXPECT_TRUE(facts.startDirWritable);
    EXPECT_TRUE(facts.executable.is_absolute());
    EXPECT_EQ(facts.xdgDataHome, "/somewhere");
    EXPECT_FALSE(facts.userSettingsExist) << "only a folder so far";

    writeTextFile(dir / "config/skaldmark/config.ini", "[Graphics]\n");
    facts = observeRun(dir.path(), fs::path("my.ini"));
    EXPECT_FALSE(facts.startDirHasData);
    EXPECT_TRUE(facts.userSettingsExist);
    EXPECT_EQ(facts.settingsGiven, fs::path("my.ini"));
}

}  // namespace
