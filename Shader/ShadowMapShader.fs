#version 440 core
// Lit pass for every object of the village: a cold moonlit night, the firefly's
// warm point light with soft cube-map shadows, normal mapping and fog towards the
// grey of the clear colour. SKY_AXIS, CAMERA_FAR_PLANE, SHADOW_MAP_SIZE and
// FILTERED_SHADOW_UNIT are defined by the program's builder
// (src/lighting/program_defines.h).
//
// A viewer taking the frame apart gets builds of this file with a technique
// left out (NO_SHADOWS, EXACT_SHADOWS, NO_FOG, NO_SKY, NO_FIREFLY_LIGHT, and
// NO_NORMAL_MAPPING, NO_DETAIL_MAP below) or one quantity shown instead of
// the colour (SHOW_NORMALS, SHOW_LIGHTING, SHOW_FOG_SHARE, FLAT_COLOUR), and
// a frame drawn into several samples a pixel gets ALPHA_TO_COVERAGE: the
// plain frame's build carries none of that code (src/objects/program_omissions.h).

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
// A tiling close-up detail map (the ground's); its alpha of exactly 128 marks it.
layout (binding = 3) uniform sampler2D texture_height1;

uniform DirLight dirLight;
uniform PointLight pointLights[MAX_POINT_LIGHTS];
uniform vec3 viewPos;
uniform bool NormalMappingEnabled;
uniform bool fog;
uniform float fogDensity;

layout (binding = 5) uniform samplerCube cubemap_tex;
// The depth map prefiltered once per frame (see pointShadow).
layout (binding = FILTERED_SHADOW_UNIT) uniform samplerCube filteredShadowMap;
uniform vec4 lightPos;
uniform float near_plane;
uniform float far_plane;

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
// Detail tiles per texture-coordinate unit, and the view distances over which
// the detail fades out before its repetition could show.
const float DETAIL_REPEAT = 96.0;
const float DETAIL_FADE_START = 25.0;
const float DETAIL_FADE_END = 70.0;

const vec3 FOG_COLOUR = vec3(0.5);        // the clear colour, so fog meets the background
// Spreads the fog over the village's distances: at the start density the sign
// ahead of the camera still shows through, and the fade at the end still
// ends on pure fog colour.
const float FOG_DISTANCE_SCALE = 0.6;
// CAMERA_FAR_PLANE (the builder's define): the scene must be fully fogged by then.

// Variances below this (world units squared) are the float rounding of the
// squared distances, not depth structure.
const float MIN_VARIANCE_SCALE = 2e-7;
// Upper bounds below this are light bleeding between stacked occluders.
const float BLEEDING_CUT = 0.2;

#ifdef NO_SKY
#define SKY_LIGHT(n) vec3(0.0)
#else
#define SKY_LIGHT(n) mix(GROUND_AMBIENT, SKY_AMBIENT, 0.5 + 0.5 * dot(n, SKY_AXIS_CONST))
#endif

// The builder's defines held in constants: written straight into the
// expressions below, they made the lit pass about 13 % costlier on llvmpipe.
const vec3 SKY_AXIS_CONST = SKY_AXIS;
const float CAMERA_FAR_PLANE_CONST = CAMERA_FAR_PLANE;

// The interpolated normal, facing the viewer. Meshes imported without normals
// fall back on the plane of the triangle, from the position's derivatives
// (taken by the caller while the whole quad is alive).
vec3 vertexNormal(vec3 dPdx, vec3 dPdy)
{
    float len = length(fs_in.normal);
    if (len < 1e-6) {
        vec3 n = cross(dPdx, dPdy);
        float faceLen = length(n);
        return faceLen > 1e-12 ? n / faceLen : vec3(0.0, 1.0, 0.0);
    }
    vec3 n = fs_in.normal / len;
    return gl_FrontFacing ? n : -n;
}

// x^48, the highlights' exponent, by squaring: pow would cost a log and an exp.
float shininessPower(float x)
{
    float x2 = x * x;
    float x4 = x2 * x2;
    float x8 = x4 * x4;
    float x16 = x8 * x8;
    return x16 * x16 * x16;
}

