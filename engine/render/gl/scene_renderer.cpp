#include "engine/render/gl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/colour.h"
#include "engine/render/environment.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/lamp.h"
#include "engine/render/material.h"
#include "engine/render/meshes.h"
#include "engine/render/particles.h"
#include "engine/services/log.h"

namespace engine::gl {

namespace {

/// Metres of world one repeat of a world-mapped texture covers (roads, flat
/// ground without terrain layers of its own).
constexpr float kWorldTileMetres = 8.0f;
/// Rain drops drawn at most, whatever a scene asks for: enough to fill the
/// view, few enough that a phone's frame does not wait on them.
constexpr int kMostRainDrops = 20000;
/// The sun's shadow map: texels a side, and the metres of ground it covers,
/// centred ahead of the camera so the vehicle under a chase camera and the
/// road just ahead are in it (6 cm a texel).
constexpr int kShadowTexels = 1024;
constexpr float kShadowMetres = 60.0f, kShadowAhead = 18.0f;
/// A model with a lighter form is drawn in it where its bounding sphere's
/// radius covers fewer pixels than this: the triangles a software GL sets up
/// on the main thread follow the models' detail, and detail finer than a
/// pixel or two shows nothing.
constexpr float kLighterBelowPixels = 24.0f;
/// The texture unit the shadow map stays bound to.
constexpr int kShadowUnit = 6;
/// The mesh program's per-instance attributes: model matrix columns at 4-7,
/// normal matrix columns at 8-10, the road stretch at 11.
constexpr GLuint kInstanceFirst = 4, kInstanceEnd = 12;

struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool sees(glm::vec3 c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

GLint loc(GLuint prog, const char* name) {
    return glGetUniformLocation(prog, name);
}

float hash01(std::uint32_t i, std::uint32_t salt) {
    std::uint32_t h = i * 2654435761u ^ salt * 2246822519u;
    h = (h ^ (h >> 15)) * 2246822519u;
    h ^= h >> 13;
    return (h & 0xffffff) / 16777216.0f;
}

}  // namespace

// One mesh part to draw, gathered first so opaque and translucent can be ordered.
struct SceneRenderer::Item {
    const MeshData* mesh;  // the form drawn: the full one or its lighter one
    std::uint32_t first, count;
    const Material* material;  // null: built-in colours only
    const Surface* surface;    // null: matte, no maps
    glm::mat4 model;
    bool castsShadow;
    float stretchV;
    float distance;
    glm::vec3 centre;  // the bounding sphere, in the world
    float radius;
    const MeshData* lighter;  // the lighter form, where there is one
    std::uint32_t part;
};

struct SceneRenderer::DrawList {
    std::vector<Item> opaque, translucent;
};

SceneRenderer::SceneRenderer() {
    meshProgram_ = program(shaders::meshVertex, shaders::meshFragment);
    skyProgram_ = program(shaders::skyVertex, shaders::skyFragment);
    rainProgram_ = program(shaders::rainVertex, shaders::rainFragment);
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &rainVao_);
    glGenBuffers(1, &rainVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(rainVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rainVbo_);
    vertexAttribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), 0);
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    groundMesh_ = buildMesh(meshes::Ground);
    // A software GL draws the map's casters a second time on the main thread
    // (measured: 7.5 -> 10.1 ms of it a frame in the rainy cargo level), so
    // there the sun casts none unless asked to; TRACTOR_SHADOWS=1 or 0 says.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    const bool software = name.find("llvmpipe") != std::string::npos ||
                          name.find("softpipe") != std::string::npos ||
                          name.find("SwiftShader") != std::string::npos;
    shadows_ = !software;
    if (const char* v = std::getenv("TRACTOR_SHADOWS"); v && *v) shadows_ = std::string(v) != "0";
    try {
        shadow_ = std::make_unique<ShadowMap>(kShadowTexels, kShadowMetres);
        // A shadow sampler must always have a depth texture behind it (WebGL
        // refuses a draw otherwise), so the map stays bound on its own unit.
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadow_->texture());
        glActiveTexture(GL_TEXTURE0);
    } catch (const std::exception& e) {
        Log::error(std::string("No sun shadows: ") + e.what());
    }
    const GLuint p = meshProgram_;
    meshUniforms_ = {loc(p, "uColor"),           loc(p, "uUvScale"),  loc(p, "uUvOffset"),
                     loc(p, "uWorldUV"),         loc(p, "uEmissive"), loc(p, "uEmission"),
                     loc(p, "uWater"),           loc(p, "uLayers"),   loc(p, "uTile2"),
                     loc(p, "uWorldTile"),       loc(p, "uMetallic"), loc(p, "uRoughness"),
                     loc(p, "uSurfaceEmission"), loc(p, "uMaps"),     loc(p, "uSrgbColors"),
                     loc(p, "uCutout")};
}

