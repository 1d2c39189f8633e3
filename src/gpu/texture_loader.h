#pragma once

#include <string>

// Decodes directory + "/" + fileName through DevIL into a mipmapped 2D
// texture and returns its name; the texture is left bound to GL_TEXTURE_2D.
// Failures are reported on the console and still yield a texture name.
unsigned int loadTextureFromFile(const char* fileName, const std::string& directory);
