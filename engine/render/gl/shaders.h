/*
 * Holds the GLSL ES sources of the world renderer as compile-time strings that pair up into four
 * programs: lit meshes, shadow depth, sky and rain. The depth pair fills the sun's shadow map
 * first; the mesh pair then samples that map while it lights the world. Both read position at
 * attribute 0 and the instance's model matrix at 4, so one mesh's vertex setup serves both passes.
 * The mesh and sky pairs share the names of their sky, horizon, fog and sun uniforms, and must be
 * given matching values for distant ground to melt into the sky.
 */
#pragma once
// GLSL ES 3.00 sources of the world renderer.

namespace engine::gl::shaders {

// A mat4 attribute takes four locations and a mat3 three, so aModel fills 4 to 7, aNormalMat 8 to
// 10, and aStretchV comes next at 11. Normals have a matrix of their own because uneven scaling in
// aModel would tilt them off the surface. Stretch acts on mesh uvs alone, before scale and offset.
// With uWorldUV at 1 and uWorldTile at 4, a point at x = 10 gets u = 2.5 wherever its mesh stands,
// so neighbouring pieces tile without a seam; uWorldTile must not be zero then. An sRGB colour of
// 0.5 becomes about 0.214 linear, and alpha is left alone.
inline constexpr const char* meshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
// Per instance: copies of one mesh part are drawn in one call.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMat;
layout(location = 11) in float aStretchV;  // multiplies v (roads: length over width)
uniform mat4 uViewProj;
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
uniform int uWorldUV;      // 0 mesh uvs, 1 world x-z / uWorldTile
uniform float uWorldTile;
uniform int uSrgbColors;   // 1: the mesh's colours are sRGB (built in code), made linear here
out vec3 vNormal;
out vec2 vUv;
out vec2 vMapUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(aNormalMat * aNormal);
    vec2 uv = uWorldUV == 1 ? world.xz / uWorldTile : vec2(aUv.x, aUv.y * aStretchV);
    vUv = uv * uUvScale + uUvOffset;
    // A model's own maps keep glTF's v, which counts down from the picture's top row.
    vMapUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = aColor;
    if (uSrgbColors == 1) {
        vec3 c = clamp(aColor.rgb, 0.0, 1.0);
        vColor.rgb = mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
    }
    gl_Position = uViewProj * world;
}
)";

// Light is summed in linear terms: textures come in through sRGB samplers,
// colours are made linear on the way in, and the result is turned back into
// sRGB as the last step (the screen's framebuffer stores sRGB values as they
// are). Models' metallic-roughness surfaces take a GGX highlight and a sky
// reflection; code-made meshes are matte.
inline constexpr const char* meshFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec2 vMapUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2D uTex2;
uniform int uLayers;       // terrain: a second layer blended in by a noise mask
uniform vec2 uTile2;
uniform vec3 uSunDir;      // direction the light travels
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec2 uFogRange;    // start, end; end <= start: no fog
uniform vec3 uCamPos;
uniform int uEmissive;
uniform vec3 uEmission;    // the material's own light
uniform float uTime;
uniform int uWater;
// A model's surface: factors, and which maps it has (1 base colour, 2
// metallic-roughness, 4 normal, 8 emissive).
uniform float uMetallic;
uniform float uRoughness;
uniform vec3 uSurfaceEmission;
uniform int uMaps;
uniform sampler2D uBaseMap;
uniform sampler2D uMrMap;
uniform sampler2D uNormalMap;
uniform sampler2D uEmissiveMap;
uniform int uCutout;       // 1: a billboard, whose clear texels are holes
uniform int uShadows;      // 1: the sun's shadow map is drawn this frame
// World to the sun's shadow map. Applied here, not per vertex: it is affine,
// so the world position carried across the triangle gives the same point,
// and a software GL sets up every value carried, for every triangle, on the
// thread that draws, shadows or not.
uniform mat4 uShadowLookup;
uniform highp sampler2DShadow uShadowMap;
// Spot lamps (headlights): position, direction, colour times intensity, range, cos of the cone.
uniform int uLampCount;
uniform vec3 uLampPos[4];
uniform vec3 uLampDir[4];
uniform vec3 uLampColor[4];
uniform float uLampRange[4];
uniform float uLampCos[4];
out vec4 fragColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}

vec3 toSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}

// How much of the sun reaches this point (1 outside the map's square,
// fading in towards its edge so the square itself never shows).
float sunlight() {
    if (uShadows == 0) return 1.0;
    vec4 p = uShadowLookup * vec4(vWorld, 1.0);
    vec3 s = p.xyz / p.w;
    vec2 edge = min(s.xy, 1.0 - s.xy);
    float inside = smoothstep(0.0, 0.06, min(edge.x, edge.y));
    if (inside <= 0.0 || s.z >= 1.0) return 1.0;
    return mix(1.0, texture(uShadowMap, vec3(s.xy, s.z - 0.0008)), inside);
}

