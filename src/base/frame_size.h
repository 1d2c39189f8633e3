#pragma once

// Frame and window sizes written as WxH on command lines.

#include <optional>
#include <string>

struct FrameSize {
    int width = 0;
    int height = 0;
};

// "1920x1080" -> {1920, 1080}: two decimal numbers and an "x", nothing else
// (no signs, spaces or trailing text). Nothing for anything else, a side < 1
// or one past the range of int.
std::optional<FrameSize> parseFrameSize(const std::string& text);
