#pragma once
// One frame on the window: the world from the active camera, the widgets,
// the keyboard focus ring, then overlays (ads) on top.
#include <memory>
#include <vector>

#include "engine/render/gl/scene_renderer.h"
#include "engine/render/gl/ui_painter.h"

namespace engine::window {

class Window;
class WindowInput;

/// Something drawn over the game's widgets (the local ad SDK's ads).
class ScreenOverlay {
  public:
    virtual ~ScreenOverlay() = default;
    /// Before the widgets are laid out for a screen of `screen` pixels (set safe insets here).
    virtual void prepare(glm::vec2 /*screen*/) {}
    virtual void paint(gl::UiPainter& painter) = 0;
};

struct ScreenStats {
    gl::FrameStats world, ui;
    int drawCalls() const { return world.drawCalls + ui.drawCalls; }
    std::size_t triangles() const { return world.triangles + ui.triangles; }
};

class Screen {
  public:
    /// Needs the window's GL context current; throws std::runtime_error if GL setup fails.
    explicit Screen(Window& window);
    ~Screen();
    void addOverlay(ScreenOverlay* overlay) { overlays_.push_back(overlay); }
    void removeOverlay(ScreenOverlay* overlay);

    /// Draws the current frame into the back buffer. `input` (optional) gives
    /// the held widgets and the keyboard focus.
    ScreenStats draw(double seconds, float deltaSeconds, WindowInput* input);
    /// The same into whatever framebuffer is bound, `size` pixels big.
    ScreenStats draw(glm::ivec2 size, double seconds, float deltaSeconds, WindowInput* input);

  private:
    Window& window_;
    gl::SceneRenderer world_;
    gl::UiPainter ui_;
    std::vector<ScreenOverlay*> overlays_;
};

}  // namespace engine::window
