#pragma once
// Touches and tilt as the game sees them during a frame. A backend (the
// window, the scenario runner) feeds an Input; as an engine System it
// publishes what it was fed at the start of the next frame, so every
// component sees the same touches for the whole frame.
//
// Game code only reads: Input::touchCount(), Input::touch(i),
// Input::isOverWidget(fingerId), Input::acceleration().
#include <glm/glm.hpp>
#include <vector>

#include "engine/engine.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen during this frame.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0};       ///< screen pixels, y grows upward
    glm::vec2 deltaPosition{0};  ///< movement since the previous frame, pixels
    bool overWidget = false;     ///< the backend's answer: is the finger on a widget
};

class Input : public System {
  public:
    Input();
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// The engine's input, made and added to its systems on first use; game
    /// code reads the most recently made one.
    static Input& of(Engine& engine) { return engine.system<Input>(); }

    // Feeding (backends) ------------------------------------------------------
    /// From the next frame on, the finger `t.fingerId` is as given, every
    /// frame, until it is held again or lifted. A new finger keeps its place
    /// after the fingers already down; its position moves by its delta each frame.
    void hold(const Touch& t);
    /// From the next frame on, the finger is no longer on the screen.
    void lift(int fingerId);
    /// Lifts every finger from the next frame on.
    void liftAll();
    /// Device tilt (gravity in device axes, in g) from the next frame on.
    void setAcceleration(glm::vec3 g) { pendingAcceleration_ = g; }

    // Reading (game code) -----------------------------------------------------
    /// Number of fingers on the screen this frame (0 when no input is installed).
    static int touchCount();
    /// The touch at `index` (0 = the earliest finger down); a default touch
    /// when out of range.
    static Touch touch(int index);
    /// Every touch of this frame, in finger order.
    static std::vector<Touch> touches();
    /// Whether the finger with that id is on a user-interface widget this frame.
    static bool isOverWidget(int fingerId);
    /// Device tilt this frame.
    static glm::vec3 acceleration();

    void beforeFrame() override;

  private:
    static Input*& installed();
    std::vector<Touch> pending_;  // what the backend holds down for the next frame
    std::vector<Touch> current_;  // what game code reads this frame
    glm::vec3 pendingAcceleration_{0, -1, 0};
    glm::vec3 acceleration_{0, -1, 0};
};

}  // namespace engine
