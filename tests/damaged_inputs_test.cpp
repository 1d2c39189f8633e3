// Damaged copies of the demo's own input files go through the real loaders.
// Each one ends in bounded time with the loader's own report, never in a
// hang or a crash; a watchdog ends the run when a load does not return.
#include "app/config.h"
#include "gpu/model.h"
#include "gpu/shader.h"
#include "gpu/texture_loader.h"
#include "lighting/program_defines.h"

#include "gl_test.h"
#include "image_fixtures.h"
#include "test_support.h"
#include "watchdog.h"

#include <IL/il.h>

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr std::chrono::seconds kLoadLimit{60};

Bytes readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Noise keeps the compressed formats from shrinking to a few bytes.
Bytes noisePixels(std::size_t count) {
    Bytes pixels(count);
    std::uint32_t state = 12345;
    for (unsigned char& p : pixels) {
        state = state * 1664525u + 1013904223u;
        p = static_cast<unsigned char>(state >> 24);
    }
    return pixels;
}

enum class Loader { Image, Model, Shader, Settings };

// Where the undamaged file comes from: a file of the run directory, or one
// the test writes (the models only carry PNG textures).
struct Source {
    const char* name;        // the copy's file name, extension included
    Loader loader;
    const char* runFile;     // copied from the run directory, or null
    void (*write)(const fs::path&);
};

// DevIL picks the format from the extension.
void writeNoiseImage(const fs::path& file) { writeImage(file, 32, 32, IL_RGB, noisePixels(32 * 32 * 3)); }

// A segment of length 2 carries no bytes and is valid: here an empty comment
// (FF FE 00 02) right after the start marker.
void writeJpegWithEmptySegment(const fs::path& file) {
    writeNoiseImage(file);
    Bytes bytes = readBytes(file);
    const Bytes emptyComment = {0xff, 0xfe, 0x00, 0x02};
    bytes.insert(bytes.begin() + 2, emptyComment.begin(), emptyComment.end());
    writeBytes(file, bytes);
}

const Source kPng{"iron.png", Loader::Image, "Resources/Model/shield/shield1_iron_specular.png", nullptr};
const Source kJpg{"noise.jpg", Loader::Image, nullptr, writeNoiseImage};
const Source kJpgEmptySegment{"empty-comment.jpg", Loader::Image, nullptr, writeJpegWithEmptySegment};
const Source kTga{"noise.tga", Loader::Image, nullptr, writeNoiseImage};
const Source kGif{"tiny.gif", Loader::Image, nullptr, writeTinyGif};
const Source kTif{"noise.tif", Loader::Image, nullptr, writeNoiseImage};  // left to the decoder
// Names that lie: the content decides the decoder, whatever the name says;
// a name whose format has a signature the content lacks is refused.
template <const char* realName>
void writeNoiseImageNamed(const fs::path& file) {
    const fs::path real = file.parent_path() / realName;
    writeNoiseImage(real);
    fs::rename(real, file);
}
constexpr char kNoiseTga[] = "real.tga";
constexpr char kNoiseJpg[] = "real.jpg";
const Source kPngNamedTga{"iron.tga", Loader::Image, "Resources/Model/shield/shield1_iron_specular.png", nullptr};
const Source kJpgNamedPng{"photo.png", Loader::Image, nullptr, writeNoiseImageNamed<kNoiseJpg>};
const Source kGifNamedJpg{"tiny.jpg", Loader::Image, nullptr, writeTinyGif};
const Source kTgaNamedPng{"noise.png", Loader::Image, nullptr, writeNoiseImageNamed<kNoiseTga>};

