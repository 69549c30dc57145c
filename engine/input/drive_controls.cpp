/*
 * Keeps one request per source in a single process-wide array and merges them on demand. A
 * source's last request stays in force until it is set again or cleared.
 */
#include "engine/input/drive_controls.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {
std::array<DriveControls::State, static_cast<std::size_t>(DriveControls::Source::Count)>& slots() {
    static std::array<DriveControls::State, static_cast<std::size_t>(DriveControls::Source::Count)>
        s{};
    return s;
}
}  // namespace

void DriveControls::set(Source s, State st) {
    st.steer = std::clamp(st.steer, -1.0f, 1.0f);
    st.throttle = std::clamp(st.throttle, 0.0f, 1.0f);
    st.brake = std::clamp(st.brake, 0.0f, 1.0f);
    slots()[static_cast<std::size_t>(s)] = st;
}

void DriveControls::clearAll() {
    slots().fill({});
}

DriveControls::State DriveControls::get(Source s) {
    return slots()[static_cast<std::size_t>(s)];
}

DriveControls::State DriveControls::combined() {
    State out;
    for (const auto& s : slots()) {
        // Compares magnitudes but stores the signed value; on a tie the earlier slot wins, so
        // keyboard -1 with gamepad 1 steers -1.
        if (std::abs(s.steer) > std::abs(out.steer)) out.steer = s.steer;
        out.throttle = std::max(out.throttle, s.throttle);
        out.brake = std::max(out.brake, s.brake);
    }
    return out;
}

}  // namespace engine
