/*
 * Turns constants of the code into "NAME value" strings for the shader programs, appended to the
 * list the caller hands in. The lit program's list is built on top of the colour programs' list,
 * so a define added there reaches both.
 */
#include "lighting/program_defines.h"

#include <charconv>

#include "camera/camera.h"
#include "lighting/fog_colour.h"
#include "lighting/shadow_filter.h"
#include "lighting/shadow_map.h"
#include "lighting/sky_axis.h"

namespace {

// The shortest text that reads back as `value`, as a GLSL float literal: the
// program computes with the very float the code does.
std::string glslFloat(float value) {
    char text[32];
    // to_chars writes no terminating NUL, so the string is built from the end pointer it returns.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string literal(text, end);
    // A whole number comes out without a point, and GLSL would take it for an int: 500 becomes
    // "500.0", while "0.85" and "1e+10" stay as they are.
    if (literal.find_first_of(".e") == std::string::npos)
        literal += ".0";
    return literal;
}

std::string glslVec3(const glm::vec3& value) {
    return "vec3(" + glslFloat(value.x) + ", " + glslFloat(value.y) + ", " + glslFloat(value.z) + ")";
}

}  // namespace

std::vector<std::string> colourProgramDefines(std::vector<std::string> defines) {
    defines.push_back("SKY_AXIS " + glslVec3(kSkyAxis));
    defines.push_back("CAMERA_FAR_PLANE " + glslFloat(kMainFarPlane));
    return defines;
}

std::vector<std::string> litPassDefines(std::vector<std::string> omissions) {
    std::vector<std::string> defines = colourProgramDefines(std::move(omissions));
    defines.push_back("SHADOW_MAP_SIZE " + std::to_string(kShadowMapSize) + ".0");
    defines.push_back("FILTERED_SHADOW_UNIT " + std::to_string(kFilteredShadowTextureUnit));
    return defines;
}
