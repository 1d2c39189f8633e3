#version 440 core
// Bounding-box outline: one flat colour, amber unless the caller sets "color".

out vec4 FragColor;

uniform vec3 color = vec3(1.0, 0.75, 0.15);

void main()
{
    FragColor = vec4(color, 1.0);
}
