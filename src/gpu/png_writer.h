#pragma once

#include <string>

#include "gpu/frame.h"

// Writes the frame as a PNG, replacing an existing file, whole or not at all
// (see whole_file.h). Returns false when it cannot; `whyNot`, when given,
// then says which step failed and why.
bool writePng(const Frame& frame, const std::string& path, std::string* whyNot = nullptr);