// Targa forms DevIL does not write, byte by byte: 4 x 1 pixels, 24-bit.
// Run-length true colour: a run of three reds, then one literal blue.
void writeRunLengthTga(const fs::path& file) {
    writeBytes(file, {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 1, 0, 24, 0,
                        0x82, 0, 0, 255,          // run of 3
                        0x00, 255, 0, 0});        // 1 literal
}
// Colour-mapped: two 24-bit map entries, one 8-bit index per pixel.
void writeColourMappedTga(const fs::path& file) {
    writeBytes(file, {0, 1, 1, 0, 0, 2, 0, 24, 0, 0, 0, 0, 4, 0, 1, 0, 8, 0,
                        0, 0, 255, 255, 0, 0,     // red, blue
                        0, 1, 1, 0});
}
// Run-length colour-mapped: the same map, a run of 4 of index 1.
void writeRunLengthColourMappedTga(const fs::path& file) {
    writeBytes(file, {0, 1, 9, 0, 0, 2, 0, 24, 0, 0, 0, 0, 4, 0, 1, 0, 8, 0,
                        0, 0, 255, 255, 0, 0,
                        0x83, 1});
}
const Source kRleTga{"runs.tga", Loader::Image, nullptr, writeRunLengthTga};
const Source kMapTga{"mapped.tga", Loader::Image, nullptr, writeColourMappedTga};
const Source kRleMapTga{"mapped-runs.tga", Loader::Image, nullptr, writeRunLengthColourMappedTga};

const Source kObj{"shield1.obj", Loader::Model, "Resources/Model/shield/shield1.obj", nullptr};
// The model's material file, damaged; the model beside it is what is loaded.
const Source kMtl{"shield1.mtl", Loader::Model, "Resources/Model/shield/shield1.mtl", nullptr};
// Found by fuzz-model: NUL bytes end an OBJ comment early, so that what
// follows is read, and hide a statement of the material file behind them.
// The material library it names is called "m".
void writeNulCrashModel(const fs::path& file) {
    const fs::path data = SKALDMARK_TEST_DATA_DIR;
    fs::copy_file(data / "model-nul-crash.obj", file);
    fs::copy_file(data / "model-nul-crash.mtl", file.parent_path() / "m");
}
const Source kNulCrashObj{"model-nul-crash.obj", Loader::Model, nullptr, writeNulCrashModel};
const Source kShader{"Light.fs", Loader::Shader, "Shader/Light.fs", nullptr};
const Source kSettings{"config.ini", Loader::Settings, "../config.ini", nullptr};
// The settings loader's line for the damaged copy, which names its path.
const char* const kCannotLoadSettings = "Can't load <the copy>\n";

// One way of damaging a file: cut it at byte `at` (negative: from the end)
// or in half, invert 16 bytes in its middle, write `bytes` over it at `at`,
// insert `bytes` before the first `find`, write `bytes` over the value of
// the TIFF directory entry with tag `at` (a little-endian TIFF), declare a size of `width` x
// `height` in a PNG's header (checksum made good) or a JPEG's frame header,
// empty it, or put a directory, a FIFO or a link to /dev/zero of its name in
// its place (or leave it whole).
struct Damage {
    enum Kind {
        None, CutAt, CutHalf, CutMidLine, FlipMiddle, Overwrite, InsertBefore, PngSize, JpegSize, TiffTag, Empty, Directory, Fifo,
        Device
    } kind;
    long at = 0;
    std::vector<unsigned char> bytes = {};
    std::vector<unsigned char> find = {};
    std::uint32_t width = 0, height = 0;
};

void putBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * (size - 1 - i)));
}

std::size_t findBytes(const Bytes& bytes, const Bytes& part) {
    const auto at = std::search(bytes.begin(), bytes.end(), part.begin(), part.end());
    EXPECT_NE(at, bytes.end()) << "the source lacks the bytes to damage";
    return static_cast<std::size_t>(at - bytes.begin());
}

