/*
 * Maps a clip's name to one of the fixed sounds, and each sound to its asset file.
 */
#include "engine/audio/sound_bank.h"

#include <cctype>

namespace engine::audio {

namespace {
bool has(const std::string& s, const char* word) {
    return s.find(word) != std::string::npos;
}
}  // namespace

// Words match anywhere in the lower-cased name and the first test that hits wins, so their order
// matters: "GameOver_Button" is a Click, as "button" is tried before "over".
Sound soundFor(const std::string& name, float seconds) {
    std::string n = name;
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (has(n, "rain")) return Sound::Rain;
    if (has(n, "engine") || has(n, "motor")) return Sound::Engine;
    if (has(n, "click") || has(n, "button") || has(n, "tap")) return Sound::Click;
    if (has(n, "check") || has(n, "point") || has(n, "ring")) return Sound::Checkpoint;
    if (has(n, "coin") || has(n, "complete") || has(n, "win") || has(n, "success") ||
        has(n, "reward"))
        return Sound::Complete;
    if (has(n, "fail") || has(n, "lose") || has(n, "crash") || has(n, "over")) return Sound::Fail;
    // No word matched, so length decides: 0.2 s clicks, 0.3 s or more chimes.
    return seconds < 0.3f ? Sound::Click : Sound::Checkpoint;
}

std::string soundFile(Sound s) {
    switch (s) {
        case Sound::Click: return "sounds/click.ogg";
        case Sound::Checkpoint: return "sounds/checkpoint.ogg";
        case Sound::Complete: return "sounds/complete.ogg";
        case Sound::Fail: return "sounds/fail.ogg";
        case Sound::Rain: return "sounds/rain.ogg";
        // The empty name makes loadSoundBank() and recordingChannels() skip Engine. The mixer's
        // stem count allows for exactly one sound without a file.
        case Sound::Engine: return "";
        case Sound::EngineLow: return "sounds/engine_low.ogg";
        case Sound::EngineHigh: return "sounds/engine_high.ogg";
        case Sound::Gravel: return "sounds/gravel.ogg";
        case Sound::Wind: return "sounds/wind.ogg";
        case Sound::Thunder: return "sounds/thunder.ogg";
    }
    return "";
}

}  // namespace engine::audio
