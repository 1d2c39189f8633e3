#pragma once

#include <IL/il.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Walks the structure of an image file before it reaches the decoder, which
// hangs on some damaged files (a PNG cut short inside its data, a chunk
// length past the end), half-decodes others (a Targa cut short) and would
// allocate whatever size a header declares. A Targa is walked only where its
// pixels are colour-mapped, true-colour or grey, plain or run-length; any
// other kind of Targa reaches the decoder with its size checked alone.

// Decoded pixels an image may declare: 4096 x 4096, 64 MB as RGBA. The
// village's largest texture has a quarter of that. Above it a small file can
// ask the decoder for gigabytes.
constexpr std::uint64_t kMaxImagePixels = 4096ull * 4096ull;
// Largest side when no GL context tells its GL_MAX_TEXTURE_SIZE; Mesa's
// software renderer takes 16384.
constexpr std::uint32_t kMaxTextureSizeWithoutContext = 16384;
// Largest image file read at all: an uncompressed 16-bit RGBA image of the
// pixel budget and some room for its headers.
constexpr std::size_t kMaxImageFileBytes = 160u << 20;

// More scans than any encoder writes; each one makes the decoder walk the
// whole image again, so a few hundred empty ones would keep it busy for
// minutes.
constexpr unsigned kMaxJpegScans = 100;
// TIFF pages (image directories) a file may chain; the decoder keeps every
// page.
constexpr unsigned kMaxTiffPages = 64;

struct ImageLimits {
    std::uint32_t maxSide = kMaxTextureSizeWithoutContext;  // GL_MAX_TEXTURE_SIZE
    std::uint64_t maxPixels = kMaxImagePixels;
};

// What the check found. `error` is IL_NO_ERROR when the file is whole (as
// far as it was walked: see Targa above) and fits the limits, else the DevIL error code that says why not:
// IL_COULD_NOT_OPEN_FILE (missing, unreadable, not a regular file),
// IL_FILE_READ_ERROR (empty, or ends before its structure does),
// IL_ILLEGAL_FILE_VALUE (a checksum, length or marker that is wrong),
// IL_BAD_DIMENSIONS (a declared side over the texture limit, pixels over the
// budget, or a file over kMaxImageFileBytes) or IL_FORMAT_NOT_SUPPORTED (a
// format the check does not know).
//
// `type` names the decoder for the bytes: PNG, JPEG, GIF and TIFF are
// recognised by their signatures whatever the file's name, so a PNG named
// ".tga" is decoded as the PNG it is; Targa, which has no signature, by the
// extension "tga" in any case. Anything else is refused: DevIL has dozens of
// other decoders that nothing here has walked.
struct ImageCheck {
    ILenum error = IL_NO_ERROR;
    ILenum type = IL_TYPE_UNKNOWN;
};

// Checks bytes that came from a file called `name` (only its extension counts).
ImageCheck checkImageBytes(const std::vector<unsigned char>& bytes, const std::string& name,
                           const ImageLimits& limits);

// Reads a whole regular file into `bytes`. Devices, FIFOs and directories are
// refused without blocking (IL_COULD_NOT_OPEN_FILE), as are files larger
// than kMaxImageFileBytes (IL_BAD_DIMENSIONS) and empty ones
// (IL_FILE_READ_ERROR). Returns IL_NO_ERROR when `bytes` holds the file.
ILenum readImageFile(const std::string& path, std::vector<unsigned char>& bytes);

// readImageFile, then checkImageBytes.
ImageCheck checkImageFile(const std::string& path, const ImageLimits& limits = {});
