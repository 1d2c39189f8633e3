/*
 * Sorts, ranks and averages frame times, and judges whether one build differs from another.
 * Medians, the 95th and 99th percentiles and the bootstrap bounds all go through percentile, so
 * they share its nearest-rank rule and its 0 for no values. bootstrapRatioOfMedians makes the
 * interval that verdictOf and narrowerThan read; a ratio of 0 marks one with nothing to compare.
 */
#include "frame_statistics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // Nearest rank returns a measured value and never interpolates: 95 % of 10 values gives
    // ceil(9.5) = 10, the largest, and 50 % of 4 values gives the second, not the mean of the
    // middle two.
    const double rank = std::ceil(p / 100.0 * static_cast<double>(values.size()));
    // A rank below 1 would wrap round when 1 is taken from the unsigned index.
    const std::size_t index = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
    return values[std::min(index, values.size() - 1)];
}

double mean(const std::vector<double>& values) {
    return values.empty() ? 0.0
                          : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

double slowShareMean(std::vector<double> frameTimes, double share) {
    if (frameTimes.empty())
        return 0.0;
    // Of 250 frames, 0.01 gives floor(2.5) = 2, while 0.001 gives 0 and is raised to 1, which also
    // keeps the division below off zero.
    const std::size_t count = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::floor(share * static_cast<double>(frameTimes.size()))));
    std::partial_sort(frameTimes.begin(), frameTimes.begin() + static_cast<std::ptrdiff_t>(count), frameTimes.end(),
                      std::greater<double>());
    return std::accumulate(frameTimes.begin(), frameTimes.begin() + static_cast<std::ptrdiff_t>(count), 0.0) /
           static_cast<double>(count);
}

FrameTimeSummary summarise(const std::vector<double>& frameTimes) {
    FrameTimeSummary summary;
    summary.frames = frameTimes.size();
    summary.mean = mean(frameTimes);
    summary.median = median(frameTimes);
    summary.p95 = percentile(frameTimes, 95);
    summary.p99 = percentile(frameTimes, 99);
    summary.low1 = slowShareMean(frameTimes, 0.01);
    summary.low01 = slowShareMean(frameTimes, 0.001);
    return summary;
}

std::vector<std::size_t> slowestIndices(const std::vector<double>& values, std::size_t count) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stability keeps equal values in index order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) { return values[l] > values[r]; });
    order.resize(std::min(count, order.size()));
    return order;
}

namespace {

double ratioOfMedians(const std::vector<double>& a, const std::vector<double>& b) {
    const double base = median(a);
    // A zero base would divide by zero; the 0 returned instead reads as no difference in
    // verdictOf.
    return base > 0 ? median(b) / base : 0.0;
}

}  // namespace

RatioInterval bootstrapRatioOfMedians(const std::vector<double>& a, const std::vector<double>& b, int resamples,
                                      std::uint32_t seed) {
    RatioInterval interval;
    const std::size_t rounds = std::min(a.size(), b.size());
    if (rounds == 0)
        return interval;
    const std::vector<double> pairedA(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(rounds));
    const std::vector<double> pairedB(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(rounds));
    interval.ratio = ratioOfMedians(pairedA, pairedB);
    // mt19937's sequence is fixed by the standard; the distributions are not,
    // so the index is taken from the raw draw (the modulo bias is nil for a
    // few rounds out of 2^32).
    std::mt19937 draw(seed);
    std::vector<double> ratios, sampleA(rounds), sampleB(rounds);
    ratios.reserve(static_cast<std::size_t>(std::max(resamples, 1)));
    for (int r = 0; r < std::max(resamples, 1); ++r) {
        for (std::size_t i = 0; i < rounds; ++i) {
            // One pick serves both sides, which keeps the pairs of a round together.
            const std::size_t pick = draw() % rounds;
            sampleA[i] = pairedA[pick];
            sampleB[i] = pairedB[pick];
        }
        ratios.push_back(ratioOfMedians(sampleA, sampleB));
    }
    // With 4000 resamples the bounds are the 100th and 3900th smallest ratios.
    interval.low = percentile(ratios, 2.5);
    interval.high = percentile(ratios, 97.5);
    return interval;
}

Verdict verdictOf(const RatioInterval& interval) {
    if (interval.ratio <= 0)  // no rounds, or a side that took no time
        return Verdict::NoDifference;
    if (interval.high < 1.0)
        return Verdict::Faster;
    if (interval.low > 1.0)
        return Verdict::Slower;
    return Verdict::NoDifference;
}

std::string verdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::Faster:
        return "faster";
    case Verdict::Slower:
        return "slower";
    case Verdict::NoDifference:
        break;
    }
    return "no difference";
}

bool narrowerThan(const RatioInterval& interval, double halfWidth) {
    // The band scales with the ratio: at 1.10 and 0.02 the interval must lie within 1.078 to
    // 1.122.
    return interval.ratio > 0 && interval.low >= interval.ratio * (1 - halfWidth) &&
           interval.high <= interval.ratio * (1 + halfWidth);
}
