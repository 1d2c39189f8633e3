#pragma once

#include <string>
#include <vector>

#include "gpu/frame.h"

// Writes the frame as a PNG, replacing an existing file, whole or not at all
// (see whole_file.h). Returns false when it cannot; `whyNot`, when given,
// then says which step failed and why.
bool writePng(const Frame& frame, const std::string& path, std::string* whyNot = nullptr);

// The frame as the bytes of a PNG file, for a caller that writes them itself;
// empty when DevIL cannot encode it, and then `whyNot` says so.
std::vector<unsigned char> encodeFramePng(const Frame& frame, std::string* whyNot = nullptr);

// Writes DevIL's bound image as a PNG the same way (for images with an
// alpha channel, which a Frame has not).
bool writeBoundImagePng(const std::string& path, std::string* whyNot = nullptr);
