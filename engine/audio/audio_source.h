#pragma once
// Sound clips and sources. Headless runs record what would have played.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/engine.h"

namespace engine {

struct AudioClip {
    std::string name;
    float seconds = 0.2f;
};

/// A clip field of a component: reads as the clip's name.
inline FieldRef makeFieldRef(std::shared_ptr<const AudioClip>& c) {
    return nameFieldRef(c, "a clip");
}

class AudioSource : public Component {
    TRACTOR_COMPONENT(AudioSource)
  public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    /// Plays a clip once over whatever is playing.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& c);
    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    /// How many one-shots this source has played (headless record).
    int oneShots() const { return oneShots_; }

    void Awake() override {
        if (playOnAwake) Play();
    }
    void fields(FieldVisitor& v) override {
        TRACTOR_FIELDS(v, volume, loop);
        FieldRef shots;
        shots.get = [this] { return Value(oneShots_); };
        shots.set = [](const Value&) { throw ValueError("counted by the source"); };
        v.visit("oneShots", shots);
    }

  private:
    bool playing_ = false;
    int oneShots_ = 0;
};

/// Where sound goes: the window build installs a mixer; headless keeps none.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void play(const AudioClip& clip, float volume, bool loop) = 0;
    static AudioOutput*& current() {
        static AudioOutput* out = nullptr;
        return out;
    }
};

inline void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& c) {
    if (!c || !isActiveAndEnabled()) return;
    ++oneShots_;
    if (auto* out = AudioOutput::current()) out->play(*c, volume * Audio::volume(), false);
}

inline void AudioSource::Play() {
    playing_ = true;
    if (clip)
        if (auto* out = AudioOutput::current()) out->play(*clip, volume * Audio::volume(), loop);
}

}  // namespace engine
