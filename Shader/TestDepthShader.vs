#version 440 core
// Shadow depth pass: world positions only; the geometry stage projects them into the six cube faces.

layout (location = 0) in vec3 aPos;
layout (location = 2) in vec2 aTexCoords;

uniform mat4 model;

out VS_OUT {
    vec3 worldPos;
    vec2 texCoords;
} vs_out;

void main()
{
    vec4 world = model * vec4(aPos, 1.0);
    vs_out.worldPos = world.xyz;
    vs_out.texCoords = aTexCoords;
    gl_Position = world;
}