SceneRenderer::~SceneRenderer() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteVertexArrays(1, &rainVao_);
    glDeleteBuffers(1, &rainVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteTextures(1, &white_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(rainProgram_);
}

const SceneRenderer::GpuMesh& SceneRenderer::upload(const MeshData& mesh) {
    auto it = meshes_.find(&mesh);
    if (it != meshes_.end()) return it->second;
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshData::Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    using V = MeshData::Vertex;
    vertexAttribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), offsetof(V, position));
    vertexAttribute(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), offsetof(V, normal));
    vertexAttribute(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), offsetof(V, uv));
    vertexAttribute(3, 4, GL_FLOAT, GL_FALSE, sizeof(V), offsetof(V, color));
    // The per-instance columns; drawItems points them at each draw's copies.
    for (GLuint a = kInstanceFirst; a < kInstanceEnd; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return meshes_[&mesh] = g;  // meshes are cached for the process, so the key stays valid
}

void SceneRenderer::drawSky(const Camera* cam, const Environment& env, glm::ivec2 viewport,
                            FrameStats& st) {
    glUseProgram(skyProgram_);
    glm::mat4 inv(1);
    if (cam) {
        const float aspect = static_cast<float>(viewport.x) / std::max(1, viewport.y);
        inv = glm::inverse(cam->projection(aspect) * cam->view());
    }
    glUniformMatrix4fv(loc(skyProgram_, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(loc(skyProgram_, "uSky"), 1, glm::value_ptr(env.skyColor));
    glUniform3fv(loc(skyProgram_, "uHorizon"), 1, glm::value_ptr(env.horizonColor));
    glUniform3fv(loc(skyProgram_, "uSunDir"), 1, glm::value_ptr(env.sunDirection));
    const glm::vec3 sun = env.sunColor * env.sunIntensity;
    glUniform3fv(loc(skyProgram_, "uSunColor"), 1, glm::value_ptr(sun));
    glUniform1i(loc(skyProgram_, "uFlat"), cam ? 0 : 1);
    glUniform1f(loc(skyProgram_, "uStars"), env.stars);
    glUniform3fv(loc(skyProgram_, "uFogColor"), 1, glm::value_ptr(env.fogColor));
    // 600 m of fog greys the lowest few degrees; rain's 260 m three times as high.
    const bool fog = cam && env.fog && cam->fog && env.fogEnd > env.fogStart;
    glUniform1f(loc(skyProgram_, "uFogBand"),
                fog ? std::clamp(30.0f / std::max(env.fogEnd, 1.0f), 0.02f, 0.3f) : 0.0f);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++st.drawCalls;
    st.triangles += 1;
}

FrameStats SceneRenderer::draw(glm::ivec2 viewport, double seconds) {
    FrameStats st;
    static const Environment defaults;
    const Environment* envp = Environment::active();
    const Environment& env = envp ? *envp : defaults;
    Camera* cam = Camera::active();

    const bool sky = !cam || cam->clear == Camera::Clear::Sky;
    clearTarget(cam, viewport);
    if (!cam || !Engine::exists()) {
        if (sky) drawSky(cam, env, viewport, st);
        return st;
    }

    const float aspect = static_cast<float>(viewport.x) / std::max(1, viewport.y);
    const glm::mat4 viewProj = cam->projection(aspect) * cam->view();
    const glm::vec3 camPos = cam->transform().position();

    // Pixels a metre covers one metre in front of the camera.
    const float focal = cam->projection(aspect)[1][1] * static_cast<float>(viewport.y) * 0.5f;
    DrawList list;
    gatherItems(viewProj, camPos, focal, list);
    std::size_t terrains = 0;
    for (auto* t : Engine::current().all<Terrain>()) terrains += t->isActiveAndEnabled() ? 1 : 0;
    // The shadow pass streams the opaque copies once more.
    beginInstances(2 * list.opaque.size() + list.translucent.size() + terrains);
    if (shadows()) drawShadows(list, *cam, env, viewport, st);
    setFrameUniforms(*cam, env, viewProj, seconds);
    setLamps();

    // Our world is left-handed and the view flips z, so front faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    drawRuns(list.opaque, st);
    drawTerrains(st);
    if (sky) {
        // Behind everything, after everything opaque: the sky is shaded only
        // where nothing covers it (software GL pays for every pixel shaded).
        glDisable(GL_CULL_FACE);
        glDepthRangef(1, 1);
        drawSky(cam, env, viewport, st);
        glDepthRangef(0, 1);
        glEnable(GL_CULL_FACE);
        glUseProgram(meshProgram_);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const auto& it : list.translucent) drawItem(it, 1, st);
    drawRain(*cam, viewProj, seconds, st);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    textures_.collect();
    return st;
}

void SceneRenderer::clearTarget(const Camera* cam, glm::ivec2 viewport) {
    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    if (cam && cam->clear == Camera::Clear::SolidColor) {
        glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);  // the sky covers every pixel left
    }
}

void SceneRenderer::gatherItems(const glm::mat4& viewProj, glm::vec3 camPos, float focal,
                                DrawList& list) {
    const Frustum frustum(viewProj);
    for (auto* r : Engine::current().all<Renderer>()) {
        if (!r->isActiveAndEnabled() || r->mesh.empty()) continue;
        auto mesh = buildMesh(r->mesh);
        if (!mesh) {
            if (Engine::current().firstWarning("mesh " + r->mesh))
                Log::error("No mesh called " + r->mesh + " (on " + r->gameObject().name + ")");
            continue;
        }
        const glm::mat4 model = r->transform().localToWorld();
        const glm::vec3 sx(model[0]), sy(model[1]), sz(model[2]);
        const float maxScale = std::max({glm::length(sx), glm::length(sy), glm::length(sz)});
        const glm::vec3 centre =
            glm::vec3(model * glm::vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1));
        const float radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f * maxScale;
        if (!frustum.sees(centre, radius)) continue;
        const float stretch = glm::length(sx) > 0 ? glm::length(sz) / glm::length(sx) : 1.0f;
        const float dist = glm::length(centre - camPos);
        const MeshData* lighter = buildLighterMesh(r->mesh).get();
        const bool far = lighter && radius * focal < kLighterBelowPixels * dist;
        const MeshData& form = far ? *lighter : *mesh;
        for (std::size_t k = 0; k < form.parts.size(); ++k) {
            const auto& part = form.parts[k];
            if (part.count == 0) continue;
            const Material* mat = k < r->materials.size() ? r->materials[k].get() : nullptr;
            const auto index = static_cast<std::uint32_t>(k);
            Item it{&form,  part.first,     part.count, mat,  part.surface.get(),
                    model,  r->castShadows, stretch,    dist, centre,
                    radius, lighter,        index};
            (form.translucent ? list.translucent : list.opaque).push_back(it);
        }
    }
    // Copies of one part side by side, so each run is one draw; and fewer
    // state changes between runs.
    std::sort(list.opaque.begin(), list.opaque.end(), drawnTogether);
    std::sort(list.translucent.begin(), list.translucent.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

void SceneRenderer::setFrameUniforms(const Camera& cam, const Environment& env,
                                     const glm::mat4& viewProj, double seconds) {
    const GLuint p = meshProgram_;
    glUseProgram(p);
    glUniformMatrix4fv(loc(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(loc(p, "uSunDir"), 1, glm::value_ptr(env.sunDirection));
    // The scene's colours are sRGB; the light sums in linear terms.
    const glm::vec3 sun = linearFromSrgb(env.sunColor) * env.sunIntensity;
    glUniform3fv(loc(p, "uSunColor"), 1, glm::value_ptr(sun));
    const glm::vec3 ambient = linearFromSrgb(env.ambientColor), sky = linearFromSrgb(env.skyColor),
                    horizon = linearFromSrgb(env.horizonColor),
                    fogColour = linearFromSrgb(env.fogColor);
    glUniform3fv(loc(p, "uAmbient"), 1, glm::value_ptr(ambient));
    glUniform3fv(loc(p, "uSky"), 1, glm::value_ptr(sky));
    glUniform3fv(loc(p, "uHorizon"), 1, glm::value_ptr(horizon));
    glUniform3fv(loc(p, "uFogColor"), 1, glm::value_ptr(fogColour));
    const bool fog = env.fog && cam.fog;
    glUniform2f(loc(p, "uFogRange"), fog ? env.fogStart : 0.0f, fog ? env.fogEnd : 0.0f);
    glUniform3fv(loc(p, "uCamPos"), 1, glm::value_ptr(cam.transform().position()));
    glUniform1f(loc(p, "uTime"), static_cast<float>(seconds));
    glUniform1i(loc(p, "uTex"), 0);
    glUniform1i(loc(p, "uTex2"), 1);
    glUniform1i(loc(p, "uBaseMap"), 2);
    glUniform1i(loc(p, "uMrMap"), 3);
    glUniform1i(loc(p, "uNormalMap"), 4);
    glUniform1i(loc(p, "uEmissiveMap"), 5);
    glUniform1i(loc(p, "uShadowMap"), kShadowUnit);
    glUniform1i(loc(p, "uShadows"), shadows() ? 1 : 0);
    const glm::mat4 lookup = shadows() ? shadow_->lookup() : glm::mat4(1);
    glUniformMatrix4fv(loc(p, "uShadowLookup"), 1, GL_FALSE, glm::value_ptr(lookup));
    glUniform1f(loc(p, "uWorldTile"), kWorldTileMetres);
}

void SceneRenderer::setLamps() {
    // The first few live lamps light the world.
    const GLuint p = meshProgram_;
    glm::vec3 pos[Lamp::kMostDrawn], dir[Lamp::kMostDrawn], colour[Lamp::kMostDrawn];
    float range[Lamp::kMostDrawn], cosCone[Lamp::kMostDrawn];
    int n = 0;
    for (auto* lamp : Engine::current().all<Lamp>()) {
        if (n == Lamp::kMostDrawn) break;
        if (!lamp->isActiveAndEnabled()) continue;
        pos[n] = lamp->transform().position();
        dir[n] = glm::normalize(lamp->transform().forward());
        colour[n] = linearFromSrgb(lamp->color) * lamp->intensity;
        range[n] = std::max(1.0f, lamp->range);
        cosCone[n] = std::cos(glm::radians(std::clamp(lamp->angle, 1.0f, 89.0f)));
        ++n;
    }
    glUniform1i(loc(p, "uLampCount"), n);
    if (n > 0) {
        glUniform3fv(loc(p, "uLampPos"), n, glm::value_ptr(pos[0]));
        glUniform3fv(loc(p, "uLampDir"), n, glm::value_ptr(dir[0]));
        glUniform3fv(loc(p, "uLampColor"), n, glm::value_ptr(colour[0]));
        glUniform1fv(loc(p, "uLampRange"), n, range);
        glUniform1fv(loc(p, "uLampCos"), n, cosCone);
    }
}

void SceneRenderer::beginInstances(std::size_t count) {
    static_assert(sizeof(Instance) == 26 * sizeof(float),
                  "the instance attributes assume tightly packed columns");
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    instanceRoom_ = std::max<std::size_t>(count, 1);
    // A fresh store each frame: the last frame's draws may still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceRoom_ * sizeof(Instance)),
                 nullptr, GL_STREAM_DRAW);
    instanceNext_ = 0;
}

bool SceneRenderer::drawnTogether(const Item& a, const Item& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.first != b.first) return a.first < b.first;
    return a.material < b.material;
}

std::size_t SceneRenderer::runLength(const Item* items, std::size_t n) {
    std::size_t k = 1;
    while (k < n && items[k].mesh == items[0].mesh && items[k].first == items[0].first &&
           items[k].count == items[0].count && items[k].material == items[0].material)
        ++k;
    return k;
}

void SceneRenderer::drawRuns(const std::vector<Item>& items, FrameStats& st) {
    for (std::size_t k = 0; k < items.size();) {
        const std::size_t n = runLength(&items[k], items.size() - k);
        drawItems(&items[k], n, 1, st);
        k += n;
    }
}

void SceneRenderer::streamInstances(const Item* items, std::size_t n) {
    instances_.clear();
    for (std::size_t k = 0; k < n; ++k) {
        const glm::mat4& model = items[k].model;
        instances_.push_back({model, glm::transpose(glm::inverse(glm::mat3(model))),
                              items[0].mesh->stretchV ? items[k].stretchV : 1.0f});
    }
    if (instanceNext_ + n > instanceRoom_) beginInstances(std::max(n, 2 * instanceRoom_));
    const std::size_t base = instanceNext_ * sizeof(Instance);
    instanceNext_ += n;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(base),
                    static_cast<GLsizeiptr>(n * sizeof(Instance)), instances_.data());
    const auto at = [base](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
    constexpr GLsizei stride = sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kInstanceFirst + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + c * sizeof(glm::vec4)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kInstanceFirst + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, normal) + c * sizeof(glm::vec3)));
    glVertexAttribPointer(kInstanceFirst + 7, 1, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, stretchV)));
}

