#include "engine/audio/sdl_audio.h"

#include <SDL.h>

#include "engine/audio/sound_file.h"
#include "engine/services/log.h"

namespace engine::audio {

std::unique_ptr<SdlAudio> SdlAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::error(std::string("No sound: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    SDL_AudioSpec want{}, have{};
    want.freq = SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void* user, Uint8* stream, int bytes) {
        static_cast<SdlAudio*>(user)->mixer_->mix(reinterpret_cast<float*>(stream),
                                                  bytes / static_cast<int>(sizeof(float) * 2));
    };
    want.userdata = a.get();
    // The device opens paused: the callback runs only once the mixer is made.
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!a->device_) {
        Log::error(std::string("No sound: ") + SDL_GetError());
        // Audio stays initialised, idle, until the process ends: quitting it
        // waits for SDL's device-watch thread to wake, a tenth of a second
        // on the first frame of every machine without a sound card.
        return nullptr;
    }
    a->mixer_ = std::make_unique<Mixer>(loadSoundBank());
    if (const std::string path = recordingPathFromEnvironment(); !path.empty())
        if (a->mixer_->record(path)) Log::info("Recording the sound to " + path);
    SDL_PauseAudioDevice(a->device_, 0);
    AudioOutput::current() = a.get();
    return a;
}

SdlAudio::~SdlAudio() {
    if (AudioOutput::current() == this) AudioOutput::current() = nullptr;
    // Only a device that opened shuts audio down (see open()).
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (mixer_) mixer_->flushRecording();
}

void SdlAudio::play(const AudioClip& clip, float volume, bool loop) {
    mixer_->play(clip, volume, loop);
}

// The device keeps running while the game is held or hidden: the mixer
// fades to silence and stops where it is, and fades in from there after
// (pausing the device itself cuts the sound mid-wave, a pop).
void SdlAudio::pause(bool paused) {
    paused_ = paused;
    mixer_->hold(paused_ || (Engine::exists() && Engine::current().held()));
}

void SdlAudio::update() {
    mixer_->hold(paused_ || (Engine::exists() && Engine::current().held()));
    mixer_->update(Time::unscaledDeltaTime());
    mixer_->flushRecording();
}

}  // namespace engine::audio
