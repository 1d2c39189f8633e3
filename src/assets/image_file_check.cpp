#include "assets/image_file_check.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<unsigned char>;

// A read cursor over the whole file; every read is checked against its end.
class Reader {
public:
    explicit Reader(const Bytes& bytes) : bytes_(bytes) {}

    bool has(std::size_t count) const { return count <= bytes_.size() - at_; }
    std::size_t at() const { return at_; }
    const unsigned char* here() const { return bytes_.data() + at_; }
    void skip(std::size_t count) { at_ += count; }
    unsigned char byte() { return bytes_[at_++]; }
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
    void moveTo(std::size_t at) { at_ = at; }

private:
    const Bytes& bytes_;
    std::size_t at_ = 0;
};

const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A declared size the decoder may allocate: no side over the texture limit,
// no more pixels than the budget. `images` counts frames or pages, each of
// which the decoder keeps as an image of its own.
ILenum checkSize(std::uint64_t width, std::uint64_t height, const ImageLimits& limits, std::uint64_t images = 1) {
    if (width == 0 || height == 0)
        return IL_ILLEGAL_FILE_VALUE;
    if (width > limits.maxSide || height > limits.maxSide || width * height * images > limits.maxPixels)
        return IL_BAD_DIMENSIONS;
    return IL_NO_ERROR;
}

bool startsWith(const Bytes& bytes, const unsigned char* prefix, std::size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

// Chunks with their lengths and CRCs, from the header up to IEND.
ILenum checkPng(const Bytes& bytes, const ImageLimits& limits) {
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
        if (length > 0x7fffffffu || first != header || (header && length != 13))
            return IL_ILLEGAL_FILE_VALUE;
        if (!in.has(4 + std::size_t{length} + 4))
            return IL_FILE_READ_ERROR;
        in.skip(4 + std::size_t{length});
        const uLong crc = crc32(crc32(0, Z_NULL, 0), typeAndData, 4 + length);
        if (in.bigEndian32() != crc)
            return IL_ILLEGAL_FILE_VALUE;
        if (header) {
            Reader size(bytes);
            size.moveTo(16);
            const std::uint32_t width = size.bigEndian32();
            if (const ILenum error = checkSize(width, size.bigEndian32(), limits); error != IL_NO_ERROR)
                return error;
        }
        first = false;
        if (std::memcmp(typeAndData, "IDAT", 4) == 0)
            sawData = true;
        if (std::memcmp(typeAndData, "IEND", 4) == 0)
            return sawData ? IL_NO_ERROR : IL_ILLEGAL_FILE_VALUE;
    }
}

