#pragma once
// Values the game's components agree on, each named once with its unit and
// reason. A value that lives in a scene file belongs in assets/, not here.

/// The time scale of a frozen level (pause, level complete, level failed).
/// Not 0: a wait counts scaled time, and the panels' short waits still have
/// to end while the world stands still.
inline constexpr float kPausedTimeScale = 0.0001f;

