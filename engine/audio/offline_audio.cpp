/*
 * Mixes and records sound in step with the engine's frames, with no device pulling it. open()
 * starts the recording before it registers with the engine and as the audio output. Each
 * afterUpdate() then updates the mixer, mixes the frame's samples and writes them out.
 */
#include "engine/audio/offline_audio.h"

#include "engine/audio/sound_file.h"
#include "engine/services/log.h"

namespace engine::audio {

std::unique_ptr<OfflineAudio> OfflineAudio::open(Engine& engine, const std::string& path) {
    std::unique_ptr<OfflineAudio> a(new OfflineAudio(engine, loadSoundBank()));
    if (!a->mixer_.record(path)) return nullptr;
    Log::info("Recording the sound to " + path);
    engine.addSystem(a.get());
    AudioOutput::current() = a.get();
    return a;
}

OfflineAudio::OfflineAudio(Engine& engine, SoundBankSamples bank)
    : engine_(engine), mixer_(std::move(bank)) {}

OfflineAudio::~OfflineAudio() {
    if (AudioOutput::current() == this) AudioOutput::current() = nullptr;
    engine_.removeSystem(this);
    mixer_.flushRecording();
}

void OfflineAudio::play(const AudioClip& clip, float volume, bool loop) {
    mixer_.play(clip, volume, loop);
}

void OfflineAudio::afterUpdate() {
    const double real = Time::unscaledDeltaTime();
    mixer_.hold(engine_.held());  // as in the window: fades out and waits
    mixer_.update(real);
    // Carries the fraction of a sample over, so rounding never adds up to drift: two frames of
    // 0.125 s owe 5512.5 samples each and mix 5512, then 5513.
    owed_ += real * SampleRate;
    const int frames = static_cast<int>(owed_);
    owed_ -= frames;
    scratch_.resize(static_cast<std::size_t>(frames) * 2);
    mixer_.mix(scratch_.data(), frames);
    mixer_.flushRecording();
}

}  // namespace engine::audio
