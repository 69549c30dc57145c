#pragma once
// Draws the user interface over the world with Dear ImGui's draw lists and
// the DejaVu font: the retained widgets of the running scenes, and anything
// an overlay (the ads) wants on top. Coordinates are screen pixels with y
// growing upward, as widget rectangles and touches use them.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/gl/scene_renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/layout.h"

struct ImDrawList;
struct ImFont;

namespace engine::ui {
class PointerRouter;
}

namespace engine::gl {

class UiPainter {
  public:
    /// Needs a current GL context. Loads DejaVu Sans from the system's fonts
    /// (falls back to ImGui's built-in font with an error line if missing).
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    /// Starts a frame for a window of `viewport` pixels.
    void begin(glm::ivec2 viewport, float deltaSeconds);
    /// Draws every live widget in order; `router` tells which are held down.
    void paintWidgets(const ui::PointerRouter* router);
    /// Sends the frame to GL.
    FrameStats end();

    // Drawing for overlays (screen pixels, y up) -------------------------------
    glm::vec2 screen() const { return screen_; }
    /// Pixels per reference-canvas unit for this frame.
    float scale() const;
    void rect(const ui::Rect& r, glm::vec4 colour, float rounding = 0);
    void frame(const ui::Rect& r, glm::vec4 colour, float rounding, float thickness);
    void gradient(const ui::Rect& r, glm::vec4 top, glm::vec4 bottom);
    /// Text centred in `r` (wrapped to its width), `size` pixels tall.
    void text(const ui::Rect& r, const std::string& s, float size, glm::vec4 colour,
              bool bold = false);
    /// One line of text centred in `r`, cut with "..." where it would be
    /// wider, and clipped to `r`; the cost follows what fits, not the
    /// text's length.
    void textOneLine(const ui::Rect& r, const std::string& s, float size, glm::vec4 colour,
                     bool bold = false);
    /// Text starting at `r`'s left edge, centred vertically.
    void textLeft(const ui::Rect& r, const std::string& s, float size, glm::vec4 colour,
                  bool bold = false);
    /// A picture stretched over `r`, rotated `degrees` clockwise about its centre.
    void picture(const ui::Rect& r, const std::shared_ptr<const Sprite>& sprite, glm::vec4 tint,
                 float degrees = 0, float fill = 1);
    /// A button face with its state (pressed darker, disabled grey) and a caption.
    void buttonFace(const ui::Rect& r, glm::vec4 colour, bool pressed, bool enabled,
                    float roundness = 0.22f);
    /// The face of the option that is the current choice: lit, ringed and ticked.
    void chosenFace(const ui::Rect& r, float roundness = 0.22f);
    /// Width in pixels of `s` drawn `size` pixels tall.
    float textWidth(const std::string& s, float size, bool bold = false) const;

  private:
    struct Gl;
    void paintWidget(GameObject& o, const ui::PointerRouter* router);
    ImDrawList* list() const;
    std::unique_ptr<Gl> gl_;
    ImFont* regular_ = nullptr;
    ImFont* bold_ = nullptr;
    glm::vec2 screen_{1};
};

}  // namespace engine::gl
