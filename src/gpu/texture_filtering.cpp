#include "gpu/texture_filtering.h"

#include <glad/gl.h>

#include <algorithm>

namespace {

int anisotropy = kDefaultAnisotropy;

bool driverFiltersAnisotropically() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const bool core = major > 4 || (major == 4 && minor >= 6);
    return core || GLAD_GL_ARB_texture_filter_anisotropic || GLAD_GL_EXT_texture_filter_anisotropic;
}

}  // namespace

bool isAnisotropyChoice(int level) {
    return std::find(kAnisotropyChoices.begin(), kAnisotropyChoices.end(), level) != kAnisotropyChoices.end();
}

int anisotropyChoiceNamed(const std::string& text) {
    for (int level : kAnisotropyChoices)
        if (text == std::to_string(level))
            return level;
    return -1;
}

std::string anisotropyChoicesText() {
    std::string text;
    for (std::size_t i = 0; i < kAnisotropyChoices.size(); ++i) {
        if (i > 0)
            text += i + 1 == kAnisotropyChoices.size() ? " or " : ", ";
        text += std::to_string(kAnisotropyChoices[i]);
    }
    return text;
}

void setTextureAnisotropy(int level) { anisotropy = isAnisotropyChoice(level) ? level : kDefaultAnisotropy; }

int textureAnisotropy() { return anisotropy; }

void applyTextureAnisotropy() {
    if (anisotropy <= 1)
        return;
    // The core enumerants have the extensions' values.
    static const bool offered = driverFiltersAnisotropically();
    if (!offered)
        return;
    GLfloat most = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, std::min(static_cast<GLfloat>(anisotropy), most));
}
