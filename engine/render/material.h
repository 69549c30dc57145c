#pragma once
// Materials, renderers, terrain layers and animators: the parts of drawing
// and animation that game code sets. The window build draws from them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/sprite.h"

namespace engine {

/// A texture: a picture known by name (its pixels may be drawn at the first look).
struct Texture {
    std::string name;
    LazyPicture picture;  // none: drawn as flat colour
};

struct Material {
    std::string name;
    glm::vec3 color{1, 1, 1};
    std::shared_ptr<const Texture> mainTexture;
    glm::vec2 mainTextureOffset{0};
    glm::vec2 mainTextureScale{1};
    glm::vec3 emission{0};  ///< light of its own, added whatever lights it (a lit window)

    void fields(FieldVisitor& v) {
        TRACTOR_FIELDS(v, mainTextureOffset, emission);
        v.visit("mainTexture", nameFieldRef(mainTexture, "a texture"));
    }
};

/// A material field of a component: reads as the material's name, and its
/// members (`mainTextureOffset.x`, ...) are the material's fields.
inline FieldRef makeFieldRef(std::shared_ptr<Material>& m) {
    FieldRef f = nameFieldRef(m, "a material");
    f.member = [&m](std::string_view n) -> FieldRef {
        if (!m) throw ValueError("no material");
        return structFieldRef(*m).member(n);
    };
    return f;
}

/// A texture field of a component: reads as the texture's name.
inline FieldRef makeFieldRef(std::shared_ptr<const Texture>& t) {
    return nameFieldRef(t, "a texture");
}

/// Draws its object's mesh with a list of materials (shared: changing one
/// changes every renderer that holds it).
class Renderer : public Component {
    TRACTOR_COMPONENT(Renderer)
  public:
    std::string mesh;  ///< name of a mesh the renderer knows how to build
    std::vector<std::shared_ptr<Material>> materials;
    /// Whether it stands in the sun's way (a room the camera looks round from inside does not).
    bool castShadows = true;

    Material* material() const { return materials.empty() ? nullptr : materials[0].get(); }
    void fields(FieldVisitor& v) override {
        TRACTOR_FIELDS(v, mesh, castShadows);
        v.visit("materials", listFieldRef(materials, [this](std::size_t k) {
                    return structFieldRef(*materials[k]);
                }));
        FieldRef first;
        first.get = [this] { return Value(material() ? material()->name : std::string()); };
        first.set = [](const Value&) { throw ValueError("set the material's fields"); };
        first.member = [this](std::string_view n) -> FieldRef {
            if (!material()) throw ValueError("no material");
            return structFieldRef(*material()).member(n);
        };
        v.visit("material", first);
    }
};

/// Ground whose look is a list of texture layers.
class Terrain : public Component {
    TRACTOR_COMPONENT(Terrain)
  public:
    struct Layer {
        std::shared_ptr<const Texture> diffuse;
        glm::vec2 tileSize{15, 15};  ///< world size one copy of the texture covers
        glm::vec2 tileOffset{0};
    };
    std::vector<Layer> layers;
    glm::vec3 size{500, 10, 500};

    void fields(FieldVisitor& v) override {
        v.visit("layers", listFieldRef(layers, [this](std::size_t k) {
                    return makeFieldRef(layers[k].diffuse);
                }));
    }
};

/// Animation state machine stand-in: named float parameters that drive
/// the model's animation.
class Animator : public Component {
    TRACTOR_COMPONENT(Animator)
  public:
    void setFloat(const std::string& name, float v) { floats_[name] = v; }
    float getFloat(const std::string& name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0.0f : it->second;
    }
    void fields(FieldVisitor& v) override {
        for (auto& [k, x] : floats_) v(k, x);
    }

  private:
    std::map<std::string, float> floats_;
};

}  // namespace engine
