#pragma once

#include <string>
#include <vector>

// The lit program (Shader/ShadowMapShader.fs) takes these numbers from the
// code that sets them up instead of repeating them: the shadow map's size
// (SHADOW_MAP_SIZE, a float) and the filtered shadow map's texture unit
// (FILTERED_SHADOW_UNIT). Returns `omissions` followed by their defines; every
// build of the lit program goes through it.
std::vector<std::string> litPassDefines(std::vector<std::string> omissions = {});