Bytes damaged(Bytes bytes, const Damage& d) {
    const auto from = [&](long at) { return static_cast<std::size_t>(at < 0 ? static_cast<long>(bytes.size()) + at : at); };
    switch (d.kind) {
    case Damage::CutAt:
        bytes.resize(from(d.at));
        break;
    case Damage::CutHalf:
        bytes.resize(bytes.size() / 2);
        break;
    case Damage::CutMidLine: {  // the first normal from the file's middle on, after its first number
        const std::vector<unsigned char> normal = {'\n', 'v', 'n', ' '};
        const auto line = std::search(bytes.begin() + static_cast<long>(bytes.size() / 2), bytes.end(),
                                      normal.begin(), normal.end());
        const auto cut = line == bytes.end() ? line : std::find(line + 4, bytes.end(), ' ');
        bytes.resize(static_cast<std::size_t>(cut - bytes.begin()));
        break;
    }
    case Damage::FlipMiddle:
        for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 16 && i < bytes.size(); ++i)
            bytes[i] ^= 0xff;
        break;
    case Damage::Overwrite:
        std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + static_cast<long>(from(d.at)));
        break;
    case Damage::InsertBefore: {
        const std::size_t at = findBytes(bytes, d.find);
        bytes.insert(bytes.begin() + static_cast<long>(at), d.bytes.begin(), d.bytes.end());
        break;
    }
    case Damage::PngSize: {  // IHDR: its data at 16, its checksum at 29
        putBigEndian(bytes, 16, d.width, 4);
        putBigEndian(bytes, 20, d.height, 4);
        putBigEndian(bytes, 29, static_cast<std::uint32_t>(crc32(0, bytes.data() + 12, 17)), 4);
        break;
    }
    case Damage::JpegSize: {  // baseline frame header: length, precision, height, width
        const std::size_t at = findBytes(bytes, {0xff, 0xc0});
        putBigEndian(bytes, at + 5, d.height, 2);
        putBigEndian(bytes, at + 7, d.width, 2);
        break;
    }
    case Damage::TiffTag: {
        const auto read = [&](std::size_t at, int size) {
            std::uint32_t value = 0;
            for (int i = size - 1; i >= 0; --i)
                value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
            return value;
        };
        const std::size_t directory = read(4, 4);
        bool found = false;
        for (std::size_t e = directory + 2; e < directory + 2 + 12 * read(directory, 2); e += 12) {
            if (read(e, 2) == static_cast<std::uint32_t>(d.at)) {
                std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + static_cast<long>(e + 8));
                found = true;
            }
        }
        EXPECT_TRUE(found) << "no TIFF entry with tag " << d.at;
        break;
    }
    case Damage::Empty:
        bytes.clear();
        break;
    case Damage::None:
    case Damage::Directory:
    case Damage::Fifo:
    case Damage::Device:
        break;
    }
    return bytes;
}

