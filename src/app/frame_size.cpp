/*
 * Reads a size with one sscanf: "1920x1080p" fills three fields, but %n counts 9 of 10 characters,
 * so it is refused.
 */
#include "app/frame_size.h"

#include <cstdio>

std::optional<FrameSize> parseFrameSize(const std::string& text) {
    FrameSize size;
    char unit = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%n", &size.width, &unit, &size.height, &consumed) != 3 ||
        unit != 'x' || consumed != static_cast<int>(text.size()) || size.width < 1 || size.height < 1)
        return std::nullopt;
    return size;
}
