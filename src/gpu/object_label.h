#pragma once

#include <string>
#include <string_view>

// Names a GL object for graphics debuggers and the debug output, once when it
// is made: `identifier` is GL_PROGRAM, GL_SHADER, GL_TEXTURE, GL_FRAMEBUFFER,
// GL_RENDERBUFFER, GL_BUFFER or GL_VERTEX_ARRAY. A label longer than the
// driver takes keeps its end, where the distinguishing part is.
void labelObject(unsigned int identifier, unsigned int name, std::string_view label);

// The label `name` was given; empty for none.
std::string objectLabel(unsigned int identifier, unsigned int name);
