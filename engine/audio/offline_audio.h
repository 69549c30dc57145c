#pragma once
// The sound of a run without a device (headless, scenarios, the autopilot),
// mixed a frame at a time on the engine's clock and written to a WAV file:
// the same mixer the window plays, so a scripted session can be listened to
// and measured.
#include <memory>
#include <string>

#include "engine/audio/mixer.h"

namespace engine::audio {

class OfflineAudio : public AudioOutput, public System {
  public:
    /// Records to `path` through `engine`'s frames, installed as the audio
    /// output until destroyed; null (and an error line) if the file cannot
    /// be made.
    static std::unique_ptr<OfflineAudio> open(Engine& engine, const std::string& path);
    ~OfflineAudio() override;

    void play(const AudioClip& clip, float volume, bool loop) override;
    /// After the game's frame: the mixer's update, then the frame's samples.
    void afterUpdate() override;

  private:
    OfflineAudio(Engine& engine, SoundBankSamples bank);
    Engine& engine_;
    Mixer mixer_;
    double owed_ = 0;  ///< frames of sound not yet mixed (a fraction of one)
    std::vector<float> scratch_;
};

}  // namespace engine::audio
