/*
 * Reduces a frame to a single number, or to a curve with one value per column, without needing a
 * reference. The functions keep no state between calls. A curve from skylineRows can go straight
 * into curveTurns; rows count downwards, so a mountain peak is a low value there, and turns of
 * both kinds count alike.
 */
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
        // The weights add up to 1000, so a grey pixel keeps its value.
        luma[i] = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
    }
    std::sort(luma.begin(), luma.end());
    // At 320x180 this drops 1152 pixels at each end; below 50 pixels it drops none.
    const std::size_t tail = pixels / 50;
    return luma[pixels - 1 - tail] - luma[tail];
}

std::size_t warmGlowPixels(const Frame& frame, int minRed) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 2 < frame.rgb.size(); i += 3) {
        const int r = frame.rgb[i], g = frame.rgb[i + 1], b = frame.rgb[i + 2];
        // With red at 200, green must be 120 to 199 and blue at most 140.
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

std::vector<int> skylineRows(const Frame& frame, int clearGrey) {
    std::vector<int> rows(static_cast<std::size_t>(frame.width), frame.height);
    for (int x = 0; x < frame.width; ++x) {
        for (int y = 0; y < frame.height; ++y) {
            const unsigned char* p = &frame.rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
            if (p[0] != clearGrey || p[1] != clearGrey || p[2] != clearGrey) {
                rows[static_cast<std::size_t>(x)] = y;
                break;
            }
        }
    }
    return rows;
}

int curveTurns(const std::vector<int>& curve, int minRise) {
    if (curve.empty())
        return 0;
    // Until the curve has moved by minRise it has no direction; then it is
    // followed to its extreme, and a turn counts once it has come back from
    // there by minRise.
    int lowest = curve.front(), highest = curve.front(), extreme = 0, direction = 0, turns = 0;
    for (int value : curve) {
        if (direction == 0) {
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
            // With minRise 3, the values 10, 11, 9, 12 settle on rising at 12, measured from the
            // 9.
            if (value - lowest >= minRise)
                direction = 1;
            else if (highest - value >= minRise)
                direction = -1;
            extreme = value;
        } else if ((value - extreme) * direction > 0) {
            extreme = value;
        } else if ((extreme - value) * direction >= minRise) {
            // Rising to 15 and then reading 13, 12 counts one turn at 12, which becomes the
            // extreme of the fall.
            ++turns;
            direction = -direction;
            extreme = value;
        }
    }
    return turns;
}
