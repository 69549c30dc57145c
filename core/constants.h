#pragma once
// Values the game's components agree on, each named once with its unit and
// reason. A value that lives in a scene file belongs in assets/, not here.

/// The time scale of a frozen level (pause, level complete, level failed).
/// Not 0: a wait counts scaled time, and the panels' short waits still have
/// to end while the world stands still.
inline constexpr float kPausedTimeScale = 0.0001f;

/// The mission controllers' levels are 0 .. kLastLevel; the last one has no
/// Next button. Each has its own file under assets/levels/.
inline constexpr int kLevelCount = 14;
inline constexpr int kLastLevel = kLevelCount - 1;

/// The cargo of a cargo level is one of entries 0 .. kCargoChoices - 1 of the
/// gameplay scene's cargo list, picked at random when the level starts.
inline constexpr int kCargoChoices = 7;
