/*
 * Shrinks an image by a whole factor with a separable Lanczos filter. Weights are worked out once
 * per output column and row, then applied in two passes, across into floats and down into bytes.
 * Two passes take 4 * factor samples each per channel, where a single one would take the square of
 * that.
 */
#include "frame_reduction.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kLobes = 2.0;
constexpr double kPi = 3.14159265358979323846;

// The value at zero is the limit of the quotient, which would otherwise be 0 / 0.
double sinc(double x) { return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

double lanczos(double x) { return std::abs(x) < kLobes ? sinc(x) * sinc(x / kLobes) : 0.0; }

// The source pixels one output pixel takes and their normalised weights,
// along one side of `length` source pixels. Past the edge the border pixel
// stands in for the missing ones.
struct Taps {
    // May be negative or run past the last pixel near the borders; clampIndex corrects that when
    // the pixel is read.
    std::vector<int> first;      // per output pixel: the first of `count` source pixels
    std::vector<double> weight;  // per output pixel: `count` weights
    int count = 0;
};

Taps tapsAlong(int length, int factor) {
    Taps taps;
    const int outLength = length / factor;
    const int reach = static_cast<int>(kLobes) * factor;  // source pixels each side of the centre
    taps.count = 2 * reach;
    taps.first.resize(static_cast<std::size_t>(outLength));
    taps.weight.resize(static_cast<std::size_t>(outLength) * taps.count);
    for (int out = 0; out < outLength; ++out) {
        const double centre = (out + 0.5) * factor;
        // For factor 2 and output 0 the centre is 1.0 and first is 0 + 1 - 4 = -3, so the 8 taps
        // cover -3 to 4 evenly about the centre. For odd factors the first tap lies exactly two
        // lobes out and weighs 0.
        const int first = out * factor + factor / 2 - reach;
        taps.first[out] = first;
        double sum = 0.0;
        for (int t = 0; t < taps.count; ++t) {
            const double w = lanczos((first + t + 0.5 - centre) / factor);
            taps.weight[static_cast<std::size_t>(out) * taps.count + t] = w;
            sum += w;
        }
        // Sampled weights do not add up to exactly one; dividing by their sum keeps a flat area at
        // its own value.
        for (int t = 0; t < taps.count; ++t)
            taps.weight[static_cast<std::size_t>(out) * taps.count + t] /= sum;
    }
    return taps;
}

int clampIndex(int index, int length) { return std::clamp(index, 0, length - 1); }

}  // namespace

Frame reduceFrame(const Frame& large, int factor) {
    if (factor <= 1)
        return large;
    const int outWidth = large.width / factor;
    const int outHeight = large.height / factor;
    const Taps across = tapsAlong(large.width, factor);
    const Taps down = tapsAlong(large.height, factor);

    // Rows first, into floats at the output's width and the source's height.
    std::vector<float> rows(static_cast<std::size_t>(outWidth) * large.height * 3);
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < outWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0.0;
                for (int t = 0; t < across.count; ++t) {
                    const int sx = clampIndex(across.first[x] + t, large.width);
                    sum += across.weight[static_cast<std::size_t>(x) * across.count + t] *
                           large.rgb[(static_cast<std::size_t>(y) * large.width + sx) * 3 + c];
                }
                rows[(static_cast<std::size_t>(y) * outWidth + x) * 3 + c] = static_cast<float>(sum);
            }

    Frame small;
    small.width = outWidth;
    small.height = outHeight;
    small.rgb.resize(static_cast<std::size_t>(outWidth) * outHeight * 3);
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0.0;
                for (int t = 0; t < down.count; ++t) {
                    const int sy = clampIndex(down.first[y] + t, large.height);
                    sum += down.weight[static_cast<std::size_t>(y) * down.count + t] *
                           rows[(static_cast<std::size_t>(sy) * outWidth + x) * 3 + c];
                }
                // The kernel's negative lobes can push a sum outside the byte range beside a hard
                // edge. Without the clamp, -3 would wrap to 253.
                small.rgb[(static_cast<std::size_t>(y) * outWidth + x) * 3 + c] =
                    static_cast<unsigned char>(std::clamp(std::lround(sum), 0L, 255L));
            }
    return small;
}
