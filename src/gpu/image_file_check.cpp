/*
 * Picks a format by the file's opening bytes, or failing that by the tga extension, and hands the
 * whole file, already in memory, to that format's walker. Each walker moves a Reader forward by
 * the format's own length fields without decoding a pixel. Running out of bytes gives
 * IL_FILE_READ_ERROR, a value the walker refuses IL_ILLEGAL_FILE_VALUE. The Reader does not stop
 * at the end by itself, so a walker asks has() before it reads or skips, except past a signature
 * that startsWith has already matched.
 */
#include "gpu/image_file_check.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A read cursor over the whole file; every read is checked against its end.
class Reader {
public:
    explicit Reader(const Bytes& bytes) : bytes_(bytes) {}

    // Compares with the bytes left instead of adding count to at_, so a huge count cannot wrap
    // around. The subtraction holds only while at_ stays within the size, which is why skips need
    // this check as well as reads.
    bool has(std::size_t count) const { return count <= bytes_.size() - at_; }
    std::size_t at() const { return at_; }
    const unsigned char* here() const { return bytes_.data() + at_; }
    void skip(std::size_t count) { at_ += count; }
    unsigned char byte() { return bytes_[at_++]; }
    // Needs four bytes left; 00 00 00 0d gives 13.
    std::uint32_t bigEndian32() {
        const std::uint32_t value = (std::uint32_t{bytes_[at_]} << 24) | (std::uint32_t{bytes_[at_ + 1]} << 16) |
                                    (std::uint32_t{bytes_[at_ + 2]} << 8) | bytes_[at_ + 3];
        at_ += 4;
        return value;
    }
    unsigned bigEndian16() {
        const unsigned value = (unsigned{bytes_[at_]} << 8) | bytes_[at_ + 1];
        at_ += 2;
        return value;
    }
    unsigned littleEndian16() {
        const unsigned value = bytes_[at_] | (unsigned{bytes_[at_ + 1]} << 8);
        at_ += 2;
        return value;
    }

private:
    // Held by reference, so the bytes must outlive the Reader and stay unchanged while a pointer
    // from here() is in use.
    const Bytes& bytes_;
    std::size_t at_ = 0;
};

