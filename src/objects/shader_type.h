#pragma once

// The program kinds every object carries; the value indexes its program table.
// The fixed underlying type keeps any int a valid value, so out-of-range kinds
// can be detected rather than being undefined.
enum ShaderType : int {
    LIGHT_SHADER = 0,
    DEPTH_SHADER = 1,
    SHADOW_SHADER = 2,
    TREE_SHADER = 3,
    FIREFLY = 4,
    BASIC_SHADER = 5,
    ENVIRONMENT_SHADER = 6,
};

constexpr int kShaderTypeCount = 7;

inline bool isShaderType(int kind) { return kind >= 0 && kind < kShaderTypeCount; }

// The kind's name as the console messages spell it.
const char* shaderTypeName(ShaderType kind);
// The kind as its program's label names it, for graphics debuggers ("lit").
const char* programKindLabel(ShaderType kind);
