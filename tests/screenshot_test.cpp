// Screenshots: dated file names, never one that is already taken, and the
// window's back buffer written as a PNG or a clear line why not.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <regex>

#include "app/screenshot.h"
#include "gl_test.h"
#include "image/frame_comparison.h"
#include "test_support.h"

namespace {

std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
    t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(ScreenshotPath, NamesTheFileAfterTheLocalTimeAndSkipsTakenNames) {
    TempDir dir;
    const std::time_t when = localTime(2026, 3, 7, 9, 5, 2);
    const char* expected[] = {"skaldmark-20260307-090502.png", "skaldmark-20260307-090502-2.png",
                              "skaldmark-20260307-090502-3.png"};
    for (const char* name : expected) {
        const std::filesystem::path path = screenshotPath(dir.path(), when);
        EXPECT_EQ(path, dir / name);
        writeTextFile(path, "taken");
    }
    EXPECT_EQ(screenshotPath(dir.path(), when + 1), dir / "skaldmark-20260307-090503.png");
}

TEST(ScreenshotPath, GivesUpWhenEveryNameOfTheSecondIsTaken) {
    TempDir dir;
    const std::time_t when = localTime(2026, 12, 31, 23, 59, 59);
    writeTextFile(dir / "skaldmark-20261231-235959.png", "taken");
    for (int n = 2; n <= 1000; ++n)
        writeTextFile(dir / ("skaldmark-20261231-235959-" + std::to_string(n) + ".png"), "taken");
    EXPECT_TRUE(screenshotPath(dir.path(), when).empty());
}

// `folder` is relative to a fresh temporary directory that holds an empty
// folder "shots" and a regular file "file"; "" passes no folder at all. With
// `fullDisk` the folder is a full tmpfs mounted by the test instead.
struct SaveCase {
    const char* name;
    int width, height;
    const char* folder;
    const char* output;  // a regular expression for what saveScreenshot prints
    bool fullDisk = false;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveScreenshot : public GLTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveScreenshot, WritesTheBackBufferOrSaysWhyNot) {
    const SaveCase& c = GetParam();
    TempDir dir;
    std::filesystem::create_directory(dir / "shots");
    writeTextFile(dir / "file", "not a folder");
    std::optional<FullFileSystem> disk;
    if (c.fullDisk) {
        disk.emplace();
        if (!disk->mounted())
            GTEST_SKIP() << disk->whyNot();
    }
    const std::filesystem::path root = disk ? disk->path() : dir.path();
    const std::filesystem::path folder = disk ? disk->path() : *c.folder ? dir / c.folder : std::filesystem::path();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 8, 6);
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    testing::internal::CaptureStdout();
    saveScreenshot(c.width, c.height, folder);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(output, std::regex(c.output))) << output;

    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        // Anything but the fixtures' own files counts, a temporary name too.
        if (entry.is_regular_file() && entry.path().filename() != "file" && entry.path().filename() != "filler")
            written.push_back(entry.path());
    if (!std::regex_search(c.output, std::regex("^Screenshot saved"))) {
        EXPECT_TRUE(written.empty());
        return;
    }
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].parent_path(), folder);
    EXPECT_EQ(output, "Screenshot saved to " + written[0].string() + "\n");
    const auto image = loadPng(written[0]);
    ASSERT_TRUE(image) << written[0];
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    for (std::size_t i = 0; i < image->rgb.size(); i += 3) {
        EXPECT_EQ(image->rgb[i], 255);
        EXPECT_NEAR(image->rgb[i + 1], 128, 1);
        ASSERT_EQ(image->rgb[i + 2], 0) << "pixel " << i / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveScreenshot,
    testing::Values(SaveCase{"Saved", 8, 6, "shots", "Screenshot saved to .*/skaldmark-\\d{8}-\\d{6}\\.png\n"},
                    SaveCase{"OddWidth", 5, 3, "shots", "Screenshot saved to .*\\.png\n"},
                    SaveCase{"FolderMadeWhenMissing", 8, 6, "new/shots", "Screenshot saved to .*/new/shots/.*\\.png\n"},
                    SaveCase{"NoVisibleFrame", 0, 0, "shots", "Screenshot not saved: the window has no visible frame\n"},
                    SaveCase{"NoFolder", 8, 6, "", "Screenshot not saved: no folder to save it to .*\n"},
                    SaveCase{"FolderCannotBeMade", 8, 6, "file/shots",
                             "Screenshot not saved: cannot make the folder .*/file/shots \\(.*\\)\n"},
                    // Nothing cut is left behind, and the line says why.
                    SaveCase{"DiskFull", 8, 6, "",
                             "Screenshot not saved: cannot write .*/skaldmark-\\d{8}-\\d{6}\\.png "
                             "\\(write: No space left on device\\)\n",
                             true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
