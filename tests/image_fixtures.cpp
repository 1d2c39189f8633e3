/*
 * Makes small pictures for tests, some written to disk and the others returned as bytes in memory.
 * The GIFs and TIFFs are put together by hand, the in-memory ones through little-endian append
 * helpers, so their headers can declare frames, pages and sizes with little or no picture data
 * behind them. The JPEG starts as a real file written through DevIL, which is read back, deleted
 * and spliced. The TIFF builders compute file offsets from fixed entry counts, so a change to a
 * directory's entries must change those sums too.
 */
#include "image_fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

void writeImage(const std::filesystem::path& file, int width, int height, ILenum format,
                const std::vector<unsigned char>& pixels) {
    std::filesystem::create_directories(file.parent_path());
    ilInit();
    // Without this DevIL refuses to save over a file that already exists.
    ilEnable(IL_FILE_OVERWRITE);
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // Any format but these two counts as three channels, and `pixels` must hold width * height *
    // channels bytes, since DevIL is given no length to check.
    const ILubyte channels = format == IL_LUMINANCE ? 1 : format == IL_RGBA ? 4 : 3;
    ilTexImage(width, height, 1, channels, format, IL_UNSIGNED_BYTE,
               const_cast<unsigned char*>(pixels.data()));
    const bool saved = ilSaveImage(file.c_str());
    ilDeleteImages(1, &image);
    // DevIL queues its errors process-wide; emptying the queue keeps this call's errors out of a
    // later caller's ilGetError. The outcome is already held in `saved`.
    while (ilGetError() != IL_NO_ERROR) {
    }
    if (!saved)
        throw std::runtime_error("DevIL could not write " + file.string());
}

void writeTinyGif(const std::filesystem::path& file) {
    static const unsigned char gif[] = {
        'G', 'I', 'F', '8', '9', 'a',
        0x03, 0x00, 0x01, 0x00,              // 3 x 1 pixels
        0x80, 0x00, 0x00,                    // global palette of two colours
        0xff, 0x00, 0x00, 0x00, 0x00, 0xff,  // red, blue
        0x2c, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00,
        0x02, 0x02, 0x84, 0x0b, 0x00,        // LZW codes clear, 0, 6 (= 0 0), end
        0x3b};
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
}

