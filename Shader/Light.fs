#version 440 core
// Lit program without shadows: the same night as the lit pass (moonlight, the
// firefly's warm light, normal mapping, fog towards the clear colour's grey).

in VS_OUT {
    vec3 worldPos;
    vec3 normal;
    vec2 texCoords;
    vec3 tangent;
    vec3 bitangent;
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
layout (binding = 1) uniform sampler2D texture_specular1;
layout (binding = 2) uniform sampler2D texture_normal1;

uniform DirLight dirLight;
uniform PointLight pointLights[MAX_POINT_LIGHTS];
uniform vec3 viewPos;
uniform bool NormalMappingEnabled;
uniform bool fog;

// The night itself lives here: the scene's directional light carries no colour.
const vec3 SKY_AMBIENT = vec3(0.080, 0.100, 0.185);
const vec3 GROUND_AMBIENT = vec3(0.022, 0.025, 0.038);
const vec3 MOONLIGHT = vec3(0.105, 0.130, 0.240);
const vec3 DEFAULT_MOON_DIRECTION = vec3(-0.2, -1.0, -0.3);
// The sky's share of the ambient light follows SKY_AXIS (src/lighting/sky_axis.h),
// defined by the program's builder.
// The firefly's light is white in the scene; warm it up here.
const vec3 FIREFLY_TINT = vec3(1.0, 0.74, 0.40);
// The light's ambient term is a glow around the firefly, half strength at this distance.
const float GLOW_RADIUS = 6.0;
const float SHININESS = 48.0;

const vec3 FOG_COLOUR = vec3(0.5);        // the clear colour, so fog meets the background
// CAMERA_FAR_PLANE (the builder's define): the scene must be fully fogged by then.
// This program gets no fog density; use the middle of the range the firefly drifts it through.
const float FOG_DENSITY = 0.0075;

// The builder's defines held in constants: written straight into the
// expressions below, they made the lit pass about 13 % costlier on llvmpipe.
const vec3 SKY_AXIS_CONST = SKY_AXIS;
const float CAMERA_FAR_PLANE_CONST = CAMERA_FAR_PLANE;

// Plane of the triangle being shaded, towards the viewer.
vec3 faceNormal()
{
    vec3 n = cross(dFdx(fs_in.worldPos), dFdy(fs_in.worldPos));
    float len = length(n);
    return len > 1e-12 ? n / len : vec3(0.0, 1.0, 0.0);
}

vec3 vertexNormal(vec3 faceN)
{
    float len = length(fs_in.normal);
    if (len < 1e-6)
        return faceN;              // meshes imported without normals
    vec3 n = fs_in.normal / len;
    return gl_FrontFacing ? n : -n;
}

// Tangent-space normal map, OpenGL convention (green points up the image). The loader
// flips v, so the imported bitangent runs down the image: +green maps to -bitangent.
vec3 shadingNormal(vec3 n, vec3 normalTexel)
{
    if (!NormalMappingEnabled)
        return n;
    vec3 t = fs_in.tangent - n * dot(n, fs_in.tangent);
    float tLen = length(t);
    if (tLen < 1e-5)
        return n;                  // no UVs, hence no tangents
    t /= tLen;
    vec3 b = cross(n, t);
    if (dot(b, fs_in.bitangent) < 0.0)
        b = -b;                    // keep the handedness of mirrored UVs
    vec3 m = normalTexel * 2.0 - 1.0;
    // A mesh without a normal map samples whatever sits on its unit; only trust
    // texels that look like unit normals facing out of the surface.
    float trust = m.z > 0.0 ? 1.0 - smoothstep(0.15, 0.35, abs(length(m) - 1.0)) : 0.0;
    if (trust <= 0.0)
        return n;
    vec3 mapped = normalize(t * m.x - b * m.y + n * m.z);
    return normalize(mix(n, mapped, trust));
}

float luminance(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

vec3 applyFog(vec3 colour, float viewDistance)
{
    if (!fog)
        return colour;
    float d = FOG_DENSITY * viewDistance;
    float visibility = exp(-d * d);
    // Reach full fog just before the far plane: no seam where geometry is clipped.
    visibility *= 1.0 - smoothstep(0.75 * CAMERA_FAR_PLANE_CONST, 0.975 * CAMERA_FAR_PLANE_CONST, viewDistance);
    // Let a thickening fog end on exactly the fog colour.
    if (visibility < 1.0 / 512.0)
        visibility = 0.0;
    return mix(FOG_COLOUR, colour, visibility);
}

void main()
{
    // Sample and differentiate before any discard, while the whole quad is alive.
    vec4 diffuseTexel = texture(texture_diffuse1, fs_in.texCoords);
    vec3 specularTexel = texture(texture_specular1, fs_in.texCoords).rgb;
    vec3 normalTexel = texture(texture_normal1, fs_in.texCoords).rgb;
    vec3 faceN = faceNormal();
    if (diffuseTexel.a < 0.5)
        discard;                   // leaf cut-outs
    vec3 albedo = diffuseTexel.rgb;
    float specularStrength = luminance(specularTexel);

    vec3 geometricNormal = vertexNormal(faceN);
    vec3 n = shadingNormal(geometricNormal, normalTexel);
    vec3 toView = viewPos - fs_in.worldPos;
    float viewDistance = length(toView);
    vec3 v = viewDistance > 1e-5 ? toView / viewDistance : n;

    // Moonlight: a sky/ground hemisphere and a faint cold key along the directional light.
    vec3 toMoon = length(dirLight.direction) > 1e-5 ? normalize(-dirLight.direction)
                                                    : normalize(-DEFAULT_MOON_DIRECTION);
    float moonDiffuse = max(dot(n, toMoon), 0.0);
    float moonSpecular = moonDiffuse > 0.0 ? pow(max(dot(n, normalize(toMoon + v)), 0.0), SHININESS) : 0.0;
    vec3 colour = albedo * (mix(GROUND_AMBIENT, SKY_AMBIENT, 0.5 + 0.5 * dot(n, SKY_AXIS_CONST)) + MOONLIGHT * moonDiffuse)
                + MOONLIGHT * moonSpecular * specularStrength * 0.5;
    colour += dirLight.ambient * albedo + dirLight.diffuse * moonDiffuse * albedo
            + dirLight.specular * moonSpecular * specularStrength;

    for (int i = 0; i < MAX_POINT_LIGHTS; ++i) {
        if (pointLights[i].constant <= 0.0)
            continue;              // never uploaded: unset uniforms read zero
        vec3 toLight = pointLights[i].position - fs_in.worldPos;
        float d = length(toLight);
        vec3 l = d > 1e-4 ? toLight / d : n;
        float attenuation = 1.0 / (pointLights[i].constant + pointLights[i].linear * d
                                   + pointLights[i].quadratic * d * d);

        float nDotL = max(dot(n, l), 0.0);
        // A normal map must not light a face that is turned away from the light.
        nDotL *= smoothstep(-0.02, 0.08, dot(geometricNormal, l));
        float specular = nDotL > 0.0 ? pow(max(dot(n, normalize(l + v)), 0.0), SHININESS) : 0.0;

        // The ambient term is the firefly's glow, not a fill for the whole village; away
        // from the body it wraps around the lit side only.
        float glow = 1.0 / (1.0 + (d * d) / (GLOW_RADIUS * GLOW_RADIUS));
        float wrap = mix(1.0, 0.25 + 0.75 * (0.5 + 0.5 * dot(n, l)), smoothstep(3.0, 8.0, d));

        vec3 lightColour = pointLights[i].ambient * albedo * glow * wrap
                         + pointLights[i].diffuse * albedo * nDotL
                         + pointLights[i].specular * specular * specularStrength;
        colour += FIREFLY_TINT * attenuation * lightColour;
    }

    FragColor = vec4(applyFog(colour, viewDistance), 1.0);
}
