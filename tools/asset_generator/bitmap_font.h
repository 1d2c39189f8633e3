#pragma once

#include <string>

// A 5 x 7 pixel font of capitals, digits and a little punctuation (lower
// case is drawn as capitals; unknown characters as blanks).
constexpr int glyphWidth = 5, glyphHeight = 7;

// Whether pixel (column, row) of the character's glyph is set; row 0 is the top.
bool glyphPixel(char c, int column, int row);

// Width in glyph pixels of a text with one pixel between characters.
int textWidth(const std::string& text);