namespace {

// Low byte first: 300 (0x012c) becomes 2c 01. Bits above the sixteenth are dropped.
void append16(ImageBytes& bytes, unsigned value) {
    bytes.push_back(static_cast<unsigned char>(value & 0xff));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

void append32(ImageBytes& bytes, std::uint32_t value) {
    append16(bytes, value & 0xffff);
    append16(bytes, value >> 16);
}

// One twelve-byte TIFF directory entry holding its value in place.
void appendTiffEntry(ImageBytes& bytes, unsigned tag, unsigned type, std::uint32_t value) {
    append16(bytes, tag);
    append16(bytes, type);
    append32(bytes, 1);
    // A SHORT takes the first two bytes of the four-byte value field; the padding keeps the entry
    // at twelve bytes, which the offset sums rely on.
    if (type == 3) {
        append16(bytes, value);
        append16(bytes, 0);
    } else {
        append32(bytes, value);
    }
}

constexpr unsigned kShort = 3, kLong = 4;

}  // namespace

ImageBytes gifWithFrames(unsigned side, unsigned frames) {
    ImageBytes bytes{'G', 'I', 'F', '8', '9', 'a'};
    append16(bytes, side);
    append16(bytes, side);
    bytes.insert(bytes.end(), {0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0xff});  // two colours
    // Each frame adds 15 bytes whatever `side` is, so four frames make 19 + 4 * 15 + 1 = 80 bytes.
    for (unsigned i = 0; i < frames; ++i) {
        bytes.push_back(0x2c);
        append16(bytes, 0);
        append16(bytes, 0);
        append16(bytes, side);
        append16(bytes, side);
        bytes.insert(bytes.end(), {0x00, 0x02, 0x02, 0x84, 0x0b, 0x00});  // code size, one sub-block, end
    }
    bytes.push_back(0x3b);
    return bytes;
}

ImageBytes tiffWithPages(unsigned pages, unsigned side, std::optional<unsigned> loopTo) {
    // Entry count, two twelve-byte entries and the next directory's offset: 30 bytes, so page p
    // starts at 8 + 30 * p.
    constexpr std::uint32_t kDirectoryBytes = 2 + 2 * 12 + 4;
    ImageBytes bytes{'I', 'I', 42, 0};
    append32(bytes, 8);
    for (unsigned page = 0; page < pages; ++page) {
        append16(bytes, 2);
        appendTiffEntry(bytes, 256, kLong, side);
        appendTiffEntry(bytes, 257, kLong, side);
        const bool last = page + 1 == pages;
        const unsigned next = last && loopTo ? *loopTo : page + 1;
        // Offset 0 ends the chain. With two pages, page 0 points to 38; the last page holds 0, or
        // 8 when `loopTo` is 0.
        append32(bytes, last && !loopTo ? 0 : 8 + next * kDirectoryBytes);
    }
    return bytes;
}

ImageBytes tiffWithTwoWidths(unsigned decodedWidth, unsigned declaredWidth, unsigned height) {
    // PackBits: runs of up to 128 equal bytes, two bytes each.
    ImageBytes strip;
    // The product is taken in 64 bits so that large sides do not wrap.
    for (std::uint64_t left = std::uint64_t{decodedWidth} * height; left > 0;) {
        const unsigned run = static_cast<unsigned>(std::min<std::uint64_t>(left, 128));
        // A header of 257 - n repeats the next byte n times, and 0 copies one byte as it is. 600
        // pixels give four runs of 128 (header 129) and one of 88 (header 169), ten bytes in all.
        // A run of 129 would give header 128, which PackBits treats as a no-op, hence the cap.
        strip.push_back(static_cast<unsigned char>(run == 1 ? 0 : 257 - run));
        strip.push_back(200);
        left -= run;
    }
    constexpr unsigned kEntries = 10;
    // File header, entry count, ten entries and the next-directory offset put the strip at 134;
    // `kEntries` must match the entries appended below.
    const std::uint32_t stripAt = 8 + 2 + kEntries * 12 + 4;
    ImageBytes bytes{'I', 'I', 42, 0};
    append32(bytes, 8);
    append16(bytes, kEntries);
    // The order of these two matters: the decoded width has to come first.
    appendTiffEntry(bytes, 256, kShort, decodedWidth);
    appendTiffEntry(bytes, 256, kShort, declaredWidth);
    appendTiffEntry(bytes, 257, kShort, height);
    appendTiffEntry(bytes, 258, kShort, 8);       // bits per sample
    appendTiffEntry(bytes, 259, kShort, 32773);   // PackBits
    appendTiffEntry(bytes, 262, kShort, 1);       // black is zero
    appendTiffEntry(bytes, 273, kLong, stripAt);  // the one strip's offset
    appendTiffEntry(bytes, 277, kShort, 1);       // samples per pixel
    appendTiffEntry(bytes, 278, kLong, height);   // rows per strip
    appendTiffEntry(bytes, 279, kLong, static_cast<std::uint32_t>(strip.size()));
    append32(bytes, 0);
    bytes.insert(bytes.end(), strip.begin(), strip.end());
    return bytes;
}

ImageBytes jpegWithScans(unsigned scans) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("skaldmark-scans-" + std::to_string(getpid()) + ".jpg");
    writeImage(file, 4, 4, IL_RGB, ImageBytes(48, 120));
    std::ifstream in(file, std::ios::binary);
    const ImageBytes whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    // A baseline JPEG has one scan: from its SOS marker to EOI, the file's last two bytes.
    const unsigned char sos[] = {0xff, 0xda};
    const auto scan = std::search(whole.begin(), whole.end(), std::begin(sos), std::end(sos));
    if (scan == whole.end())
        throw std::runtime_error("no scan in the JPEG DevIL wrote");
    ImageBytes bytes(whole.begin(), scan);
    // Each copy runs from the SOS marker up to, but not including, EOI, which is added once at the
    // end. With `scans` 0 only the headers and EOI remain.
    for (unsigned i = 0; i < scans; ++i)
        bytes.insert(bytes.end(), scan, whole.end() - 2);
    bytes.insert(bytes.end(), whole.end() - 2, whole.end());
    return bytes;
}