void SceneRenderer::drawItems(const Item* items, std::size_t n, int layers, FrameStats& st) {
    const MeshUniforms& u = meshUniforms_;
    const Item& it = items[0];
    const GpuMesh& g = upload(*it.mesh);
    glBindVertexArray(g.vao);
    streamInstances(items, n);
    const Material* m = it.material;
    const glm::vec4 colour = m ? glm::vec4(linearFromSrgb(m->color), 1) : glm::vec4(1);
    glUniform4fv(u.color, 1, glm::value_ptr(colour));
    glUniform2fv(u.uvScale, 1, glm::value_ptr(m ? m->mainTextureScale : glm::vec2(1)));
    glUniform2fv(u.uvOffset, 1, glm::value_ptr(m ? m->mainTextureOffset : glm::vec2(0)));
    glUniform1i(u.worldUV, it.mesh->worldUV ? 1 : 0);
    glUniform1i(u.emissive, it.mesh->emissive ? 1 : 0);
    glUniform3fv(u.emission, 1, glm::value_ptr(m ? linearFromSrgb(m->emission) : glm::vec3(0)));
    glUniform1i(u.srgbColors, it.mesh->linearColors ? 0 : 1);
    glUniform1i(u.cutout, it.mesh->cutout ? 1 : 0);
    setSurface(it);
    glUniform1i(u.water, it.mesh->water ? 1 : 0);
    glUniform1i(u.layers, layers);
    glActiveTexture(GL_TEXTURE0);
    GLuint tex = m && m->mainTexture ? textures_.get(m->mainTexture->picture) : 0;
    glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(it.count), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(it.first) * sizeof(std::uint32_t)),
        static_cast<GLsizei>(n));
    ++st.drawCalls;
    st.triangles += it.count / 3 * n;
}

