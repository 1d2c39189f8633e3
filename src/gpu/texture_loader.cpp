#include "gpu/texture_loader.h"

#include "gpu/gl_errors.h"
#include "gpu/texture_filtering.h"
#include "gpu/object_label.h"
#include "assets/image_decode.h"
#include "assets/image_library.h"
#include "base/startup_profile.h"

#include <IL/il.h>
#include <glad/gl.h>

#include <cstdint>
#include <iostream>

unsigned int uploadBoundImage() {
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

    return texture;
}

unsigned int loadTextureFromFile(const char* fileName, const std::string& directory) {
    const std::string path = directory + "/" + fileName;
    std::cout << std::endl;
    std::cout << "filename:  " << path << std::endl;

    initialiseImageLibrary();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);

    // A damaged file, or one that declares more pixels than a texture may
    // hold, never reaches the decoder; it fails like an unreadable one, with
    // the reason as DevIL's error code. The decoder is the one for what the
    // file holds, whatever its name says.
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    ImageLimits limits;
    if (maxTextureSize > 0)
        limits.maxSide = static_cast<std::uint32_t>(maxTextureSize);
    ImageDecode decode;
    {
        StartupStage stage("image decoding");
        decode = decodeImageFile(path, limits);
    }
    if (!decode.loaded)
        std::cout << "Loading ERROR!" << std::endl;
    for (ILenum error : decode.errors)
        std::cout << "IL_Error:  " << static_cast<unsigned int>(error) << std::endl;

    StartupStage stage("texture upload and mipmaps");
    const GLuint texture = uploadBoundImage();
    labelObject(GL_TEXTURE, texture, path);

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
    applyTextureAnisotropy();
    checkGLErrors("MODEL:: OpenGL error: ");

    return texture;
}
