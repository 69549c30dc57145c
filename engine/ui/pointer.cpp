/*
 * Keeps one press per finger from down to lift, so moves go to the widget where the press began
 * even after the finger leaves it. Each step runs the pointer or drag handlers and then updates a
 * slider. Handlers are unshown game code that may change lists or presses, so lists are copied
 * before they run.
 */
#include "engine/ui/pointer.h"

#include <algorithm>

#include "engine/ui/drag.h"

namespace engine::ui {

// An enabled button that is not interactable still takes the press, so it does not pass on to a
// parent.
GameObject* pressTarget(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (auto* b = o->getComponent<Button>(); b && b->enabled()) return o;
        if (auto* s = o->getComponent<Slider>(); s && s->enabled()) return o;
        if (auto* p = o->getComponent<PointerEvents>(); p && p->enabled()) return o;
        if (auto* d = o->getComponent<DragEvents>(); d && d->enabled()) return o;
    }
    return nullptr;
}

bool PointerRouter::down(int finger, glm::vec2 p, glm::vec2 screen) {
    // A second down without a lift ends the earlier press first, so a drag that began also gets
    // its end; this can click if the point is inside the old button.
    if (presses_.count(finger)) up(finger, p, screen);
    GameObject* hit = widgetAt(p, screen);
    Press press;
    // Taken from the hit, not the target: a plain picture with no handlers still counts as a
    // widget.
    press.onWidget = hit != nullptr;
    GameObject* target = pressTarget(hit);
    if (target) {
        press.target = Ref<GameObject>(target);
        pointerDown(*target);
        if (auto* d = target->getComponent<DragEvents>(); d && d->isActiveAndEnabled()) {
            auto handlers = d->onBegin;
            for (auto& h : handlers) h(p, screenRect(*target, screen));
        }
        // The slider jumps to the finger on the press itself, before any move.
        slide(*target, p, screen);
    }
    presses_[finger] = press;
    return press.onWidget;
}

void PointerRouter::move(int finger, glm::vec2 p, glm::vec2 screen) {
    auto it = presses_.find(finger);
    if (it == presses_.end() || !it->second.target) return;
    GameObject& o = *it->second.target;
    if (!o.activeInHierarchy()) return;
    if (auto* d = o.getComponent<DragEvents>(); d && d->isActiveAndEnabled()) {
        auto handlers = d->onDrag;
        for (auto& h : handlers) h(p, screenRect(o, screen));
    }
    slide(o, p, screen);
}

void PointerRouter::up(int finger, glm::vec2 p, glm::vec2 screen) {
    auto it = presses_.find(finger);
    if (it == presses_.end()) return;
    Ref<GameObject> target = it->second.target;
    // Erased before the handlers run, so during them isHeld() no longer counts this finger, and a
    // nested up() finds nothing to release twice.
    presses_.erase(it);
    if (!target || !target->activeInHierarchy()) return;
    GameObject& o = *target;
    pointerUp(o);
    if (auto* d = o.getComponent<DragEvents>(); d && d->isActiveAndEnabled()) {
        auto handlers = d->onEnd;
        for (auto& h : handlers) h();
    }
    // click() checks for itself that the button is still usable after the handlers above.
    if (auto* b = o.getComponent<Button>(); b && screenRect(o, screen).contains(p)) b->click();
}

void PointerRouter::cancelAll() {
    auto all = std::move(presses_);
    // A moved-from map has no promised contents, so it is emptied explicitly.
    presses_.clear();
    for (auto& [finger, press] : all) {
        if (!press.target || !press.target->activeInHierarchy()) continue;
        pointerUp(*press.target);
        if (auto* d = press.target->getComponent<DragEvents>(); d && d->isActiveAndEnabled()) {
            auto handlers = d->onEnd;
            for (auto& h : handlers) h();
        }
    }
}

void PointerRouter::slide(GameObject& o, glm::vec2 p, glm::vec2 screen) {
    auto* s = o.getComponent<Slider>();
    if (!s || !s->isActiveAndEnabled() || !s->interactable) return;
    const Rect r = screenRect(o, screen);
    const float w = r.size().x;
    if (w <= 0) return;
    // On a slider from x = 200 to 600, a finger at 300 gives 0.25, or 2.5 in a range of 0 to 10;
    // past either end it holds the limit.
    const float t = std::clamp((p.x - r.min.x) / w, 0.0f, 1.0f);
    s->setValue(s->minValue + (s->maxValue - s->minValue) * t);
}

bool PointerRouter::isHeld(const GameObject& o) const {
    for (auto& [f, press] : presses_)
        if (press.target.get() == &o) return true;
    return false;
}

bool PointerRouter::fingerOnWidget(int finger) const {
    auto it = presses_.find(finger);
    return it != presses_.end() && it->second.onWidget;
}

}  // namespace engine::ui
