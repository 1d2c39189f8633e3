#version 440 core
// Reflection capture: plain textured geometry seen from the capture point.

layout (location = 0) in vec3 aPos;
layout (location = 1) in vec3 aNormal;
layout (location = 2) in vec2 aTexCoords;

uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;

out VS_OUT {
    vec3 normal;
    vec2 texCoords;
    vec3 viewSpacePos;
} vs_out;

void main()
{
    vec4 world = model * vec4(aPos, 1.0);
    vec4 eye = view * world;
    vs_out.normal = transpose(inverse(mat3(model))) * aNormal;
    vs_out.texCoords = aTexCoords;
    vs_out.viewSpacePos = eye.xyz;
    gl_Position = projection * eye;
}
