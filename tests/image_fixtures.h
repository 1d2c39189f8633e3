#pragma once

#include <IL/il.h>

#include <filesystem>
#include <optional>
#include <vector>

// Writes a tiny image through DevIL; the file type follows the extension.
// Pixels are rows of width * channels bytes, in the given DevIL format.
void writeImage(const std::filesystem::path& file, int width, int height, ILenum format,
                const std::vector<unsigned char>& pixels);

// DevIL cannot write GIF, so this writes a 3x1 palette GIF byte by byte.
void writeTinyGif(const std::filesystem::path& file);

using ImageBytes = std::vector<unsigned char>;

// A GIF of a `side` x `side` screen holding `frames` full-screen frames (the
// check walks their blocks; the codes are not a real picture).
ImageBytes gifWithFrames(unsigned side, unsigned frames);

// A little-endian TIFF of `pages` `side` x `side` greyscale directories in a
// chain, without strips (only the check reads it). With `loopTo`, the last
// directory points back to page `*loopTo` (0-based) instead of ending.
ImageBytes tiffWithPages(unsigned pages, unsigned side, std::optional<unsigned> loopTo = std::nullopt);

// A whole greyscale TIFF (PackBits strip) that names its width twice: the
// decoder takes the first, `decodedWidth`; a reader taking the last sees
// `declaredWidth`.
ImageBytes tiffWithTwoWidths(unsigned decodedWidth, unsigned declaredWidth, unsigned height);

// A real JPEG of a few pixels whose one scan is repeated `scans` times.
ImageBytes jpegWithScans(unsigned scans);
