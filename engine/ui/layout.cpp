#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/ui/drag.h"

namespace engine::ui {

float canvasScale(glm::vec2 screen) {
    const float s = std::min(screen.x / ReferenceSize.x, screen.y / ReferenceSize.y);
    return s > 0 ? s : 1.0f;
}

namespace {

// Rectangles in canvas units, origin at the canvas's bottom-left corner.
Rect canvasRect(const GameObject& o, glm::vec2 canvas) {
    const GameObject* parent = o.parent();
    const Rect p = parent ? canvasRect(*parent, canvas) : Rect{{0, 0}, canvas};
    const auto* rt = o.getComponent<RectTransform>();
    if (!rt) return p;
    const glm::vec2 ps = p.size();
    const glm::vec2 aMin = p.min + ps * rt->anchorMin, aMax = p.min + ps * rt->anchorMax;
    const glm::vec2 size = (aMax - aMin) + rt->size;
    const glm::vec2 ref = aMin + (aMax - aMin) * rt->pivot;
    const glm::vec2 pivotPos = ref + rt->anchoredPosition;
    Rect r;
    r.min = pivotPos - size * rt->pivot;
    r.max = r.min + size;
    return r;
}

void collect(GameObject* o, std::vector<GameObject*>& out) {
    if (!o->activeSelf() || o->destroyed()) return;
    if (o->getComponent<RectTransform>()) out.push_back(o);
    for (auto* ch : o->transform().children()) collect(&ch->gameObject(), out);
}

}  // namespace

Rect screenRect(const GameObject& o, glm::vec2 screen) {
    const float s = canvasScale(screen);
    const Rect c = canvasRect(o, screen / s);
    return {c.min * s, c.max * s};
}

std::vector<GameObject*> widgetsInDrawOrder() {
    std::vector<GameObject*> out;
    if (!Engine::exists()) return out;
    for (auto* o : Engine::current().objects())
        if (!o->parent()) collect(o, out);
    return out;
}

bool blocksPointer(const GameObject& o) {
    auto on = [](const Component* c) { return c && c->enabled(); };
    if (on(o.getComponent<Button>()) || on(o.getComponent<Slider>()) ||
        on(o.getComponent<PointerEvents>()) || on(o.getComponent<DragEvents>()))
        return true;
    const auto* img = o.getComponent<Image>();
    return on(img) && img->alpha > 0;
}

GameObject* widgetAt(glm::vec2 p, glm::vec2 screen) {
    const auto all = widgetsInDrawOrder();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (blocksPointer(**it) && screenRect(**it, screen).contains(p)) return *it;
    return nullptr;
}

}  // namespace engine::ui