vec3 lamps(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= uLampCount) break;
        vec3 toLamp = uLampPos[i] - vWorld;
        float d = length(toLamp);
        vec3 l = toLamp / max(d, 1e-3);
        float cone = smoothstep(uLampCos[i], mix(uLampCos[i], 1.0, 0.5), dot(-l, uLampDir[i]));
        float fade = clamp(1.0 - d / uLampRange[i], 0.0, 1.0);
        sum += uLampColor[i] * cone * fade * fade * max(dot(n, l), 0.0);
    }
    return sum;
}

// The normal map's tilt in a frame made from the screen-space change of
// position and uv, so meshes need no tangents.
vec3 mapNormal(vec3 n) {
    vec3 m = texture(uNormalMap, vMapUv).xyz * 2.0 - 1.0;
    vec3 dp1 = dFdx(vWorld), dp2 = dFdy(vWorld);
    vec2 du1 = dFdx(vMapUv), du2 = dFdy(vMapUv);
    vec3 p2 = cross(dp2, n), p1 = cross(n, dp1);
    vec3 t = p2 * du1.x + p1 * du2.x;
    vec3 b = p2 * du1.y + p1 * du2.y;
    float len = max(dot(t, t), dot(b, b));
    if (len < 1e-12) return n;
    float k = inversesqrt(len);
    return normalize(mat3(t * k, b * k, n) * m);
}

void main() {
    vec2 uv = vUv;
    if (uWater == 1) uv += vec2(uTime * 0.02, uTime * 0.013) + 0.02 * sin(vWorld.zx * 0.3 + uTime);
    vec4 tex = texture(uTex, uv);
    if (uLayers > 1) {
        float m = smoothstep(0.56, 0.74, noise(vWorld.xz / 23.0) * 0.7 + noise(vWorld.xz / 7.0) * 0.3);
        tex = mix(tex, texture(uTex2, vWorld.xz / uTile2), m);
    }
    if ((uMaps & 1) != 0) tex *= texture(uBaseMap, vMapUv);
    vec4 base = tex * uColor * vColor;
    if (uCutout == 1) {
        if (base.a < 0.5) discard;
        base.a = 1.0;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    if ((uMaps & 4) != 0) n = mapNormal(n);
    vec3 lit;
    float alpha = base.a;
    if (uEmissive == 1) {
        lit = base.rgb * 1.1;
    } else {
        vec3 v = normalize(uCamPos - vWorld);
        vec3 l = -normalize(uSunDir);
        if (uWater == 1) {
            // Ripples tilt the surface a little; it mirrors the sky more the
            // flatter one looks across it.
            vec2 w = vWorld.xz;
            n = normalize(vec3(0.06 * sin(w.x * 0.9 + uTime * 1.3) + 0.04 * sin(w.y * 1.7 - uTime),
                               1.0,
                               0.06 * sin(w.y * 0.8 + uTime * 1.1) + 0.04 * sin(w.x * 1.5 + uTime * 0.7)));
        }
        float metallic = uMetallic, roughness = uRoughness;
        if ((uMaps & 2) != 0) {
            vec4 mr = texture(uMrMap, vMapUv);
            roughness *= mr.g;
            metallic *= mr.b;
        }
        float ndl = max(dot(n, l), 0.0) * sunlight();
        float hemi = 0.5 + 0.5 * n.y;
        vec3 ambient = mix(uAmbient * 0.75, uAmbient * 0.6 + uSky * 0.4, hemi);
        vec3 diffuse = base.rgb * (1.0 - metallic);
        lit = diffuse * (ambient + uSunColor * ndl + lamps(n));
        if (roughness < 0.99 || metallic > 0.0) {
            float r = clamp(roughness, 0.05, 1.0);
            float a2 = r * r * r * r;
            vec3 h = normalize(l + v);
            float ndh = max(dot(n, h), 0.0);
            float ndv = max(dot(n, v), 1e-3);
            float dd = ndh * ndh * (a2 - 1.0) + 1.0;
            float ggx = a2 / (3.14159 * dd * dd);
            vec3 f0 = mix(vec3(0.04), base.rgb, metallic);
            vec3 f = f0 + (1.0 - f0) * pow(1.0 - max(dot(v, h), 0.0), 5.0);
            float vis = 0.25 / max(dot(l, h) * dot(l, h) * (r + 0.5), 0.05);
            lit += f * ggx * vis * uSunColor * ndl;
            // What the surface mirrors: the sky's light above it, less beside
            // and below, as bright as the light the diffuse part takes in.
            vec3 rd = reflect(-v, n);
            float up = 0.5 + 0.5 * rd.y;
            vec3 env = mix(uAmbient * 0.75, uAmbient * 0.6 + mix(uHorizon, uSky, up) * 0.4, up) * 1.5;
            vec3 fr = f0 + (max(vec3(1.0 - r), f0) - f0) * pow(1.0 - ndv, 5.0);
            lit += env * fr * (1.0 - r * 0.7);
        }
        if (uWater == 1) {
            float fresnel = 0.15 + 0.75 * pow(1.0 - max(dot(n, v), 0.0), 4.0);
            lit = mix(lit, uSky * 0.9 + uAmbient * 0.1, fresnel);
            vec3 h = normalize(v + l);
            lit += uSunColor * pow(max(dot(n, h), 0.0), 80.0) * 0.8;
            alpha = max(alpha, fresnel);
        }
    }
    vec3 glow = uSurfaceEmission;
    if ((uMaps & 8) != 0) glow *= texture(uEmissiveMap, vMapUv).rgb;
    lit += uEmission + glow;
    if (uFogRange.y > uFogRange.x) {
        float d = length(vWorld - uCamPos);
        float f = clamp((d - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        // What glows of itself carries further through the haze.
        if (uEmissive == 1) f *= 0.5;
        lit = mix(lit, uFogColor, f);
    }
    fragColor = vec4(toSrgb(lit), alpha);
}
)";

// The sun's shadow map: depth only.
inline constexpr const char* depthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aModel;  // per instance, as in the mesh program
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPos, 1.0); }
)";

