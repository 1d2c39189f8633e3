#pragma once

#include <string>

#include "gpu/frame.h"

// Writes the frame as a PNG through DevIL, replacing an existing file.
// Returns false when DevIL cannot write it.
bool writePng(const Frame& frame, const std::string& path);
