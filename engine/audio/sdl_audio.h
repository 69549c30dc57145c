#pragma once
// Sound through SDL audio: the device pulls the mix (mixer.h) on SDL's audio
// thread. With TRACTOR_RECORD_SOUND=FILE.wav set, what it mixes is also
// written to that file (mixer.h says what the channels hold).
#include <memory>

#include "engine/audio/mixer.h"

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
    /// Silences the sound (an app sent to the background), fading out, or
    /// lets it play on from where it was.
    void pause(bool paused);

  private:
    SdlAudio() = default;
    std::unique_ptr<Mixer> mixer_;
    unsigned device_ = 0;
    bool paused_ = false;
};

}  // namespace engine::audio
