#pragma once

#include <cstddef>
#include <vector>

// One rendered frame as 8-bit RGB, rows top first (as the frame is viewed).
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * 3; }
};
