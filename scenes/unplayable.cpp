/*
 * Lays a message and one captioned button over a full-size dark canvas, taking the canvas, button
 * and text rects from the widget kit.
 */
#include "scenes/unplayable.h"

#include <utility>

#include "engine/render/textures.h"
#include "engine/ui/focus.h"
#include "engine/ui/widgets.h"
#include "scenes/widget_kit.h"

namespace scenes {

void buildUnplayable(engine::Scene& s, const std::string& message, const std::string& caption,
                     std::function<void()> leave) {
    auto* canvas = kit::stretch(s, "Canvas", nullptr);
    canvas->addComponent<engine::Image>()->color = {0.1f, 0.16f, 0.12f};
    kit::text(s, "Message", canvas, {0, 70}, message, 40, {1000, 120});
    auto* out = kit::widget(s, "LeaveButton", canvas, {0, -80}, {260, 80});
    out->addComponent<engine::Image>()->sprite = engine::textures::icon("rounded");
    // `leave` arrives by value and is moved into the listener, so it must not be used below this
    // line.
    out->addComponent<engine::Button>()->addListener(std::move(leave));
    out->addComponent<engine::KeyShortcut>();
    kit::text(s, "Caption", out, {0, 0}, caption, 30, {260, 80});
}

}  // namespace scenes
