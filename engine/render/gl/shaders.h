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
uniform float uTime;
uniform int uWater;
out vec4 fragColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}

void main() {
    vec2 uv = vUv;
    if (uWater == 1) uv += vec2(uTime * 0.02, uTime * 0.013) + 0.02 * sin(vWorld.zx * 0.3 + uTime);
    vec4 tex = texture(uTex, uv);
    if (uLayers > 1) {
        float m = smoothstep(0.45, 0.65, noise(vWorld.xz / 23.0) * 0.7 + noise(vWorld.xz / 7.0) * 0.3);
        tex = mix(tex, texture(uTex2, vWorld.xz / uTile2), m);
    }
    vec4 base = tex * uColor * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 lit;
    if (uEmissive == 1) {
        lit = base.rgb * 1.1;
    } else {
        float diffuse = max(dot(n, -normalize(uSunDir)), 0.0);
        float hemi = 0.5 + 0.5 * n.y;
        vec3 ambient = mix(uAmbient * 0.75, uAmbient * 0.6 + uSky * 0.4, hemi);
        lit = base.rgb * (ambient + uSunColor * diffuse);
        if (uWater == 1) {
            vec3 v = normalize(uCamPos - vWorld);
            vec3 h = normalize(v - normalize(uSunDir));
            lit += uSunColor * pow(max(dot(n, h), 0.0), 60.0) * 0.6;
        }
    }
    if (uFogRange.y > uFogRange.x) {
        float d = length(vWorld - uCamPos);
        float f = clamp((d - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        lit = mix(lit, uFogColor, f);
    }
    fragColor = vec4(lit, base.a);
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
out vec4 fragColor;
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
