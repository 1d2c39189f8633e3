#pragma once

#include <string>
#include <vector>

#include "inspect/frame_options.h"

// What the frame options ask of the programs, as the names each build
// defines on top of an object's own (src/objects/program_omissions.h). Empty
// for the plain frame.

// The lit pass's program (Shader/ShadowMapShader.fs).
std::vector<std::string> litProgramDefines(const FrameOptions& options);
// The environment-mapped objects' program (Shader/EnvironmentMapShader.fs).
std::vector<std::string> environmentProgramDefines(const FrameOptions& options);
// Whether the environment-mapped objects are drawn with the lit pass's
// program instead: reflection off, or a view that shows what the lit pass
// computes (normals, lighting, fog, overdraw).
bool drawsReflectingObjectsLit(const FrameOptions& options);
