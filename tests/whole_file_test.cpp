// Files are written whole or not at all: on a full disk the write fails with
// the reason, no partial or temporary file stays, and a file it would have
// replaced keeps its old content.
#include "output/png_writer.h"
#include "output/whole_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct WholeFileCase {
    const char* name;
    std::size_t freeBytes;    // left on the tmpfs
    std::size_t size;         // bytes written
    bool oldFile;             // a file of that name is there before
    const char* whyNot;       // empty: the write succeeds
};

void PrintTo(const WholeFileCase& c, std::ostream* os) { *os << c.name; }

const WholeFileCase kWholeFileCases[] = {
    {"Fits", 64 * 1024, 10000, false, ""},
    {"ReplacesTheOldFile", 64 * 1024, 10000, true, ""},
    {"DiskFull", 0, 10000, false, "write: No space left on device"},
    {"DiskFullMidway", 8 * 1024, 100000, false, "write: No space left on device"},
    {"DiskFullKeepsTheOldFile", 0, 10000, true, "write: No space left on device"},
};

class WholeFileTest : public ::testing::TestWithParam<WholeFileCase> {};

}  // namespace

TEST_P(WholeFileTest, WritesWholeOrReportsAndLeavesNothing) {
    const WholeFileCase& c = GetParam();
    FullFileSystem disk(c.oldFile ? c.freeBytes + 4096 : c.freeBytes);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const fs::path file = disk / "out.bin";
    if (c.oldFile)  // takes the page given back for it
        writeTextFile(file, "old");
    const std::vector<char> bytes(c.size, 'b');

    const std::string why = writeFileWhole(file.string(), bytes.data(), bytes.size());

    EXPECT_EQ(why, c.whyNot);
    std::vector<std::string> expectedNames;
    if (why.empty() || c.oldFile)
        expectedNames.push_back("out.bin");
    EXPECT_EQ(disk.namesBesideFiller(), expectedNames) << "a partial or temporary file stayed";
    if (why.empty()) {
        EXPECT_EQ(readTextFile(file), std::string(bytes.begin(), bytes.end()));
    } else if (c.oldFile) {
        EXPECT_EQ(readTextFile(file), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeFileTest, ::testing::ValuesIn(kWholeFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeFile, MissingFolderIsReported) {
    TempDir dir;
    const std::string why = writeFileWhole((dir / "gone" / "out.bin").string(), "x", 1);
    EXPECT_EQ(why, "create a temporary file: No such file or directory");
}

// The PNG writer goes through the same path: on a full disk it says why and
// leaves no cut PNG (as two screenshots once did, cut at 4096 bytes and empty).
TEST(WholeFile, PngOnAFullDiskIsReportedAndRemoved) {
    FullFileSystem disk(2048);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    Frame frame{64, 64, std::vector<unsigned char>(64 * 64 * 3)};
    for (std::size_t i = 0; i < frame.rgb.size(); ++i)
        frame.rgb[i] = static_cast<unsigned char>(i * 7919 % 251);  // does not compress to 2 KB
    std::string whyNot;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(writePng(frame, (disk / ("shot-" + std::to_string(attempt) + ".png")).string(), &whyNot));
        EXPECT_EQ(whyNot, "write: No space left on device");
    }
    EXPECT_TRUE(disk.namesBesideFiller().empty());
}

// A name taken between the choice of a free name and the rename (another
// program saving in the same folder in the same second) keeps its file: the
// finished file waits for the next name instead.
TEST(WholeFile, AFreePlaceIsNeverTakenFromAFileThatAppearedMeanwhile) {
    TempDir dir;
    const std::string path = (dir / "shot.png").string();
    std::string temporary;
    ASSERT_EQ(writeTemporaryWhole(path, "ours", 4, temporary), "");
    writeTextFile(path, "theirs");

    std::string whyNot;
    EXPECT_EQ(moveIntoFreePlace(temporary, path, whyNot), Placement::NameTaken);
    EXPECT_EQ(whyNot, "");
    EXPECT_EQ(readTextFile(path), "theirs");
    EXPECT_EQ(readTextFile(temporary), "ours") << "the finished file must wait for another name";

    const std::string next = (dir / "shot-2.png").string();
    EXPECT_EQ(moveIntoFreePlace(temporary, next, whyNot), Placement::Placed);
    EXPECT_EQ(readTextFile(next), "ours");
    EXPECT_FALSE(fs::exists(temporary));
}

TEST(WholeFile, AFailedPlacementSaysWhyAndLeavesNothing) {
    TempDir dir;
    std::string temporary;
    ASSERT_EQ(writeTemporaryWhole((dir / "shot.png").string(), "ours", 4, temporary), "");
    std::string whyNot;
    EXPECT_EQ(moveIntoFreePlace(temporary, (dir / "gone" / "shot.png").string(), whyNot), Placement::Failed);
    EXPECT_EQ(whyNot, "rename into place: No such file or directory");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}
