#version 440 core
// Foliage program: world-space position and tangent frame for the fragment stage.

layout (location = 0) in vec3 aPos;
layout (location = 1) in vec3 aNormal;
layout (location = 2) in vec2 aTexCoords;
layout (location = 3) in vec3 aTangent;
layout (location = 4) in vec3 aBitangent;

uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;

out VS_OUT {
    vec3 worldPos;
    vec3 normal;
    vec2 texCoords;
    vec3 tangent;
    vec3 bitangent;
} vs_out;

void main()
{
    vec4 world = model * vec4(aPos, 1.0);
    mat3 linearPart = mat3(model);
    // Normals need the inverse transpose so non-uniform scales keep them perpendicular;
    // tangents lie in the surface and transform like positions.
    vs_out.worldPos = world.xyz;
    vs_out.normal = transpose(inverse(linearPart)) * aNormal;
    vs_out.texCoords = aTexCoords;
    vs_out.tangent = linearPart * aTangent;
    vs_out.bitangent = linearPart * aBitangent;
    gl_Position = projection * view * world;
}
