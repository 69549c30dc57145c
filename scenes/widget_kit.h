#pragma once
// The few widget shapes every scene builder makes: a laid-out rect, a rect
// that fills its parent, and a text box. Each builder adds its own look.
#include <string>

#include "engine/engine.h"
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

}  // namespace scenes::kit
