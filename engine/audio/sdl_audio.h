#pragma once
// Sound through SDL audio: the clips the game plays are read from files at
// start (sound_bank.h) and picked by the clip's name. The engine note follows
// the live EngineSound's speed and the throttle; tyres on gravel and the wind
// follow the speed; rain (with thunder now and then) plays while a
// ParticleRain is live; the global volume applies to everything.
#include <memory>

#include "engine/audio/audio_source.h"

namespace engine::audio {

class SdlAudio : public AudioOutput {
  public:
    /// Opens the default output device and installs itself as the audio
    /// output; null (and an error line) when there is no device.
    static std::unique_ptr<SdlAudio> open();
    ~SdlAudio() override;

    void play(const AudioClip& clip, float volume, bool loop) override;
    /// Once a frame on the main thread: volume, hum, rain, stopped loops.
    void update();
    /// Silences the device (an app sent to the background) or lets it play again.
    void pause(bool paused);

    struct Mixer;

  private:
    SdlAudio() = default;
    std::unique_ptr<Mixer> mixer_;
    unsigned device_ = 0;
    bool paused_ = false;
    float thunderIn_ = 8;  ///< seconds of rain until the next thunder
};

}  // namespace engine::audio