const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The size test comes first so that memcmp never reads past a file shorter than the prefix.
bool startsWith(const Bytes& bytes, const unsigned char* prefix, std::size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

// Chunks with their lengths and CRCs, from the header up to IEND.
ILenum checkPng(const Bytes& bytes) {
    Reader in(bytes);
    in.skip(sizeof kPngSignature);
    bool first = true;
    bool sawData = false;
    for (;;) {
        if (!in.has(8))
            return IL_FILE_READ_ERROR;
        const std::uint32_t length = in.bigEndian32();
        const unsigned char* typeAndData = in.here();
        const bool header = std::memcmp(typeAndData, "IHDR", 4) == 0;
        // first != header refuses both a file that does not open with IHDR and a second IHDR later
        // on.
        if (length > 0x7fffffffu || first != header || (header && length != 13))
            return IL_ILLEGAL_FILE_VALUE;
        // Type, data and CRC; the cursor is already past the length field.
        if (!in.has(4 + std::size_t{length} + 4))
            return IL_FILE_READ_ERROR;
        in.skip(4 + std::size_t{length});
        // The CRC covers type and data but not the length, hence the pointer kept from before the
        // skip. For IHDR that is 4 + 13 = 17 bytes.
        const uLong crc = crc32(crc32(0, Z_NULL, 0), typeAndData, 4 + length);
        if (in.bigEndian32() != crc)
            return IL_ILLEGAL_FILE_VALUE;
        first = false;
        if (std::memcmp(typeAndData, "IDAT", 4) == 0)
            sawData = true;
        // Bytes after IEND are not looked at.
        if (std::memcmp(typeAndData, "IEND", 4) == 0)
            return sawData ? IL_NO_ERROR : IL_ILLEGAL_FILE_VALUE;
    }
}

// Marker segments with their lengths, through the entropy-coded scans, up to
// EOI.
ILenum checkJpeg(const Bytes& bytes) {
    Reader in(bytes);
    in.skip(2);  // SOI
    for (;;) {
        if (!in.has(2))
            return IL_FILE_READ_ERROR;
        if (in.byte() != 0xff)
            return IL_ILLEGAL_FILE_VALUE;
        unsigned char marker = in.byte();
        while (marker == 0xff) {  // fill bytes before a marker
            if (!in.has(1))
                return IL_FILE_READ_ERROR;
            marker = in.byte();
        }
        if (marker == 0xd9)  // EOI
            return IL_NO_ERROR;
        if (marker == 0x00 || marker == 0xd8)
            return IL_ILLEGAL_FILE_VALUE;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue;  // no payload
        if (!in.has(2))
            return IL_FILE_READ_ERROR;
        const unsigned length = in.bigEndian16();
        // The length counts its own two bytes, so 2 means an empty segment and anything less would
        // wrap around in length - 2.
        if (length < 2)
            return IL_ILLEGAL_FILE_VALUE;
        if (!in.has(length - 2))
            return IL_FILE_READ_ERROR;
        in.skip(length - 2);
        if (marker != 0xda)  // SOS: the scan's data follows
            continue;
        // The scan ends at the first 0xff that is neither a stuffed zero nor a
        // restart marker.
        for (;;) {
            if (!in.has(2))
                return IL_FILE_READ_ERROR;
            // Leaves the cursor on the 0xff, so that the outer loop reads it as the start of the
            // next marker.
            if (in.here()[0] == 0xff && in.here()[1] != 0x00 && !(in.here()[1] >= 0xd0 && in.here()[1] <= 0xd7))
                break;
            // Moves one byte, not two, because the second byte of this pair may itself be the 0xff
            // of a marker.
            in.skip(1);
        }
    }
}

// Skips a chain of data sub-blocks (length byte, data) up to its empty one.
ILenum skipGifSubBlocks(Reader& in) {
    for (;;) {
        if (!in.has(1))
            return IL_FILE_READ_ERROR;
        const unsigned size = in.byte();
        if (size == 0)
            return IL_NO_ERROR;
        if (!in.has(size))
            return IL_FILE_READ_ERROR;
        in.skip(size);
    }
}

// Header, colour tables, extensions and images with their sub-blocks, up to
// the trailer.
ILenum checkGif(const Bytes& bytes) {
    Reader in(bytes);
    in.skip(6);  // GIF87a / GIF89a
    if (!in.has(7))
        return IL_FILE_READ_ERROR;
    in.skip(4);  // screen size
    const unsigned char screenFlags = in.byte();
    in.skip(2);
    // The low three bits n stand for 2^(n+1) colours of three bytes each: flags 0x87 give 3 << 8 =
    // 768 bytes, 0x80 gives 6.
    const std::size_t globalTable = (screenFlags & 0x80) ? 3u << ((screenFlags & 7) + 1) : 0;
    if (!in.has(globalTable))
        return IL_FILE_READ_ERROR;
    in.skip(globalTable);
    bool sawImage = false;
    for (;;) {
        if (!in.has(1))
            return IL_FILE_READ_ERROR;
        const unsigned char block = in.byte();
        if (block == 0x3b)
            return sawImage ? IL_NO_ERROR : IL_ILLEGAL_FILE_VALUE;
        if (block == 0x21) {
            if (!in.has(1))
                return IL_FILE_READ_ERROR;
            in.skip(1);  // label
        } else if (block == 0x2c) {
            if (!in.has(9))
                return IL_FILE_READ_ERROR;
            in.skip(8);
            const unsigned char imageFlags = in.byte();
            const std::size_t localTable = (imageFlags & 0x80) ? 3u << ((imageFlags & 7) + 1) : 0;
            if (!in.has(localTable + 1))
                return IL_FILE_READ_ERROR;
            in.skip(localTable + 1);  // and the LZW code size
            sawImage = true;
        } else {
            return IL_ILLEGAL_FILE_VALUE;
        }
        // Extensions and images both end in a sub-block chain, so success leaves the cursor on the
        // next block's first byte.
        if (const ILenum error = skipGifSubBlocks(in); error != IL_NO_ERROR)
            return error;
    }
}

// Header, id, colour map and the pixels the header announces, run-length
// packets walked one by one.
ILenum checkTarga(const Bytes& bytes) {
    Reader in(bytes);
    if (!in.has(18))
        return IL_FILE_READ_ERROR;
    const unsigned idLength = in.byte();
    const bool hasColourMap = in.byte() == 1;
    const unsigned imageType = in.byte();
    in.skip(2);  // first colour map entry
    const unsigned mapLength = in.littleEndian16();
    const unsigned mapEntryBits = in.byte();
    in.skip(4);  // origin
    // Kept in 64 bits so that 65535 x 65535 pixels times the pixel size cannot overflow.
    const std::uint64_t width = in.littleEndian16();
    const std::uint64_t height = in.littleEndian16();
    const unsigned pixelBits = in.byte();
    in.skip(1);  // descriptor
    const bool runLength = imageType >= 9 && imageType <= 11;
    if (!runLength && !(imageType >= 1 && imageType <= 3))
        return IL_NO_ERROR;  // a kind the decoder judges for itself
    // Rounded up to whole bytes: 15 bits take 2.
    const std::size_t pixelBytes = (pixelBits + 7) / 8;
    if (width == 0 || height == 0 || pixelBytes == 0)
        return IL_ILLEGAL_FILE_VALUE;
    const std::size_t mapBytes = hasColourMap ? std::size_t{mapLength} * ((mapEntryBits + 7) / 8) : 0;
    if (!in.has(idLength + mapBytes))
        return IL_FILE_READ_ERROR;
    in.skip(idLength + mapBytes);
    const std::uint64_t pixels = width * height;
    if (!runLength)
        return in.has(pixels * pixelBytes) ? IL_NO_ERROR : IL_FILE_READ_ERROR;
    for (std::uint64_t done = 0; done < pixels;) {
        if (!in.has(1))
            return IL_FILE_READ_ERROR;
        const unsigned char packet = in.byte();
        const std::size_t count = (packet & 0x7f) + 1u;
        // With the top bit set, one stored pixel is repeated count times; otherwise count pixels
        // follow in full. With 3-byte pixels, 0x83 is followed by 3 bytes and 0x03 by 12, and both
        // yield 4 pixels.
        const std::size_t payload = (packet & 0x80) ? pixelBytes : count * pixelBytes;
        if (!in.has(payload))
            return IL_FILE_READ_ERROR;
        in.skip(payload);
        // The last packet may run over the pixel total, which ends the loop without an error.
        // count is at least 1, so the walk cannot stall.
        done += count;
    }
    return IL_NO_ERROR;
}

// A dot in a folder name cannot match: "v1.2/wood" gives "2/wood".
bool hasTargaExtension(const std::string& path) {
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "tga";
}

}  // namespace

ILenum checkImageFile(const std::string& path) {
    std::error_code error;
    // The error_code overload returns false instead of throwing when the path cannot be examined.
    if (!std::filesystem::is_regular_file(path, error))
        return IL_COULD_NOT_OPEN_FILE;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return IL_COULD_NOT_OPEN_FILE;
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.empty())
        return IL_FILE_READ_ERROR;

    static const unsigned char jpegStart[] = {0xff, 0xd8};
    static const unsigned char gif87[] = {'G', 'I', 'F', '8', '7', 'a'};
    static const unsigned char gif89[] = {'G', 'I', 'F', '8', '9', 'a'};
    // Signatures are tried before the extension, so a PNG named x.tga is walked as a PNG.
    if (startsWith(bytes, kPngSignature, sizeof kPngSignature))
        return checkPng(bytes);
    if (startsWith(bytes, jpegStart, sizeof jpegStart))
        return checkJpeg(bytes);
    if (startsWith(bytes, gif87, sizeof gif87) || startsWith(bytes, gif89, sizeof gif89))
        return checkGif(bytes);
    if (hasTargaExtension(path))
        return checkTarga(bytes);
    return IL_NO_ERROR;
}
