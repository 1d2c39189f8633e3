#version 440 core
// Shadow depth pass: stores the linear distance to the light divided by far_plane,
// the convention ShadowMapShader.fs reads back.

in GS_OUT {
    vec3 worldPos;
    vec2 texCoords;
} fs_in;

// Default units as the mesh draw assigns them.
layout (binding = 0) uniform sampler2D texture_diffuse1;
uniform vec3 lightPos;
uniform float far_plane;

// The firefly carries the light inside its own body. Anything this close to the
// light would wrap it and throw the whole village into shadow, so it casts nothing.
const float LIGHT_BODY_RADIUS = 1.5;
// A closed body around the light shows the light only its inner (back) faces;
// ignoring back faces within this radius lets a larger carrier model cast nothing
// either, while ordinary occluders still cast through their front faces.
const float LIGHT_ENCLOSURE_RADIUS = 8.0;

void main()
{
    // Leaf cut-outs cast cut-out shadows. Objects with opaque maps leave the
    // fetch out (NO_CUT_OUTS): llvmpipe would pay for it on every fragment.
    // The fetch comes before any discard, while the whole quad is alive to
    // give its level of detail.
#ifndef NO_CUT_OUTS
    float cutOutAlpha = texture(texture_diffuse1, fs_in.texCoords).a;
#endif
    float distanceToLight = length(fs_in.worldPos - lightPos);
    if (distanceToLight < LIGHT_BODY_RADIUS)
        discard;
    if (!gl_FrontFacing && distanceToLight < LIGHT_ENCLOSURE_RADIUS)
        discard;
#ifndef NO_CUT_OUTS
    if (cutOutAlpha < 0.5)
        discard;
#endif
    gl_FragDepth = distanceToLight / far_plane;
}
