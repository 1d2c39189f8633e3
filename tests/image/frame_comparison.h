#pragma once

#include <filesystem>
#include <optional>

#include "gpu/frame.h"

// How far a rendered frame is from its reference. A pixel's difference is the
// largest absolute difference of its three channels (0..255).
struct FrameDifference {
    double meanDifference = 0.0;    // over all pixels
    double fractionOverLimit = 0.0; // pixels whose difference exceeds the limit
    int largestDifference = 0;
};

// Frames of different sizes are not compared: the caller checks the sizes first.
FrameDifference compareFrames(const Frame& actual, const Frame& reference, int perPixelLimit);

// A viewable map of where the frames differ: black where equal, the channel
// differences scaled up so that small ones still show.
Frame differenceImage(const Frame& actual, const Frame& reference);

// Reads a PNG as 8-bit RGB, rows top first; nothing when DevIL cannot read it.
std::optional<Frame> loadPng(const std::filesystem::path& file);
