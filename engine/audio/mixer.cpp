#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/audio/engine_sound.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/wav_writer.h"
#include "engine/input/drive_controls.h"
#include "engine/render/particles.h"
#include "engine/services/log.h"

namespace engine::audio {

namespace {

// The recording's channels: the output's two, then one per sound that has a
// file, in Sound's order.
constexpr int kOutputChannels = 2;
constexpr int kStems = SoundCount - 1;
constexpr int kRecordChannels = kOutputChannels + kStems;

// The output's ceiling (-0.9 dBFS) and how fast the limiter lets go (a time
// constant of 80 ms: 90% back within 0.2 s): a loud moment is held under full
// scale without the pumping of a fast release or the fuzz of a clipper.
constexpr float kCeiling = 0.9f;
constexpr float kRelease = 1.0f / (0.08f * SampleRate);
// A stopped voice fades over 10 ms.
constexpr int kStopFade = SampleRate / 100;
// The same one-shot asked for again within 20 ms is heard once: the game may
// play a sound twice in one frame (two handlers of one tap), and stacked
// copies only double its level.
constexpr std::size_t kSameMoment = SampleRate / 50;

int stemOf(Sound s) {
    const int i = static_cast<int>(s);
    return i < static_cast<int>(Sound::Engine) ? i : i - 1;
}

}  // namespace

SoundBankSamples loadSoundBank() {
    SoundBankSamples bank;
    for (int i = 0; i < SoundCount; ++i)
        if (const std::string file = soundFile(static_cast<Sound>(i)); !file.empty())
            bank[static_cast<std::size_t>(i)] = loadSound(file);
    return bank;
}

EngineVoice engineVoice(float rev, float loudness) {
    rev = std::clamp(rev, 0.0f, 1.0f);
    EngineVoice v;
    v.note = EngineLowHz * (0.8f + 0.7f * rev);
    // Each loop is pitched to the one note, so the cross-fade moves only
    // the colour of the sound, never its pitch.
    v.lowRate = v.note / EngineLowHz;
    v.highRate = v.note / EngineHighHz;
    v.lowGain = loudness * std::cos(rev * 1.5707963f);
    v.highGain = loudness * std::sin(rev * 1.5707963f);
    return v;
}

std::string recordingPathFromEnvironment() {
    const char* p = std::getenv("TRACTOR_RECORD_SOUND");
    return p ? std::string(p) : std::string();
}

std::vector<std::string> Mixer::recordingChannels() {
    std::vector<std::string> names = {"out-left", "out-right"};
    for (int i = 0; i < SoundCount; ++i) {
        const std::string file = soundFile(static_cast<Sound>(i));
        if (file.empty()) continue;
        const auto slash = file.rfind('/'), dot = file.rfind('.');
        names.push_back(file.substr(slash + 1, dot - slash - 1));
    }
    return names;
}

float Mixer::Live::next(float master) {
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

Mixer::Mixer(SoundBankSamples bank) : bank_(std::move(bank)) {
    auto live = [this](Live& l, Sound s) {
        l.samples = &bank_[static_cast<std::size_t>(s)];
        l.sound = s;
    };
    live(engineLow_, Sound::EngineLow);
    live(engineHigh_, Sound::EngineHigh);
    live(gravel_, Sound::Gravel);
    live(wind_, Sound::Wind);
    live(rain_, Sound::Rain);
}

Mixer::~Mixer() = default;

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + frames * 2, 0.0f);
    // Held: only the fade's own frames are mixed, so once silent nothing
    // has moved on past the moment the fade ended.
    const bool held = held_.load();
    if (held && holdGain_ <= 0) return;
    const int live =
        held ? std::min(frames, static_cast<int>(std::ceil(holdGain_ * kStopFade))) : frames;
    const bool recording = recording_.load();
    if (recording) stems_.assign(static_cast<std::size_t>(frames) * kStems, 0.0f);
    auto stem = [&](Sound s, int i, float v) {
        if (recording) stems_[static_cast<std::size_t>(i) * kStems + stemOf(s)] += v;
    };
    const float m = master_.load();
    {
        std::lock_guard<std::mutex> g(lock_);
        for (auto& v : voices_) {
            for (int i = 0; i < live && v.at < v.samples->size() && v.fadeLeft != 0; ++i) {
                float s = (*v.samples)[v.at++] * (v.loop ? v.volume * m : v.volume);
                if (v.fadeLeft > 0) s *= static_cast<float>(--v.fadeLeft) / kStopFade;
                out[2 * i] += s;
                out[2 * i + 1] += s;
                stem(v.sound, i, s);
                if (v.loop && v.at >= v.samples->size()) v.at = 0;
            }
        }
        std::erase_if(voices_, [](const Voice& v) {
            return v.fadeLeft == 0 || (!v.loop && v.at >= v.samples->size());
        });
    }
    for (int i = 0; i < live; ++i) {
        float s = 0;
        for (Live* l : {&engineLow_, &engineHigh_, &gravel_, &wind_, &rain_}) {
            const float v = l->next(m);
            s += v;
            stem(l->sound, i, v);
        }
        out[2 * i] += s;
        out[2 * i + 1] += s;
    }
    for (int i = 0; i < live; ++i) {
        const float peak = std::max(std::abs(out[2 * i]), std::abs(out[2 * i + 1]));
        limiterGain_ += (1 - limiterGain_) * kRelease;
        if (peak * limiterGain_ > kCeiling) limiterGain_ = kCeiling / peak;
        // Held or let go: a 10 ms fade, as a stop is (a cut is a pop).
        holdGain_ = std::clamp(holdGain_ + (held ? -1.0f : 1.0f) / kStopFade, 0.0f, 1.0f);
        out[2 * i] *= limiterGain_ * holdGain_;
        out[2 * i + 1] *= limiterGain_ * holdGain_;
    }