// Tangent-space normal map, OpenGL convention (green points up the image). The loader
// flips v, so the imported bitangent runs down the image: +green maps to -bitangent.
// llvmpipe runs the code behind a false condition all the same, so an object that
// never maps normals has it compiled out (NO_NORMAL_MAPPING, and NO_DETAIL_MAP below).
vec3 shadingNormal(vec3 n, vec3 normalTexel)
{
#ifdef NO_NORMAL_MAPPING
    return n;
#else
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
#endif
}

float luminance(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

// Fraction of the first point light that reaches the fragment. The filtered map
// holds the blurred distance to the light and its square over a small kernel;
// their mean and variance bound the share of the kernel nearer the light than
// the receiver (Chebyshev), which equals that share where the kernel sees one
// occluder over one receiver. Only where the bound is fractional does one exact
// tap of the depth map say on which side of an occluder's outline the fragment
// lies: stacked occluders can then no more than half light a fragment behind
// one, nor darken an unoccluded one by more than half.
float pointShadow()
{
    vec3 fromLight = fs_in.worldPos - lightPos.xyz;
    float current = length(fromLight);
    if (lightPos.w == 0.0 || current <= near_plane || current >= far_plane)
        return 1.0;
    // World size of one shadow-map texel at this distance (90 degrees over SHADOW_MAP_SIZE texels).
    float texel = current * 2.0 / SHADOW_MAP_SIZE;
    float receiver = current - (0.02 + texel * 0.15);
#ifdef EXACT_SHADOWS
    return receiver > textureLod(cubemap_tex, fromLight, 0.0).r * far_plane ? 0.0 : 1.0;
#endif
    vec2 moments = textureLod(filteredShadowMap, fromLight, 0.0).rg;
    float gap = receiver - moments.x;
    if (gap <= 0.0)
        return 1.0;
    float variance = max(moments.y - moments.x * moments.x, MIN_VARIANCE_SCALE * current * current);
    float bound = variance / (variance + gap * gap);
    float lit = clamp((bound - BLEEDING_CUT) / (1.0 - BLEEDING_CUT), 0.0, 1.0);
    // Bleeding needs occluders standing well in front of the receiver. A
    // caster lying on it (a shield on the ground) keeps the bound's own soft
    // edge: the tap would draw its outline in the depth map's texels.
    float standsOff = smoothstep(2.0 * texel, 6.0 * texel, gap);
    if (lit <= 0.0 || lit >= 1.0 || standsOff <= 0.0)
        return lit;
    bool occluded = receiver > textureLod(cubemap_tex, fromLight, 0.0).r * far_plane;
    float decided = occluded ? min(lit, 0.5) : max(lit, 0.5);
    return mix(lit, decided, standsOff);
}

// How much of the surface shows through the fog, 0 to 1.
float fogVisibility(float viewDistance)
{
#ifdef NO_FOG
    return 1.0;
#endif
    if (!fog)
        return 1.0;
    float d = max(fogDensity, 0.0) * FOG_DISTANCE_SCALE * viewDistance;
    float visibility = exp(-d * d);
    // Reach full fog just before the far plane: no seam where geometry is clipped.
    visibility *= 1.0 - smoothstep(0.75 * CAMERA_FAR_PLANE_CONST, 0.975 * CAMERA_FAR_PLANE_CONST, viewDistance);
    // Let a thickening fog end on exactly the fog colour.
    return visibility < 1.0 / 512.0 ? 0.0 : visibility;
}

void main()
{
    // Sample and differentiate before any discard, while the whole quad is alive.
    vec4 diffuseTexel = texture(texture_diffuse1, fs_in.texCoords);
    vec3 specularTexel = texture(texture_specular1, fs_in.texCoords).rgb;
    // Objects drawn without normal mapping never read their normal map.
    vec3 normalTexel = vec3(0.5, 0.5, 1.0);
#ifndef NO_NORMAL_MAPPING
    if (NormalMappingEnabled)
        normalTexel = texture(texture_normal1, fs_in.texCoords).rgb;
#endif
    vec3 dPdx = dFdx(fs_in.worldPos), dPdy = dFdy(fs_in.worldPos);
#ifndef NO_DETAIL_MAP
    // The detail map's level of detail, taken here before any discard so it
    // does not hang on the branches below, and read there with textureLod:
    // a fetch only where the detail shows. On llvmpipe, explicit gradients
    // (textureGrad) made the lit pass 15 % costlier, and the fetch itself
    // moved up here (with the soft contact blend) 17 %.
    vec2 detailUv = fs_in.texCoords * DETAIL_REPEAT * vec2(textureSize(texture_height1, 0));
    float detailLod = 0.5 * log2(max(dot(dFdx(detailUv), dFdx(detailUv)), dot(dFdy(detailUv), dFdy(detailUv))));
#endif
#ifdef ALPHA_TO_COVERAGE
    // With several samples a pixel the cut-out's edge becomes the share of
    // them it covers, sharpened to about a pixel so the leaves do not blur.
    float coverage = clamp((diffuseTexel.a - 0.5) / max(fwidth(diffuseTexel.a), 1e-4) + 0.5, 0.0, 1.0);
    if (coverage == 0.0)
        discard;
#else
    const float coverage = 1.0;
    if (diffuseTexel.a < 0.5)
        discard;                   // leaf cut-outs
#endif
#ifdef FLAT_COLOUR
    FragColor = vec4(FLAT_COLOUR, 1.0);
    return;
#endif
    float specularStrength = luminance(specularTexel);

    vec3 toView = viewPos - fs_in.worldPos;
    float viewDistance = length(toView);
    float visibility = fogVisibility(viewDistance);
#ifdef SHOW_FOG_SHARE
    FragColor = vec4(vec3(1.0 - visibility), 1.0);
    return;
#endif
    if (visibility == 0.0) {
        FragColor = vec4(FOG_COLOUR, coverage);   // wholly fogged: no lighting to pay for
        return;
    }

    // The detail has faded out wholly beyond its fade distance.
    vec3 albedo = diffuseTexel.rgb;
#ifndef NO_DETAIL_MAP
    if (viewDistance < DETAIL_FADE_END) {
        vec4 detailTexel = textureLod(texture_height1, fs_in.texCoords * DETAIL_REPEAT, detailLod);
        if (abs(detailTexel.a - 128.0 / 255.0) < 0.01) {
            float near = 1.0 - smoothstep(DETAIL_FADE_START, DETAIL_FADE_END, viewDistance);
            albedo *= mix(vec3(1.0), detailTexel.rgb * 2.0, near);
        }
    }
#endif
#ifdef SHOW_LIGHTING
    albedo = vec3(1.0);
#endif

    vec3 geometricNormal = vertexNormal(dPdx, dPdy);
    vec3 n = shadingNormal(geometricNormal, normalTexel);
    vec3 v = viewDistance > 1e-5 ? toView / viewDistance : n;
#ifdef SHOW_NORMALS
    FragColor = vec4(n * 0.5 + 0.5, 1.0);
    return;
#endif

    // Moonlight: a sky/ground hemisphere and a faint cold key along the directional light.
    vec3 toMoon = length(dirLight.direction) > 1e-5 ? normalize(-dirLight.direction)
                                                    : normalize(-DEFAULT_MOON_DIRECTION);
    float moonDiffuse = max(dot(n, toMoon), 0.0);
    float moonSpecular = moonDiffuse > 0.0 ? shininessPower(max(dot(n, normalize(toMoon + v)), 0.0)) : 0.0;
    vec3 colour = albedo * (SKY_LIGHT(n) + MOONLIGHT * moonDiffuse)
                + MOONLIGHT * moonSpecular * specularStrength * 0.5;
    colour += dirLight.ambient * albedo + dirLight.diffuse * moonDiffuse * albedo
            + dirLight.specular * moonSpecular * specularStrength;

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

        // Only the first light casts shadows; skip the lookups where they cannot show.
        float shadow = 1.0;
#ifndef NO_SHADOWS
        if (i == 0 && nDotL > 0.0)
            shadow = pointShadow();
#endif

        // The ambient term is the firefly's glow, not a fill for the whole village; away
        // from the body it wraps around the lit side only.
        float glow = 1.0 / (1.0 + (d * d) / (GLOW_RADIUS * GLOW_RADIUS));
        float wrap = mix(1.0, 0.25 + 0.75 * (0.5 + 0.5 * dot(n, l)), smoothstep(3.0, 8.0, d));

        vec3 lightColour = pointLights[i].ambient * albedo * glow * wrap
                         + shadow * (pointLights[i].diffuse * albedo * nDotL
                                     + pointLights[i].specular * specular * specularStrength);
        colour += FIREFLY_TINT * attenuation * lightColour;
    }
#endif

    FragColor = vec4(mix(FOG_COLOUR, colour, visibility), coverage);
}
