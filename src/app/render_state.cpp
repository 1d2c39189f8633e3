/*
 * Gives the header's extern globals their one definition and starting values.
 */
#include "app/render_state.h"

bool normalMappingEnabled = false;
bool fogEnabled = false;
unsigned int shadowCubeMap = 0;
