#pragma once
// Playing with only a keyboard or a gamepad: one widget at a time has the
// focus; Tab / Shift+Tab (or the arrows and the d-pad, where they are not
// driving) move it among the buttons and sliders a finger could use now, and
// Enter (or the pad's A) presses it. Esc (or B / Start) presses the widget
// marked with a KeyShortcut "escape", else the top-most close, back, resume
// or pause button.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/object/ref.h"
#include "engine/ui/layout.h"

namespace engine {

/// Marks a button as the one a key presses: "escape" or "enter".
class KeyShortcut : public Component {
    TRACTOR_COMPONENT(KeyShortcut)
  public:
    std::string key = "escape";
    void fields(FieldVisitor& v) override { TRACTOR_FIELDS(v, key); }
};

namespace ui {

class KeyboardFocus {
  public:
    enum class Move { Next, Previous, Left, Right, Up, Down };

    /// Widgets that can take the focus now, top of the screen first, then left to right.
    static std::vector<GameObject*> candidates(glm::vec2 screen);
    /// Moves the focus; with nothing focused it goes to the first candidate.
    void move(Move m, glm::vec2 screen);
    /// The focused widget, if it can still take the focus.
    GameObject* focused(glm::vec2 screen);
    /// Presses the focused widget: a button clicks; returns whether one did.
    bool activate(glm::vec2 screen);
    /// Moves a focused slider by `steps` tenths of its range; returns whether one moved.
    bool nudge(int steps, glm::vec2 screen);
    /// Presses the escape widget (see above); returns whether one was pressed.
    static bool escape(glm::vec2 screen);
    void clear() { focus_ = nullptr; }

  private:
    Ref<GameObject> focus_;
};

}  // namespace ui
}  // namespace engine
