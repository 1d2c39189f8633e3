/*
 * Writes small INI files, loads each with loadConfig and compares the global settings and the text
 * on stdout with expected values. The settings are globals shared by the whole process, so the
 * tests of loadConfig call resetProcessState before a load and again when done, to keep one case's
 * values out of the next. A parameterised table covers window, quick-render and camera keys;
 * separate tests cover unreadable files and the remaining keys. The last test calls windowSizeFits
 * directly and touches no settings.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/config.h"
#include "test_support.h"
#include "watchdog.h"

namespace {

// Snapshot of the settings that the parameterised cases compare. It is filled by position, and
// height comes before width, so {1, 720, 1280, 1, 0, 0.05} means a window 1280 wide and 720 high.
// Swapping two ints still compiles.
struct Settings {
    int fullscreen, height, width, quick, automatic;
    double speed;
};

// What an empty file must produce. Cases that change one key repeat the other five values from
// here, so changing a default means editing those rows too.
constexpr Settings kDefaults{0, 1080, 1920, 0, 1, 0.025};

Settings currentSettings() {
    // The order must follow the members of Settings, not the order of the keys in the file.
    return {FULLSCREEN, WINDOW_HEIGHT, WINDOW_WIDTH, QUICK_RENDER, AUTOMATIC_CAMERA_MOVEMENT, CAMERA_MOVEMENT_SPEED};
}

// EXPECT rather than ASSERT lets one run report each field that differs. The speed is compared
// with a tolerance of a few units in the last place.
void expectSettings(const Settings& expected) {
    const Settings actual = currentSettings();
    EXPECT_EQ(actual.fullscreen, expected.fullscreen);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.quick, expected.quick);
    EXPECT_EQ(actual.automatic, expected.automatic);
    EXPECT_DOUBLE_EQ(actual.speed, expected.speed);
}

struct ConfigCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* ini;
    Settings expected;
    // Compared in full: an empty string demands that nothing is printed.
    const char* output;  // what loadConfig prints
};

// Integers follow C notation: 0x500 is 1280, 0100 is octal 64, and 800px stops at the letters and
// gives 800, while text without a leading number gives the default. A key counts only in its own
// section. A step outside 0.001 to 1 falls back to 0.025 instead of being clamped, so 5 does not
// become 1. The nan row matters because comparisons with NaN are false: a test for too small or
// too large would let it through.
const ConfigCase kConfigCases[] = {
    {"EmptyFile", "", kDefaults, ""},
    {"AllKeys",
     "[Graphics]\nFULLSCREEN=1\nWINDOW_HEIGHT=720\nWINDOW_WIDTH=1280\nQUICK_RENDER=1\n"
     "[Controls]\nAUTOMATIC_CAMERA_MOVEMENT=0\nCAMERA_MOVEMENT_SPEED=0.05\nCURSOR_DISABLED=1\n",
     {1, 720, 1280, 1, 0, 0.05}, ""},
    {"HexWidth", "[Graphics]\nWINDOW_WIDTH=0x500\n", {0, 1080, 1280, 0, 1, 0.025}, ""},
    {"OctalHeight", "[Graphics]\nWINDOW_HEIGHT=0100\n", {0, 64, 1920, 0, 1, 0.025}, ""},
    {"TrailingText", "[Graphics]\nWINDOW_WIDTH=800px\n", {0, 1080, 800, 0, 1, 0.025}, ""},
    {"NotANumber", "[Graphics]\nWINDOW_WIDTH=wide\n", kDefaults, ""},
    {"MalformedLinesSkipped", "this line is not ini\n[Graphics]\nWINDOW_HEIGHT=720\n[broken\n",
     {0, 720, 1920, 0, 1, 0.025}, ""},
    {"NamesIgnoreCase", "[graphics]\nwindow_width=1024\n[CONTROLS]\ncamera_movement_speed=0.1\n",
     {0, 1080, 1024, 0, 1, 0.1}, ""},
    {"WrongSection", "[Controls]\nWINDOW_WIDTH=1024\n[Graphics]\nCAMERA_MOVEMENT_SPEED=0.5\n", kDefaults, ""},
    {"SmallestStep", "[Controls]\nCAMERA_MOVEMENT_SPEED=0.001\n", {0, 1080, 1920, 0, 1, 0.001}, ""},
    {"LargestStep", "[Controls]\nCAMERA_MOVEMENT_SPEED=1\n", {0, 1080, 1920, 0, 1, 1.0}, ""},
    {"ZeroStepRefused", "[Controls]\nCAMERA_MOVEMENT_SPEED=0\n", kDefaults,
     "CAMERA_MOVEMENT_SPEED 0 is outside the accepted range 0.001 to 1; using 0.025\n"},
    {"NegativeStepRefused", "[Controls]\nCAMERA_MOVEMENT_SPEED=-0.5\n", kDefaults,
     "CAMERA_MOVEMENT_SPEED -0.5 is outside the accepted range 0.001 to 1; using 0.025\n"},
    {"TinyStepRefused", "[Controls]\nCAMERA_MOVEMENT_SPEED=0.0001\n", kDefaults,
     "CAMERA_MOVEMENT_SPEED 0.0001 is outside the accepted range 0.001 to 1; using 0.025\n"},
    {"NanStepRefused", "[Controls]\nCAMERA_MOVEMENT_SPEED=nan\n", kDefaults,
     "CAMERA_MOVEMENT_SPEED nan is outside the accepted range 0.001 to 1; using 0.025\n"},
    {"HugeStepRefused", "[Controls]\nCAMERA_MOVEMENT_SPEED=5\n", kDefaults,
     "CAMERA_MOVEMENT_SPEED 5 is outside the accepted range 0.001 to 1; using 0.025\n"},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of the struct's raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class LoadConfigTest : public ::testing::TestWithParam<ConfigCase> {
protected:
    void SetUp() override { resetProcessState(); }
    // Runs after a failed case too, so later tests do not inherit its settings.
    void TearDown() override { resetProcessState(); }
};

TEST_P(LoadConfigTest, ReadsSettings) {
    const ConfigCase& c = GetParam();
    TempDir dir;
    writeTextFile(dir / "config.ini", c.ini);

    // Capture has to start before the load and end with GetCapturedStdout; GoogleTest allows one
    // stdout capture at a time.
    testing::internal::CaptureStdout();
    // loadConfig returns true on failure, hence the name of the result.
    const bool cannotOpen = loadConfig((dir / "config.ini").string());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);

    EXPECT_FALSE(cannotOpen);
    expectSettings(c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadConfigTest, ::testing::ValuesIn(kConfigCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadConfig, MissingFileKeepsSettingsAndSaysSo) {
    resetProcessState();
    WINDOW_WIDTH = 640;  // a missing file must leave even non-default values alone
    TempDir dir;
    const std::string name = (dir / "absent.ini").string();

    testing::internal::CaptureStdout();
    EXPECT_TRUE(loadConfig(name));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't load " + name + "\n");
    EXPECT_EQ(WINDOW_WIDTH, 640);
    EXPECT_EQ(WINDOW_HEIGHT, 1080);
    resetProcessState();
}

// What cannot be a settings file is never opened: a FIFO would block the
// start until something writes to it, /dev/zero would be read for ever. It
// is reported like a missing file and the settings stay.
TEST(LoadConfig, FileThatCannotBeSettingsIsNotRead) {
    TempDir dir;
    const std::string settings = "[Graphics]\nWINDOW_WIDTH=800\n";
    // Builds a file of exactly size bytes by adding a comment line; the 3 stands for "; " and the
    // newline. The settings take 28 bytes, so a size of 100 gets 69 x's: 28 + 2 + 69 + 1. A size
    // below 31 would wrap around, as the subtraction is unsigned.
    const auto padded = [&](std::size_t size) {
        return settings + "; " + std::string(size - settings.size() - 3, 'x') + "\n";
    };
    std::filesystem::create_directory(dir / "directory.ini");
    ASSERT_EQ(mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.ini");
    // The two sizes pin the limit: a file of exactly kMaxSettingsFileBytes is read, one byte more
    // is refused.
    writeTextFile(dir / "largest.ini", padded(kMaxSettingsFileBytes));
    writeTextFile(dir / "too-large.ini", padded(kMaxSettingsFileBytes + 1));
    const struct {
        std::string file;
        bool read;
    } cases[] = {
        {(dir / "directory.ini").string(), false}, {(dir / "fifo.ini").string(), false},
        {"/dev/zero", false},                      {(dir / "zero.ini").string(), false},
        {(dir / "too-large.ini").string(), false}, {(dir / "largest.ini").string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        resetProcessState();
        // Neither the default 1920 nor the 800 in the files, so the check below tells an untouched
        // width from a reset or a loaded one.
        WINDOW_WIDTH = 640;
        // Constructed inside the loop, so each file gets its own 20 seconds, which also cover
        // settingsFileProblem.
        Watchdog watchdog("Loading the settings " + c.file, std::chrono::seconds(20));
        testing::internal::CaptureStdout();
        EXPECT_EQ(loadConfig(c.file), !c.read);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.read ? "" : "Can't load " + c.file + "\n");
        EXPECT_EQ(WINDOW_WIDTH, c.read ? 800 : 640);
        EXPECT_EQ(settingsFileProblem(c.file).has_value(), !c.read);
    }
    EXPECT_FALSE(settingsFileProblem((dir / "absent.ini").string())) << "loadConfig reports a missing file itself";
    resetProcessState();
}

TEST(LoadConfig, CursorDisabledIsReadFromControls) {
    // The number is kept as it is, not reduced to 0 or 1: 0x2 gives 2. Text that is no number
    // gives 0, as does the key in the wrong section.
    const struct {
        const char* ini;
        int expected;
    } cases[] = {
        {"[Controls]\nCURSOR_DISABLED=1\n", 1},  {"[Controls]\nCURSOR_DISABLED=0x2\n", 2},
        {"[Controls]\nCURSOR_DISABLED=no\n", 0}, {"[Graphics]\nCURSOR_DISABLED=1\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        resetProcessState();
        CURSOR_DISABLED = 7;  // every readable file sets it, to the default when absent
        TempDir dir;
        writeTextFile(dir / "config.ini", c.ini);
        loadConfig((dir / "config.ini").string());
        EXPECT_EQ(CURSOR_DISABLED, c.expected) << c.ini;
    }
    resetProcessState();
}

TEST(LoadConfig, RenderScaleIsReadFromGraphicsWithinItsRange) {
    // Both ends of the range are accepted. A value outside it gives the default, not the nearest
    // end: 0.2 becomes 1, not 0.25.
    const struct {
        const char* ini;
        double expected;
        const char* output;
    } cases[] = {
        {"", 1.0, ""},
        {"[Graphics]\nRENDER_SCALE=0.5\n", 0.5, ""},
        {"[Graphics]\nRENDER_SCALE=0.25\n", 0.25, ""},
        {"[Graphics]\nRENDER_SCALE=1\n", 1.0, ""},
        {"[Controls]\nRENDER_SCALE=0.5\n", 1.0, ""},
        {"[Graphics]\nRENDER_SCALE=0.2\n", 1.0, "RENDER_SCALE 0.2 is outside the accepted range 0.25 to 1; using 1\n"},
        {"[Graphics]\nRENDER_SCALE=2\n", 1.0, "RENDER_SCALE 2 is outside the accepted range 0.25 to 1; using 1\n"},
        {"[Graphics]\nRENDER_SCALE=nan\n", 1.0, "RENDER_SCALE nan is outside the accepted range 0.25 to 1; using 1\n"},
    };
    for (const auto& c : cases) {
        resetProcessState();
        RENDER_SCALE = 0.3;  // every readable file sets it, to the default when absent
        TempDir dir;
        writeTextFile(dir / "config.ini", c.ini);
        testing::internal::CaptureStdout();
        loadConfig((dir / "config.ini").string());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.ini;
        // Exact comparison works because 0.25, 0.5 and 1 have exact binary forms.
        EXPECT_EQ(RENDER_SCALE, c.expected) << c.ini;
    }
    resetProcessState();
}

TEST(LoadConfig, MsaaIsZeroTwoFourOrEightAndAnythingElseIsZeroWithOneLine) {
    // 4294967300 is 2^32 + 4. Narrowed to 32 bits before the check it would become 4 and be
    // accepted, so the loader must judge and print the full value.
    const struct {
        const char* ini;
        int expected;
        const char* output;
    } cases[] = {
        {"", 0, ""},
        {"[Graphics]\nMSAA=4\n", 4, ""},
        {"[Graphics]\nMSAA=8\n", 8, ""},
        {"[Graphics]\nMSAA=2\n", 2, ""},
        {"[Controls]\nMSAA=4\n", 0, ""},
        {"[Graphics]\nMSAA=3\n", 0, "MSAA 3 is not one of 0, 2, 4 or 8; using 0\n"},
        {"[Graphics]\nMSAA=-4\n", 0, "MSAA -4 is not one of 0, 2, 4 or 8; using 0\n"},
        {"[Graphics]\nMSAA=4294967300\n", 0, "MSAA 4294967300 is not one of 0, 2, 4 or 8; using 0\n"},
    };
    for (const auto& c : cases) {
        resetProcessState();
        MSAA = 2;  // every readable file sets it, to the default when absent
        TempDir dir;
        writeTextFile(dir / "config.ini", c.ini);
        testing::internal::CaptureStdout();
        loadConfig((dir / "config.ini").string());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.ini;
        EXPECT_EQ(MSAA, c.expected) << c.ini;
    }
    resetProcessState();
}

TEST(LoadConfig, AnisotropyIsOneTwoFourEightOrSixteenAndAnythingElseIsOneWithOneLine) {
    // The lowest setting is 1, so 0 is refused here although MSAA accepts it. 32 shows that being
    // a power of two is not enough.
    const struct {
        const char* ini;
        int expected;
        const char* output;
    } cases[] = {
        {"", 1, ""},
        {"[Graphics]\nANISOTROPY=16\n", 16, ""},
        {"[Graphics]\nANISOTROPY=4\n", 4, ""},
        {"[Controls]\nANISOTROPY=4\n", 1, ""},
        {"[Graphics]\nANISOTROPY=0\n", 1, "ANISOTROPY 0 is not one of 1, 2, 4, 8 or 16; using 1\n"},
        {"[Graphics]\nANISOTROPY=32\n", 1, "ANISOTROPY 32 is not one of 1, 2, 4, 8 or 16; using 1\n"},
    };
    for (const auto& c : cases) {
        resetProcessState();
        // No case expects 8, so a load that leaves the value alone fails in each of them.
        ANISOTROPY = 8;  // every readable file sets it, to the default when absent
        TempDir dir;
        writeTextFile(dir / "config.ini", c.ini);
        testing::internal::CaptureStdout();
        loadConfig((dir / "config.ini").string());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.ini;
        EXPECT_EQ(ANISOTROPY, c.expected) << c.ini;
    }
    resetProcessState();
}

struct WindowSizeCase {
    int width, height;
    bool fits;
};

TEST(WindowSizeFits, SidesFromOneTo16384) {
    // Most refused rows spoil one side and keep the other valid, so each side's check is tested
    // alone. The INT_MIN and INT_MAX rows would expose arithmetic on the sides that overflows.
    const WindowSizeCase cases[] = {
        {1, 1, true},          {16384, 16384, true}, {1920, 1080, true},       {0, 1080, false},
        {1920, 0, false},      {-5, 1080, false},    {1920, -5, false},        {16385, 1080, false},
        {1920, 16385, false},  {100000, 1080, false}, {INT_MIN, INT_MIN, false}, {INT_MAX, 1, false},
    };
    for (const WindowSizeCase& c : cases)
        EXPECT_EQ(windowSizeFits(c.width, c.height), c.fits) << c.width << "x" << c.height;
}

}  // namespace
