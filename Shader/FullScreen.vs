#version 440 core
// One triangle that covers the viewport, from the vertex index alone: the
// frame views draw a picture per pixel with no vertex buffer.

void main()
{
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
