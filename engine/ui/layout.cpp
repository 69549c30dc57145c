/*
 * Turns anchors, pivots and sizes into screen rectangles, and finds the widget under a point. The
 * two sets of insets shrink the screen to a safe area, whose size gives the scale and the canvas;
 * rectangles are then worked out from the root down and mapped back to pixels. Hit testing walks
 * the drawing order backwards, so it agrees with what is seen on top.
 */
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/ui/drag.h"

namespace engine::ui {

namespace {
Insets& insets() {
    static Insets i;
    return i;
}
Insets& displayInsets() {
    static Insets i;
    return i;
}
}  // namespace

void setSafeInsets(const Insets& i) {
    insets() = i;
}
void setDisplayInsets(const Insets& i) {
    displayInsets() = i;
}
Insets safeInsets() {
    const Insets &a = insets(), &d = displayInsets();
    return {std::max(a.left, d.left), std::max(a.right, d.right), std::max(a.top, d.top),
            std::max(a.bottom, d.bottom)};
}

Rect safeArea(glm::vec2 screen) {
    const Insets i = safeInsets();
    Rect r{{std::max(0.0f, i.left), std::max(0.0f, i.bottom)},
           {screen.x - std::max(0.0f, i.right), screen.y - std::max(0.0f, i.top)}};
    // Insets never take more than half the screen, so widgets always have room.
    if (r.size().x < screen.x * 0.5f) r.min.x = 0, r.max.x = screen.x;
    // Both insets of an axis are dropped together, not trimmed: on a 720 pixel high screen, 200 at
    // each end leave 320, under 360, so the full height is used.
    if (r.size().y < screen.y * 0.5f) r.min.y = 0, r.max.y = screen.y;
    return r;
}

float canvasScale(glm::vec2 screen) {
    const glm::vec2 area = safeArea(screen).size();
    const float s = std::min(area.x / ReferenceSize.x, area.y / ReferenceSize.y);
    // Never zero or negative, since screenRect() divides by it.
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
    // Anchors 0 and 1 in a parent 400 wide with size.x = -20 give a width of 380.
    const glm::vec2 size = (aMax - aMin) + rt->size;
    const glm::vec2 ref = aMin + (aMax - aMin) * rt->pivot;
    const glm::vec2 pivotPos = ref + rt->anchoredPosition;
    Rect r;
    // In a 1280 wide parent, anchors and pivot at 1, position -10 and size 100 put the pivot at
    // 1270 and the widget from 1170 to 1270.
    r.min = pivotPos - size * rt->pivot;
    r.max = r.min + size;
    return r;
}

void collect(GameObject* o, std::vector<GameObject*>& out) {
    // An inactive object hides its whole subtree, whereas one that merely has no RectTransform is
    // still walked for its children.
    if (!o->activeSelf() || o->destroyed()) return;
    if (o->getComponent<RectTransform>()) out.push_back(o);
    for (auto* ch : o->transform().children()) collect(&ch->gameObject(), out);
}

}  // namespace

Rect screenRect(const GameObject& o, glm::vec2 screen) {
    const Rect area = safeArea(screen);
    const float s = canvasScale(screen);
    const Rect c = canvasRect(o, area.size() / s);
    return {area.min + c.min * s, area.min + c.max * s};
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
    // Only enabled components count, but interactable is not asked, so a greyed button still stops
    // the pointer from reaching what is behind it.
    return on(img) && img->alpha > 0;
}

GameObject* widgetAt(glm::vec2 p, glm::vec2 screen) {
    const auto all = widgetsInDrawOrder();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (blocksPointer(**it) && screenRect(**it, screen).contains(p)) return *it;
    return nullptr;
}

}  // namespace engine::ui
