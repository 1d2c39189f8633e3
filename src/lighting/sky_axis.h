#pragma once

#include <glm/vec3.hpp>

// The night sky is not evenly bright: the sky's share of the ambient light
// follows this axis, tilted to the north-west (-x, -z), not straight up, so
// steep faces and ridges get a lit and a shaded side (the high moon lights
// them all alike). The programs take it as SKY_AXIS (program_defines.h); the
// ground texture weathers the faces turned along it paler.
inline constexpr glm::vec3 kSkyAxis(-0.34f, 0.85f, -0.40f);