void SceneRenderer::drawShadows(const DrawList& list, const Camera& cam, const Environment& env,
                                glm::ivec2 viewport, FrameStats& st) {
    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    glm::vec3 ahead = cam.transform().forward();
    ahead.y = 0;
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) * kShadowAhead : glm::vec3(0);
    shadow_->fit(cam.transform().position() + ahead, env.sunDirection);
    shadow_->begin();
    // Markers (rings, bays, arrows) glow and cast nothing; the ground only
    // takes shadows; what stands outside the map's square casts nowhere it
    // shows. A caster draws in its lighter form where it has one: a texel is
    // 6 cm, coarser than what the lighter form leaves out.
    const Frustum square(shadow_->lightViewProj());
    casters_.clear();
    for (const Item& it : list.opaque) {
        if (it.mesh->emissive || !it.castsShadow || !square.sees(it.centre, it.radius)) continue;
        casters_.push_back(it);
        if (!it.lighter) continue;
        const MeshData::Part& part = it.lighter->parts[it.part];
        casters_.back().mesh = it.lighter;
        casters_.back().first = part.first;
        casters_.back().count = part.count;
    }
    std::sort(casters_.begin(), casters_.end(), drawnTogether);
    // Copies of one part, one draw, as in the lit pass.
    for (std::size_t k = 0; k < casters_.size();) {
        const Item& it = casters_[k];
        const std::size_t n = runLength(&it, casters_.size() - k);
        const GpuMesh& g = upload(*it.mesh);
        glBindVertexArray(g.vao);
        streamInstances(&it, n);
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(it.count), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(it.first) * sizeof(std::uint32_t)),
            static_cast<GLsizei>(n));
        ++st.drawCalls;
        k += n;
    }
    shadow_->end(screen, viewport);
}

