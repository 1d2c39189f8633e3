#pragma once

#include <IL/il.h>

#include <filesystem>
#include <vector>

// Writes a tiny image through DevIL; the file type follows the extension.
// Pixels are rows of width * channels bytes, in the given DevIL format.
void writeImage(const std::filesystem::path& file, int width, int height, ILenum format,
                const std::vector<unsigned char>& pixels);

// DevIL cannot write GIF, so this writes a 3x1 palette GIF byte by byte.
void writeTinyGif(const std::filesystem::path& file);
