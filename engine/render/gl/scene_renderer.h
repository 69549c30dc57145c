#pragma once
// Draws the running scenes' 3D world from the active camera: sky, meshes with
// their materials, terrain, water, rain; fog and the sun over all of it.
#include <GLES3/gl3.h>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/gl_util.h"
#include "engine/render/gl/shadow_map.h"
#include "engine/render/mesh_data.h"

namespace engine {
class Camera;
class Environment;
}  // namespace engine

namespace engine::gl {

struct FrameStats {
    int drawCalls = 0;
    std::size_t triangles = 0;
};

class SceneRenderer {
  public:
    /// Needs a current GL ES 3.0 context; throws std::runtime_error if a shader fails.
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Draws the world into the current framebuffer, `viewport` pixels big.
    /// `seconds` drives water and rain. Without a camera only the backdrop is drawn.
    FrameStats draw(glm::ivec2 viewport, double seconds);

    TextureCache& textures() { return textures_; }

    /// Whether the sun casts shadows: on where a GPU draws, off under a
    /// software GL (llvmpipe, SwiftShader); TRACTOR_SHADOWS=1 or 0 decides
    /// instead. Never where the driver cannot make a shadow map.
    bool shadows() const { return shadows_ && shadow_; }
    void setShadows(bool on) { shadows_ = on; }

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
    };
    struct Item;
    struct DrawList;
    /// Where the mesh program's per-draw uniforms live, looked up once.
    struct MeshUniforms {
        GLint color, uvScale, uvOffset, worldUV, emissive, emission, water, layers, tile2,
            worldTile;
        // A model part's surface, and whether the mesh's colours are sRGB.
        GLint metallic, roughness, surfaceEmission, maps, srgbColors, cutout;
    };
    /// What differs between copies of one mesh part drawn in one call.
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
        float stretchV;
    };
    const GpuMesh& upload(const MeshData& mesh);
    void clearTarget(const Camera* cam, glm::ivec2 viewport);
    void drawSky(const Camera* cam, const Environment& env, glm::ivec2 viewport, FrameStats& st);
    /// The visible mesh parts of the scene's renderers, opaque ones grouped
    /// by mesh and material, translucent ones far to near; each model in its
    /// lighter form where it is small on screen (`focal`: the pixels a metre
    /// covers a metre from the camera).
    void gatherItems(const glm::mat4& viewProj, glm::vec3 camPos, float focal, DrawList& list);
    void setFrameUniforms(const Camera& cam, const Environment& env, const glm::mat4& viewProj,
                          double seconds);
    void setLamps();
    /// Draws the opaque casters into the sun's shadow map round the view.
    void drawShadows(const DrawList& list, const Camera& cam, const Environment& env,
                     glm::ivec2 viewport, FrameStats& st);
    /// Room for `count` instances this frame (the stream starts over).
    void beginInstances(std::size_t count);
    /// Draws `n` items that share mesh, part and material in one call; the
    /// first item's material and mesh flags hold for all of them.
    void drawItems(const Item* items, std::size_t n, int layers, FrameStats& st);
    void drawItem(const Item& it, int layers, FrameStats& st) { drawItems(&it, 1, layers, st); }
    /// Opaque items, each run of copies of one part as one draw.
    void drawRuns(const std::vector<Item>& items, FrameStats& st);
    /// The opaque items' order: copies of one part side by side.
    static bool drawnTogether(const Item& a, const Item& b);
    /// How many of the `n` items from `items` on are copies of the first
    /// (mesh, part and material), so one draw takes them.
    static std::size_t runLength(const Item* items, std::size_t n);
    /// Writes the items' instances into this frame's stream and points the
    /// bound mesh's instance attributes at them.
    void streamInstances(const Item* items, std::size_t n);
    /// Sets the part's metallic-roughness surface and binds its maps.
    void setSurface(const Item& it);
    void drawTerrains(FrameStats& st);
    void drawRain(const Camera& cam, const glm::mat4& viewProj, double seconds, FrameStats& st);

    GLuint meshProgram_ = 0, skyProgram_ = 0, rainProgram_ = 0;
    GLuint skyVao_ = 0, rainVao_ = 0, rainVbo_ = 0;
    GLuint instanceVbo_ = 0;
    std::size_t instanceRoom_ = 0, instanceNext_ = 0;  // in instances, this frame
    std::vector<Instance> instances_;
    std::vector<Item> casters_;  // the shadow pass's, kept to reuse its memory
    GLuint white_ = 0;
    MeshUniforms meshUniforms_{};
    std::map<const MeshData*, GpuMesh> meshes_;
    std::shared_ptr<const MeshData> groundMesh_;
    TextureCache textures_;
    std::unique_ptr<ShadowMap> shadow_;
    bool shadows_ = true;
};

}  // namespace engine::gl
