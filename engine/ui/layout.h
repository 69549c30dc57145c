#pragma once
// Where widgets stand on screen. Widgets are laid out on a reference canvas
// (ReferenceSize units) that is scaled, keeping its shape, until it fits the
// window; the spare width or height goes to the canvas, so widgets anchored
// to the sides move out to the window's edges.
//
// A RectTransform's rectangle: its anchors pick a span of the parent's
// rectangle; `size` is added to that span (with equal anchors it is the
// widget's size); the pivot sits at the anchors' reference point moved by
// anchoredPosition. The top-level parent is the whole canvas. Screen
// coordinates are pixels with y growing upward, as touches report them.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/widgets.h"

namespace engine {
class DragEvents;
}

namespace engine::ui {

/// The reference canvas scenes lay widgets out on.
inline constexpr glm::vec2 ReferenceSize{1280, 720};

struct Rect {
    glm::vec2 min{0}, max{0};
    glm::vec2 size() const { return max - min; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

/// Screen pixels along each edge that widgets keep clear of, as of a display
/// cutout: a full-width banner at the top or bottom sets them while it shows.
struct Insets {
    float left = 0, right = 0, top = 0, bottom = 0;
};
void setSafeInsets(const Insets& insets);
/// The display's own insets (a notch, rounded corners; in the page, the
/// browser's safe-area insets), in screen pixels. Widgets keep clear of the
/// larger of these and the ones set above, edge by edge.
void setDisplayInsets(const Insets& insets);
/// What widgets keep clear of: the larger of both kinds along each edge.
Insets safeInsets();
/// The part of a screen of `screen` pixels widgets are laid out in.
Rect safeArea(glm::vec2 screen);

/// Screen pixels per canvas unit for a window of `screen` pixels.
float canvasScale(glm::vec2 screen);

/// The widget's rectangle in screen pixels; an object without a
/// RectTransform gets its parent's rectangle.
Rect screenRect(const GameObject& o, glm::vec2 screen);

/// Every object with a RectTransform that is active in the hierarchy, in
/// drawing order (parents before children, siblings in order, kept objects
/// first). Later ones are drawn on top.
std::vector<GameObject*> widgetsInDrawOrder();

/// Whether pointer input stops at this widget: it has a Button, Slider,
/// PointerEvents, DragEvents, or an Image that is seen (alpha above 0).
bool blocksPointer(const GameObject& o);

/// The top-most widget under `p` (screen pixels) that blocks the pointer, or nullptr.
GameObject* widgetAt(glm::vec2 p, glm::vec2 screen);

/// Whether a finger at `p` is over a widget.
inline bool overWidget(glm::vec2 p, glm::vec2 screen) {
    return widgetAt(p, screen) != nullptr;
}

}  // namespace engine::ui
