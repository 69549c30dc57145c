#pragma once
// Small scene helpers the menu's operations share. A missing scene
// reference is skipped, so a half-built scene shows less instead of crashing.
#include "engine/engine.h"
#include "engine/ui/widgets.h"

namespace menu_util {

inline void show(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

/// A panel switch: hides `from`, then shows `to`.
inline void showInstead(engine::GameObject* from, engine::GameObject* to) {
    show(from, false);
    show(to, true);
}

/// Child k of o, or nullptr.
inline engine::GameObject* child(engine::GameObject* o, int k) {
    return o ? o->child(k) : nullptr;
}

/// Makes the object's button usable (greyed when not).
inline void setUsable(engine::GameObject* o, bool usable) {
    if (!o) return;
    if (auto* b = o->getComponent<engine::Button>()) b->interactable = usable;
}

/// Switches the object's button component on or off (off: taps are ignored).
inline void setButtonEnabled(engine::GameObject* o, bool on) {
    if (!o) return;
    if (auto* b = o->getComponent<engine::Button>()) b->setEnabled(on);
}

inline void setText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

inline void setFill(engine::GameObject* o, float f) {
    if (!o) return;
    if (auto* i = o->getComponent<engine::Image>()) i->setFillAmount(f);
}

}  // namespace menu_util
