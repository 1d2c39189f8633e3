#version 440 core
// A cube map's six faces laid out as a cross, four faces wide and three high,
// as large as fits the frame: +Y on top, -X, +Z, +X, -Z across the middle,
// -Y below. Each face appears as its image is stored (t down the screen).

out vec4 FragColor;

layout (binding = 0) uniform samplerCube cube;
uniform vec2 frameSize;
// 0: the shadow depth (distance to the light over farPlane), 1: the filtered
// moments (distance and its square, in world units), 2: colour.
uniform int content;
uniform float farPlane;

// Distances shown from black near the light to white far off; at this
// distance (world units) half way.
const float DISTANCE_SCALE = 14.0;
// A spread (world units) shown in full green: wider ones are far surfaces seen edge on.
const float SPREAD_SCALE = 6.0;

vec3 shownDistance(float distance)
{
    return vec3(1.0 - exp2(-distance / DISTANCE_SCALE));
}

void main()
{
    float cell = floor(min(frameSize.x / 4.0, frameSize.y / 3.0));
    vec2 origin = floor((frameSize - cell * vec2(4.0, 3.0)) * 0.5);
    // Rows counted from the top of the frame.
    vec2 p = vec2(gl_FragCoord.x, frameSize.y - gl_FragCoord.y) - origin;
    ivec2 at = ivec2(floor(p / cell));
    vec2 st = (p - vec2(at) * cell) / cell * 2.0 - 1.0;
    vec3 direction;
    if (at == ivec2(1, 0))
        direction = vec3(st.x, 1.0, st.y);
    else if (at == ivec2(0, 1))
        direction = vec3(-1.0, -st.y, st.x);
    else if (at == ivec2(1, 1))
        direction = vec3(st.x, -st.y, 1.0);
    else if (at == ivec2(2, 1))
        direction = vec3(1.0, -st.y, -st.x);
    else if (at == ivec2(3, 1))
        direction = vec3(-st.x, -st.y, -1.0);
    else if (at == ivec2(1, 2))
        direction = vec3(st.x, -1.0, -st.y);
    else {
        FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec4 texel = textureLod(cube, direction, 0.0);
    if (content == 0) {
        FragColor = vec4(shownDistance(texel.r * farPlane), 1.0);
    } else if (content == 1) {
        // The mean distance in grey; the spread of the kernel (the soft edges) in green.
        float spread = sqrt(max(texel.g - texel.r * texel.r, 0.0));
        FragColor = vec4(shownDistance(texel.r) + vec3(0.0, clamp(spread / SPREAD_SCALE, 0.0, 1.0), 0.0), 1.0);
    } else {
        FragColor = vec4(texel.rgb, 1.0);
    }
}
