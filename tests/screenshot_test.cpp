// Screenshots: the window's back buffer written as a PNG under a dated name
// (see dated_file_test.cpp) or a clear line why not.
#include <gtest/gtest.h>

#include <optional>
#include <regex>

#include "output/screenshot.h"
#include "gl_test.h"
#include "image/frame_comparison.h"
#include "test_support.h"

namespace {

// `folder` is relative to a fresh temporary directory that holds an empty
// folder "shots", a regular file "file" and a symbolic link "loop" to itself
// (no folder can be looked at through it, as one the user may not enter);
// "" passes no folder at all. With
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
    std::filesystem::create_symlink("loop", dir / "loop");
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
    std::error_code loop;  // "loop" is no regular file, whatever its status says
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        // Anything but the fixtures' own files counts, a temporary name too.
        if (entry.is_regular_file(loop) && entry.path().filename() != "file" && entry.path().filename() != "filler")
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
                    SaveCase{"FolderCannotBeLookedAt", 8, 6, "loop/shots",
                             "Screenshot not saved: cannot make the folder .*/loop/shots "
                             "\\(Too many levels of symbolic links\\)\n"},
                    // Nothing cut is left behind, and the line says why.
                    SaveCase{"DiskFull", 8, 6, "",
                             "Screenshot not saved: cannot write .*/skaldmark-\\d{8}-\\d{6}\\.png "
                             "\\(write: No space left on device\\)\n",
                             true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
