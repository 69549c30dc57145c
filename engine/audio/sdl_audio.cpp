#include "engine/audio/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <vector>

#include "engine/audio/engine_sound.h"
#include "engine/audio/synth.h"
#include "engine/input/drive_controls.h"
#include "engine/render/particles.h"
#include "engine/services/log.h"

namespace engine::audio {

struct SdlAudio::Mixer {
    struct Voice {
        const std::vector<float>* samples;
        std::size_t at = 0;
        float volume = 1;
        bool loop = false;
        std::string clip;  // loops: the clip a source keeps playing
    };
    std::mutex lock;
    std::vector<Voice> voices;
    std::vector<float> bank[6];
    // Live values the callback reads.
    std::atomic<float> master{1}, humHz{0}, humGain{0}, rainGain{0};
    std::size_t rainAt = 0;
    float humPhase = 0, humLp = 0, humFreq = 40, humLevel = 0, rainLevel = 0;

    void mix(float* out, int frames) {
        std::fill(out, out + frames * 2, 0.0f);
        const float m = master.load();
        {
            std::lock_guard<std::mutex> g(lock);
            for (auto& v : voices) {
                for (int i = 0; i < frames && v.at < v.samples->size(); ++i) {
                    const float s = (*v.samples)[v.at++] * (v.loop ? v.volume * m : v.volume);
                    out[2 * i] += s;
                    out[2 * i + 1] += s;
                    if (v.loop && v.at >= v.samples->size()) v.at = 0;
                }
            }
            std::erase_if(voices,
                          [](const Voice& v) { return !v.loop && v.at >= v.samples->size(); });
        }
        const auto& rain = bank[static_cast<int>(Sound::Rain)];
        const float targetHz = humHz.load(), targetHum = humGain.load() * m,
                    targetRain = rainGain.load() * m;
        for (int i = 0; i < frames; ++i) {
            // Glide toward the targets so pitch and level changes don't click.
            humFreq += (targetHz - humFreq) * 0.0005f;
            humLevel += (targetHum - humLevel) * 0.0008f;
            rainLevel += (targetRain - rainLevel) * 0.0004f;
            float s = 0;
            if (humLevel > 1e-4f) {
                humPhase += humFreq / SampleRate;
                if (humPhase >= 1) humPhase -= 1;
                const float saw = humPhase * 2 - 1;
                const float pulse = std::sin(6.2831853f * humPhase) * 0.6f + saw * 0.4f;
                humLp += (pulse - humLp) * 0.12f;
                s += humLp * humLevel;
            }
            if (rainLevel > 1e-4f && !rain.empty()) {
                s += rain[rainAt] * rainLevel;
                rainAt = (rainAt + 1) % rain.size();
            }
            out[2 * i] += s;
            out[2 * i + 1] += s;
        }
        for (int i = 0; i < frames * 2; ++i)
            out[i] = std::tanh(out[i]);  // soft limit, never clips hard
    }
};

namespace {
void callback(void* user, Uint8* stream, int bytes) {
    static_cast<SdlAudio::Mixer*>(user)->mix(reinterpret_cast<float*>(stream),
                                             bytes / static_cast<int>(sizeof(float) * 2));
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::error(std::string("No sound: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    a->mixer_ = std::make_unique<Mixer>();
    SDL_AudioSpec want{}, have{};
    want.freq = SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = a->mixer_.get();
    // The device opens paused: the callback runs only once the bank is made.
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!a->device_) {
        Log::error(std::string("No sound: ") + SDL_GetError());
        // Audio stays initialised, idle, until the process ends: quitting it
        // waits for SDL's device-watch thread to wake, a tenth of a second
        // on the first frame of every machine without a sound card.
        return nullptr;
    }
    for (Sound s : {Sound::Click, Sound::Checkpoint, Sound::Complete, Sound::Fail, Sound::Rain})
        a->mixer_->bank[static_cast<int>(s)] = synthesize(s);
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
}

void SdlAudio::play(const AudioClip& clip, float volume, bool loop) {
    const Sound s = soundFor(clip.name, clip.seconds);
    if (s == Sound::Engine || s == Sound::Rain) return;  // made live in update()
    const auto& samples = mixer_->bank[static_cast<int>(s)];
    if (samples.empty() || volume <= 0) return;
    std::lock_guard<std::mutex> g(mixer_->lock);
    if (loop)
        for (auto& v : mixer_->voices)
            if (v.loop && v.clip == clip.name) return;  // already looping
    // One-shots arrive with the global volume applied; loops follow it live.
    const float master = std::max(1e-3f, Audio::volume());
    mixer_->voices.push_back({&samples, 0, loop ? volume / master : volume, loop, clip.name});
    if (mixer_->voices.size() > 24) mixer_->voices.erase(mixer_->voices.begin());
}

void SdlAudio::update() {
    // Held (an ad or another app covers the game): the device stops where it
    // is and plays on from there afterwards.
    const bool held = Engine::exists() && Engine::current().held();
    if (held != paused_) {
        SDL_PauseAudioDevice(device_, held ? 1 : 0);
        paused_ = held;
    }
    Mixer& m = *mixer_;
    m.master = Audio::volume();
    // Game time frozen (paused, level over): the engine and the rain fall silent.
    const bool running = Time::timeScale() > 0.01f;
    if (auto* es = EngineSound::active(); es && running) {
        const float t = std::clamp(es->speed() / std::max(1.0f, es->topSpeed), 0.0f, 1.0f);
        const float throttle = DriveControls::throttle();
        m.humHz = es->idleHz + (es->topHz - es->idleHz) * t + throttle * 8;
        m.humGain = es->volume * (0.55f + 0.3f * t + 0.15f * throttle);
    } else {
        m.humGain = 0;
    }
    float rain = 0;
    if (Engine::exists() && running)
        for (auto* r : Engine::current().all<ParticleRain>())
            if (r->isActiveAndEnabled()) rain = std::max(rain, r->volume);
    m.rainGain = rain;
    // A loop stops once no live source plays its clip.
    std::set<std::string> playing;
    if (Engine::exists())
        for (auto* s : Engine::current().all<AudioSource>())
            if (s->isActiveAndEnabled() && s->isPlaying() && s->loop && s->clip)
                playing.insert(s->clip->name);
    std::lock_guard<std::mutex> g(m.lock);
    std::erase_if(m.voices,
                  [&](const Mixer::Voice& v) { return v.loop && !playing.count(v.clip); });
}

}  // namespace engine::audio
