// Screenshot file names: dated, and never one that is already taken.
#include <gtest/gtest.h>

#include <ctime>

#include "app/screenshot.h"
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

}  // namespace
