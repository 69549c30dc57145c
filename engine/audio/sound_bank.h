#pragma once
// The game's sounds and the files they come from (assets/sounds, credited in
// assets/CREDITS.md). Clips are picked by name, so a scene's "Click_Sound"
// clicks and its "CheckPoint" chimes.
#include <string>

namespace engine::audio {

enum class Sound {
    Click,
    Checkpoint,
    Complete,
    Fail,
    Rain,
    Engine,  // not a clip: the engine's two loops below, mixed live
    EngineLow,
    EngineHigh,
    Gravel,
    Wind,
    Thunder,
};
inline constexpr int SoundCount = static_cast<int>(Sound::Thunder) + 1;

/// The sound a clip of that name (and length) stands for.
Sound soundFor(const std::string& clipName, float seconds);
/// The file under assets/ a sound plays from; empty for Engine.
std::string soundFile(Sound s);

}  // namespace engine::audio