void SceneRenderer::setSurface(const Item& it) {
    const MeshUniforms& u = meshUniforms_;
    const Surface* s = it.surface;
    glUniform1f(u.metallic, s ? s->metallic : 0.0f);
    glUniform1f(u.roughness, s ? s->roughness : 1.0f);
    // A part the game paints glows in the paint's colour (a marker's glow
    // follows the colour the game gives it).
    glm::vec3 glow = s ? s->emissive : glm::vec3(0);
    if (it.material) glow *= linearFromSrgb(it.material->color);
    glUniform3fv(u.surfaceEmission, 1, glm::value_ptr(glow));
    int maps = 0;
    if (s) {
        // The game's paint (a material with a texture) stands in for the model's own picture.
        const bool painted = it.material && it.material->mainTexture;
        auto bind = [&](int unit, int bit, const std::shared_ptr<const Picture>& pic, bool colour) {
            if (!pic) return;
            const GLuint tex = colour ? textures_.get(pic) : textures_.getData(pic);
            if (!tex) return;
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, tex);
            maps |= bit;
        };
        if (!painted) bind(2, 1, s->baseColorMap, true);
        bind(3, 2, s->metallicRoughnessMap, false);
        bind(4, 4, s->normalMap, false);
        bind(5, 8, s->emissiveMap, true);
    }
    glUniform1i(u.maps, maps);
}

