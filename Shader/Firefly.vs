#version 440 core
// The firefly's own glow program: position, normal and UVs are all it needs.

layout (location = 0) in vec3 aPos;
layout (location = 1) in vec3 aNormal;
layout (location = 2) in vec2 aTexCoords;

uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;

out VS_OUT {
    vec3 worldPos;
    vec3 normal;
    vec2 texCoords;
} vs_out;

void main()
{
    vec4 world = model * vec4(aPos, 1.0);
    vs_out.worldPos = world.xyz;
    vs_out.normal = transpose(inverse(mat3(model))) * aNormal;
    vs_out.texCoords = aTexCoords;
    gl_Position = projection * view * world;
}
