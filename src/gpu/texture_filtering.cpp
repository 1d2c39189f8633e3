/*
 * Holds one anisotropy level for the process and applies it to whichever 2D texture is bound. Set
 * the level before loading: a later change does not reach textures already made.
 */
#include "gpu/texture_filtering.h"

#include <glad/gl.h>

#include <algorithm>

#include "base/choice_list.h"

namespace {

int anisotropy = kDefaultAnisotropy;

// Needs a current GL context. It is asked once, at the first apply with a level above 1.
bool driverFiltersAnisotropically() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const bool core = major > 4 || (major == 4 && minor >= 6);
    return core || GLAD_GL_ARB_texture_filter_anisotropic || GLAD_GL_EXT_texture_filter_anisotropic;
}

}  // namespace

bool isAnisotropyChoice(int level) { return isChoiceOf(kAnisotropyChoices, level); }

int anisotropyChoiceNamed(const std::string& text) { return choiceNamedIn(kAnisotropyChoices, text); }

std::string anisotropyChoicesText() { return choicesTextOf(kAnisotropyChoices); }

// A level outside the choices, such as 3, becomes the default, not the nearest choice.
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
    // With 16 set and a driver maximum of 8, the texture gets 8.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, std::min(static_cast<GLfloat>(anisotropy), most));
}
