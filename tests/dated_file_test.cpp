// Dated names for screenshots and routes: named for the local time, and
// never one that a file has, even one that appeared a moment before.
#include <gtest/gtest.h>

#include <ctime>

#include "output/dated_file.h"
#include "output/whole_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so 2026 and 3 are stored as 126 and 2.
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
    t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies. The 0 left by the
    // initialiser would claim standard time and could shift a summer hour by one.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// A finished file under a temporary name in `dir`, holding `text`.
std::string finished(const fs::path& dir, const std::string& text) {
    std::string temporary;
    // An empty string means success. A failure is recorded but does not stop the caller, which
    // still gets whatever name was set.
    EXPECT_EQ(writeTemporaryWhole((dir / "skaldmark.png").string(), text.data(), text.size(), temporary), "");
    return temporary;
}

TEST(DatedFile, NamedAfterTheLocalTimeAndNeverOverATakenName) {
    TempDir dir;
    const std::time_t when = localTime(2026, 3, 7, 9, 5, 2);
    // Another program's file, made after this one was told the first name.
    writeTextFile(dir / "skaldmark-20260307-090502.png", "theirs");
    // The plain name is taken, so numbering starts at 2. The first round's file then takes -2,
    // which pushes the second round to -3.
    const char* expected[] = {"skaldmark-20260307-090502-2.png", "skaldmark-20260307-090502-3.png"};
    for (const char* name : expected) {
        const DatedPlacement placed = placeUnderDatedName(finished(dir.path(), name), dir.path(), when, "skaldmark", ".png");
        EXPECT_EQ(placed.whyNot, "");
        EXPECT_EQ(placed.path, dir / name);
        EXPECT_EQ(readTextFile(dir / name), name);
    }
    EXPECT_EQ(readTextFile(dir / "skaldmark-20260307-090502.png"), "theirs");
    EXPECT_EQ(datedPath(dir.path(), when + 1, "skaldmark-route", ".txt"), dir / "skaldmark-route-20260307-090503.txt");
    // 7 is used as given although -4 is still free: unlike firstFreeDatedPath below, this call
    // does not search for a gap.
    EXPECT_EQ(datedPath(dir.path(), when, "skaldmark", ".png", 7), dir / "skaldmark-20260307-090502-7.png");
    EXPECT_EQ(firstFreeDatedPath(dir.path(), when, "skaldmark", ".png"), dir / "skaldmark-20260307-090502-4.png");
}

TEST(DatedFile, GivesUpWhenEveryNameOfTheSecondIsTaken) {
    TempDir dir;
    const std::time_t when = localTime(2026, 12, 31, 23, 59, 59);
    writeTextFile(dir / "skaldmark-20261231-235959.png", "taken");
    // The plain name counts as the first, so numbers 2 up to and including the limit fill every
    // slot.
    for (int n = 2; n <= kMaxDatedNamesPerSecond; ++n)
        writeTextFile(dir / ("skaldmark-20261231-235959-" + std::to_string(n) + ".png"), "taken");
    const std::string temporary = finished(dir.path(), "ours");

    const DatedPlacement placed = placeUnderDatedName(temporary, dir.path(), when, "skaldmark", ".png");
    EXPECT_TRUE(placed.noFreeName);
    EXPECT_EQ(placed.whyNot, "no free file name in " + dir.path().string());
    EXPECT_FALSE(fs::exists(temporary)) << "the finished file has nowhere to go and must not stay";
    // This file exists only while kMaxDatedNamesPerSecond is at least 1000; a lower limit needs
    // another name here.
    EXPECT_EQ(readTextFile(dir / "skaldmark-20261231-235959-1000.png"), "taken");
}

}  // namespace
