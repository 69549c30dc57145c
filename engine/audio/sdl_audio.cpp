#include "engine/audio/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "engine/audio/engine_sound.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_file.h"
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
    // A loop mixed live: its level and its pitch (playback rate) glide toward
    // targets set once a frame.
    struct Live {
        const std::vector<float>* samples = nullptr;
        std::atomic<float> gain{0}, rate{1};
        double at = 0;
        float level = 0, speed = 1;

        float next(float master) {
            const float target = gain.load() * master;
            level += (target - level) * 0.0006f;
            speed += (rate.load() - speed) * 0.0008f;
            if (level < 1e-4f || samples->empty()) return 0;
            const std::size_t n = samples->size(), a = static_cast<std::size_t>(at);
            const auto t = static_cast<float>(at - static_cast<double>(a));
            const float v = (*samples)[a] + ((*samples)[(a + 1) % n] - (*samples)[a]) * t;
            at += speed;
            if (at >= static_cast<double>(n)) at -= static_cast<double>(n);
            return v * level;
        }
    };
    std::mutex lock;
    std::vector<Voice> voices;
    std::vector<float> bank[SoundCount];
    std::atomic<float> master{1};
    Live engineLow, engineHigh, gravel, wind, rain;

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
        for (int i = 0; i < frames; ++i) {
            const float s = engineLow.next(m) + engineHigh.next(m) + gravel.next(m) +
                            wind.next(m) + rain.next(m);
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
    Mixer& m = *a->mixer_;
    for (int i = 0; i < SoundCount; ++i)
        if (const std::string file = soundFile(static_cast<Sound>(i)); !file.empty())
            m.bank[i] = loadSound(file);
    m.engineLow.samples = &m.bank[static_cast<int>(Sound::EngineLow)];
    m.engineHigh.samples = &m.bank[static_cast<int>(Sound::EngineHigh)];
    m.gravel.samples = &m.bank[static_cast<int>(Sound::Gravel)];
    m.wind.samples = &m.bank[static_cast<int>(Sound::Wind)];
    m.rain.samples = &m.bank[static_cast<int>(Sound::Rain)];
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

void SdlAudio::pause(bool paused) {
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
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
    float rain = 0;
    if (Engine::exists() && running)
        for (auto* r : Engine::current().all<ParticleRain>())
            if (r->isActiveAndEnabled()) rain = std::max(rain, r->volume);
    m.rain.gain = rain;
    if (auto* es = EngineSound::active(); es && running) {
        // The engine note: revs from the wheels' speed, raised by the throttle
        // (a held pedal revs even when the wheels slip or stand); the low loop
        // cross-fades into the high one as the revs climb, both pitched up.
        const float t = std::clamp(es->speed() / std::max(1.0f, es->topSpeed), 0.0f, 1.0f);
        const float throttle = DriveControls::throttle();
        const float rev = std::clamp(t * 0.8f + throttle * 0.35f, 0.0f, 1.0f);
        const float loud = es->volume * (0.7f + 0.3f * throttle);
        m.engineLow.gain = loud * std::cos(rev * 1.5707963f);
        m.engineHigh.gain = loud * std::sin(rev * 1.5707963f);
        m.engineLow.rate = 0.8f + 0.7f * rev;
        m.engineHigh.rate = 0.75f + 0.5f * rev;
        // Tyres on the ground and the wind past the cab grow with speed; the
        // wind blows harder in the rain.
        m.gravel.gain = 0.5f * std::min(1.0f, t * 3);
        m.gravel.rate = 0.8f + 0.4f * t;
        m.wind.gain = 0.08f + 0.3f * t + 0.4f * rain;
    } else {
        m.engineLow.gain = 0;
        m.engineHigh.gain = 0;
        m.gravel.gain = 0;
        m.wind.gain = rain * 0.4f;
    }
    // Thunder now and then while it rains.
    if (rain > 0.05f && (thunderIn_ -= Time::unscaledDeltaTime()) <= 0) {
        const auto& t = m.bank[static_cast<int>(Sound::Thunder)];
        if (!t.empty()) {
            std::lock_guard<std::mutex> g(m.lock);
            m.voices.push_back({&t, 0, 0.6f * rain * Audio::volume(), false, ""});
        }
        thunderIn_ = 14.0f + static_cast<float>(std::rand() % 20);
    }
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
