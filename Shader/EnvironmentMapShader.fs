#version 440 core
// Reflecting objects: the captured surroundings mirrored along the reflected view
// ray, weighted by Fresnel over a little of the night-lit surface colour, then fog.
// Builds for a viewer taking the frame apart leave out NO_NORMAL_MAPPING, NO_FOG,
// NO_SKY or NO_FIREFLY_LIGHT, as the lit pass's program does.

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

// Default units: a sampler2D and a samplerCube left on the same unit make every draw fail.
layout (binding = 0) uniform sampler2D texture_diffuse1;
layout (binding = 1) uniform sampler2D texture_specular1;
layout (binding = 2) uniform sampler2D texture_normal1;

uniform DirLight dirLight;
uniform PointLight pointLights[MAX_POINT_LIGHTS];
uniform vec3 viewPos;
uniform bool NormalMappingEnabled;
uniform bool fog;
uniform float fogDensity;
layout (binding = 5) uniform samplerCube environmentMap;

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

const vec3 FOG_COLOUR = vec3(0.5);        // the clear colour, so fog meets the background
// Spreads the fog over the village's distances: at the start density the sign
// ahead of the camera still shows through, and the fade at the end still
// ends on pure fog colour.
const float FOG_DISTANCE_SCALE = 0.6;
// CAMERA_FAR_PLANE (the builder's define): the scene must be fully fogged by then.
// Polished metal: mostly mirror even head-on, all mirror at grazing angles.
const float REFLECTANCE_AT_NORMAL = 0.7;

#ifdef NO_SKY
#define SKY_LIGHT(n) vec3(0.0)
#else
#define SKY_LIGHT(n) mix(GROUND_AMBIENT, SKY_AMBIENT, 0.5 + 0.5 * dot(n, SKY_AXIS_CONST))
#endif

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
#ifdef NO_NORMAL_MAPPING
    return n;
#endif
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

// x^96, the polished highlights' exponent, by squaring: pow would cost a log and an exp.
float shininessPower(float x)
{
    float x2 = x * x;
    float x4 = x2 * x2;
    float x8 = x4 * x4;
    float x16 = x8 * x8;
    float x32 = x16 * x16;
    return x32 * x32 * x32;
}

float luminance(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

vec3 applyFog(vec3 colour, float viewDistance)
{
#ifdef NO_FOG
    return colour;
#endif
    if (!fog)
        return colour;
    float d = max(fogDensity, 0.0) * FOG_DISTANCE_SCALE * viewDistance;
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
    // Drawn without normal mapping, the object never reads its normal map.
    vec3 normalTexel = vec3(0.5, 0.5, 1.0);
    if (NormalMappingEnabled)
        normalTexel = texture(texture_normal1, fs_in.texCoords).rgb;
    vec3 faceN = faceNormal();
    vec3 geometricNormal = vertexNormal(faceN);
    vec3 n = shadingNormal(geometricNormal, normalTexel);
    vec3 toView = viewPos - fs_in.worldPos;
    float viewDistance = length(toView);
    vec3 v = viewDistance > 1e-5 ? toView / viewDistance : n;
    // The capture camera renders the standard cube-map faces, so the world-space
    // reflection vector addresses the map directly.
    vec3 mirrored = texture(environmentMap, reflect(-v, n)).rgb;
    if (diffuseTexel.a < 0.5)
        discard;                   // leaf cut-outs
    vec3 albedo = diffuseTexel.rgb;
    float specularStrength = luminance(specularTexel);

    // Moonlight: a sky/ground hemisphere and a faint cold key along the directional light.
    vec3 toMoon = length(dirLight.direction) > 1e-5 ? normalize(-dirLight.direction)
                                                    : normalize(-DEFAULT_MOON_DIRECTION);
    float moonDiffuse = max(dot(n, toMoon), 0.0);
    float moonSpecular = moonDiffuse > 0.0 ? shininessPower(max(dot(n, normalize(toMoon + v)), 0.0)) : 0.0;
    vec3 colour = albedo * (SKY_LIGHT(n) + MOONLIGHT * moonDiffuse);
    colour += dirLight.ambient * albedo + dirLight.diffuse * moonDiffuse * albedo;
    vec3 highlights = dirLight.specular * moonSpecular * specularStrength;

#ifndef NO_FIREFLY_LIGHT
    for (int i = 0; i < MAX_POINT_LIGHTS; ++i) {
        if (pointLights[i].constant <= 0.0)
            break;                 // the lights are uploaded from the first on; unset ones read zero
        vec3 toLight = pointLights[i].position - fs_in.worldPos;
        float d = length(toLight);
        vec3 l = d > 1e-4 ? toLight / d : n;
        float attenuation = 1.0 / (pointLights[i].constant + pointLights[i].linear * d
                                   + pointLights[i].quadratic * d * d);

        float nDotL = max(dot(n, l), 0.0);
        // A normal map must not light a face that is turned away from the light.
        nDotL *= smoothstep(-0.02, 0.08, dot(geometricNormal, l));
        float specular = nDotL > 0.0 ? shininessPower(max(dot(n, normalize(l + v)), 0.0)) : 0.0;

        // The ambient term is the firefly's glow, not a fill for the whole village; away
        // from the body it wraps around the lit side only.
        float glow = 1.0 / (1.0 + (d * d) / (GLOW_RADIUS * GLOW_RADIUS));
        float wrap = mix(1.0, 0.25 + 0.75 * (0.5 + 0.5 * dot(n, l)), smoothstep(3.0, 8.0, d));

        colour += FIREFLY_TINT * attenuation * albedo
                * (pointLights[i].ambient * glow * wrap + pointLights[i].diffuse * nDotL);
        highlights += FIREFLY_TINT * attenuation * pointLights[i].specular * specular * max(specularStrength, 0.5);
    }
#endif

    float grazing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float grazing2 = grazing * grazing;
    float fresnel = REFLECTANCE_AT_NORMAL + (1.0 - REFLECTANCE_AT_NORMAL) * grazing2 * grazing2 * grazing;
    colour = mix(colour, mirrored, fresnel) + highlights;

    FragColor = vec4(applyFog(colour, viewDistance), 1.0);
}
