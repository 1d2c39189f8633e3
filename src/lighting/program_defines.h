#pragma once

#include <string>
#include <vector>

// Numbers the programs take from the code instead of repeating them, handed
// to them as defines (see Shader). Each function returns `defines` followed
// by its own; every build of the programs named goes through it.

// Every colour program (all but the depth pass and the shadow filter): the
// sky axis (SKY_AXIS, a vec3, sky_axis.h) and the main camera's far plane
// (CAMERA_FAR_PLANE, a float), by which fog has hidden the scene. The fog's
// grey (fog_colour.h) stays a literal in the programs: handed over as a
// define it made the frame about 17 % costlier on llvmpipe, even held in a
// constant; a test keeps the two equal.
std::vector<std::string> colourProgramDefines(std::vector<std::string> defines = {});

// The lit program (Shader/ShadowMapShader.fs): the colour programs' defines,
// the shadow map's size (SHADOW_MAP_SIZE, a float) and the filtered shadow
// map's texture unit (FILTERED_SHADOW_UNIT). `omissions` are the code it
// leaves out (program_omissions.h).
std::vector<std::string> litPassDefines(std::vector<std::string> omissions = {});
