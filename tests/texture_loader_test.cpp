/*
 * Loads tiny pictures through the texture loader in a real GL context and checks what it logs,
 * what it uploads and what it leaves behind. Each test writes its file into a temporary folder,
 * captures the output while loading, and then queries the texture still bound to GL_TEXTURE_2D. No
 * other texture may therefore be bound between the load and the checks. GL's error flags, DevIL's
 * image names and the anisotropy setting outlive a single load, so the tests clear, compare or
 * restore them.
 */
#include "gpu/texture_loader.h"

#include "assets/image_decode.h"
#include "gpu/texture_filtering.h"

#include "gl_test.h"
#include "image_fixtures.h"
#include "test_support.h"

#include <IL/il.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Neither row length is a multiple of 4, GL's default row alignment, which is why the tests look
// at the unpack alignment and set the pack alignment themselves.
const std::vector<unsigned char> rgbRow = {10, 20, 30, 40, 50, 60, 70, 80, 90};  // 9-byte row
const std::vector<unsigned char> greyRow = {5, 100, 250};                         // 3-byte row

void writeRgbImage(const fs::path& file) { writeImage(file, 3, 1, IL_RGB, rgbRow); }
void writeGreyImage(const fs::path& file) { writeImage(file, 3, 1, IL_LUMINANCE, greyRow); }
void writeImageWithoutExtension(const fs::path& file) {
    // Written under a .png name and then renamed, so "rawimage" holds the picture while its name
    // says nothing about the format.
    const fs::path png = file.string() + "-source.png";
    writeRgbImage(png);
    fs::rename(png, file);
}

// Neither marker is a format that a case expects. noImage demands that level 0 does not exist,
// while anyFormat skips the checks of level 0 and of standard error.
constexpr GLint noImage = 0;
constexpr GLint anyFormat = -1;

struct TextureCase {
    const char* name;
    const char* fileName;
    void (*write)(const fs::path&);  // null: the file is missing
    // The log must contain "Loading ERROR!" exactly when this is true.
    bool loadFails;
    int devilFormat;               // the "format: " line; DevIL codes are GL enumerants
    GLint internalFormat;          // noImage: the upload is rejected
    // The JPEG case leaves this empty because lossy coding may change the values.
    std::vector<unsigned char> texels;  // expected level-0 texels; empty: not compared
};

// GoogleTest prints a parameter with this, so a failure shows the case's name instead of its raw
// bytes.
std::ostream& operator<<(std::ostream& out, const TextureCase& c) { return out << c.name; }

const TextureCase textureCases[] = {
    {"Png", "rgb.png", writeRgbImage, false, GL_RGB, GL_RGB, rgbRow},
    {"Jpg", "photo.jpg", writeRgbImage, false, GL_RGB, GL_RGB, {}},
    // DevIL decodes TGA as BGR, which is no internal format: the upload is refused.
    {"Tga", "bgr.tga", writeRgbImage, false, GL_BGR, noImage, {}},
    // GIF decodes to palette indices (0x1900), refused the same way.
    {"Gif", "tiny.gif", writeTinyGif, false, 0x1900, noImage, {}},
    {"UpperCasePng", "SHOUT.PNG", writeRgbImage, false, GL_RGB, GL_RGB, rgbRow},
    {"NameWithoutDot", "rawimage", writeImageWithoutExtension, false, GL_RGB, GL_RGB, rgbRow},
    {"Luminance", "grey.png", writeGreyImage, false, 0x1909, GL_RED, greyRow},
    {"MissingFile", "missing.png", nullptr, true, 0x1909, anyFormat, {}},
};

// GLTest is already a test class, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class TextureLoaderTest : public GLTest, public ::testing::WithParamInterface<TextureCase> {};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

GLint levelParameter(GLint level, GLenum name) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

// `size` must cover the whole level in `format`, because glGetTexImage is not told the buffer's
// length. Rows are packed tightly for the read, then the default alignment of 4 is put back.
std::vector<unsigned char> readLevelZero(GLenum format, std::size_t size) {
    std::vector<unsigned char> texels(size);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return texels;
}

}  // namespace

TEST_P(TextureLoaderTest, LoadsReportsAndUploads) {
    const TextureCase& c = GetParam();
    TempDir dir;
    if (c.write)
        c.write(dir / c.fileName);

    // Both captures end before the first check, so that failure messages reach the real console.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const unsigned int texture = loadTextureFromFile(c.fileName, dir.path().string());
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();

    const std::string header = "\nfilename:  " + dir.path().string() + "/" + c.fileName + "\n";
    // rfind from position 0 can match only at the start, so this tests for a prefix: nothing may
    // be logged before the header.
    EXPECT_EQ(out.rfind(header, 0), 0u) << out;
    EXPECT_EQ(contains(out, "Loading ERROR!\n"), c.loadFails) << out;
    if (c.loadFails) {
        EXPECT_TRUE(contains(out, "Loading ERROR!\nIL_Error:  1290\n")) << out;  // could not open file
    } else {
        EXPECT_FALSE(contains(out, "IL_Error:  ")) << out;
    }
    // 5121 is 0x1401, GL_UNSIGNED_BYTE. For GL_RGB the next line reads "format: 6407".
    EXPECT_TRUE(contains(out, "\ntype: 5121\nformat: " + std::to_string(c.devilFormat) + "\n")) << out;

    // A texture name is expected even when the file is missing or the upload is refused.
    ASSERT_NE(texture, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned int>(bound), texture);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);

    if (c.internalFormat == noImage) {
        // A refused upload defines no level 0, and the width of an undefined level reads as 0.
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 0);
        EXPECT_TRUE(contains(errors, "3   !!!!!!MODEL:: OpenGL error: ")) << errors;
    } else if (c.internalFormat != anyFormat) {
        EXPECT_EQ(errors, "");
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 3);
        // Level 1 of a 3-texel-wide texture is 3 / 2 rounded down, so 1. Without mipmaps the level
        // would not exist and its width would be 0.
        EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), 1) << "no mipmap chain";
    }
    if (!c.texels.empty()) {
        // The internal format doubles as the read-back format. This works because GL_RGB and
        // GL_RED are valid as both; a sized format such as GL_RGB8 would be rejected here.
        EXPECT_EQ(readLevelZero(static_cast<GLenum>(c.internalFormat), c.texels.size()), c.texels);
    }
    // GL keeps an error flag until it is read, so the error of a refused upload would otherwise
    // turn up in a later test.
    drainGLErrors();
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which binds the `name` of every case.
INSTANTIATE_TEST_SUITE_P(Formats, TextureLoaderTest, ::testing::ValuesIn(textureCases),
                         [](const ::testing::TestParamInfo<TextureCase>& info) { return std::string(info.param.name); });