bool isJpegFrameMarker(unsigned char marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Marker segments with their lengths, through the entropy-coded scans, up to
// EOI; every frame header's size within the limits.
ILenum checkJpeg(const Bytes& bytes, const ImageLimits& limits) {
    Reader in(bytes);
    in.skip(2);  // SOI
    unsigned scans = 0;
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
        if (length < 2)
            return IL_ILLEGAL_FILE_VALUE;
        if (!in.has(length - 2))
            return IL_FILE_READ_ERROR;
        if (isJpegFrameMarker(marker)) {  // precision, height, width, components
            if (length < 8)
                return IL_ILLEGAL_FILE_VALUE;
            Reader size(bytes);
            size.moveTo(in.at() + 1);
            const unsigned height = size.bigEndian16();
            if (const ILenum error = checkSize(size.bigEndian16(), height, limits); error != IL_NO_ERROR)
                return error;
        }
        in.skip(length - 2);
        if (marker != 0xda)  // SOS: the scan's data follows
            continue;
        if (++scans > kMaxJpegScans)
            return IL_ILLEGAL_FILE_VALUE;
        // The scan ends at the first 0xff that is neither a stuffed zero nor a
        // restart marker.
        for (;;) {
            if (!in.has(2))
                return IL_FILE_READ_ERROR;
            if (in.here()[0] == 0xff && in.here()[1] != 0x00 && !(in.here()[1] >= 0xd0 && in.here()[1] <= 0xd7))
                break;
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
// the trailer. The decoder keeps every frame as an image of the screen's size,
// and each frame must lie on the screen.
ILenum checkGif(const Bytes& bytes, const ImageLimits& limits) {
    Reader in(bytes);
    in.skip(6);  // GIF87a / GIF89a
    if (!in.has(7))
        return IL_FILE_READ_ERROR;
    const unsigned screenWidth = in.littleEndian16();
    const unsigned screenHeight = in.littleEndian16();
    if (const ILenum error = checkSize(screenWidth, screenHeight, limits); error != IL_NO_ERROR)
        return error;
    std::uint64_t frames = 0;
    const unsigned char screenFlags = in.byte();
    in.skip(2);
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
            const unsigned left = in.littleEndian16();
            const unsigned top = in.littleEndian16();
            const unsigned width = in.littleEndian16();
            const unsigned height = in.littleEndian16();
            if (width == 0 || height == 0 || left + width > screenWidth || top + height > screenHeight)
                return IL_ILLEGAL_FILE_VALUE;
            if (const ILenum error = checkSize(screenWidth, screenHeight, limits, ++frames); error != IL_NO_ERROR)
                return error;
            const unsigned char imageFlags = in.byte();
            const std::size_t localTable = (imageFlags & 0x80) ? 3u << ((imageFlags & 7) + 1) : 0;
            if (!in.has(localTable + 1))
                return IL_FILE_READ_ERROR;
            in.skip(localTable);
            const unsigned codeSize = in.byte();  // the LZW codes' first width, less one: 2 to 8 bits
            if (codeSize < 2 || codeSize > 8)
                return IL_ILLEGAL_FILE_VALUE;
            sawImage = true;
        } else {
            return IL_ILLEGAL_FILE_VALUE;
        }
        if (const ILenum error = skipGifSubBlocks(in); error != IL_NO_ERROR)
            return error;
    }
}

// The fixed 18 bytes at the start of a Targa.
struct TargaHeader {
    unsigned idLength = 0;
    bool hasColourMap = false;
    unsigned imageType = 0;
    unsigned mapLength = 0;
    unsigned mapEntryBits = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    unsigned pixelBits = 0;

    bool runLength() const { return imageType >= 9 && imageType <= 11; }
    // Colour-mapped, true-colour or grey, plain or run-length: the kinds
    // whose pixels are walked.
    bool walked() const { return runLength() || (imageType >= 1 && imageType <= 3); }
    bool mapped() const { return imageType == 1 || imageType == 9; }
    std::size_t pixelBytes() const { return (pixelBits + 7) / 8; }
    std::size_t mapBytes() const { return hasColourMap ? std::size_t{mapLength} * ((mapEntryBits + 7) / 8) : 0; }
};

// Needs 18 bytes at `in`.
TargaHeader readTargaHeader(Reader& in) {
    TargaHeader header;
    header.idLength = in.byte();
    header.hasColourMap = in.byte() == 1;
    header.imageType = in.byte();
    in.skip(2);  // first colour map entry
    header.mapLength = in.littleEndian16();
    header.mapEntryBits = in.byte();
    in.skip(4);  // origin
    header.width = in.littleEndian16();
    header.height = in.littleEndian16();
    header.pixelBits = in.byte();
    in.skip(1);  // descriptor
    return header;
}

// A colour-mapped image needs a map of one or more entries of a size the
// decoder knows, and pixels that are 8- or 16-bit indices into it (the
// decoder leaks on an empty map and does not check the indices).
bool targaColourMapUsable(const TargaHeader& header) {
    return header.hasColourMap && header.mapLength != 0 && (header.pixelBits == 8 || header.pixelBits == 16) &&
           (header.mapEntryBits == 15 || header.mapEntryBits == 16 || header.mapEntryBits == 24 ||
            header.mapEntryBits == 32);
}

// Whether `count` pixel values at `values` index into the colour map; any
// values do when there is none.
bool targaIndicesFit(const TargaHeader& header, const unsigned char* values, std::size_t count) {
    if (!header.mapped())
        return true;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned index =
            header.pixelBytes() == 1 ? values[i] : values[2 * i] | (unsigned{values[2 * i + 1]} << 8);
        if (index >= header.mapLength)
            return false;
    }
    return true;
}