void SceneRenderer::drawTerrains(FrameStats& st) {
    // Terrain: its corner at the object's position, spreading over +x and +z.
    const MeshUniforms& u = meshUniforms_;
    for (auto* t : Engine::current().all<Terrain>()) {
        if (!t->isActiveAndEnabled()) continue;
        const glm::vec3 corner = t->transform().position();
        const glm::mat4 model = glm::scale(
            glm::translate(glm::mat4(1), corner + glm::vec3(t->size.x * 0.5f, 0, t->size.z * 0.5f)),
            glm::vec3(t->size.x, 1, t->size.z));
        Item it{groundMesh_.get(),
                0,
                static_cast<std::uint32_t>(groundMesh_->indices.size()),
                nullptr,
                nullptr,
                model,
                false,
                1,
                0,
                corner,
                0,
                nullptr,
                0};
        const Terrain::Layer* l0 = t->layers.empty() ? nullptr : &t->layers[0];
        const Terrain::Layer* l1 = t->layers.size() > 1 ? &t->layers[1] : nullptr;
        glUniform1f(u.worldTile, l0 ? std::max(0.1f, l0->tileSize.x) : kWorldTileMetres);
        glActiveTexture(GL_TEXTURE1);
        const GLuint tex1 = l1 && l1->diffuse ? textures_.get(l1->diffuse->picture) : 0;
        glBindTexture(GL_TEXTURE_2D, tex1 ? tex1 : white_);
        if (l1)
            glUniform2f(u.tile2, std::max(0.1f, l1->tileSize.x), std::max(0.1f, l1->tileSize.y));
        Material layer;
        if (l0) {
            layer.mainTexture = l0->diffuse;
            layer.mainTextureOffset = l0->tileOffset;
        } else {
            layer.color = {0.35f, 0.5f, 0.25f};  // bare ground until layers are given
        }
        it.material = &layer;
        drawItem(it, tex1 ? 2 : 1, st);
    }
    glUniform1f(u.worldTile, kWorldTileMetres);
}

