/*
 * Allocates the six faces of a cube map at level 0 only, with no pixels uploaded, so their
 * contents are undefined until something is drawn or copied in.
 */
#include "gpu/cube_map.h"

#include <glad/gl.h>

#include "gpu/object_label.h"

unsigned int createCubeMap(int size, int internalFormat, unsigned int format, unsigned int type, int filter,
                           const char* role) {
    unsigned int texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    labelObject(GL_TEXTURE, texture, role);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, filter);
    // The filter must be one without mipmaps, GL_NEAREST or GL_LINEAR; a mipmap filter would leave
    // the texture incomplete. The six face targets are consecutive numbers, which the loop counts
    // through.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, filter);
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, internalFormat, size, size, 0, format, type, nullptr);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return texture;
}
