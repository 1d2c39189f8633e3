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

// The PNG of an 8-bit image (1 to 4 channels, rows top first) with no row
// filters and deflate's stored blocks: several times a compressed file's
// size, but decoding it is little more than a copy. The generated model
// textures are written so, because the demo decodes every one of them at
// start-up. Empty for a size or channel count PNG cannot hold.
std::vector<unsigned char> encodeStoredPng(int width, int height, int channels, const std::vector<unsigned char>& pixels);
