/*
 * Turns images into PNG bytes and writes them to disk, by two separate routes. Frames and DevIL's
 * bound image go through encodePng, which works on whichever image is bound, so encodeFramePng
 * binds a temporary one around the call. encodeStoredPng does without DevIL and assembles the
 * chunks itself with zlib. An empty vector means failure throughout, and the writing functions
 * turn it into a reason; an empty reason means success.
 */
#include "output/png_writer.h"

#include "assets/image_library.h"
#include "output/whole_file.h"

#include <IL/il.h>
#include <zlib.h>

#include <cstdint>
#include <limits>

#include <vector>

namespace {

// Encodes the bound DevIL image as PNG in memory. The first buffer holds any
// PNG of the image (raw rows, their filter bytes and deflate's worst case);
// should it not, DevIL tells the size it needs.
std::vector<unsigned char> encodePng() {
    const std::size_t height = static_cast<std::size_t>(ilGetInteger(IL_IMAGE_HEIGHT));
    const std::size_t raw = static_cast<std::size_t>(ilGetInteger(IL_IMAGE_SIZE_OF_DATA));
    // For 100 x 50 RGB pixels without row padding: 15000 + 234 + 50 + 4096 = 19380 bytes.
    std::vector<unsigned char> png(raw + raw / 64 + height + 4096);
    ILuint size = ilSaveL(IL_PNG, png.data(), static_cast<ILuint>(png.size()));
    bool failed = false;
    // DevIL queues its errors, so all are taken out, not just the first. One left by an earlier
    // call counts too, and merely leads to the second try.
    for (ILenum error = ilGetError(); error != IL_NO_ERROR; error = ilGetError())
        failed = true;
    if (failed) {
        // Saving to a null buffer writes nothing and returns the size needed.
        size = ilSaveL(IL_PNG, nullptr, 0);
        // Emptied here so that the check after the second save sees that save's errors only.
        while (ilGetError() != IL_NO_ERROR) {
        }
        png.assign(size, 0);
        failed = size == 0 || ilSaveL(IL_PNG, png.data(), size) != size;
        while (ilGetError() != IL_NO_ERROR)
            failed = true;
    }
    // Cuts the spare room off the end, or leaves nothing, which is how callers recognise a
    // failure.
    png.resize(failed ? 0 : size);
    return png;
}

// PNG stores its integers highest byte first: 0x01020304 is appended as 01, 02, 03, 04.
void appendBigEndian32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void appendChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    // The length counts the data alone, not the type or the checksum.
    appendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    // Remembers where the type starts, because the checksum leaves out the length before it.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32_z(crc, out.data() + typeAt, 4 + data.size());
    appendBigEndian32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<unsigned char> encodeStoredPng(int width, int height, int channels,
                                           const std::vector<unsigned char>& pixels) {
    static constexpr unsigned char kColourType[] = {0, 4, 2, 6};  // grey, grey + alpha, RGB, RGBA
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4)
        return {};
    // Widened before multiplying, so that a large image does not overflow int.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    const std::size_t rows = static_cast<std::size_t>(height);
    // Rows must be packed without padding: 2 x 2 RGB is exactly 12 bytes, and becomes 14 with the
    // filter bytes.
    if (pixels.size() != rowBytes * rows)
        return {};
    // Each row behind its filter byte, 0: none.
    std::vector<unsigned char> filtered;
    filtered.reserve((rowBytes + 1) * rows);
    for (std::size_t row = 0; row < rows; ++row) {
        filtered.push_back(0);
        const auto begin = pixels.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
        filtered.insert(filtered.end(), begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
    }
    // A chunk's length is a 31-bit number.
    uLongf deflatedSize = compressBound(static_cast<uLong>(filtered.size()));
    // Checked on the upper bound, before the buffer is allocated, so the real size fits as well.
    if (deflatedSize > static_cast<uLongf>(std::numeric_limits<std::int32_t>::max()))
        return {};
    std::vector<unsigned char> deflated(deflatedSize);
    if (compress2(deflated.data(), &deflatedSize, filtered.data(), static_cast<uLong>(filtered.size()),
                  Z_NO_COMPRESSION) != Z_OK)
        return {};
    // compress2 has replaced the bound in deflatedSize with the size it really wrote.
    deflated.resize(deflatedSize);

    std::vector<unsigned char> header;
    appendBigEndian32(header, static_cast<std::uint32_t>(width));
    appendBigEndian32(header, static_cast<std::uint32_t>(height));
    // 8 bits per sample; deflate, no filter method beyond the basic one, not interlaced.
    header.insert(header.end(), {8, kColourType[channels - 1], 0, 0, 0});

    // The signature stands before the chunks and has no length or checksum of its own.
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Three chunks at 12 bytes each plus 13 of header data make 49, so 64 avoids a reallocation.
    png.reserve(png.size() + deflated.size() + 64);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", deflated);
    appendChunk(png, "IEND", {});
    return png;
}

bool writeBoundImagePng(const std::string& path, std::string* whyNot) {
    const std::vector<unsigned char> png = encodePng();
    const std::string why =
        png.empty() ? "encode: DevIL could not make the PNG" : writeFileWhole(path, png.data(), png.size());
    if (whyNot)
        *whyNot = why;
    return why.empty();
}

std::vector<unsigned char> encodeFramePng(const Frame& frame, std::string* whyNot) {
    // DevIL has to be initialised before any image is generated.
    initialiseImageLibrary();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    std::vector<unsigned char> png;
    std::string why;
    // The cast is there because ilTexImage takes a non-const pointer; rgb must hold width x height
    // x 3 bytes.
    if (ilTexImage(static_cast<ILuint>(frame.width), static_cast<ILuint>(frame.height), 1, 3, IL_RGB,
                   IL_UNSIGNED_BYTE, const_cast<unsigned char*>(frame.rgb.data())) == IL_TRUE) {
        // Our rows are top first; without this the PNG writer would flip them.
        ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
        png = encodePng();
        if (png.empty())
            why = "encode: DevIL could not make the PNG";
    } else {
        why = "encode: DevIL could not take the frame";
    }
    // Done on both paths, so a failed encoding does not leak the image.
    ilDeleteImages(1, &image);
    if (whyNot)
        *whyNot = why;
    return png;
}

bool writePng(const Frame& frame, const std::string& path, std::string* whyNot) {
    std::string why;
    const std::vector<unsigned char> png = encodeFramePng(frame, &why);
    // Skipped after a failed encoding, so an existing file is not replaced and the encoder's
    // reason is kept.
    if (why.empty())
        why = writeFileWhole(path, png.data(), png.size());
    if (whyNot)
        *whyNot = why;
    return why.empty();
}
