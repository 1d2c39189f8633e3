#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every statistic the benchmark reports lives here: the tool's frame-time
// summaries, and the A/B comparison of two builds over rounds of runs.

// Nearest-rank percentile (0 < p <= 100) of the values; 0 for none.
double percentile(std::vector<double> values, double p);
inline double median(const std::vector<double>& values) { return percentile(values, 50.0); }
double mean(const std::vector<double>& values);

// The "low" of the frame-time tools, in time rather than rate: the mean of
// the slowest `share` (0.01 for the 1 % low) of the frames, and at least of
// the slowest one, so that a short run still says something.
double slowShareMean(std::vector<double> frameTimes, double share);

struct FrameTimeSummary {
    std::size_t frames = 0;
    double mean = 0, median = 0, p95 = 0, p99 = 0;
    double low1 = 0;   // mean of the slowest 1 %
    double low01 = 0;  // mean of the slowest 0.1 %
};
FrameTimeSummary summarise(const std::vector<double>& frameTimes);

// Indices of the `count` largest values, largest first (the earlier index
// first among equal ones).
std::vector<std::size_t> slowestIndices(const std::vector<double>& values, std::size_t count);

// The ratio of medians B/A over rounds of paired runs (a[i] and b[i] ran in
// the same round), with its 95 % percentile-bootstrap interval: rounds are
// drawn with replacement, pairs kept together so that a slow spell of the
// machine weighs on both sides. Seeded, so the same samples always give the
// same interval.
struct RatioInterval {
    double ratio = 0, low = 0, high = 0;
};
constexpr int kBootstrapResamples = 4000;
RatioInterval bootstrapRatioOfMedians(const std::vector<double>& a, const std::vector<double>& b,
                                      int resamples = kBootstrapResamples, std::uint32_t seed = 1);

// "faster" when the whole interval is below 1 (B takes less), "slower" when
// above, else "no difference" (so too with no rounds).
enum class Verdict { Faster, Slower, NoDifference };
Verdict verdictOf(const RatioInterval& interval);
std::string verdictName(Verdict verdict);
// Whether the interval lies within ratio * (1 +- halfWidth), e.g. 0.02 for +-2 %.
bool narrowerThan(const RatioInterval& interval, double halfWidth);
