#pragma once
// Pointer input on widgets: fingers (and the mouse, as finger 0) going down,
// moving and lifting at screen points. A finger goes down on the top-most
// widget under it that stops the pointer; the press goes to the nearest
// widget up its parents that handles it (a button, slider, pointer or drag
// handlers), so a tap on a button's caption or lock overlay presses the
// button. A button clicks when the finger lifts inside it; lifting beside it
// only releases it. Sliders follow the finger.
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/ref.h"
#include "engine/ui/layout.h"

namespace engine::ui {

class PointerRouter {
  public:
    /// A finger went down at `p` (screen pixels, y up) on a screen of `screen`
    /// pixels. Returns whether it landed on a widget.
    bool down(int finger, glm::vec2 p, glm::vec2 screen);
    /// The finger moved to `p`.
    void move(int finger, glm::vec2 p, glm::vec2 screen);
    /// The finger lifted at `p`.
    void up(int finger, glm::vec2 p, glm::vec2 screen);
    /// Releases every finger without clicking (focus lost, scene load).
    void cancelAll();

    /// Whether a finger holds this object's button, slider or handlers down now.
    bool isHeld(const GameObject& o) const;
    /// Whether the finger went down on a widget (it stays "over a widget"
    /// until it lifts, as a drag that started on a control is not a camera drag).
    bool fingerOnWidget(int finger) const;

  private:
    struct Press {
        Ref<GameObject> target;  // the widget handling the press, or null
        bool onWidget = false;
    };
    void slide(GameObject& o, glm::vec2 p, glm::vec2 screen);
    std::map<int, Press> presses_;
};

/// The handler of a press that landed on `hit`: `hit` or the nearest parent
/// with a button, slider, pointer or drag handlers; nullptr if none.
GameObject* pressTarget(GameObject* hit);

}  // namespace engine::ui
