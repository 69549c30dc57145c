/*
 * Moves a keyboard or gamepad focus over the same widgets a finger could press, by putting each
 * widget's centre through the pointer's own hit test. The current layout is asked again on every
 * call, so hidden, disabled or covered widgets drop out without any notice from them. Moving picks
 * from the sorted candidates, while pressing and nudging act on whatever still holds the focus.
 * Escape ignores the focus and searches all widgets for one to press.
 */
#include "engine/ui/focus.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/ui/widgets.h"

namespace engine::ui {

namespace {

bool takesFocus(const GameObject& o) {
    if (auto* b = o.getComponent<Button>(); b && b->clickable()) return true;
    if (auto* s = o.getComponent<Slider>(); s && s->isActiveAndEnabled() && s->interactable)
        return true;
    return false;
}

// Only what a finger could reach: the widget must be the top-most one at its
// own centre (or under it, its own caption), so a panel's covered buttons
// don't take the focus.
bool reachable(GameObject& o, glm::vec2 screen) {
    const Rect r = screenRect(o, screen);
    if (r.size().x <= 0 || r.size().y <= 0) return false;
    // A rectangle partly off the screen passes here; the hit test below then decides by its
    // centre.
    if (r.max.x < 0 || r.max.y < 0 || r.min.x > screen.x || r.min.y > screen.y) return false;
    for (GameObject* hit = widgetAt(r.centre(), screen); hit; hit = hit->parent())
        if (hit == &o) return true;
    return false;
}

std::string lower(std::string s) {
    // std::tolower is undefined for negative values, which a plain char holds for non-ASCII bytes
    // where char is signed, hence the cast to unsigned char first.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<GameObject*> KeyboardFocus::candidates(glm::vec2 screen) {
    std::vector<GameObject*> out;
    for (GameObject* o : widgetsInDrawOrder())
        if (takesFocus(*o) && reachable(*o, screen)) out.push_back(o);
    // Reading order: rows from the top (within a quarter of a row's height), then left to right.
    std::stable_sort(out.begin(), out.end(), [&](GameObject* a, GameObject* b) {
        const Rect ra = screenRect(*a, screen), rb = screenRect(*b, screen);
        // The shorter widget sets the tolerance: heights of 40 and 80 pixels give 10, so centres 8
        // apart count as one row and are ordered by x.
        const float tol = std::min(ra.size().y, rb.size().y) * 0.25f;
        if (std::abs(ra.centre().y - rb.centre().y) > tol) return ra.centre().y > rb.centre().y;
        return ra.centre().x < rb.centre().x;
    });
    return out;
}

GameObject* KeyboardFocus::focused(glm::vec2 screen) {
    GameObject* f = focus_.get();
    // focus_ itself is kept, so a widget that was covered by a panel has the focus again once the
    // panel goes, unless move() or clear() changed it meanwhile.
    if (!f || !f->activeInHierarchy() || !takesFocus(*f) || !reachable(*f, screen)) return nullptr;
    return f;
}

void KeyboardFocus::move(Move m, glm::vec2 screen) {
    const auto all = candidates(screen);
    if (all.empty()) {
        focus_ = nullptr;
        return;
    }
    GameObject* cur = focused(screen);
    auto it = std::find(all.begin(), all.end(), cur);
    if (!cur || it == all.end()) {
        focus_ = Ref<GameObject>(m == Move::Previous ? all.back() : all.front());
        return;
    }
    if (m == Move::Next || m == Move::Previous) {
        const auto i = static_cast<std::size_t>(it - all.begin());
        const std::size_t n = all.size();
        // Both ends wrap. Adding n before subtracting keeps the unsigned index from going below
        // zero: with 4 widgets, Previous from 0 gives (0 + 4 - 1) % 4 = 3.
        focus_ = Ref<GameObject>(all[m == Move::Next ? (i + 1) % n : (i + n - 1) % n]);
        return;
    }
    // Arrows: the nearest candidate in that direction, favouring ones in line.
    const glm::vec2 dir = m == Move::Left    ? glm::vec2(-1, 0)
                          : m == Move::Right ? glm::vec2(1, 0)
                          : m == Move::Up    ? glm::vec2(0, 1)
                                             : glm::vec2(0, -1);
    const glm::vec2 from = screenRect(*cur, screen).centre();
    GameObject* best = nullptr;
    float bestScore = 1e30f;
    for (GameObject* o : all) {
        if (o == cur) continue;
        const glm::vec2 d = screenRect(*o, screen).centre() - from;
        const float along = glm::dot(d, dir);
        // A centre must lie more than one pixel ahead, which leaves out widgets level with this
        // one.
        if (along <= 1) continue;
        const float across = std::abs(glm::dot(d, glm::vec2(-dir.y, dir.x)));
        // Sideways distance costs double: a widget 100 ahead and 60 aside scores 220 and loses to
        // one 200 straight ahead. With none ahead, the focus stays put.
        const float score = along + across * 2;
        if (score < bestScore) bestScore = score, best = o;
    }
    if (best) focus_ = Ref<GameObject>(best);
}

bool KeyboardFocus::activate(glm::vec2 screen) {
    GameObject* f = focused(screen);
    if (!f) return false;
    auto* b = f->getComponent<Button>();
    if (!b) return false;
    pointerDown(*f);
    pointerUp(*f);
    // The down and up handlers have run by now and may have disabled the button; click() checks
    // again, and its answer is the result.
    return b->click();
}

bool KeyboardFocus::nudge(int steps, glm::vec2 screen) {
    GameObject* f = focused(screen);
    if (!f) return false;
    auto* s = f->getComponent<Slider>();
    if (!s) return false;
    // The range 0 to 50 with two steps back moves the value by -10; setValue() stops it at the
    // ends, and the call still counts as handled there.
    s->setValue(s->value() + (s->maxValue - s->minValue) * 0.1f * static_cast<float>(steps));
    return true;
}

bool KeyboardFocus::escape(glm::vec2 screen) {
    auto usable = [&](GameObject* o) {
        auto* b = o->getComponent<Button>();
        return b && b->clickable() && reachable(*o, screen);
    };
    auto press = [](GameObject* o) {
        pointerDown(*o);
        pointerUp(*o);
        return o->getComponent<Button>()->click();
    };
    auto all = widgetsInDrawOrder();
    std::reverse(all.begin(), all.end());  // top-most first
    for (GameObject* o : all)
        if (auto* k = o->getComponent<KeyShortcut>(); k && k->key == "escape" && usable(o))
            return press(o);
    // The word outranks the drawing order: a usable "close" is pressed even when a "pause" lies
    // above it. Matching is by part of the name in any case, so "BtnBack" fits "back".
    for (const char* word : {"close", "back", "resume", "pause"})
        for (GameObject* o : all)
            if (lower(o->name).find(word) != std::string::npos && usable(o)) return press(o);
    return false;
}

}  // namespace engine::ui