// The body is empty because the depth written comes from gl_Position by way of the rasteriser, and
// the shadow map's framebuffer has no colour to write. The stage still has to exist, since an ES
// program does not link without a fragment shader. It reads no texture and discards nothing, so a
// caster throws the shadow of its whole geometry, clear texels included. The offset against
// self-shadowing is not made here: ShadowMap::begin() sets a polygon offset, and the mesh shader
// subtracts a little more when it compares depths.
inline constexpr const char* depthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A full-screen triangle; the sky colour comes from the view ray's height.
inline constexpr const char* skyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Each pixel is carried back through uInvViewProj at the near and far planes; after the division
// by w, the difference of the two points is the view ray, and its y is the height h. With uFlat at
// 1 the matrix is not used, h runs from 0 at the bottom to 1 at the top, and sun and stars are
// left out. With uFogBand at 0.2, the fog colour is full at h = -0.02, half at 0.09 and gone at
// 0.2. The sun is added after the fog, so haze does not dim it. Stars are picked by hashing cells
// of direction, which keeps them fixed in the sky while the camera turns.
inline constexpr const char* skyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uFlat;   // no camera: a plain vertical gradient
uniform float uStars;
uniform vec3 uFogColor;
uniform float uFogBand;  // how high over the horizon the fog greys the sky; 0: no fog
out vec4 fragColor;
float starHash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 45.164))) * 43758.5453); }
void main() {
    float h;
    vec3 dir = vec3(0.0, 1.0, 0.0);
    if (uFlat == 1) {
        h = vNdc.y * 0.5 + 0.5;
    } else {
        vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
        vec4 near = uInvViewProj * vec4(vNdc, -1.0, 1.0);
        dir = normalize(far.xyz / far.w - near.xyz / near.w);
        h = dir.y;
    }
    vec3 c = mix(uHorizon, uSky, smoothstep(0.0, 0.45, h));
    if (h < 0.0) c = mix(uHorizon, uHorizon * 0.75, smoothstep(0.0, -0.3, h));
    // The fog that hides the far ground hides the sky's foot too, so the
    // world ends in haze of the same colour, thicker the nearer the fog.
    if (uFogBand > 0.0) c = mix(c, uFogColor, 1.0 - smoothstep(-0.02, uFogBand, h));
    if (uFlat == 0) {
        float s = max(dot(dir, -normalize(uSunDir)), 0.0);
        c += uSunColor * (pow(s, 400.0) * 1.5 + pow(s, 12.0) * 0.15);
        if (uStars > 0.0 && h > 0.02) {
            vec3 cell = floor(dir * 180.0);
            float star = step(0.9965, starHash(cell));
            float twinkle = 0.6 + 0.4 * starHash(cell + 7.0);
            c += vec3(star * twinkle * uStars * smoothstep(0.02, 0.2, h));
        }
    }
    fragColor = vec4(c, 1.0);
}
)";

// There is no model matrix: the vertices must already be in world space, so whoever fills the
// buffer places the rain and moves it. Position is the sole attribute and sits at location 0,
// which the rain's vertex array has to match.
inline constexpr const char* rainVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

// One colour holds for the whole draw. Its alpha thins the rain only while the caller has blending
// enabled. Unlike the mesh shader this one neither mixes in fog nor converts to sRGB, so uColor is
// the value that reaches the framebuffer and should be chosen as a screen colour, not a linear
// one.
inline constexpr const char* rainFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

}  // namespace engine::gl::shaders
