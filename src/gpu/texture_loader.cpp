#include "gpu/texture_loader.h"

#include "gpu/gl_errors.h"
#include "gpu/image_file_check.h"

#include <IL/il.h>
#include <glad/gl.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

// Only the four lower-case extensions pick a decoder; everything else
// (capitals, jpeg, bmp, no extension) lets DevIL decide from the file.
ILboolean loadImageByExtension(const std::string& path) {
    const std::string::size_type dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
    if (extension == "png")
        return ilLoad(IL_PNG, path.c_str());
    if (extension == "jpg")
        return ilLoad(IL_JPG, path.c_str());
    if (extension == "tga")
        return ilLoad(IL_TGA, path.c_str());
    if (extension == "gif")
        return ilLoad(IL_GIF, path.c_str());
    return ilLoadImage(path.c_str());
}

}  // namespace

unsigned int loadTextureFromFile(const char* fileName, const std::string& directory) {
    const std::string path = directory + "/" + fileName;
    std::cout << std::endl;
    std::cout << "filename:  " << path << std::endl;

    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);

    // A damaged file never reaches the decoder, which could hang on it; it
    // fails like an unreadable one, with the reason as DevIL's error code.
    const ILenum damage = checkImageFile(path);
    const bool loaded = damage == IL_NO_ERROR && loadImageByExtension(path);
    std::vector<ILenum> errors;
    if (damage != IL_NO_ERROR)
        errors.push_back(damage);
    for (ILenum error = ilGetError(); error != IL_NO_ERROR; error = ilGetError())
        errors.push_back(error);
    // Some decoders (TIFF) report success on a file that ran out before the
    // image did: that image is not whole either.
    const bool cutShort = std::find(errors.begin(), errors.end(), IL_FILE_READ_ERROR) != errors.end();
    if (!loaded || cutShort)
        std::cout << "Loading ERROR!" << std::endl;
    for (ILenum error : errors)
        std::cout << "IL_Error:  " << static_cast<unsigned int>(error) << std::endl;

    const ILint width = ilGetInteger(IL_IMAGE_WIDTH);
    const ILint height = ilGetInteger(IL_IMAGE_HEIGHT);
    const ILint type = ilGetInteger(IL_IMAGE_TYPE);
    const ILint format = ilGetInteger(IL_IMAGE_FORMAT);
    std::cout << "type: " << type << std::endl;
    std::cout << "format: " << format << std::endl;

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    checkGLErrors("1   !!!!!!MODEL:: OpenGL error: ");

    // Rows are tightly packed in DevIL's buffer; this state stays for the
    // rest of the program.
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const ILubyte* data = ilGetData();
    if (!data)
        std::cout << "ERROR :: There is currently no image bound!" << std::endl;
    checkGLErrors("2   !!!!!!MODEL:: OpenGL error: ");

    // DevIL's format and type codes are the GL enumerants; luminance (0x1909)
    // is gone from the core profile, GL_RED takes its place.
    const GLenum pixelFormat = format == IL_LUMINANCE ? GL_RED : static_cast<GLenum>(format);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(pixelFormat), width, height, 0, pixelFormat,
                 static_cast<GLenum>(type), data);
    checkGLErrors("3   !!!!!!MODEL:: OpenGL error: ");

    // GL holds its own copy now; DevIL's decoded image would otherwise stay
    // in memory for the whole run.
    ilDeleteImages(1, &image);

    glGenerateMipmap(GL_TEXTURE_2D);
    checkGLErrors("4   !!!!!!MODEL:: OpenGL error: ");

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    checkGLErrors("5   !!!!!!MODEL:: OpenGL error: ");

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    checkGLErrors("MODEL:: OpenGL error: ");

    return texture;
}
