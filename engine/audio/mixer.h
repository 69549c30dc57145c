#pragma once
// The game's sound, mixed: one-shots and looping clips the sources play, and
// the live loops whose level and pitch follow the game (the engine note from
// the live EngineSound's speed and the throttle, tyres on gravel and the wind
// from the speed, rain while a ParticleRain is live, thunder now and then).
// The global volume applies to everything. It knows no device: the window's
// SDL audio pulls from it on its own thread, and a headless run can pull a
// frame's worth at a time (offline_audio.h).
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"

namespace engine::audio {

class WavWriter;

/// The samples of every sound, by Sound (Engine's stays empty).
using SoundBankSamples = std::array<std::vector<float>, SoundCount>;

/// Every sound's file under assets/, decoded (a missing one is silence).
SoundBankSamples loadSoundBank();

/// The notes the two engine loops hold (Hz; tools/sounds/prepare.py
/// flattens each to one note, tests check the shipped files against these).
inline constexpr float EngineLowHz = 59.5f, EngineHighHz = 65.4f;

/// The engine note at `rev` (0 idle .. 1 flat out): both loops play at the
/// same note, rising from 0.8 to 1.5 times the low loop's, and the low one
/// cross-fades into the high one at constant power as the revs climb.
struct EngineVoice {
    float note;  ///< Hz
    float lowRate, highRate, lowGain, highGain;
};
EngineVoice engineVoice(float rev, float loudness);

class Mixer {
  public:
    explicit Mixer(SoundBankSamples bank);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    /// A source plays a clip: once, or looping until no live source plays
    /// it. `volume` has the global volume applied already. Main thread.
    void play(const AudioClip& clip, float volume, bool loop);
    /// Once a frame on the main thread, after the game's frame: reads the
    /// global volume, the live engine, rain and sources; `realSeconds` since
    /// the last call times the thunder.
    void update(double realSeconds);
    /// Mixes `frames` frames of interleaved stereo into `out`. Any thread;
    /// never blocks on the main thread for long.
    void mix(float* out, int frames);
    /// Held (an ad or another app covers the game): the output fades to
    /// silence over 10 ms and then nothing moves on, so every sound plays on
    /// from where it was (fading in) once let go. Any thread.
    void hold(bool held) { held_ = held; }

    /// From now on every mixed frame also goes to `path`: a 32-bit float WAV
    /// whose first two channels are the output and the rest one per sound
    /// (recordingChannels()). False (and an error line) if it cannot be made.
    bool record(const std::string& path);
    /// Writes what was mixed since the last call to the recording. Main thread.
    void flushRecording();
    /// The recording's channel names, in order.
    static std::vector<std::string> recordingChannels();

  private:
    struct Voice {
        const std::vector<float>* samples;
        Sound sound;
        std::size_t at = 0;
        float volume = 1;
        bool loop = false;
        std::string clip;   // loops: the clip a source keeps playing
        int fadeLeft = -1;  ///< samples until a stopped voice is silent; -1 while it plays
    };
    /// Fades a voice out over a few milliseconds instead of cutting it (a cut
    /// mid-wave is a pop).
    static void stopVoice(Voice& v);
    // A loop mixed live: its level and its pitch (playback rate) glide toward
    // targets set once a frame.
    struct Live {
        const std::vector<float>* samples = nullptr;
        Sound sound = Sound::Engine;
        std::atomic<float> gain{0}, rate{1};
        double at = 0;
        float level = 0, speed = 1;
        float next(float master);
    };

    SoundBankSamples bank_;
    std::mutex lock_;  // voices_, between play()/update() and mix()
    std::vector<Voice> voices_;
    std::atomic<float> master_{1};
    std::atomic<bool> held_{false};
    float holdGain_ = 1;  ///< 1 playing .. 0 held
    Live engineLow_, engineHigh_, gravel_, wind_, rain_;
    float thunderIn_ = 8;  ///< seconds of rain until the next thunder
    std::minstd_rand thunderRandom_{1};

    // The recording: mix() appends frames of every channel, flushRecording()
    // writes them out.
    std::atomic<bool> recording_{false};
    std::mutex recordLock_;
    std::vector<float> recorded_;
    std::vector<float> stems_;  // mix()'s own scratch, a frame at a time
    std::unique_ptr<WavWriter> writer_;

    // The output stage: the sum passes as it is up to kCeiling; above, the
    // gain drops at once to hold the peak there and recovers slowly.
    float limiterGain_ = 1;
};

/// The file the sound is recorded to (the TRACTOR_RECORD_SOUND environment
/// variable), empty when it is not asked for.
std::string recordingPathFromEnvironment();

}  // namespace engine::audio
