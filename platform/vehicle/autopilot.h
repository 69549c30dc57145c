#pragma once
// The autopilot: a driver that heads the player vehicle for a point through
// the ordinary controls (the drive controls' script slot), so the physics,
// the control scheme's tuning and the contacts all work as for a player. It
// steers at the point, keeps to a cruising speed, slows for sharp turns and,
// for a point it must stop at, brakes to a halt there. It is a pure function
// of where the vehicle is and how it moves: the same run drives the same way.
#include <glm/glm.hpp>

#include "engine/input/drive_controls.h"
#include "engine/object/transform.h"

namespace platform::vehicle {

class Autopilot {
  public:
    struct Goal {
        glm::vec3 point{0};
        float cruise = 10;    ///< m/s to keep on the way
        bool stop = false;    ///< come to a halt at the point
        bool gentle = false;  ///< soft pedals, for a load that can fall off
    };

    /// The controls for this moment, also written to the script slot.
    engine::DriveControls::State steer(const engine::Transform& vehicle, glm::vec3 velocity,
                                       const Goal& goal);
    /// Takes the autopilot's hands and feet off the controls.
    static void release();

    /// Ground distance from the vehicle to the goal, metres.
    static float distance(const engine::Transform& vehicle, glm::vec3 point);
};

}  // namespace platform::vehicle
