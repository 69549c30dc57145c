#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

namespace platform::vehicle {
namespace {

constexpr float kFullLockError = 25;       // degrees off the goal that ask for full lock
constexpr float kStopDeceleration = 1.6f;  // m/s² the stop profile plans with
constexpr float kStopShort = 0.5f;         // metres before the point it plans to be at rest
constexpr float kStopReach = 2.5f;         // metres: this near a stop, it halts

}  // namespace

float Autopilot::distance(const engine::Transform& vehicle, glm::vec3 point) {
    const glm::vec3 d = point - vehicle.position();
    return std::hypot(d.x, d.z);
}

engine::DriveControls::State Autopilot::steer(const engine::Transform& vehicle, glm::vec3 velocity,
                                              const Goal& goal) {
    const glm::vec3 local = glm::inverse(vehicle.rotation()) * (goal.point - vehicle.position());
    const float error = glm::degrees(std::atan2(local.x, local.z));  // + right of the nose
    const float dist = std::hypot(local.x, local.z);
    const float speed = glm::dot(velocity, vehicle.forward());

    engine::DriveControls::State st;
    st.steer = std::clamp(error / kFullLockError, -1.0f, 1.0f);

    // Slow down for a turn and, for a stop, so as to halt at the point.
    float want = goal.cruise * std::clamp(1.0f - std::abs(error) / 120.0f, 0.3f, 1.0f);
    if (goal.stop)
        want = dist < kStopReach
                   ? 0.0f
                   : std::min(want,
                              std::sqrt(2 * kStopDeceleration * std::max(0.0f, dist - kStopShort)));
    const float push = goal.gentle ? 0.5f : 1.0f;
    if (speed < want - 0.2f) st.throttle = std::clamp((want - speed) * 0.6f, 0.0f, push);
    if (speed > want + 0.6f)
        st.brake = std::clamp((speed - want) * 0.4f, 0.0f, goal.gentle ? 0.45f : 1.0f);
    engine::DriveControls::set(engine::DriveControls::Source::Script, st);
    return st;
}

void Autopilot::release() {
    engine::DriveControls::clear(engine::DriveControls::Source::Script);
}

}  // namespace platform::vehicle
