#version 440 core
// One triangle that covers the whole target face; no vertex data.

out vec2 faceCoords;   // -1 to 1 across the face

void main()
{
    vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    faceCoords = corner;
    gl_Position = vec4(corner, 0.0, 1.0);
}