struct DamagedCase {
    const char* name;
    const Source* source;
    Damage damage;
    const char* expected;  // a line the loader prints; for the settings, all it prints
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

const char* const kCut = "Loading ERROR!\nIL_Error:  1298\n";        // ends before its structure does
const char* const kIllegal = "Loading ERROR!\nIL_Error:  1287\n";    // a checksum, length or marker is wrong
const char* const kNotAFile = "Loading ERROR!\nIL_Error:  1290\n";   // nothing to open
const char* const kTooLarge = "Loading ERROR!\nIL_Error:  1297\n";   // declares a size over the limits
const char* const kUnknown = "Loading ERROR!\nIL_Error:  1283\n";    // not a format the check knows
// Decoded cleanly: the report goes from the file name straight to the type.
const char* const kDecoded = "\ntype: 5121\n";

const DamagedCase kDamagedCases[] = {
    // Cut inside the signature, right after the header, inside the data (the
    // decoder used to hang on these), and before the end chunk's checksum.
    {"PngCutInSignature", &kPng, {Damage::CutAt, 4}, "Loading ERROR!\nIL_Error:  "},  // not a PNG: the decoder says so
    {"PngCutAfterHeader", &kPng, {Damage::CutAt, 33}, kCut},
    {"PngCutInData", &kPng, {Damage::CutAt, 100}, kCut},
    {"PngCutHalf", &kPng, {Damage::CutHalf}, kCut},
    {"PngCutLastByte", &kPng, {Damage::CutAt, -1}, kCut},
    {"PngWithoutIend", &kPng, {Damage::CutAt, -12}, kCut},  // every chunk whole, the closing one missing
    {"PngDataLengthPastEnd", &kPng, {Damage::Overwrite, 33, {0x7f, 0xff, 0xff, 0xf0}}, kCut},
    {"PngDataLengthShort", &kPng, {Damage::Overwrite, 33, {0x00, 0x00, 0x00, 0x10}}, kIllegal},
    {"PngFlippedMiddle", &kPng, {Damage::FlipMiddle}, kIllegal},
    {"PngEmpty", &kPng, {Damage::Empty}, kCut},
    {"PngDirectory", &kPng, {Damage::Directory}, kNotAFile},
    {"JpgCutAfterStart", &kJpg, {Damage::CutAt, 20}, kCut},
    {"JpgCutHalf", &kJpg, {Damage::CutHalf}, kCut},
    {"JpgCutLastByte", &kJpg, {Damage::CutAt, -1}, kCut},
    {"JpgSegmentLengthPastEnd", &kJpg, {Damage::Overwrite, 4, {0xff, 0xf0}}, kCut},
    {"JpgSegmentLengthTooSmall", &kJpg, {Damage::Overwrite, 4, {0x00, 0x01}}, kIllegal},
    {"JpgEmpty", &kJpg, {Damage::Empty}, kCut},
    {"JpgDirectory", &kJpg, {Damage::Directory}, kNotAFile},
    {"TgaCutInHeader", &kTga, {Damage::CutAt, 10}, kCut},
    {"TgaCutHalf", &kTga, {Damage::CutHalf}, kCut},
    {"TgaCutInLastRow", &kTga, {Damage::CutAt, 3000}, kCut},  // the pixels end at 3090
    {"TgaWidthPastEnd", &kTga, {Damage::Overwrite, 12, {0x00, 0x01}}, kCut},
    {"TgaEmpty", &kTga, {Damage::Empty}, kCut},
    {"TgaDirectory", &kTga, {Damage::Directory}, kNotAFile},
    {"GifCutInScreen", &kGif, {Damage::CutAt, 8}, kCut},
    {"GifCutInImage", &kGif, {Damage::CutAt, 26}, kCut},
    {"GifCutLastByte", &kGif, {Damage::CutAt, -1}, kCut},
    {"GifBlockLengthPastEnd", &kGif, {Damage::Overwrite, 30, {0x7f}}, kCut},
    {"GifEmpty", &kGif, {Damage::Empty}, kCut},
    {"GifDirectory", &kGif, {Damage::Directory}, kNotAFile},
    // Size bombs: a few hundred bytes that declare a side over the texture
    // limit (16384 on Mesa's software renderer) or more pixels than the
    // budget (4096 x 4096) are refused before the decoder allocates them.
    {"PngWiderThanTextures", &kPng, {Damage::PngSize, 0, {}, {}, 20000, 1}, kTooLarge},
    {"PngPixelsOverBudget", &kPng, {Damage::PngSize, 0, {}, {}, 12000, 12000}, kTooLarge},
    {"PngZeroWidth", &kPng, {Damage::PngSize, 0, {}, {}, 0, 32}, kIllegal},
    {"JpgTallerThanTextures", &kJpg, {Damage::JpegSize, 0, {}, {}, 32, 20000}, kTooLarge},
    {"JpgPixelsOverBudget", &kJpg, {Damage::JpegSize, 0, {}, {}, 12000, 12000}, kTooLarge},
    {"TgaWiderThanTextures", &kTga, {Damage::Overwrite, 12, {0x20, 0x4e, 0x01, 0x00}}, kTooLarge},
    {"TgaPixelsOverBudget", &kTga, {Damage::Overwrite, 12, {0xe0, 0x2e, 0xe0, 0x2e}}, kTooLarge},
    {"GifScreenWiderThanTextures", &kGif, {Damage::Overwrite, 6, {0x20, 0x4e}}, kTooLarge},
    {"GifImageOffTheScreen", &kGif, {Damage::Overwrite, 6, {0x01, 0x00}}, kIllegal},
    // Found by fuzz-image: an LZW code size of 11 (GIF allows 2 to 8) failed
    // the decode, which leaked its palette.
    {"GifCodeSizeTooLarge", &kGif, {Damage::Overwrite, 29, {0x0b}}, kIllegal},
    // Names that lie: a signature picks its decoder whatever the name says;
    // a file without one under a name whose format has one is refused.
    {"PngNamedTga", &kPngNamedTga, {Damage::None}, ".tga\ntype: 5121\n"},
    {"JpgNamedPng", &kJpgNamedPng, {Damage::None}, ".png\ntype: 5121\n"},
    {"GifNamedJpg", &kGifNamedJpg, {Damage::None}, ".jpg\ntype: 5121\nformat: 6400\n"},
    {"TgaNamedPng", &kTgaNamedPng, {Damage::None}, kUnknown},
    {"PngNamedTgaCutHalf", &kPngNamedTga, {Damage::CutHalf}, kCut},  // walked as the PNG it is
    // Targa forms with run-length packets and colour maps.
    {"TgaRunLength", &kRleTga, {Damage::None}, ".tga\ntype: 5121\n"},
    {"TgaRunLengthCutInPacket", &kRleTga, {Damage::CutAt, -2}, kCut},
    {"TgaRunLengthMissingPacket", &kRleTga, {Damage::CutAt, -4}, kCut},
    {"TgaColourMapped", &kMapTga, {Damage::None}, ".tga\ntype: 5121\n"},
    {"TgaColourMapCut", &kMapTga, {Damage::CutAt, 21}, kCut},
    {"TgaColourMappedPixelsCut", &kMapTga, {Damage::CutAt, -1}, kCut},
    {"TgaRunLengthColourMapped", &kRleMapTga, {Damage::None}, ".tga\ntype: 5121\n"},
    {"TgaRunLengthColourMappedCut", &kRleMapTga, {Damage::CutAt, -1}, kCut},
    // Found by fuzz-image: a colour-mapped Targa whose map has no entries
    // made the decoder leak its palette. Such a map, and indices past the
    // map's end (which the decoder does not check), are refused.
    {"TgaColourMapEmpty", &kMapTga, {Damage::Overwrite, 5, {0x00, 0x00}}, kIllegal},
    {"TgaColourIndexPastMap", &kMapTga, {Damage::Overwrite, 25, {0x02}}, kIllegal},
    {"TgaRunLengthColourIndexPastMap", &kRleMapTga, {Damage::Overwrite, 25, {0x07}}, kIllegal},
    {"TgaColourMappedWithoutMap", &kMapTga, {Damage::Overwrite, 1, {0x00}}, kIllegal},
    // JPEG fill bytes before a marker and restart markers inside a scan are
    // part of the format: the check walks past them.
    {"JpgFillBytesBeforeScan", &kJpg, {Damage::InsertBefore, 0, {0xff, 0xff, 0xff}, {0xff, 0xda}}, kDecoded},
    {"JpgFillBytesBeforeEnd", &kJpg, {Damage::InsertBefore, 0, {0xff, 0xff}, {0xff, 0xd9}}, kDecoded},
    {"JpgRestartMarkerInScan", &kJpg, {Damage::InsertBefore, 0, {0xff, 0xd3}, {0xff, 0xd9}}, "type: 5121\n"},
    // Not a file to read: refused without opening it, so a FIFO never blocks.
    {"PngFifo", &kPng, {Damage::Fifo}, kNotAFile},
    {"PngLinkToDevice", &kPng, {Damage::Device}, kNotAFile},
    // Found by fuzz-image: DevIL's reader of memory took a strip offset past
    // 2 GB as a negative position and read far outside the file's bytes
    // (a crash). The decoder now reads through a bounded stream.
    {"TifStripOffsetPastTwoGigabytes", &kTif, {Damage::TiffTag, 273, {0x00, 0x00, 0x00, 0xf0}}, "Loading ERROR!\n"},
    // The decoder itself reports a TIFF cut short, though it calls the load
    // a success.
    {"TifCutLastByte", &kTif, {Damage::CutAt, -1}, "Loading ERROR!\nIL_Error:  1298\n"},
    {"TifCutHalf", &kTif, {Damage::CutHalf}, "Loading ERROR!\nIL_Error:  "},
    // A line cut or garbled in the middle fails the import; a model cut
    // after its last number loads what it holds. (Cut at its half, the model
    // may end on a whole record and load what comes before.)
    {"ObjCutMidLine", &kObj, {Damage::CutMidLine}, "ERROR::ASSIMP::"},
    {"ObjCutInLastFace", &kObj, {Damage::CutAt, -3}, "directory:  "},
    {"ObjFlippedMiddle", &kObj, {Damage::FlipMiddle}, "ERROR::ASSIMP::"},
    {"ObjEmpty", &kObj, {Damage::Empty}, "ERROR::ASSIMP::"},
    {"ObjDirectory", &kObj, {Damage::Directory}, "ERROR::ASSIMP::"},
    // Found by fuzz-model: Assimp's material reader wrote through a null
    // material when a texture statement came before the first newmtl (a
    // crash). Such a file is not handed to Assimp; the model loads without it.
    {"MtlTextureBeforeFirstMaterial", &kMtl,
     {Damage::InsertBefore, 0, {'m', 'a', 'p', '_', 'K', 'd', ' ', 'x', '.', 'p', 'n', 'g', '\n'}, {'n', 'e', 'w', 'm', 't', 'l'}},
     "shield1.mtl: the texture statement \"map_Kd x.png\" comes before the first newmtl\ndirectory:  "},
    // The same for an anisotropy statement ("a" and whatever follows), and
    // for a statement behind a carriage return or a form feed, where Assimp
    // starts a new line.
    {"MtlAnisotropyBeforeFirstMaterial", &kMtl, {Damage::InsertBefore, 0, {'a', ' ', '1', '\n'}, {'n', 'e', 'w', 'm', 't', 'l'}},
     "shield1.mtl: the anisotropy statement \"a 1\" comes before the first newmtl\ndirectory:  "},
    {"MtlTextureAfterCarriageReturn", &kMtl,
     {Damage::InsertBefore, 0, {'#', '\r', 'b', 'u', 'm', 'p', ' ', 'x', '\n'}, {'n', 'e', 'w', 'm', 't', 'l'}},
     "shield1.mtl: the texture statement \"bump x\" comes before the first newmtl\ndirectory:  "},
    {"MtlAnisotropyAfterFormFeed", &kMtl, {Damage::InsertBefore, 0, {'#', '\f', 'a', '\n'}, {'n', 'e', 'w', 'm', 't', 'l'}},
     "shield1.mtl: the anisotropy statement \"a\" comes before the first newmtl\ndirectory:  "},
    // NUL bytes: no text file holds one; the file is not handed to Assimp.
    {"MtlNulByte", &kMtl, {Damage::InsertBefore, 0, {'\0'}, {'n', 'e', 'w', 'm', 't', 'l'}},
     "shield1.mtl: a NUL byte at offset "},
    {"ObjNulCrash", &kNulCrashObj, {Damage::None},
     "model-nul-crash.obj: a NUL byte at offset 2: not a text file\nERROR::ASSIMP::"},
    {"ShaderCutHalf", &kShader, {Damage::CutHalf}, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n"},
    {"ShaderFlippedMiddle", &kShader, {Damage::FlipMiddle}, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n"},
    {"ShaderEmpty", &kShader, {Damage::Empty}, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n"},
    {"ShaderDirectory", &kShader, {Damage::Directory}, "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ\n"},
    {"SettingsCutHalf", &kSettings, {Damage::CutHalf}, ""},
    {"SettingsFlippedMiddle", &kSettings, {Damage::FlipMiddle}, ""},
    {"SettingsEmpty", &kSettings, {Damage::Empty}, ""},
    // What is no settings file is reported as one that cannot be loaded,
    // without being opened: a FIFO would block, a device never end.
    {"SettingsDirectory", &kSettings, {Damage::Directory}, kCannotLoadSettings},
    {"SettingsFifo", &kSettings, {Damage::Fifo}, kCannotLoadSettings},
    {"SettingsLinkToDevice", &kSettings, {Damage::Device}, kCannotLoadSettings},
};

class DamagedInputTest : public GLTest, public ::testing::WithParamInterface<DamagedCase> {
protected:
    void SetUp() override {
        GLTest::SetUp();
        resetProcessState();
    }
    void TearDown() override {
        drainGLErrors();
        resetProcessState();
    }
};

// With SKALDMARK_FUZZ_SEEDS set (scripts/fuzz sets it), every damaged copy
// is also left there as a seed for the fuzz target of its loader: images
// as they are, models as the OBJ, "@@mtl@@" and the material file.
void exportFuzzSeed(const DamagedCase& c, const fs::path& copy) {
    const char* seeds = std::getenv("SKALDMARK_FUZZ_SEEDS");
    if (!seeds || !fs::is_regular_file(copy))
        return;
    const char* target = c.source->loader == Loader::Image ? "image"
                         : c.source->loader == Loader::Model ? "model"
                         : c.source->loader == Loader::Settings ? "settings"
                                                                 : nullptr;
    if (!target)
        return;
    Bytes seed = readBytes(copy);
    if (c.source->loader == Loader::Model) {
        const Bytes model = readBytes(copy.parent_path() / "shield1.obj");
        std::string text(model.begin(), model.end());
        if (const auto at = text.find("mtllib shield1.mtl"); at != std::string::npos)
            text.replace(at, 18, "mtllib model.mtl");
        text += "\n@@mtl@@\n";
        const Bytes material = readBytes(copy.parent_path() / "shield1.mtl");
        text.append(material.begin(), material.end());
        seed.assign(text.begin(), text.end());
    }
    writeBytes(fs::path(seeds) / target / c.name, seed);
}

// Writes the damaged copy (or a directory, FIFO or device link of its name)
// and any file it needs beside it; returns its path.
fs::path placeDamagedCopy(const DamagedCase& c, const TempDir& dir) {
    const fs::path copy = dir / c.source->name;
    if (c.source->runFile)
        fs::copy_file(c.source->runFile, copy);
    else
        c.source->write(copy);
    if (c.source->loader == Loader::Model) {  // its material library and textures
        for (const fs::directory_entry& entry : fs::directory_iterator("Resources/Model/shield")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("shield1", 0) == 0 && name != c.source->name)
                fs::copy_file(entry.path(), dir / name);
        }
    }
    if (c.source->loader == Loader::Shader)
        fs::copy_file("Shader/Light.vs", dir / "Light.vs");
    const Bytes bytes = damaged(readBytes(copy), c.damage);
    fs::remove(copy);
    if (c.damage.kind == Damage::Directory)
        fs::create_directory(copy);
    else if (c.damage.kind == Damage::Fifo)
        EXPECT_EQ(mkfifo(copy.c_str(), 0600), 0);
    else if (c.damage.kind == Damage::Device)
        fs::create_symlink("/dev/zero", copy);
    else
        writeBytes(copy, bytes);
    exportFuzzSeed(c, copy);
    return copy;
}

// Loads the file through its loader; returns what the loader printed.
std::string load(Loader loader, const fs::path& file) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    switch (loader) {
    case Loader::Image:
        EXPECT_NE(loadTextureFromFile(file.filename().c_str(), file.parent_path().string()), 0u);
        break;
    case Loader::Model:  // a damaged material file: the model that names it
        Model{file.extension() == ".mtl" ? fs::path(file).replace_extension(".obj").string() : file.string()};
        break;
    case Loader::Shader:
        Shader((file.parent_path() / "Light.vs").c_str(), file.c_str(), colourProgramDefines());
        break;
    case Loader::Settings:
        loadConfig(file.string());
        break;
    }
    testing::internal::GetCapturedStderr();
    return testing::internal::GetCapturedStdout();
}

TEST_P(DamagedInputTest, LoaderReportsAndReturns) {
    const DamagedCase& c = GetParam();
    TempDir dir;
    const fs::path copy = placeDamagedCopy(c, dir);

    std::string out;
    {
        Watchdog watchdog(std::string("Loading the damaged copy ") + c.name, kLoadLimit);
        out = load(c.source->loader, copy);
    }

    if (c.source->loader == Loader::Settings) {
        EXPECT_EQ(out, c.expected == kCannotLoadSettings ? "Can't load " + copy.string() + "\n" : c.expected);
        // Whatever survives of the file, the settings stay usable.
        EXPECT_TRUE(windowSizeFits(WINDOW_WIDTH, WINDOW_HEIGHT)) << WINDOW_WIDTH << "x" << WINDOW_HEIGHT;
        EXPECT_GE(CAMERA_MOVEMENT_SPEED, kMinCameraMovementSpeed);
        EXPECT_LE(CAMERA_MOVEMENT_SPEED, kMaxCameraMovementSpeed);
    } else {
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, DamagedInputTest, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Undamaged, every source loads without an error line: the cases above see
// the damage, not a fault of their source.
class UndamagedInputTest : public GLTest {
protected:
    void TearDown() override { resetProcessState(); }
};

TEST_F(UndamagedInputTest, SourcesLoadCleanly) {
    for (const Source* source : {&kPng, &kJpg, &kJpgEmptySegment, &kTga, &kGif, &kTif, &kRleTga, &kMapTga,
                                 &kRleMapTga, &kObj, &kShader, &kSettings}) {
        TempDir dir;
        const DamagedCase whole{source->name, source, {Damage::None}, ""};
        const std::string out = load(source->loader, placeDamagedCopy(whole, dir));
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << source->name << ":\n" << out;
        EXPECT_EQ(out.find("IL_Error"), std::string::npos) << source->name << ":\n" << out;
    }
}

}  // namespace
