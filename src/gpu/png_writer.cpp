#include "gpu/png_writer.h"

#include "gpu/image_library.h"
#include "gpu/whole_file.h"

#include <IL/il.h>

#include <vector>

namespace {

// Encodes the bound DevIL image as PNG in memory. The first buffer holds any
// PNG of the image (raw rows, their filter bytes and deflate's worst case);
// should it not, DevIL tells the size it needs.
std::vector<unsigned char> encodePng() {
    const std::size_t height = static_cast<std::size_t>(ilGetInteger(IL_IMAGE_HEIGHT));
    const std::size_t raw = static_cast<std::size_t>(ilGetInteger(IL_IMAGE_SIZE_OF_DATA));
    std::vector<unsigned char> png(raw + raw / 64 + height + 4096);
    ILuint size = ilSaveL(IL_PNG, png.data(), static_cast<ILuint>(png.size()));
    bool failed = false;
    for (ILenum error = ilGetError(); error != IL_NO_ERROR; error = ilGetError())
        failed = true;
    if (failed) {
        size = ilSaveL(IL_PNG, nullptr, 0);
        while (ilGetError() != IL_NO_ERROR) {
        }
        png.assign(size, 0);
        failed = size == 0 || ilSaveL(IL_PNG, png.data(), size) != size;
        while (ilGetError() != IL_NO_ERROR)
            failed = true;
    }
    png.resize(failed ? 0 : size);
    return png;
}

}  // namespace

bool writeBoundImagePng(const std::string& path, std::string* whyNot) {
    const std::vector<unsigned char> png = encodePng();
    const std::string why =
        png.empty() ? "encode: DevIL could not make the PNG" : writeFileWhole(path, png.data(), png.size());
    if (whyNot)
        *whyNot = why;
    return why.empty();
}

std::vector<unsigned char> encodeFramePng(const Frame& frame, std::string* whyNot) {
    initialiseImageLibrary();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    std::vector<unsigned char> png;
    std::string why;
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
    ilDeleteImages(1, &image);
    if (whyNot)
        *whyNot = why;
    return png;
}

bool writePng(const Frame& frame, const std::string& path, std::string* whyNot) {
    std::string why;
    const std::vector<unsigned char> png = encodeFramePng(frame, &why);
    if (why.empty())
        why = writeFileWhole(path, png.data(), png.size());
    if (whyNot)
        *whyNot = why;
    return why.empty();
}
