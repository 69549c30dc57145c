#pragma once
// The on-screen driving controls of the three control schemes: a steering
// wheel turned by dragging round its centre, hold-down touch buttons (left,
// right, accelerate, brake), and tilt. Each writes its slot of DriveControls;
// hiding a control puts its slot at rest.
#include "engine/engine.h"
#include "engine/input/drive_controls.h"

namespace engine {

class SteeringWheelControl : public Component {
    TRACTOR_COMPONENT(SteeringWheelControl)
  public:
    float maxAngle = 270;     ///< degrees of wheel turn for full lock
    float returnSpeed = 540;  ///< degrees per second back to centre once let go

    /// Current wheel turn, degrees, positive clockwise (steering right).
    float angle() const { return angle_; }
    bool held() const { return held_; }
    /// -1..1 as the vehicle sees it.
    float steer() const { return maxAngle > 0 ? angle_ / maxAngle : 0; }

    /// Makes `o` a steering wheel: adds the drag handlers and this control.
    static SteeringWheelControl* attach(GameObject& o);

    void Update() override;
    void OnDisable() override;
    void fields(FieldVisitor& v) override {
        TRACTOR_FIELDS(v, maxAngle, returnSpeed);
        v("angle", angle_);
    }

  private:
    void grab(glm::vec2 p, glm::vec2 centre);
    void turnTo(glm::vec2 p, glm::vec2 centre);
    float angle_ = 0, lastFinger_ = 0;
    bool held_ = false;
};

class DriveButton : public Component {
    TRACTOR_COMPONENT(DriveButton)
  public:
    enum class Action { Left, Right, Accelerate, Brake };
    Action action = Action::Accelerate;

    bool held() const { return held_; }
    /// Makes `o` a hold-down drive button: adds pointer handlers and this control.
    static DriveButton* attach(GameObject& o, Action action);

    void OnDisable() override;
    void fields(FieldVisitor& v) override { v("held", held_); }

  private:
    void setHeld(bool on);
    static void publish();
    bool held_ = false;
};

/// Steering by tilting the device (the desktop's stand-in: the mouse's
/// horizontal position, fed as the device's tilt by the window).
class TiltSteering : public Component {
    TRACTOR_COMPONENT(TiltSteering)
  public:
    float sensitivity = 2.0f;  ///< steer per g of sideways tilt
    float deadZone = 0.05f;    ///< g

    void Update() override;
    void OnDisable() override { DriveControls::clear(DriveControls::Source::Tilt); }
    void fields(FieldVisitor& v) override { TRACTOR_FIELDS(v, sensitivity, deadZone); }
};

}  // namespace engine
