#pragma once
// The few widget shapes every scene builder makes: a laid-out rect, a rect
// that fills its parent, and a text box. Each builder adds its own look.
#include <string>

#include "engine/engine.h"
#include "engine/render/material.h"
#include "engine/render/textures.h"
#include "engine/ui/widgets.h"

namespace scenes::kit {

/// An object with a rect of `size` at `pos` in its parent (reference units).
inline engine::GameObject* widget(engine::Scene& s, const std::string& name,
                                  engine::GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    auto* o = s.create(name, parent);
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->anchoredPosition = pos;
    rt->size = size;
    return o;
}

/// Points of a parent's rectangle a widget keeps to (anchor and pivot alike):
/// a widget pinned to a corner stays in that corner of the safe area
/// whatever the screen's shape, one pinned to an edge stays on that edge.
namespace pin {
inline constexpr glm::vec2 TopLeft{0, 1}, Top{0.5f, 1}, TopRight{1, 1};
inline constexpr glm::vec2 Left{0, 0.5f}, Centre{0.5f, 0.5f}, Right{1, 0.5f};
inline constexpr glm::vec2 BottomLeft{0, 0}, Bottom{0.5f, 0}, BottomRight{1, 0};
}  // namespace pin

/// Pins `o`'s rect to `point` of its parent: the same point of the widget
/// sits `offset` reference units from it (y up: {24, -24} from TopLeft is in
/// and down). Returns `o`.
inline engine::GameObject* pinTo(engine::GameObject* o, glm::vec2 point, glm::vec2 offset) {
    auto* rt = o->getComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = point;
    rt->anchoredPosition = offset;
    return o;
}

/// An object whose rect fills its parent's (a canvas, a panel, a backdrop).
inline engine::GameObject* stretch(engine::Scene& s, const std::string& name,
                                   engine::GameObject* parent) {
    auto* o = s.create(name, parent);
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->size = {0, 0};
    return o;
}

/// A text in a box of `box` reference units.
inline engine::Text* text(engine::Scene& s, const std::string& name, engine::GameObject* parent,
                          glm::vec2 pos, const std::string& t, float fontSize, glm::vec2 box) {
    auto* tx = widget(s, name, parent, pos, box)->addComponent<engine::Text>();
    tx->text = t;
    tx->fontSize = fontSize;
    return tx;
}

/// A material of one colour, with a named texture from the shared set if given.
inline std::shared_ptr<engine::Material> material(const std::string& name, glm::vec3 color,
                                                  const std::string& texture = {}) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->color = color;
    if (!texture.empty()) m->mainTexture = engine::textures::get(texture);
    return m;
}

/// An object drawn with a mesh from the renderer's set, at a local position and scale.
inline engine::GameObject* meshObject(engine::Scene& s, const std::string& name,
                                      engine::GameObject* parent, std::string_view mesh,
                                      glm::vec3 at, glm::vec3 scale,
                                      std::shared_ptr<engine::Material> m = nullptr) {
    auto* o = s.create(name, parent);
    o->transform().setLocalPosition(at);
    o->transform().setLocalScale(scale);
    auto* r = o->addComponent<engine::Renderer>();
    r->mesh = std::string(mesh);
    if (m) r->materials.push_back(std::move(m));
    return o;
}

/// The direct child called `name`, active or not; nullptr if there is none.
inline engine::GameObject* childNamed(engine::GameObject* parent, const std::string& name) {
    for (auto* t : parent->transform().children())
        if (t->gameObject().name == name) return &t->gameObject();
    return nullptr;
}

}  // namespace scenes::kit
