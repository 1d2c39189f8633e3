#include "frame_measures.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

int brightnessSpread(const Frame& frame) {
    const std::size_t pixels = frame.rgb.size() / 3;
    if (pixels == 0)
        return 0;
    std::vector<int> luma(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const unsigned char* p = &frame.rgb[i * 3];
        luma[i] = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
    }
    std::sort(luma.begin(), luma.end());
    const std::size_t tail = pixels / 50;
    return luma[pixels - 1 - tail] - luma[tail];
}

std::size_t warmGlowPixels(const Frame& frame, int minRed) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 2 < frame.rgb.size(); i += 3) {
        const int r = frame.rgb[i], g = frame.rgb[i + 1], b = frame.rgb[i + 2];
        if (r >= minRed && r > g && g > b && 5 * g >= 3 * r && r - b >= 60)
            ++count;
    }
    return count;
}

int largestDistanceFromGrey(const Frame& frame, int v) {
    int largest = 0;
    for (unsigned char channel : frame.rgb)
        largest = std::max(largest, std::abs(channel - v));
    return largest;
}
