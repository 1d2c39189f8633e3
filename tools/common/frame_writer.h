#pragma once

#include <string>

#include "frame.h"

// "step-00600.png": the file name of the frame shown after `step` fixed steps.
std::string frameFileName(int step);

// Writes the frame as a PNG through DevIL, replacing an existing file.
// Returns false when DevIL cannot write it.
bool writePng(const Frame& frame, const std::string& path);
