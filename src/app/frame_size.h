#pragma once

// Frame and window sizes written as WxH on command lines.

#include <optional>
#include <string>

struct FrameSize {
    int width = 0;
    int height = 0;
};

// "1920x1080" -> {1920, 1080}; nothing for anything else or a side < 1.
std::optional<FrameSize> parseFrameSize(const std::string& text);