// A picture refused once decoded (here a real 3 x 1 picture under limits
// lowered below it after the check passed it) never reaches the texture:
// what the loader uploads is DevIL's empty image, as for a missing file.
using RefusedPictureTest = GLTest;

TEST_F(RefusedPictureTest, PixelsRefusedAfterDecodingAreNotUploaded) {
    TempDir dir;
    writeRgbImage(dir / "wide.png");
    std::ifstream in(dir / "wide.png", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ImageCheck check = checkImageBytes(png, "wide.png", ImageLimits{});
    ASSERT_EQ(check.error, IL_NO_ERROR);

    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // The check has already passed under the default limits, so the error expected below can come
    // only from this decoding step.
    const ImageDecode decode = decodeCheckedImageBytes(png, check.type, ImageLimits{2, 1000});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // This takes whichever image DevIL has bound, so `image` is deleted only afterwards. The
    // captures just keep the log quiet.
    uploadBoundImage();
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    ilDeleteImages(1, &image);

    EXPECT_EQ(decode.errors, std::vector<ILenum>{IL_BAD_DIMENSIONS});
    // DevIL's empty image is one luminance pixel (whose value DevIL leaves unset).
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 1) << "the refused picture was uploaded";
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), 1);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RED);
    drainGLErrors();
}

using TextureParametersTest = GLTest;

TEST_F(TextureParametersTest, LoadedTextureRepeatsAndFiltersTrilinearly) {
    TempDir dir;
    writeRgbImage(dir / "rgb.png");
    testing::internal::CaptureStdout();
    loadTextureFromFile("rgb.png", dir.path().string());
    testing::internal::GetCapturedStdout();

    const std::pair<GLenum, GLint> parameters[] = {
        {GL_TEXTURE_WRAP_S, GL_REPEAT},
        {GL_TEXTURE_WRAP_T, GL_REPEAT},
        {GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR},
        {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
    };
    for (const auto& [name, expected] : parameters) {
        // None of the expected values is 0, so a query that fails and writes nothing cannot pass.
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        EXPECT_EQ(value, expected) << "parameter 0x" << std::hex << name;
    }
}

// Anisotropic filtering as set for the process, within the driver's limit;
// 1 leaves the texture plainly trilinear.
TEST_F(TextureParametersTest, LoadedTextureTakesTheSetAnisotropy) {
    if (!GLAD_GL_ARB_texture_filter_anisotropic && !GLAD_GL_EXT_texture_filter_anisotropic)
        GTEST_SKIP() << "the driver offers no anisotropic filtering";
    TempDir dir;
    writeRgbImage(dir / "rgb.png");
    GLfloat most = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
    for (const int level : {1, 4, 16}) {
        // The level is set before the load because the texture takes it while loading. With a
        // driver limit of 8, the levels 1, 4 and 16 should read back as 1, 4 and 8.
        setTextureAnisotropy(level);
        testing::internal::CaptureStdout();
        loadTextureFromFile("rgb.png", dir.path().string());
        testing::internal::GetCapturedStdout();
        GLfloat value = 0.0f;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, &value);
        EXPECT_EQ(value, std::min(static_cast<GLfloat>(level), most)) << level;
    }
    // The setting is process-wide and would otherwise carry over into later tests.
    setTextureAnisotropy(kDefaultAnisotropy);
    EXPECT_TRUE(drainGLErrors().empty());
}

// Once uploaded, DevIL's copy of the image is released: its image names are
// handed out again instead of piling up with every load.
using DevILReleaseTest = GLTest;

TEST_F(DevILReleaseTest, DecodedImagesAreReleasedAfterUpload) {
    TempDir dir;
    writeRgbImage(dir / "rgb.png");
    ilInit();
    // Making and deleting an image reveals the next free name. If that is 5 and three loads each
    // kept their image, they would hold 5, 6 and 7, and the probe after them would get 8.
    ILuint before = 0;
    ilGenImages(1, &before);
    ilDeleteImages(1, &before);

    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i)
        loadTextureFromFile("rgb.png", dir.path().string());
    testing::internal::GetCapturedStdout();

    ILuint after = 0;
    ilGenImages(1, &after);
    ilDeleteImages(1, &after);
    EXPECT_EQ(after, before);
}
