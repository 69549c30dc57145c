#pragma once
// Game time. Game time is real time times the time scale; the game uses a
// scale of 0.0001 for its paused state, never 0. Clocks are doubles: a float
// sum of 1/60 drifts by a frame within seconds.
#include <cstdint>

namespace engine {

class Time {
  public:
    static constexpr double fixedStep = 0.02;  ///< physics step, seconds of game time
    static constexpr double maxDelta = 0.333;  ///< a frame's real delta is capped here

    static float timeScale() { return static_cast<float>(s().timeScale); }
    /// Sets the time scale (clamped at 0); takes effect from the next frame.
    static void setTimeScale(float scale) { s().timeScale = scale < 0 ? 0.0 : scale; }
    /// Scaled seconds of this frame; inside FixedUpdate, the fixed step.
    static float deltaTime() { return static_cast<float>(s().inFixed ? fixedStep : s().delta); }
    static float unscaledDeltaTime() { return static_cast<float>(s().realDelta); }
    /// Game seconds since the engine started.
    static double time() { return s().gameTime; }
    /// Real seconds since the engine started (virtual in headless runs).
    static double realtime() { return s().realTime; }
    static std::int64_t frameCount() { return s().frame; }

    /// The engine's own view of the clocks; game code never writes it.
    struct State {
        double timeScale = 1.0;
        double delta = 0, realDelta = 0;
        double gameTime = 0, realTime = 0;
        double fixedTime = 0;  // game time of the last fixed step
        std::int64_t frame = 0;
        bool inFixed = false;
    };
    static State& s();
};

}  // namespace engine
