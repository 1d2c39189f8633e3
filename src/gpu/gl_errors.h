#pragma once

// Drains every pending OpenGL error and writes one line per error to standard
// error: the label immediately followed by the code as an unsigned decimal.
void checkGLErrors(const char* label);
