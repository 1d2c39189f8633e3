#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/config.h"
#include "test_support.h"

namespace {

using Action = CommandLine::Action;

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    const char* firstLine;  // the start of the printed text's first line ("" for a run)
    // The settings after the options are laid over the defaults, for a run.
    int width, height, fullscreen, quick, automatic, cursor;
    double renderScale;
    const char* configFile;
    const char* routeFile;
};

const CommandLineCase kCases[] = {
    {"NoArguments", {}, Action::Run, "", 1920, 1080, 0, 0, 1, 0, 1.0, "../config.ini", ""},
    {"Help", {"--help"}, Action::Print, "Flies the camera", 1920, 1080, 0, 0, 1, 0, 1.0, "", ""},
    {"ShortHelp", {"-h"}, Action::Print, "Flies the camera", 1920, 1080, 0, 0, 1, 0, 1.0, "", ""},
    {"Version", {"--version"}, Action::Print, "skaldmark-demo ", 1920, 1080, 0, 0, 1, 0, 1.0, "", ""},
    {"Config", {"--config", "other.ini"}, Action::Run, "", 1920, 1080, 0, 0, 1, 0, 1.0, "other.ini", ""},
    {"Size", {"--size", "1280x720"}, Action::Run, "", 1280, 720, 0, 0, 1, 0, 1.0, "../config.ini", ""},
    {"SizeWithEquals", {"--size=640x360"}, Action::Run, "", 640, 360, 0, 0, 1, 0, 1.0, "../config.ini", ""},
    {"Fullscreen", {"--fullscreen"}, Action::Run, "", 1920, 1080, 1, 0, 1, 0, 1.0, "../config.ini", ""},
    {"Quick", {"--quick"}, Action::Run, "", 1920, 1080, 0, 1, 1, 0, 1.0, "../config.ini", ""},
    {"FreeCamera", {"--free-camera"}, Action::Run, "", 1920, 1080, 0, 0, 0, 1, 1.0, "../config.ini", ""},
    {"Route", {"--route", "flight.txt"}, Action::Run, "", 1920, 1080, 0, 0, 1, 0, 1.0, "../config.ini", "flight.txt"},
    {"RenderScale", {"--render-scale", "0.5"}, Action::Run, "", 1920, 1080, 0, 0, 1, 0, 0.5, "../config.ini", ""},
    {"SmallestRenderScale", {"--render-scale", "0.25"}, Action::Run, "", 1920, 1080, 0, 0, 1, 0, 0.25,
     "../config.ini", ""},
    {"All", {"--quick", "--size", "320x180", "--fullscreen", "--render-scale", "0.75", "--config", "a.ini"},
     Action::Run, "", 320, 180, 1, 1, 1, 0, 0.75, "a.ini", ""},
    {"UnknownOption", {"--fast"}, Action::Refuse, "skaldmark-demo: The following argument was not expected: --fast",
     1920, 1080, 0, 0, 1, 0, 1.0, "", ""},
    {"StrayArgument", {"village"}, Action::Refuse, "skaldmark-demo: The following argument was not expected: village",
     1920, 1080, 0, 0, 1, 0, 1.0, "", ""},
    {"SizeWithoutX", {"--size", "1280"}, Action::Refuse, "skaldmark-demo: --size: 1280 is not", 1920, 1080, 0, 0, 1,
     0, 1.0, "", ""},
    {"SizeZero", {"--size", "0x720"}, Action::Refuse, "skaldmark-demo: --size: 0x720 is not", 1920, 1080, 0, 0, 1, 0,
     1.0, "", ""},
    {"SizeTooLarge", {"--size", "20000x720"}, Action::Refuse, "skaldmark-demo: --size: 20000x720 is not", 1920, 1080,
     0, 0, 1, 0, 1.0, "", ""},
    {"SizeEmpty", {"--size="}, Action::Refuse, "skaldmark-demo: --size: 1 required", 1920, 1080, 0, 0, 1, 0, 1.0, "",
     ""},
    {"SizeMissing", {"--size"}, Action::Refuse, "skaldmark-demo: --size: 1 required", 1920, 1080, 0, 0, 1, 0, 1.0,
     "", ""},
    {"RenderScaleTooSmall", {"--render-scale", "0.2"}, Action::Refuse,
     "skaldmark-demo: --render-scale: 0.2 is not a scale from 0.25 to 1",
     1920, 1080, 0, 0, 1, 0, 1.0, "", ""},
    {"RenderScaleTooLarge", {"--render-scale", "1.5"}, Action::Refuse,
     "skaldmark-demo: --render-scale: 1.5 is not a scale from 0.25 to 1",
     1920, 1080, 0, 0, 1, 0, 1.0, "", ""},
    {"RenderScaleNotANumber", {"--render-scale", "half"}, Action::Refuse,
     "skaldmark-demo: Could not convert: --render-scale = half", 1920,
     1080, 0, 0, 1, 0, 1.0, "", ""},
    {"RenderScaleNaN", {"--render-scale", "nan"}, Action::Refuse,
     "skaldmark-demo: --render-scale: nan is not a scale from 0.25 to 1", 1920, 1080, 0,
     0, 1, 0, 1.0, "", ""},
    {"FlagWithValue", {"--quick=maybe"}, Action::Refuse, "skaldmark-demo: ", 1920, 1080, 0, 0, 1, 0, 1.0, "", ""},
    {"FreeCameraAndRoute", {"--free-camera", "--route", "r.txt"}, Action::Refuse,
     "skaldmark-demo: --free-camera excludes --route", 1920, 1080, 0, 0, 1, 0, 1.0, "", ""},
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTable : public testing::TestWithParam<CommandLineCase> {
protected:
    void SetUp() override { resetProcessState(); }
    void TearDown() override { resetProcessState(); }
};

TEST_P(CommandLineTable, ParsesAndOverridesTheSettings) {
    const CommandLineCase& c = GetParam();
    const CommandLine result = parseCommandLine(c.arguments);
    ASSERT_EQ(result.action, c.action) << result.text;
    const std::string firstLine = result.text.substr(0, result.text.find('\n'));
    EXPECT_EQ(firstLine.rfind(c.firstLine, 0), 0u) << firstLine;

    switch (c.action) {
    case Action::Run: {
        EXPECT_EQ(result.text, "");
        EXPECT_EQ(result.options.configFile, c.configFile);
        EXPECT_EQ(result.options.routeFile, c.routeFile);
        applyDemoOptions(result.options);
        EXPECT_EQ(WINDOW_WIDTH, c.width);
        EXPECT_EQ(WINDOW_HEIGHT, c.height);
        EXPECT_EQ(FULLSCREEN, c.fullscreen);
        EXPECT_EQ(QUICK_RENDER, c.quick);
        EXPECT_EQ(AUTOMATIC_CAMERA_MOVEMENT, c.automatic);
        EXPECT_EQ(CURSOR_DISABLED, c.cursor);
        EXPECT_EQ(RENDER_SCALE, c.renderScale);
        break;
    }
    case Action::Print:
        EXPECT_EQ(result.exitCode, 0);
        break;
    case Action::Refuse:
        EXPECT_EQ(result.exitCode, 2);
        // One line naming the argument, then the usage.
        EXPECT_NE(result.text.find("\nFlies the camera"), std::string::npos) << result.text;
        EXPECT_NE(result.text.find("Usage: skaldmark-demo [OPTIONS]"), std::string::npos);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpListsEveryOption) {
    const std::string help = parseCommandLine({"--help"}).text;
    for (const char* option : {"--help", "--version", "--config FILE", "--size WxH", "--fullscreen", "--quick",
                               "--free-camera", "--route FILE", "--render-scale S"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(CommandLine, MsaaTakesZeroTwoFourOrEightAndRefusesTheRest) {
    const struct {
        const char* value;
        int samples;  // -1: refused
    } cases[] = {{"0", 0}, {"2", 2}, {"4", 4}, {"8", 8}, {"3", -1}, {"16", -1}, {"4x", -1}, {"", -1}, {"-2", -1}};
    for (const auto& c : cases) {
        resetProcessState();
        const CommandLine result = parseCommandLine({"--msaa", c.value});
        if (c.samples < 0) {
            EXPECT_EQ(result.action, Action::Refuse) << c.value;
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.text.rfind("skaldmark-demo: --msaa", 0), 0u) << result.text;
            continue;
        }
        ASSERT_EQ(result.action, Action::Run) << c.value << result.text;
        MSAA = 4;
        applyDemoOptions(result.options);
        EXPECT_EQ(MSAA, c.samples) << c.value;
    }
    resetProcessState();
    applyDemoOptions(parseCommandLine({}).options);
    EXPECT_EQ(MSAA, 0) << "MSAA changed without --msaa";
}

TEST(CommandLine, AnisotropyTakesOneTwoFourEightOrSixteenAndRefusesTheRest) {
    const struct {
        const char* value;
        int level;  // -1: refused
    } cases[] = {{"1", 1}, {"4", 4}, {"16", 16}, {"0", -1}, {"3", -1}, {"16x", -1}, {"", -1}};
    for (const auto& c : cases) {
        resetProcessState();
        const CommandLine result = parseCommandLine({"--anisotropy", c.value});
        if (c.level < 0) {
            EXPECT_EQ(result.action, Action::Refuse) << c.value;
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.text.rfind("skaldmark-demo: --anisotropy", 0), 0u) << result.text;
            continue;
        }
        ASSERT_EQ(result.action, Action::Run) << c.value << result.text;
        ANISOTROPY = 8;
        applyDemoOptions(result.options);
        EXPECT_EQ(ANISOTROPY, c.level) << c.value;
    }
    resetProcessState();
    applyDemoOptions(parseCommandLine({}).options);
    EXPECT_EQ(ANISOTROPY, 1) << "ANISOTROPY changed without --anisotropy";
}

// The options override only what they name: settings from the file stay.
TEST(CommandLine, OptionsLeaveTheOtherSettingsAsTheFileSetThem) {
    resetProcessState();
    TempDir dir;
    writeTextFile(dir / "config.ini",
                  "[Graphics]\nWINDOW_WIDTH=800\nWINDOW_HEIGHT=600\nQUICK_RENDER=1\nRENDER_SCALE=0.5\n"
                  "[Controls]\nAUTOMATIC_CAMERA_MOVEMENT=0\nCURSOR_DISABLED=1\n");
    loadConfig((dir / "config.ini").string());
    applyDemoOptions(parseCommandLine({}).options);
    EXPECT_EQ(WINDOW_WIDTH, 800);
    EXPECT_EQ(WINDOW_HEIGHT, 600);
    EXPECT_EQ(QUICK_RENDER, 1);
    EXPECT_EQ(RENDER_SCALE, 0.5);
    EXPECT_EQ(CURSOR_DISABLED, 1);

    // A route is flown by the fixed steps even where the file keeps the camera free.
    applyDemoOptions(parseCommandLine({"--route", "r.txt", "--render-scale", "1"}).options);
    EXPECT_EQ(AUTOMATIC_CAMERA_MOVEMENT, 1);
    EXPECT_EQ(RENDER_SCALE, 1.0);
    EXPECT_EQ(WINDOW_WIDTH, 800);
    resetProcessState();
}

}  // namespace
