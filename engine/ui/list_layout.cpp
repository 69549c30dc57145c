/*
 * Stacks rows by rewriting the children's anchors and positions, with the scroll offset added to
 * the first row's place. Update() changes that offset from touches and layout() applies it.
 */
#include "engine/ui/list_layout.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/widgets.h"

namespace engine {

float VerticalList::contentHeight() const {
    float h = padding;
    for (auto* child : transform().children())
        if (auto* rt = child->gameObject().getComponent<RectTransform>();
            rt && child->gameObject().activeSelf())
            h += rt->size.y + spacing;
    // Takes back the gap after the last row. Two rows of 40 with spacing and padding of 8 give 8 +
    // 48 + 48 - 8 + 8 = 104; no rows give 16.
    return h - (h > padding ? spacing : 0) + padding;
}

float VerticalList::maxScroll() const {
    const GameObject* parent = gameObject().parent();
    const RectTransform* view = parent ? parent->getComponent<RectTransform>() : nullptr;
    return std::max(0.0f, contentHeight() - (view ? view->size.y : 0.0f));
}

void VerticalList::Update() {
    if (!dragToScroll) return;
    // Screen y grows upward: a finger moving up brings later rows into view.
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Moved) scroll += t.deltaPosition.y;
    scroll = std::clamp(scroll, 0.0f, maxScroll());
}

void VerticalList::layout() {
    float y = -padding + scroll;
    for (auto* child : transform().children()) {
        GameObject& o = child->gameObject();
        auto* rt = o.getComponent<RectTransform>();
        if (!rt || !o.activeSelf() || o.destroyed()) continue;
        // Equal anchors make size.y the row's real height, and the top pivot lets y be its upper
        // edge.
        rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
        rt->pivot = {0.5f, 1.0f};
        rt->anchoredPosition = {0, y};
        y -= rt->size.y + spacing;
    }
    if (auto* own = gameObject().getComponent<RectTransform>()) own->size.y = contentHeight();
}

}  // namespace engine
