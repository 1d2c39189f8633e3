#pragma once

#include <string>

// Decodes directory + "/" + fileName through DevIL into a mipmapped 2D
// texture and returns its name; the texture is left bound to GL_TEXTURE_2D.
// Failures are reported on the console and still yield a texture name.
unsigned int loadTextureFromFile(const char* fileName, const std::string& directory);

// The loader's upload: the bound DevIL image (whatever a failed decode left
// there) becomes level 0 of a new texture, left bound; its type and format
// are printed.
unsigned int uploadBoundImage();
