#pragma once

#include <array>
#include <string>

// Anisotropic filtering of the model textures: how many trilinear lookups
// one fetch may spread along a surface seen at a grazing angle, so the
// ground far ahead keeps its detail instead of blurring into a smear.
// 1 is plain trilinear filtering.
constexpr std::array<int, 5> kAnisotropyChoices{1, 2, 4, 8, 16};
constexpr int kDefaultAnisotropy = 1;

bool isAnisotropyChoice(int level);
// The choice written as text ("16"), or -1 for anything else.
int anisotropyChoiceNamed(const std::string& text);
// The choices as a message lists them: "1, 2, 4, 8 or 16".
std::string anisotropyChoicesText();

// The level every texture loaded from now on gets (process-wide, set once at
// start-up from the settings).
void setTextureAnisotropy(int level);
int textureAnisotropy();

// Gives the bound 2D texture the level set above, within what the driver
// offers (core from GL 4.6, an extension before): none where it offers none.
void applyTextureAnisotropy();
