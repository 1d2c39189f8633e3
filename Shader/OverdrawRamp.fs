#version 440 core
// Fragments shaded per pixel as a heat ramp: none black, one dark blue, then
// through green, yellow and red to white at MOST_SHOWN and beyond.

out vec4 FragColor;

layout (binding = 0) uniform sampler2D counts;

const float MOST_SHOWN = 8.0;
const vec3 RAMP[6] = vec3[](vec3(0.05, 0.1, 0.5), vec3(0.0, 0.6, 0.9), vec3(0.1, 0.8, 0.2),
                            vec3(1.0, 0.9, 0.1), vec3(1.0, 0.2, 0.05), vec3(1.0));

void main()
{
    float count = texelFetch(counts, ivec2(gl_FragCoord.xy), 0).r;
    if (count < 0.5) {
        FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    float x = clamp((count - 1.0) / (MOST_SHOWN - 1.0), 0.0, 1.0) * 5.0;
    int low = min(int(x), 4);
    FragColor = vec4(mix(RAMP[low], RAMP[low + 1], x - float(low)), 1.0);
}
