#pragma once
// A wheel of a vehicle as the physics sees it: a steering angle the game
// sets, and whether the wheel touches the ground. Until the vehicle physics
// drives it, the ground contact is a seam that a test, the scenario runner
// or the physics sets (setGrounded or setGroundQuery).
#include <functional>

#include "engine/engine.h"

namespace engine {

class WheelCollider : public Component {
    TRACTOR_COMPONENT(WheelCollider)
  public:
    float steerAngle = 0;  ///< degrees about the wheel's vertical axis, positive to the right
    float radius = 0.4f;   ///< world units

    /// Whether the wheel touches the ground now.
    bool isGrounded() const { return query_ ? query_() : grounded_; }
    /// Sets the contact state that isGrounded reports when no query is set.
    void setGrounded(bool on) { grounded_ = on; }
    /// Lets the physics answer isGrounded; an empty function goes back to setGrounded.
    void setGroundQuery(std::function<bool()> query) { query_ = std::move(query); }

    void fields(FieldVisitor& v) override;

  private:
    bool grounded_ = false;
    std::function<bool()> query_;
};

}  // namespace engine
