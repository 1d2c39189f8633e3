/*
 * Compares two frames channel by channel over their flat RGB bytes, and reads PNGs into the same
 * layout. Both comparing functions test only that the buffers are equally long, so a 4x2 and a 2x4
 * frame would pass as comparable. Width and height are therefore for the caller to check.
 */
#include "frame_comparison.h"

#include <IL/il.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A channel difference of 10 shows as 40; from 64 upwards it is cut off at 255.
constexpr int kDifferenceGain = 4;

int pixelDifference(const unsigned char* a, const unsigned char* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

}  // namespace

FrameDifference compareFrames(const Frame& actual, const Frame& reference, int perPixelLimit) {
    FrameDifference result;
    const std::size_t pixels = actual.rgb.size() / 3;
    // Also keeps the divisions below from dividing by zero. The zeros returned look just like
    // those of equal frames.
    if (pixels == 0 || actual.rgb.size() != reference.rgb.size())
        return result;
    double sum = 0.0;
    std::size_t overLimit = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const int difference = pixelDifference(&actual.rgb[i * 3], &reference.rgb[i * 3]);
        sum += difference;
        overLimit += difference > perPixelLimit ? 1 : 0;
        result.largestDifference = std::max(result.largestDifference, difference);
    }
    result.meanDifference = sum / static_cast<double>(pixels);
    result.fractionOverLimit = static_cast<double>(overLimit) / static_cast<double>(pixels);
    return result;
}

Frame differenceImage(const Frame& actual, const Frame& reference) {
    Frame map;
    map.width = actual.width;
    map.height = actual.height;
    map.rgb.assign(actual.rgb.size(), 0);
    if (actual.rgb.size() != reference.rgb.size())
        return map;
    for (std::size_t i = 0; i < actual.rgb.size(); ++i)
        map.rgb[i] = static_cast<unsigned char>(std::min(255, kDifferenceGain * std::abs(actual.rgb[i] - reference.rgb[i])));
    return map;
}

std::optional<Frame> loadPng(const std::filesystem::path& file) {
    // DevIL's file reading is set up by ilInit; without it a load may crash.
    static const bool devilReady = (ilInit(), true);
    static_cast<void>(devilReady);
    ILuint image = 0;
    ilGenImages(1, &image);
    // DevIL works on the bound image, so this must precede the load, the conversion and the
    // queries.
    ilBindImage(image);
    // PNG rows are stored top first; keep them that way.
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
    std::optional<Frame> frame;
    if (ilLoad(IL_PNG, file.c_str()) == IL_TRUE && ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE) == IL_TRUE) {
        frame.emplace();
        frame->width = ilGetInteger(IL_IMAGE_WIDTH);
        frame->height = ilGetInteger(IL_IMAGE_HEIGHT);
        const ILubyte* data = ilGetData();
        // The pixels belong to the DevIL image, so they are copied before it is deleted.
        frame->rgb.assign(data, data + frame->rowBytes() * static_cast<std::size_t>(frame->height));
    }
    ilDeleteImages(1, &image);
    // The origin setting is DevIL state that outlives this image.
    ilDisable(IL_ORIGIN_SET);
    return frame;
}