// Run-length packets, each a count and one value (repeated) or `count`
// values (literal), until they cover every pixel.
ILenum checkTargaPackets(Reader& in, const TargaHeader& header) {
    const std::uint64_t pixels = header.width * header.height;
    const std::size_t pixelBytes = header.pixelBytes();
    for (std::uint64_t done = 0; done < pixels;) {
        if (!in.has(1))
            return IL_FILE_READ_ERROR;
        const unsigned char packet = in.byte();
        const std::size_t count = (packet & 0x7f) + 1u;
        const std::size_t values = (packet & 0x80) ? 1 : count;
        if (!in.has(values * pixelBytes))
            return IL_FILE_READ_ERROR;
        if (!targaIndicesFit(header, in.here(), values))
            return IL_ILLEGAL_FILE_VALUE;
        in.skip(values * pixelBytes);
        done += count;
    }
    return IL_NO_ERROR;
}

// Header, id, colour map and the pixels the header announces, run-length
// packets walked one by one.
ILenum checkTarga(const Bytes& bytes, const ImageLimits& limits) {
    Reader in(bytes);
    if (!in.has(18))
        return IL_FILE_READ_ERROR;
    const TargaHeader header = readTargaHeader(in);
    if (const ILenum error = checkSize(header.width, header.height, limits); error != IL_NO_ERROR)
        return error;
    if (!header.walked())
        return IL_NO_ERROR;  // a kind the decoder judges for itself
    if (header.pixelBytes() == 0)
        return IL_ILLEGAL_FILE_VALUE;
    if (header.mapped() && !targaColourMapUsable(header))
        return IL_ILLEGAL_FILE_VALUE;
    if (!in.has(header.idLength + header.mapBytes()))
        return IL_FILE_READ_ERROR;
    in.skip(header.idLength + header.mapBytes());
    if (header.runLength())
        return checkTargaPackets(in, header);
    const std::uint64_t pixels = header.width * header.height;
    if (!in.has(pixels * header.pixelBytes()))
        return IL_FILE_READ_ERROR;
    return targaIndicesFit(header, in.here(), pixels) ? IL_NO_ERROR : IL_ILLEGAL_FILE_VALUE;
}

// A TIFF's chain of image directories, each with the width and height of one
// page; the decoder keeps every page.

ILenum checkTiff(const Bytes& bytes, const ImageLimits& limits) {
    const bool little = bytes[0] == 'I';
    const auto read16 = [&](std::size_t at) {
        return little ? unsigned{bytes[at]} | (unsigned{bytes[at + 1]} << 8)
                      : (unsigned{bytes[at]} << 8) | unsigned{bytes[at + 1]};
    };
    const auto read32 = [&](std::size_t at) {
        return little ? std::uint32_t{read16(at)} | (std::uint32_t{read16(at + 2)} << 16)
                      : (std::uint32_t{read16(at)} << 16) | std::uint32_t{read16(at + 2)};
    };
    if (bytes.size() < 8)
        return IL_FILE_READ_ERROR;
    std::size_t directory = read32(4);
    unsigned pages = 0;
    while (directory != 0) {
        if (++pages > kMaxTiffPages)
            return IL_ILLEGAL_FILE_VALUE;
        if (directory > bytes.size() || bytes.size() - directory < 2)
            return IL_FILE_READ_ERROR;
        const std::size_t entries = read16(directory);
        const std::size_t next = directory + 2 + entries * 12;
        if (next > bytes.size() || bytes.size() - next < 4)
            return IL_FILE_READ_ERROR;
        std::uint64_t width = 0, height = 0;
        unsigned widthTags = 0, heightTags = 0;
        for (std::size_t e = directory + 2; e < next; e += 12) {
            const unsigned tag = read16(e);
            const unsigned type = read16(e + 2);
            const std::uint64_t value = type == 3 ? read16(e + 8) : type == 4 ? read32(e + 8) : 0;
            if (tag == 256) {
                width = value;
                ++widthTags;
            } else if (tag == 257) {
                height = value;
                ++heightTags;
            }
        }
        // The decoder takes the first of a repeated tag: checking only one of
        // them would let a small file ask for any size.
        if (widthTags > 1 || heightTags > 1)
            return IL_ILLEGAL_FILE_VALUE;
        if (const ILenum error = checkSize(width, height, limits, pages); error != IL_NO_ERROR)
            return error;
        const std::size_t following = read32(next);
        if (following != 0 && following <= directory)  // a chain that loops or runs back
            return IL_ILLEGAL_FILE_VALUE;
        directory = following;
    }
    return pages > 0 ? IL_NO_ERROR : IL_ILLEGAL_FILE_VALUE;
}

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

