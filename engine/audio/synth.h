#pragma once
// The game's sounds, made in code (mono float samples): nothing is shipped or
// downloaded. Clips are picked by name, so a scene's "Click_Sound" clicks and
// its "CheckPoint" chimes.
#include <string>
#include <vector>

namespace engine::audio {

inline constexpr int SampleRate = 44100;

enum class Sound { Click, Checkpoint, Complete, Fail, Rain, Engine };

/// The made-in-code sound a clip of that name (and length) stands for.
Sound soundFor(const std::string& clipName, float seconds);
/// The samples of a sound; Rain loops seamlessly; Engine is made live and has none.
std::vector<float> synthesize(Sound s);

}  // namespace engine::audio
