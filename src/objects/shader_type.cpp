/*
 * Two tables of kind names, one for console messages and one for program labels, each with a
 * fallback for values out of range.
 */
#include "objects/shader_type.h"

const char* shaderTypeName(ShaderType kind) {
    // Indexed by the enum's value, so the order must follow ShaderType; a kind added without its
    // name here would yield null.
    static const char* const names[kShaderTypeCount] = {"LIGHT_SHADER", "DEPTH_SHADER", "SHADOW_SHADER",
                                                        "TREE_SHADER",  "FIREFLY",      "BASIC_SHADER",
                                                        "ENVIRONMENT_SHADER"};
    return isShaderType(kind) ? names[kind] : "UNKNOWN_SHADER";
}

const char* programKindLabel(ShaderType kind) {
    static const char* const labels[kShaderTypeCount] = {"light", "shadow depth", "lit",       "tree",
                                                         "firefly", "basic",      "environment"};
    return isShaderType(kind) ? labels[kind] : "unknown";
}
