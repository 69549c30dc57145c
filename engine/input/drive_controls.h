#pragma once
// What the player asks of the vehicle this moment: steer, throttle, brake.
// Several sources can drive at once (keyboard, gamepad, the on-screen
// steering wheel, the touch buttons, tilt); each writes its own slot and the
// vehicle reads the combination: the strongest steer, the largest throttle
// and brake. Headless runs leave every slot at rest unless a test sets it.
#include <glm/glm.hpp>

namespace engine {

class DriveControls {
  public:
    enum class Source { Keyboard, Gamepad, SteeringWheel, Buttons, Tilt, Script, Count };
    struct State {
        float steer = 0;     ///< -1 full left .. 1 full right
        float throttle = 0;  ///< 0..1
        float brake = 0;     ///< 0..1 (also reverse once stopped, as the vehicle decides)
    };

    /// Sets what one source asks for now (values are clamped).
    static void set(Source s, State st);
    /// Puts one source at rest.
    static void clear(Source s) { set(s, {}); }
    /// Puts every source at rest (a scene load, a pause).
    static void clearAll();
    /// What one source asks for now.
    static State get(Source s);
    /// The combination the vehicle drives by.
    static State combined();
    static float steer() { return combined().steer; }
    static float throttle() { return combined().throttle; }
    static float brake() { return combined().brake; }
};

}  // namespace engine
