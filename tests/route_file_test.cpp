/*
 * Checks the text format of recorded routes from both ends: what the writer and the recorder put
 * out, the reader must take back with the same bits, and what breaks the format must be refused
 * with one line naming the file and line. The reader's tests feed it strings through streams. The
 * recorder's tests pass it a fixed time, so file names repeat on purpose, and capture stdout,
 * since its messages are how a test learns the file's name. Both sides share one set of awkward
 * poses and one bitwise comparison. The limit on poses ties them together: the recorder stops
 * where the reader would begin to refuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>

#include "output/route_recorder.h"
#include "camera/route_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Compares the bytes because == calls 0.0 and -0.0 equal, which would hide a lost sign.
bool sameBits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The ASSERT on the sizes leaves only this helper, not the calling test, but that is enough to
// keep the loop from indexing past the shorter list. Such an ASSERT also needs the function to
// return void.
void expectSamePoses(const std::vector<RoutePose>& actual, const std::vector<RoutePose>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_TRUE(sameBits(actual[i].position, expected[i].position)) << "pose " << i;
        EXPECT_TRUE(sameBits(actual[i].direction, expected[i].direction)) << "pose " << i;
    }
}

// Values whose decimal forms are hardest to give back exactly.
std::vector<RoutePose> awkwardPoses() {
    // The smallest positive float, far below the normal range, where a printer or parser that
    // flushes to zero would lose it.
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float largest = std::numeric_limits<float>::max();
    // Among them are a negative zero, thirds and tenths that have no finite binary form, the
    // largest float, and the float just after 1, which takes nine significant digits to tell from
    // its neighbours. 16777217 does not fit a float and is already 16777216 here. No direction is
    // zero, since the reader refuses that. Other tests cycle through the list with % 5, so it must
    // keep five poses.
    return {
        {{0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {{-0.0f, 0.1f, 1.0f / 3.0f}, {0.70710677f, -0.70710677f, 1e-8f}},
        {{85.13f, 6.57f, 84.27f}, {tiny, -tiny, 1.0f}},
        {{largest, -largest, std::numeric_limits<float>::min()}, {0.9999999f, 1.0000001f, -123456.79f}},
        {{std::nextafter(1.0f, 2.0f), 16777217.0f, -3.4e-38f}, {-4.37113883e-08f, 1.0f, 0.0f}},
    };
}

TEST(RouteFile, WrittenPosesReadBackBitForBit) {
    const std::vector<RoutePose> poses = awkwardPoses();
    std::stringstream file;
    writeRouteHeader(file);
    for (const RoutePose& pose : poses)
        writeRoutePose(file, pose);

    // str() copies the text without moving the read position, so readRoute below still starts at
    // the header. The line count is the header and one line for each of the five poses, six in
    // all.
    const std::string text = file.str();
    EXPECT_EQ(text.substr(0, text.find('\n')), "skaldmark-route 1");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + static_cast<long>(poses.size()));

    const RouteReading reading = readRoute(file, "r.txt");
    ASSERT_TRUE(reading.ok()) << reading.error;
    expectSamePoses(reading.poses, poses);
}

TEST(RouteFile, AcceptsHandWrittenNumbersAndWindowsLineEnds) {
    // The second line mixes carriage returns, the third leading blanks, tabs, a plus sign, an
    // exponent and a hexadecimal float: -1.5e1 is -15 and 0x1p-1 is 0.5. All values are exact in
    // binary, so the bitwise comparison holds.
    std::istringstream file("skaldmark-route 1\r\n1 2 3 0 0 -1\r\n  -1.5e1\t2.25 +3   0x1p-1 0 1  \n4 5 6 1 0 0\n");
    const RouteReading reading = readRoute(file, "r.txt");
    ASSERT_TRUE(reading.ok()) << reading.error;
    expectSamePoses(reading.poses, {{{1, 2, 3}, {0, 0, -1}}, {{-15, 2.25f, 3}, {0.5f, 0, 1}}, {{4, 5, 6}, {1, 0, 0}}});
}

struct BadRoute {
    const char* name;
    // A std::string and not a char pointer, because some cases are put together at run time.
    std::string text;
    const char* error;  // the whole line printed
};

// GoogleTest finds this by the argument's type and prints the name instead of the whole struct,
// whose text may be 100000 characters long.
void PrintTo(const BadRoute& bad, std::ostream* os) { *os << bad.name; }

// A good pose line padded with blanks to `length` characters.
std::string paddedPose(std::size_t length) {
    // The pose takes 12 characters, so `length` must be at least 12; below that the unsigned
    // subtraction would wrap to a huge count.
    const std::string pose = "1 2 3 0 0 -1";
    return pose + std::string(length - pose.size(), ' ');
}

const BadRoute kBadRoutes[] = {
    {"Empty", "", "r.txt:1: the file is empty"},
    {"HeaderOnly", "skaldmark-route 1\n", "r.txt:2: no poses after the header"},
    {"NoHeader", "1 2 3 0 0 -1\n", "r.txt:1: not a route file: the first line is not \"skaldmark-route 1\""},
    {"OtherVersion", "skaldmark-route 2\n1 2 3 0 0 -1\n",
     "r.txt:1: not a route file: the first line is not \"skaldmark-route 1\""},
    {"FiveNumbers", "skaldmark-route 1\n1 2 3 0 0 -1\n1 2 3 0 0\n",
     "r.txt:3: expected six numbers (position x y z, direction x y z), found 5"},
    {"SevenNumbers", "skaldmark-route 1\n1 2 3 0 0 -1 7\n", "r.txt:2: more than six numbers"},
    {"BlankLine", "skaldmark-route 1\n1 2 3 0 0 -1\n\n1 2 3 0 0 -1\n",
     "r.txt:3: expected six numbers (position x y z, direction x y z), found 0"},
    {"Word", "skaldmark-route 1\n1 2 three 0 0 -1\n", "r.txt:2: \"three\" is not a finite number"},
    {"TrailingText", "skaldmark-route 1\n1 2 3 0 0 -1m\n", "r.txt:2: \"-1m\" is not a finite number"},
    {"Comma", "skaldmark-route 1\n1,5 2 3 0 0 -1\n", "r.txt:2: \"1,5\" is not a finite number"},
    {"NaN", "skaldmark-route 1\n1 2 3 0 0 -1\nnan 2 3 0 0 -1\n", "r.txt:3: \"nan\" is not a finite number"},
    {"Infinity", "skaldmark-route 1\n1 2 3 0 -inf -1\n", "r.txt:2: \"-inf\" is not a finite number"},
    {"Overflow", "skaldmark-route 1\n1 2 3e39 0 0 -1\n", "r.txt:2: \"3e39\" is not a finite number"},
    {"ZeroDirection", "skaldmark-route 1\n1 2 3 0 -0 0\n", "r.txt:2: the view direction is zero"},
    {"LongLine", "skaldmark-route 1\n" + std::string(300, '1') + "\n", "r.txt:2: line longer than 256 characters"},
    {"NoLineEnds", std::string(100000, ' '), "r.txt:1: line longer than 256 characters"},
    {"LineOneOverTheLimit", "skaldmark-route 1\n" + paddedPose(kMaxRouteLineLength + 1) + "\n",
     "r.txt:2: line longer than 256 characters"},
    // Cut while written: the last number may have lost digits.
    {"LastLineWithoutItsEnd", "skaldmark-route 1\n1 2 3 0 0 -1\n4 5 6 1 0 0.2",
     "r.txt:3: the last line has no line end (was the file cut short?)"},
    {"HeaderWithoutItsEnd", "skaldmark-route 1", "r.txt:1: the last line has no line end (was the file cut short?)"},
};

class BadRouteFiles : public testing::TestWithParam<BadRoute> {};

TEST_P(BadRouteFiles, AreRefusedWithTheLineNumber) {
    std::istringstream file(GetParam().text);
    const RouteReading reading = readRoute(file, "r.txt");
    // The whole text is compared, so a change of wording in the reader has to be made in the table
    // too.
    EXPECT_EQ(reading.error, GetParam().error);
    // Some cases, such as "FiveNumbers", have a good pose before the bad line. It must not be
    // handed out, or a caller could fly part of a route.
    EXPECT_TRUE(reading.poses.empty());
}

// GoogleTest allows only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, BadRouteFiles, testing::ValuesIn(kBadRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

// Together with the case "LineOneOverTheLimit" this fixes the limit on both sides: exactly
// kMaxRouteLineLength characters pass, not counting the line end, and one more is refused.
TEST(RouteFile, LineAtTheLengthLimitIsRead) {
    std::istringstream file("skaldmark-route 1\n" + paddedPose(kMaxRouteLineLength) + "\n");
    const RouteReading reading = readRoute(file, "r.txt");
    ASSERT_TRUE(reading.ok()) << reading.error;
    expectSamePoses(reading.poses, {{{1, 2, 3}, {0, 0, -1}}});
}

TEST(RouteFile, TooManyPosesAreRefusedWithoutReadingThemAll) {
    std::string text = "skaldmark-route 1\n";
    // The <= writes one pose more than allowed. Pose n stands on line n + 1 because of the header,
    // so the first one too many, number kMaxRoutePoses + 1, is on line kMaxRoutePoses + 2.
    for (std::size_t i = 0; i <= kMaxRoutePoses; ++i)
        text += "1 2 3 0 0 -1\n";
    std::istringstream file(text);
    const RouteReading reading = readRoute(file, "r.txt");
    EXPECT_EQ(reading.error, "r.txt:" + std::to_string(kMaxRoutePoses + 2) + ": more than " +
                                 std::to_string(kMaxRoutePoses) + " poses");
}

TEST(RouteFile, FilesThatCannotBeReadAreNamed) {
    TempDir dir;
    EXPECT_EQ(readRouteFile((dir / "absent.txt").string()).error,
              (dir / "absent.txt").string() + ":0: cannot open the route file (No such file or directory)");
    // On Linux a folder can be opened like a file and fails only when read, so it needs its own
    // message to be understood.
    EXPECT_EQ(readRouteFile(dir.path().string()).error, dir.path().string() + ":0: is a directory, not a route file");
    writeTextFile(dir / "good.txt", "skaldmark-route 1\n1 2 3 0 0 -1\n");
    EXPECT_TRUE(readRouteFile((dir / "good.txt").string()).ok());
}

// Makes one whole recording and returns all it printed, from the announcement to the closing line.
// Capturing starts before start(), which already prints. The checks are EXPECT because an ASSERT
// cannot be used in a function that returns a value.
std::string recordRoute(const fs::path& dir, std::time_t when, const std::vector<RoutePose>& poses) {
    RouteRecorder recorder;
    testing::internal::CaptureStdout();
    recorder.start(dir, when);
    EXPECT_TRUE(recorder.recording());
    for (const RoutePose& pose : poses)
        recorder.record(pose);
    recorder.stop();
    EXPECT_FALSE(recorder.recording());
    return testing::internal::GetCapturedStdout();
}

// The recorder writes what the reader takes back, bit for bit, under a new
// name each time.
TEST(RouteRecorder, RecordsANewFileThatReadsBackBitForBit) {
    TempDir dir;
    const std::time_t when = 1772874303;  // 2026-03-07 09:05:03 UTC
    const std::vector<RoutePose> poses = awkwardPoses();
    const std::string first = recordRoute(dir.path(), when, poses);
    // The same second in the same folder asks for a name that is taken, so this recording has to
    // find another.
    const std::string second = recordRoute(dir.path(), when, {poses[1]});

    // The dot does not match a line end, so each group stays within its own line.
    const std::regex saved("Recording the route to (.*)\nRoute saved to (.*) \\((\\d+) poses\\)\n");
    // The matches point into `first` and `second` and do not copy them, so both strings must live
    // as long as a and b are read.
    std::smatch a, b;
    ASSERT_TRUE(std::regex_match(first, a, saved)) << first;
    ASSERT_TRUE(std::regex_match(second, b, saved)) << second;
    // The name announced at the start is the one saved to, so nobody is sent to a file that does
    // not exist.
    EXPECT_EQ(a[1], a[2]);
    EXPECT_EQ(a[3], std::to_string(poses.size()));
    EXPECT_EQ(b[3], "1");
    EXPECT_NE(a[1], b[1]);
    // Checks the shape only, eight digits and six, not the date and time they spell.
    EXPECT_TRUE(std::regex_match(fs::path(a[1].str()).filename().string(),
                                 std::regex(R"(skaldmark-route-\d{8}-\d{6}\.txt)")))
        << a[1];
    // The first file has no number and the second gets "-2" before the extension, so files from
    // the same second sort side by side.
    EXPECT_EQ(fs::path(b[1].str()).filename().string(), fs::path(a[1].str()).stem().string() + "-2.txt");

    const RouteReading reading = readRouteFile(a[1].str());
    ASSERT_TRUE(reading.ok()) << reading.error;
    expectSamePoses(reading.poses, poses);
    expectSamePoses(readRouteFile(b[1].str()).poses, {poses[1]});
}

TEST(RouteRecorder, ARecordingWithoutAPoseLeavesNoFile) {
    TempDir dir;
    const std::string output = recordRoute(dir.path(), 1772874303, {});
    EXPECT_NE(output.find("Route not saved: no fixed step was recorded\n"), std::string::npos) << output;
    // An empty folder also rules out temporary files left behind.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The folder follows the screenshots' rule: made when missing (the
// fallback under $XDG_DATA_HOME on a first run), else a line says why.
TEST(RouteRecorder, RecordsIntoAFolderMadeWhenMissing) {
    TempDir dir;
    // Two levels are missing here, so the parent has to be made as well.
    const std::string output = recordRoute(dir / "new" / "routes", 1772874303, {awkwardPoses()[0]});
    EXPECT_NE(output.find("Route saved to " + (dir / "new" / "routes").string() + "/skaldmark-route-"),
              std::string::npos)
        << output;
}

TEST(RouteRecorder, AFolderThatCannotBeMadeIsSaidAndNothingRecorded) {
    TempDir dir;
    // A plain file stands where a parent folder is needed. That fails for every user, while a
    // folder without write permission would not stop root.
    writeTextFile(dir / "file", "not a folder");
    RouteRecorder recorder;
    testing::internal::CaptureStdout();
    recorder.start(dir / "file" / "routes", 1772874303);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(output.rfind("Route not recorded: cannot make the folder " + (dir / "file" / "routes").string(), 0), 0u)
        << output;
}

// Another demo saving in the same folder in the same second made the file
// announced at the start: both routes are kept.
TEST(RouteRecorder, ANameTakenWhileRecordingKeepsItsFile) {
    TempDir dir;
    RouteRecorder recorder;
    testing::internal::CaptureStdout();
    recorder.start(dir.path(), 1772874303);
    recorder.record(awkwardPoses()[0]);
    const std::string announced = testing::internal::GetCapturedStdout();
    const std::string prefix = "Recording the route to ";
    ASSERT_EQ(announced.rfind(prefix, 0), 0u) << announced;
    // Cuts the prefix from the front and the line end from the back, which is the - 1, leaving the
    // bare path.
    const fs::path taken = announced.substr(prefix.size(), announced.size() - prefix.size() - 1);
    // Has to happen between start() and stop(). After one pose the recorder has not yet made its
    // file, so the name is still free to be taken.
    writeTextFile(taken, "theirs");

    testing::internal::CaptureStdout();
    recorder.stop();
    const std::string output = testing::internal::GetCapturedStdout();
    const fs::path second = taken.parent_path() / (taken.stem().string() + "-2.txt");
    // The closing line must give the new name, since the one announced at the start now belongs to
    // someone else.
    EXPECT_EQ(output, "Route saved to " + second.string() + " (1 poses)\n");
    EXPECT_EQ(readTextFile(taken), "theirs");
    expectSamePoses(readRouteFile(second.string()).poses, {awkwardPoses()[0]});
}

// A disk that fills part-way leaves neither a cut route nor an empty one,
// nor the temporary file, and says so once.
TEST(RouteRecorder, ARecordingThatFailsPartWayLeavesNoFile) {
    // Far too small for the recording: a pose line has at least six digits, five blanks and a line
    // end, so 2000 of them need 24000 bytes or more.
    FullFileSystem disk(8 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    RouteRecorder recorder;
    testing::internal::CaptureStdout();
    recorder.start(disk.path(), 1772874303);
    EXPECT_TRUE(recorder.recording());
    for (int step = 0; step < 2000; ++step)
        recorder.record(awkwardPoses()[step % 5]);
    // Already false before stop(), so the failure ended the recording inside record(). The calls
    // after that and the stop() must add nothing to the output, which the match over the whole
    // text proves.
    EXPECT_FALSE(recorder.recording());
    recorder.stop();
    const std::string output = testing::internal::GetCapturedStdout();
    // The \\1 stands for the path caught in the first line, so both lines must name the same file.
    EXPECT_TRUE(std::regex_match(output, std::regex("Recording the route to (.*)\n"
                                                    "Route recording stopped: cannot write \\1 "
                                                    "\\(write: No space left on device\\)\n")))
        << output;
    EXPECT_TRUE(disk.namesBesideFiller().empty());
}

// The reader takes at most two hours, so a recording ends there and its
// file still flies (the header and that many pose lines).
TEST(RouteRecorder, StopsAtTheLongestRouteTheReaderTakes) {
    TempDir dir;
    RouteRecorder recorder;
    const RoutePose pose = awkwardPoses()[0];
    testing::internal::CaptureStdout();
    recorder.start(dir.path(), 1772874303);
    // One pose more than the limit, and stop() is never called: the recorder must close the file
    // by itself at the limit and ignore or refuse the rest.
    for (std::size_t step = 0; step <= kMaxRoutePoses; ++step)
        recorder.record(pose);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(recorder.recording());
    std::smatch saved;
    ASSERT_TRUE(std::regex_search(output, saved, std::regex("Route saved to (.*) \\((\\d+) poses\\)\n"))) << output;
    EXPECT_EQ(saved[2], std::to_string(kMaxRoutePoses));
    const std::string text = readTextFile(saved[1].str());
    // The file read back has the header and exactly kMaxRoutePoses pose lines, so the extra pose
    // did not slip in.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(kMaxRoutePoses) + 1);
}

// What a kill or a crash would leave: the route file holds each whole
// second recorded so far, ends at a line end and replays; before the first
// second there is no file at all, never a header without a pose.
TEST(RouteRecorder, EachSecondRecordedIsOnTheDiskAsARouteThatReplays) {
    TempDir dir;
    RouteRecorder recorder;
    testing::internal::CaptureStdout();
    recorder.start(dir.path(), 1772874303);
    const std::string announced = testing::internal::GetCapturedStdout();
    const std::string prefix = "Recording the route to ";
    ASSERT_EQ(announced.rfind(prefix, 0), 0u) << announced;
    const fs::path file = announced.substr(prefix.size(), announced.size() - prefix.size() - 1);

    std::vector<RoutePose> recorded;
    for (std::size_t step = 0; step < 150; ++step) {
        // Looks just before the last pose of a second is recorded. At step 59 there are 59 poses
        // and no file may exist; at step 119 there are 119, and the file made after the first 60
        // must be there.
        if (step % 60 == 59) {
            EXPECT_EQ(fs::exists(file), step > 60) << "step " << step;
        }
        recorded.push_back(awkwardPoses()[step % 5]);
        recorder.record(recorded.back());
    }
    // Read while the recorder is still running, as after a sudden end. Of 150 poses, two whole
    // seconds of 60 are on the disk, and the 30 of the unfinished third are not.
    const RouteReading kept = readRouteFile(file.string());
    ASSERT_TRUE(kept.ok()) << kept.error;
    expectSamePoses(kept.poses, std::vector<RoutePose>(recorded.begin(), recorded.begin() + 120));

    testing::internal::CaptureStdout();
    recorder.stop();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Route saved to " + file.string() + " (150 poses)\n");
    // stop() adds the last 30 poses, so the file now holds all 150 and keeps its announced name.
    expectSamePoses(readRouteFile(file.string()).poses, recorded);
}

}  // namespace