    if (!recording) return;
    std::lock_guard<std::mutex> g(recordLock_);
    for (int i = 0; i < frames; ++i) {
        recorded_.push_back(out[2 * i]);
        recorded_.push_back(out[2 * i + 1]);
        const float* st = &stems_[static_cast<std::size_t>(i) * kStems];
        recorded_.insert(recorded_.end(), st, st + kStems);
    }
}

void Mixer::play(const AudioClip& clip, float volume, bool loop) {
    const Sound s = soundFor(clip.name, clip.seconds);
    if (s == Sound::Engine || s == Sound::Rain) return;  // made live in update()
    const auto& samples = bank_[static_cast<std::size_t>(s)];
    if (samples.empty() || volume <= 0) return;
    std::lock_guard<std::mutex> g(lock_);
    for (auto& v : voices_) {
        if (v.fadeLeft >= 0) continue;
        if (loop && v.loop && v.clip == clip.name) return;  // already looping
        if (!loop && !v.loop && v.sound == s && v.at < kSameMoment) {
            v.volume = std::max(v.volume, volume);
            return;
        }
    }
    // One-shots arrive with the global volume applied; loops follow it live.
    const float master = std::max(1e-3f, Audio::volume());
    voices_.push_back({&samples, s, 0, loop ? volume / master : volume, loop, clip.name});
    // Too many at once: the oldest playing one makes way.
    if (std::count_if(voices_.begin(), voices_.end(),
                      [](const Voice& v) { return v.fadeLeft < 0; }) > 24)
        for (auto& v : voices_)
            if (v.fadeLeft < 0) {
                stopVoice(v);
                break;
            }
}

void Mixer::stopVoice(Voice& v) {
    if (v.fadeLeft < 0) v.fadeLeft = kStopFade;
}

void Mixer::update(double realSeconds) {
    master_ = Audio::volume();
    // Game time frozen (paused, level over): the engine and the rain fall silent.
    const bool running = Time::timeScale() > 0.01f;
    float rain = 0;
    if (Engine::exists() && running)
        for (auto* r : Engine::current().all<ParticleRain>())
            if (r->isActiveAndEnabled()) rain = std::max(rain, r->volume);
    rain_.gain = rain;
    if (auto* es = EngineSound::active(); es && running) {
        // The engine note: revs from the wheels' speed, raised by the throttle
        // (a held pedal revs even when the wheels slip or stand); the low loop
        // cross-fades into the high one as the revs climb, both pitched up.
        const float t = std::clamp(es->speed() / std::max(1.0f, es->topSpeed), 0.0f, 1.0f);
        const float throttle = DriveControls::throttle();
        const float rev = std::clamp(t * 0.8f + throttle * 0.35f, 0.0f, 1.0f);
        const EngineVoice v = engineVoice(rev, es->volume * (0.7f + 0.3f * throttle));
        engineLow_.gain = v.lowGain;
        engineHigh_.gain = v.highGain;
        engineLow_.rate = v.lowRate;
        engineHigh_.rate = v.highRate;
        // Tyres on the ground and the wind past the cab grow with speed; the
        // wind blows harder in the rain.
        gravel_.gain = 0.5f * std::min(1.0f, t * 3);
        gravel_.rate = 0.8f + 0.4f * t;
        wind_.gain = 0.08f + 0.3f * t + 0.4f * rain;
    } else {
        engineLow_.gain = 0;
        engineHigh_.gain = 0;
        gravel_.gain = 0;
        wind_.gain = rain * 0.4f;
    }
    // Thunder now and then while it rains.
    if (rain > 0.05f && (thunderIn_ -= static_cast<float>(realSeconds)) <= 0) {
        const auto& t = bank_[static_cast<std::size_t>(Sound::Thunder)];
        if (!t.empty()) {
            std::lock_guard<std::mutex> g(lock_);
            voices_.push_back({&t, Sound::Thunder, 0, 0.6f * rain * Audio::volume(), false, ""});
        }
        thunderIn_ = 14.0f + static_cast<float>(thunderRandom_() % 20);
    }
    // A loop stops once no live source plays its clip.
    std::set<std::string> playing;
    if (Engine::exists())
        for (auto* s : Engine::current().all<AudioSource>())
            if (s->isActiveAndEnabled() && s->isPlaying() && s->loop && s->clip)
                playing.insert(s->clip->name);
    std::lock_guard<std::mutex> g(lock_);
    for (auto& v : voices_)
        if (v.loop && !playing.count(v.clip)) stopVoice(v);
}

bool Mixer::record(const std::string& path) {
    std::string note =
        "tractor sound: 32-bit float, " + std::to_string(SampleRate) + " Hz; channels:";
    for (const auto& c : recordingChannels()) note += " " + c;
    auto w = std::make_unique<WavWriter>(path, kRecordChannels, SampleRate, note);
    if (!w->ok()) {
        Log::error("Cannot record the sound to " + path);
        return false;
    }
    std::lock_guard<std::mutex> g(recordLock_);
    writer_ = std::move(w);
    recording_ = true;
    return true;
}

void Mixer::flushRecording() {
    if (!writer_) return;
    std::vector<float> frames;
    {
        std::lock_guard<std::mutex> g(recordLock_);
        frames.swap(recorded_);
    }
    if (frames.empty()) return;
    if (!writer_->write(frames.data(), frames.size() / kRecordChannels)) {
        Log::error("The sound recording stopped: the file could not be written");
        recording_ = false;
        writer_.reset();
    }
}

}  // namespace engine::audio
