/*
 * Stores (0.5, 0.5, 0.5, 1) as GL's clear colour, which later clears use.
 */
#include "lighting/fog_colour.h"

#include <glad/gl.h>

void useFogClearColour() { glClearColor(kFogGrey, kFogGrey, kFogGrey, 1.0f); }