ImageCheck checkImageBytes(const Bytes& bytes, const std::string& name, const ImageLimits& limits) {
    if (bytes.empty())
        return {IL_FILE_READ_ERROR, IL_TYPE_UNKNOWN};
    if (bytes.size() > kMaxImageFileBytes)
        return {IL_BAD_DIMENSIONS, IL_TYPE_UNKNOWN};

    static const unsigned char jpegStart[] = {0xff, 0xd8};
    static const unsigned char gif87[] = {'G', 'I', 'F', '8', '7', 'a'};
    static const unsigned char gif89[] = {'G', 'I', 'F', '8', '9', 'a'};
    static const unsigned char tiffLittle[] = {'I', 'I', 42, 0};
    static const unsigned char tiffBig[] = {'M', 'M', 0, 42};
    if (startsWith(bytes, kPngSignature, sizeof kPngSignature))
        return {checkPng(bytes, limits), IL_PNG};
    if (startsWith(bytes, jpegStart, sizeof jpegStart))
        return {checkJpeg(bytes, limits), IL_JPG};
    if (startsWith(bytes, gif87, sizeof gif87) || startsWith(bytes, gif89, sizeof gif89))
        return {checkGif(bytes, limits), IL_GIF};
    if (startsWith(bytes, tiffLittle, sizeof tiffLittle) || startsWith(bytes, tiffBig, sizeof tiffBig))
        return {checkTiff(bytes, limits), IL_TIF};
    if (hasTargaExtension(name))
        return {checkTarga(bytes, limits), IL_TGA};
    return {IL_FORMAT_NOT_SUPPORTED, IL_TYPE_UNKNOWN};
}

ILenum readImageFile(const std::string& path, Bytes& bytes) {
    bytes.clear();
    // A device or FIFO is refused before it is opened; the descriptor is
    // checked again in case the name changed in between, and opening does
    // not wait for a FIFO's writer.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return IL_COULD_NOT_OPEN_FILE;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return IL_COULD_NOT_OPEN_FILE;
    ILenum result = IL_NO_ERROR;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        result = IL_COULD_NOT_OPEN_FILE;
    else if (static_cast<std::uint64_t>(status.st_size) > kMaxImageFileBytes)
        result = IL_BAD_DIMENSIONS;
    else {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t count = read(fd, bytes.data() + done, bytes.size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            done += static_cast<std::size_t>(count);
        }
        bytes.resize(done);  // a file that shrank meanwhile is judged as it was read
        if (bytes.empty())
            result = IL_FILE_READ_ERROR;
    }
    close(fd);
    return result;
}

ImageCheck checkImageFile(const std::string& path, const ImageLimits& limits) {
    Bytes bytes;
    if (const ILenum error = readImageFile(path, bytes); error != IL_NO_ERROR)
        return {error, IL_TYPE_UNKNOWN};
    return checkImageBytes(bytes, path, limits);
}

