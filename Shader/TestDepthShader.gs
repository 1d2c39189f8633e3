#version 440 core
// Routes every triangle into the faces of the layered depth cube map that can see it.
// Layer i is face GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, seen through shadowMatrices[i].

layout (triangles) in;
layout (triangle_strip, max_vertices = 18) out;

uniform mat4 shadowMatrices[6];

in VS_OUT {
    vec3 worldPos;
    vec2 texCoords;
} gs_in[];

out GS_OUT {
    vec3 worldPos;
    vec2 texCoords;
} gs_out;

// True when all three clip-space corners lie beyond the same frustum plane. The
// planes are linear in homogeneous coordinates, so this never drops a visible triangle,
// even one that crosses behind the light.
bool outsideFace(vec4 a, vec4 b, vec4 c)
{
    return (a.x >  a.w && b.x >  b.w && c.x >  c.w)
        || (a.x < -a.w && b.x < -b.w && c.x < -c.w)
        || (a.y >  a.w && b.y >  b.w && c.y >  c.w)
        || (a.y < -a.w && b.y < -b.w && c.y < -c.w)
        || (a.z >  a.w && b.z >  b.w && c.z >  c.w)
        || (a.z < -a.w && b.z < -b.w && c.z < -c.w);
}

void main()
{
    for (int face = 0; face < 6; ++face) {
        vec4 clip[3];
        for (int i = 0; i < 3; ++i)
            clip[i] = shadowMatrices[face] * vec4(gs_in[i].worldPos, 1.0);
        // The software rasteriser pays for every emitted triangle: most land in one face only.
        if (outsideFace(clip[0], clip[1], clip[2]))
            continue;
        for (int i = 0; i < 3; ++i) {
            gl_Layer = face;
            gl_Position = clip[i];
            gs_out.worldPos = gs_in[i].worldPos;
            gs_out.texCoords = gs_in[i].texCoords;
            EmitVertex();
        }
        EndPrimitive();
    }
}
