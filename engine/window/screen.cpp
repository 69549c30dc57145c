/*
 * Draws a frame in layers: the world, the widgets, the focus frame, then the overlays. Overlays
 * are held as plain pointers, so each must be removed before it is destroyed.
 */
#include "engine/window/screen.h"

#include <algorithm>

#include "engine/window/window.h"
#include "engine/window/window_input.h"

namespace engine::window {

Screen::Screen(Window& window) : window_(window) {}
Screen::~Screen() = default;

void Screen::removeOverlay(ScreenOverlay* overlay) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
}

ScreenStats Screen::draw(double seconds, float dt, WindowInput* input) {
    return draw(window_.drawableSize(), seconds, dt, input);
}

ScreenStats Screen::draw(glm::ivec2 size, double seconds, float dt, WindowInput* input) {
    ScreenStats st;
    // Every overlay prepares before the world is drawn and paints only after the widgets.
    for (auto* o : overlays_) o->prepare(glm::vec2(size));
    st.world = world_.draw(size, seconds);
    ui_.begin(size, dt);
    ui_.paintWidgets(input ? &input->router() : nullptr);
    if (input)
        if (GameObject* f = input->shownFocus()) {
            ui::Rect r = ui::screenRect(*f, ui_.screen());
            // The margin follows the interface scale: at scale 2 the frame stands 10 pixels
            // outside the widget.
            const float grow = 5 * ui_.scale();
            r.min -= glm::vec2(grow);
            r.max += glm::vec2(grow);
            ui_.frame(r, {1.0f, 0.95f, 0.35f, 1}, std::min(r.size().x, r.size().y) * 0.25f,
                      4 * ui_.scale());
        }
    for (auto* o : overlays_) o->paint(ui_);
    st.ui = ui_.end();
    return st;
}

}  // namespace engine::window
