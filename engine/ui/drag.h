#pragma once
// Drag handlers on a widget: a finger that went down on it reports where it
// moves until it lifts (steering wheels, joysticks, knobs).
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/ui/layout.h"

namespace engine {

class DragEvents : public Component {
    TRACTOR_COMPONENT(DragEvents)
  public:
    /// A finger went down at `screen` (pixels, y up) on the widget standing at `rect`.
    std::vector<std::function<void(glm::vec2 screen, const ui::Rect& rect)>> onBegin;
    /// It moved to `screen`.
    std::vector<std::function<void(glm::vec2 screen, const ui::Rect& rect)>> onDrag;
    /// It lifted (or the widget went away under it).
    std::vector<std::function<void()>> onEnd;
};

}  // namespace engine
