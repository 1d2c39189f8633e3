#pragma once

#include "gpu/frame.h"

// Reads the colour buffer of `framebuffer` (0: the window's back buffer, else
// its first colour attachment) as RGB, rows flipped to top first (OpenGL hands
// them over bottom row first).
Frame readFrame(unsigned int framebuffer, int width, int height);
