// The benchmark's statistics on fixed samples: the frame-time summary users
// read, and the A/B interval and verdict that decide "no slower".
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "frame_statistics.h"

namespace {

std::vector<double> oneTo(int n) {
    std::vector<double> values(static_cast<std::size_t>(n));
    std::iota(values.begin(), values.end(), 1.0);
    // Out of order, as frames along a route come.
    std::reverse(values.begin(), values.begin() + n / 2);
    return values;
}

std::vector<double> scaled(std::vector<double> values, double factor) {
    for (double& v : values)
        v *= factor;
    return values;
}

}  // namespace

TEST(FrameStatistics, SummariesOfFixedSamples) {
    std::vector<double> spike(99, 10.0);
    spike.insert(spike.begin() + 40, 200.0);
    const struct {
        const char* name;
        std::vector<double> frames;
        FrameTimeSummary expected;
    } cases[] = {
        {"none", {}, {0, 0, 0, 0, 0, 0, 0}},
        {"one frame", {7.5}, {1, 7.5, 7.5, 7.5, 7.5, 7.5, 7.5}},
        // Fewer than a hundred frames: each low is the slowest frame.
        {"1 to 40", oneTo(40), {40, 20.5, 20, 38, 40, 40, 40}},
        {"1 to 100", oneTo(100), {100, 50.5, 50, 95, 99, 100, 100}},
        {"1 to 1000", oneTo(1000), {1000, 500.5, 500, 950, 990, 995.5, 1000}},
        // One hitch in a hundred frames: the median and the percentiles
        // do not see it, the 1 % low is it.
        {"one spike", spike, {100, 11.9, 10, 10, 10, 200, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameTimeSummary got = summarise(c.frames);
        EXPECT_EQ(got.frames, c.expected.frames);
        EXPECT_DOUBLE_EQ(got.mean, c.expected.mean);
        EXPECT_DOUBLE_EQ(got.median, c.expected.median);
        EXPECT_DOUBLE_EQ(got.p95, c.expected.p95);
        EXPECT_DOUBLE_EQ(got.p99, c.expected.p99);
        EXPECT_DOUBLE_EQ(got.low1, c.expected.low1);
        EXPECT_DOUBLE_EQ(got.low01, c.expected.low01);
    }
}

TEST(FrameStatistics, SlowestStepsLargestFirstEarlierFirstAmongEquals) {
    EXPECT_EQ(slowestIndices({5, 9, 1, 9, 3}, 3), (std::vector<std::size_t>{1, 3, 0}));
    EXPECT_EQ(slowestIndices({4, 2}, 3), (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(slowestIndices({}, 3).empty());
}

TEST(FrameStatistics, RatioIntervalsAndVerdicts) {
    // Eight rounds of one build against itself: the machine's spread, and
    // the second run of a round a little off the first either way.
    const std::vector<double> a{100, 102, 98, 101, 99, 103, 97, 100};
    const std::vector<double> sameBuild{101, 101, 99, 100, 100, 102, 98, 99};
    // A round slowed by the machine slows both of its runs: drawn in pairs,
    // such rounds leave the interval narrow.
    const std::vector<double> loadedA{100, 130, 98, 101, 99, 125, 97, 100};
    const std::vector<double> loadedB{110, 143, 108, 111, 109, 138, 107, 110};
    const struct {
        const char* name;
        std::vector<double> a, b;
        double ratio, low, high;  // low/high < 0: only its side of 1 is checked
        Verdict verdict;
        bool withinTwoPercent;
    } cases[] = {
        {"identical runs", a, a, 1.0, 1.0, 1.0, Verdict::NoDifference, true},
        {"ten percent slower, every round", a, scaled(a, 1.1), 1.1, 1.1, 1.1, Verdict::Slower, true},
        {"ten percent faster, every round", a, scaled(a, 0.9), 0.9, 0.9, 0.9, Verdict::Faster, true},
        {"one build against itself", a, sameBuild, 1.0, -1, -1, Verdict::NoDifference, true},
        {"slower under a changing load", loadedA, loadedB, 1.1, -1, -1, Verdict::Slower, true},
        {"two rounds", {100, 104}, {104, 100}, 1.0, -1, -1, Verdict::NoDifference, false},
        {"no rounds", {}, {}, 0.0, 0.0, 0.0, Verdict::NoDifference, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RatioInterval got = bootstrapRatioOfMedians(c.a, c.b);
        EXPECT_NEAR(got.ratio, c.ratio, 1e-12);
        if (c.low >= 0) {
            EXPECT_NEAR(got.low, c.low, 1e-12);
            EXPECT_NEAR(got.high, c.high, 1e-12);
        }
        EXPECT_LE(got.low, got.ratio);
        EXPECT_GE(got.high, got.ratio);
        EXPECT_EQ(verdictOf(got), c.verdict);
        EXPECT_EQ(narrowerThan(got, 0.02), c.withinTwoPercent) << got.low << " " << got.high;
    }
}

TEST(FrameStatistics, TheSameSamplesGiveTheSameInterval) {
    const std::vector<double> a{100, 102, 98, 101, 99, 103, 97, 100}, b{104, 99, 101, 103, 98, 100, 102, 97};
    const RatioInterval first = bootstrapRatioOfMedians(a, b), again = bootstrapRatioOfMedians(a, b);
    EXPECT_EQ(first.low, again.low);
    EXPECT_EQ(first.high, again.high);
    EXPECT_LT(first.low, 1.0);
    EXPECT_GT(first.high, 1.0);
    EXPECT_EQ(verdictName(verdictOf(first)), "no difference");
}
