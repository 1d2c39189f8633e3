#pragma once

// An empty cube map with `size` x `size` faces of one internal format, edges
// clamped and one filter for minifying and magnifying, named `role`; left unbound.
unsigned int createCubeMap(int size, int internalFormat, unsigned int format, unsigned int type, int filter,
                           const char* role);
