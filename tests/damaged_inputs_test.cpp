// Damaged copies of the demo's own input files go through the real loaders.
// Each one ends in bounded time with the loader's own report, never in a
// hang or a crash; a watchdog ends the run when a load does not return.
#include "app/config.h"
#include "gpu/model.h"
#include "gpu/shader.h"
#include "gpu/texture_loader.h"

#include "gl_test.h"
#include "image_fixtures.h"
#include "test_support.h"
#include "watchdog.h"

#include <IL/il.h>

#include <cstdint>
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
const Source kObj{"shield1.obj", Loader::Model, "Resources/Model/shield/shield1.obj", nullptr};
const Source kShader{"Light.fs", Loader::Shader, "Shader/Light.fs", nullptr};
const Source kSettings{"config.ini", Loader::Settings, "../config.ini", nullptr};

// One way of damaging a file: cut it at byte `at` (negative: from the end)
// or in half, invert 16 bytes in its middle, write `bytes` over it at `at`,
// empty it, or put a directory of its name in its place (or leave it whole).
struct Damage {
    enum Kind { None, CutAt, CutHalf, FlipMiddle, Overwrite, Empty, Directory } kind;
    long at = 0;
    std::vector<unsigned char> bytes = {};
};

Bytes damaged(Bytes bytes, const Damage& d) {
    const auto from = [&](long at) { return static_cast<std::size_t>(at < 0 ? static_cast<long>(bytes.size()) + at : at); };
    switch (d.kind) {
    case Damage::CutAt:
        bytes.resize(from(d.at));
        break;
    case Damage::CutHalf:
        bytes.resize(bytes.size() / 2);
        break;
    case Damage::FlipMiddle:
        for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 16 && i < bytes.size(); ++i)
            bytes[i] ^= 0xff;
        break;
    case Damage::Overwrite:
        std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + static_cast<long>(from(d.at)));
        break;
    case Damage::Empty:
        bytes.clear();
        break;
    case Damage::None:
    case Damage::Directory:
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
    {"TgaWidthPastEnd", &kTga, {Damage::Overwrite, 12, {0xff, 0x7f}}, kCut},
    {"TgaEmpty", &kTga, {Damage::Empty}, kCut},
    {"TgaDirectory", &kTga, {Damage::Directory}, kNotAFile},
    {"GifCutInScreen", &kGif, {Damage::CutAt, 8}, kCut},
    {"GifCutInImage", &kGif, {Damage::CutAt, 26}, kCut},
    {"GifCutLastByte", &kGif, {Damage::CutAt, -1}, kCut},
    {"GifBlockLengthPastEnd", &kGif, {Damage::Overwrite, 30, {0x7f}}, kCut},
    {"GifEmpty", &kGif, {Damage::Empty}, kCut},
    {"GifDirectory", &kGif, {Damage::Directory}, kNotAFile},
    // The decoder itself reports a TIFF cut short, though it calls the load
    // a success.
    {"TifCutLastByte", &kTif, {Damage::CutAt, -1}, "Loading ERROR!\nIL_Error:  1298\n"},
    {"TifCutHalf", &kTif, {Damage::CutHalf}, "Loading ERROR!\nIL_Error:  "},
    // A line cut or garbled in the middle fails the import; a model cut
    // after its last number loads what it holds.
    {"ObjCutHalf", &kObj, {Damage::CutHalf}, "ERROR::ASSIMP::"},
    {"ObjCutInLastFace", &kObj, {Damage::CutAt, -3}, "directory:  "},
    {"ObjFlippedMiddle", &kObj, {Damage::FlipMiddle}, "ERROR::ASSIMP::"},
    {"ObjEmpty", &kObj, {Damage::Empty}, "ERROR::ASSIMP::"},
    {"ObjDirectory", &kObj, {Damage::Directory}, "ERROR::ASSIMP::"},
    {"ShaderCutHalf", &kShader, {Damage::CutHalf}, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n"},
    {"ShaderFlippedMiddle", &kShader, {Damage::FlipMiddle}, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n"},
    {"ShaderEmpty", &kShader, {Damage::Empty}, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n"},
    {"ShaderDirectory", &kShader, {Damage::Directory}, "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ\n"},
    {"SettingsCutHalf", &kSettings, {Damage::CutHalf}, ""},
    {"SettingsFlippedMiddle", &kSettings, {Damage::FlipMiddle}, ""},
    {"SettingsEmpty", &kSettings, {Damage::Empty}, ""},
    {"SettingsDirectory", &kSettings, {Damage::Directory}, ""},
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

// Writes the damaged copy (or a directory of its name) and any file it needs
// beside it; returns its path.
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
    else
        writeBytes(copy, bytes);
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
    case Loader::Model:
        Model{file.string()};
        break;
    case Loader::Shader:
        Shader((file.parent_path() / "Light.vs").c_str(), file.c_str());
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
        EXPECT_EQ(out, c.expected);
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
    for (const Source* source :
         {&kPng, &kJpg, &kJpgEmptySegment, &kTga, &kGif, &kTif, &kObj, &kShader, &kSettings}) {
        TempDir dir;
        const DamagedCase whole{source->name, source, {Damage::None}, ""};
        const std::string out = load(source->loader, placeDamagedCopy(whole, dir));
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << source->name << ":\n" << out;
        EXPECT_EQ(out.find("IL_Error"), std::string::npos) << source->name << ":\n" << out;
    }
}

}  // namespace
