#version 440 core
// The firefly's own glow: its warm texture shines by itself, brightest where the
// body faces the viewer, with a touch of moonlight and fog like everything else.

in VS_OUT {
    vec3 worldPos;
    vec3 normal;
    vec2 texCoords;
} fs_in;

out vec4 FragColor;

struct DirLight {
    vec3 direction;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};

struct PointLight {
    vec3 position;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float constant;
    float linear;
    float quadratic;
};

const int MAX_POINT_LIGHTS = 4;

// Default units as the mesh draw assigns them.
layout (binding = 0) uniform sampler2D texture_diffuse1;

uniform DirLight dirLight;
uniform PointLight pointLights[MAX_POINT_LIGHTS];
uniform vec3 viewPos;
uniform bool fog;

const vec3 FIREFLY_TINT = vec3(1.0, 0.74, 0.40);
const vec3 SKY_AMBIENT = vec3(0.080, 0.100, 0.185);
const vec3 FOG_COLOUR = vec3(0.5);
// CAMERA_FAR_PLANE, the main camera's, is defined by the program's builder.
// This program gets no fog density; use the middle of the range the firefly drifts it through.
const float FOG_DENSITY = 0.0075;

// The builder's defines held in constants: written straight into the
// expressions below, they made the lit pass about 13 % costlier on llvmpipe.
const float CAMERA_FAR_PLANE_CONST = CAMERA_FAR_PLANE;

void main()
{
    vec4 diffuseTexel = texture(texture_diffuse1, fs_in.texCoords);
    if (diffuseTexel.a < 0.5)
        discard;
    vec3 albedo = diffuseTexel.rgb;

    float len = length(fs_in.normal);
    vec3 n = len > 1e-6 ? fs_in.normal / len : vec3(0.0, 1.0, 0.0);
    vec3 toView = viewPos - fs_in.worldPos;
    float viewDistance = length(toView);
    vec3 v = viewDistance > 1e-5 ? toView / viewDistance : n;

    // The light it carries sits inside the body: its ambient term is the glow itself.
    vec3 glow = vec3(0.0);
    for (int i = 0; i < MAX_POINT_LIGHTS; ++i) {
        if (pointLights[i].constant <= 0.0)
            continue;              // never uploaded: unset uniforms read zero
        float d = length(pointLights[i].position - fs_in.worldPos);
        float attenuation = 1.0 / (pointLights[i].constant + pointLights[i].linear * d
                                   + pointLights[i].quadratic * d * d);
        glow += attenuation * (pointLights[i].ambient + pointLights[i].diffuse * 0.25);
    }
    // Hotter in the middle, a soft rim where the body turns away.
    float core = 0.6 + 0.4 * max(dot(n, v), 0.0);
    vec3 colour = albedo * (FIREFLY_TINT * glow * core + SKY_AMBIENT + dirLight.ambient);

    // The scene's directional light, should it ever carry colour.
    if (length(dirLight.direction) > 1e-5) {
        vec3 toSky = normalize(-dirLight.direction);
        float lambert = max(dot(n, toSky), 0.0);
        float highlight = lambert > 0.0 ? pow(max(dot(n, normalize(toSky + v)), 0.0), 32.0) : 0.0;
        colour += dirLight.diffuse * albedo * lambert + dirLight.specular * highlight;
    }

    if (fog) {
        float d = FOG_DENSITY * viewDistance;
        float visibility = exp(-d * d)
                         * (1.0 - smoothstep(0.75 * CAMERA_FAR_PLANE_CONST, 0.975 * CAMERA_FAR_PLANE_CONST, viewDistance));
        colour = mix(FOG_COLOUR, colour, visibility);
    }
    FragColor = vec4(colour, 1.0);
}
