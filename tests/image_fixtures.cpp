#include "image_fixtures.h"

#include <fstream>
#include <stdexcept>
#include <string>

void writeImage(const std::filesystem::path& file, int width, int height, ILenum format,
                const std::vector<unsigned char>& pixels) {
    std::filesystem::create_directories(file.parent_path());
    ilInit();
    ilEnable(IL_FILE_OVERWRITE);
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    const ILubyte channels = format == IL_LUMINANCE ? 1 : format == IL_RGBA ? 4 : 3;
    ilTexImage(width, height, 1, channels, format, IL_UNSIGNED_BYTE,
               const_cast<unsigned char*>(pixels.data()));
    const bool saved = ilSaveImage(file.c_str());
    ilDeleteImages(1, &image);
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
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
}
