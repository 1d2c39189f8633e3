#pragma once

#include "assets/image_file_check.h"

#include <IL/il.h>

#include <string>
#include <vector>

// The outcome of decoding one image into the bound DevIL image.
struct ImageDecode {
    bool loaded = false;
    // Why not, in order: the check's refusal, then DevIL's error queue.
    std::vector<ILenum> errors;
};

// Checks the bytes of a file called `name` and, when the check accepts them,
// decodes them from memory with the decoder the check recognised (never by
// the name alone). A decode that reports success but ran out of bytes (TIFF
// does), or that yields a larger image than the limits, counts as failed. A
// failed decode leaves the bound image empty, as a fresh one is, whatever the
// decoder had put there.
ImageDecode decodeImageBytes(const std::vector<unsigned char>& bytes, const std::string& name,
                             const ImageLimits& limits);

// The decoding half of decodeImageBytes, for bytes checkImageBytes accepted
// as `type`: the decoded size is checked against `limits` again, since a file
// can say less than its decoder makes of it, and a refused or failed decode
// leaves the bound image empty.
ImageDecode decodeCheckedImageBytes(const std::vector<unsigned char>& bytes, ILenum type, const ImageLimits& limits);

// Reads the file (regular files only, see readImageFile) and decodes it.
ImageDecode decodeImageFile(const std::string& path, const ImageLimits& limits);
