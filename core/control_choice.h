#pragma once
// The player's control scheme as the saved progress store holds it under
// "Control": 0 steering wheel, 1 tilt, 2 buttons. Every reader and writer of
// the key goes through here so the numbers stay in one place.
#include <optional>

#include "core/keys.h"
#include "engine/services/prefs.h"
#include "platform/vehicle/vehicle_package.h"

namespace control_choice {

using platform::vehicle::ControlScheme;

/// The stored scheme; none when the store holds another number (an old build,
/// a hand-edited store), so that callers leave things as they are.
inline std::optional<ControlScheme> stored() {
    switch (engine::Prefs::getInt(keys::Control)) {
        case 0:
            return ControlScheme::SteeringWheel;
        case 1:
            return ControlScheme::Tilt;
        case 2:
            return ControlScheme::Buttons;
        default:
            return std::nullopt;
    }
}

/// Runs `owner`'s handler for the stored scheme, so a screen that offers the
/// choice shows it again as saved; none runs when stored() has no scheme.
template <class Owner>
void restore(Owner& owner, void (Owner::*steeringWheel)(), void (Owner::*tilt)(),
             void (Owner::*buttons)()) {
    const auto scheme = stored();
    if (!scheme) return;
    switch (*scheme) {
        case ControlScheme::SteeringWheel:
            (owner.*steeringWheel)();
            break;
        case ControlScheme::Tilt:
            (owner.*tilt)();
            break;
        case ControlScheme::Buttons:
            (owner.*buttons)();
            break;
    }
}

inline void store(ControlScheme scheme) {
    switch (scheme) {
        case ControlScheme::SteeringWheel:
            engine::Prefs::setInt(keys::Control, 0);
            break;
        case ControlScheme::Tilt:
            engine::Prefs::setInt(keys::Control, 1);
            break;
        case ControlScheme::Buttons:
            engine::Prefs::setInt(keys::Control, 2);
            break;
    }
}

}  // namespace control_choice
