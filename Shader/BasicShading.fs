#version 440 core
// Reflection capture: no lights, shadows or fog uniforms reach this program, so it
// carries a fixed soft light from above in the night palette of the lit pass, and a
// light fixed mist, to keep the reflection consistent with the main view.

in VS_OUT {
    vec3 normal;
    vec2 texCoords;
    vec3 viewSpacePos;
} fs_in;

out vec4 FragColor;

// Default units as the mesh draw assigns them.
layout (binding = 0) uniform sampler2D texture_diffuse1;

const vec3 SKY_AMBIENT = vec3(0.080, 0.100, 0.185);
const vec3 GROUND_AMBIENT = vec3(0.022, 0.025, 0.038);
const vec3 SOFT_TOP_LIGHT = vec3(0.22, 0.24, 0.32);
const vec3 TOP_LIGHT_DIRECTION = normalize(vec3(0.2, 1.0, 0.3));   // towards the light
// SKY_AXIS, the lit programs' sky axis, is defined by the program's builder
// (src/lighting/program_defines.h).
const vec3 FOG_COLOUR = vec3(0.5);                                 // the clear colour
const float FOG_DENSITY = 0.0075;

// The builder's defines held in constants: written straight into the
// expressions below, they made the lit pass about 13 % costlier on llvmpipe.
const vec3 SKY_AXIS_CONST = SKY_AXIS;

void main()
{
    vec4 diffuseTexel = texture(texture_diffuse1, fs_in.texCoords);
    if (diffuseTexel.a < 0.5)
        discard;                   // leaf cut-outs

    float len = length(fs_in.normal);
    vec3 n = len > 1e-6 ? fs_in.normal / len : vec3(0.0, 1.0, 0.0);
    if (!gl_FrontFacing)
        n = -n;                    // the capture draws without face culling

    // Half-Lambert keeps the shaded side readable instead of black.
    float top = 0.5 + 0.5 * dot(n, TOP_LIGHT_DIRECTION);
    vec3 light = mix(GROUND_AMBIENT, SKY_AMBIENT, 0.5 + 0.5 * dot(n, SKY_AXIS_CONST)) + SOFT_TOP_LIGHT * top * top;
    vec3 colour = diffuseTexel.rgb * light;

    float d = FOG_DENSITY * length(fs_in.viewSpacePos);
    FragColor = vec4(mix(FOG_COLOUR, colour, exp(-d * d)), 1.0);
}
