#pragma once
// GLSL ES 3.00 sources of the world renderer.

namespace engine::gl::shaders {

inline constexpr const char* meshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
uniform int uWorldUV;      // 0 mesh uvs, 1 world x-z / uWorldTile
uniform float uWorldTile;
uniform float uStretchV;   // multiplies v (roads: length over width)
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(uNormalMat * aNormal);
    vec2 uv = uWorldUV == 1 ? world.xz / uWorldTile : vec2(aUv.x, aUv.y * uStretchV);
    vUv = uv * uUvScale + uUvOffset;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* meshFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec2 vUv;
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
uniform vec3 uFogColor;
uniform vec2 uFogRange;    // start, end; end <= start: no fog
uniform vec3 uCamPos;
uniform int uEmissive;
uniform vec3 uEmission;    // the material's own light
uniform float uTime;
uniform int uWater;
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

void main() {
    vec2 uv = vUv;
    if (uWater == 1) uv += vec2(uTime * 0.02, uTime * 0.013) + 0.02 * sin(vWorld.zx * 0.3 + uTime);
    vec4 tex = texture(uTex, uv);
    if (uLayers > 1) {
        float m = smoothstep(0.56, 0.74, noise(vWorld.xz / 23.0) * 0.7 + noise(vWorld.xz / 7.0) * 0.3);
        tex = mix(tex, texture(uTex2, vWorld.xz / uTile2), m);
    }
    vec4 base = tex * uColor * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 lit;
    float alpha = base.a;
    if (uEmissive == 1) {
        lit = base.rgb * 1.1;
    } else {
        if (uWater == 1) {
            // Ripples tilt the surface a little; it mirrors the sky more the
            // flatter one looks across it.
            vec2 w = vWorld.xz;
            n = normalize(vec3(0.06 * sin(w.x * 0.9 + uTime * 1.3) + 0.04 * sin(w.y * 1.7 - uTime),
                               1.0,
                               0.06 * sin(w.y * 0.8 + uTime * 1.1) + 0.04 * sin(w.x * 1.5 + uTime * 0.7)));
        }
        float diffuse = max(dot(n, -normalize(uSunDir)), 0.0);
        float hemi = 0.5 + 0.5 * n.y;
        vec3 ambient = mix(uAmbient * 0.75, uAmbient * 0.6 + uSky * 0.4, hemi);
        lit = base.rgb * (ambient + uSunColor * diffuse + lamps(n));
        if (uWater == 1) {
            vec3 v = normalize(uCamPos - vWorld);
            float fresnel = 0.15 + 0.75 * pow(1.0 - max(dot(n, v), 0.0), 4.0);
            lit = mix(lit, uSky * 0.9 + uAmbient * 0.1, fresnel);
            vec3 h = normalize(v - normalize(uSunDir));
            lit += uSunColor * pow(max(dot(n, h), 0.0), 80.0) * 0.8;
            alpha = max(alpha, fresnel);
        }
    }
    lit += uEmission;
    if (uFogRange.y > uFogRange.x) {
        float d = length(vWorld - uCamPos);
        float f = clamp((d - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        // What glows of itself carries further through the haze.
        if (uEmissive == 1) f *= 0.5;
        lit = mix(lit, uFogColor, f);
    }
    fragColor = vec4(lit, alpha);
}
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

inline constexpr const char* rainVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

inline constexpr const char* rainFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

}  // namespace engine::gl::shaders