void SceneRenderer::drawRain(const Camera& cam, const glm::mat4& viewProj, double seconds,
                             FrameStats& st) {
    ParticleRain* rain = nullptr;
    for (auto* r : Engine::current().all<ParticleRain>())
        if (r->isActiveAndEnabled()) {
            rain = r;
            break;
        }
    if (!rain || rain->maxParticles <= 0) return;
    const int n = std::min(rain->maxParticles, kMostRainDrops);
    const glm::vec3 c = cam.transform().position();
    const float R = std::max(1.0f, rain->radius), H = std::max(1.0f, rain->height);
    const float span = 2 * R;
    std::vector<glm::vec3> pts;
    pts.reserve(static_cast<std::size_t>(n) * 2);
    const glm::vec3 fall = glm::normalize(glm::vec3(rain->wind.x, -rain->fallSpeed, rain->wind.y));
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::uint32_t>(i);
        // Each drop lives on a fixed world-space lattice that wraps round the
        // camera, so rain stays put in the world while the camera moves.
        const float t = static_cast<float>(seconds) + hash01(u, 3) * 10;
        const float fallen = std::fmod(t * rain->fallSpeed, 2 * H);
        float x = hash01(u, 1) * span + rain->wind.x * t,
              z = hash01(u, 2) * span + rain->wind.y * t;
        x = c.x - R + std::fmod(std::fmod(x - (c.x - R), span) + span, span);
        z = c.z - R + std::fmod(std::fmod(z - (c.z - R), span) + span, span);
        const float y = c.y + H - fallen;
        const glm::vec3 top(x, y, z);
        pts.push_back(top);
        pts.push_back(top + fall * rain->dropLength);
    }
    glUseProgram(rainProgram_);
    glUniformMatrix4fv(loc(rainProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform4f(loc(rainProgram_, "uColor"), rain->color.r, rain->color.g, rain->color.b,
                rain->alpha);
    glBindVertexArray(rainVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rainVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pts.size() * sizeof(glm::vec3)),
                 pts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(pts.size()));
    ++st.drawCalls;
    glUseProgram(meshProgram_);
}

}  // namespace engine::gl
