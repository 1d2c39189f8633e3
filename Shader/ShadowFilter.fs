#version 440 core
// One direction of the separable blur that turns the depth cube map into the
// variance shadow map the lit pass reads: the blurred distance to the light
// and its square, in world units. Taps are addressed by direction, so the
// kernel reaches across face edges into the neighbouring faces.

in vec2 faceCoords;
out vec2 moments;

layout (binding = 0) uniform samplerCube source;
uniform int face;             // GL cube-face order, +X first
uniform vec2 stepAcross;      // one texel along the blur, in face coordinates
// First pass: the depth map, whose distance over far plane is scaled back to
// world units (sourceScale = far plane) and squared. Second pass: moments
// already (sourceScale = 0).
uniform float sourceScale;

const int RADIUS = 2;
const float WEIGHTS[RADIUS + 1] = float[](6.0 / 16.0, 4.0 / 16.0, 1.0 / 16.0);

vec3 faceDirection(vec2 st)
{
    // Window row y is texel row y of the face: s and t map straight across.
    float s = st.x, t = st.y;
    if (face == 0) return vec3(1.0, -t, -s);
    if (face == 1) return vec3(-1.0, -t, s);
    if (face == 2) return vec3(s, 1.0, t);
    if (face == 3) return vec3(s, -1.0, -t);
    if (face == 4) return vec3(s, -t, 1.0);
    return vec3(-s, -t, -1.0);
}

void main()
{
    vec2 sum = vec2(0.0);
    for (int k = -RADIUS; k <= RADIUS; ++k) {
        vec2 texel = textureLod(source, faceDirection(faceCoords + float(k) * stepAcross), 0.0).rg;
        if (sourceScale > 0.0) {
            float d = texel.r * sourceScale;
            texel = vec2(d, d * d);
        }
        sum += WEIGHTS[abs(k)] * texel;
    }
    moments = sum;
}
