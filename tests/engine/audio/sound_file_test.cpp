// Sounds from files: the decoders, the files the game ships, and a missing or
// damaged file.
#include "engine/audio/sound_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/services/log.h"

namespace {

using engine::audio::SampleRate;

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TRACTOR_SOURCE_DIR) + "/tests/engine/audio/data/" + name,
                     std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Errors {
    std::vector<std::string> lines;
    int sink = engine::Log::addSink([this](engine::LogLevel l, std::string_view line) {
        if (l == engine::LogLevel::Error) lines.emplace_back(line);
    });
    ~Errors() { engine::Log::removeSink(sink); }
};

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

// Both fixtures hold 0.1 s of a 440 Hz tone (the OGG at 22050 Hz mono and
// half loudness, the WAV 8-bit stereo at 11025 Hz and 100/128): each comes
// out at the mixer's rate, mono, as long, as loud, and still at 440 Hz.
TEST(SoundFileTest, OggAndWavDecodeToMonoAtTheMixersRate) {
    const std::pair<const char*, float> cases[] = {{"tiny.ogg", 0.49f}, {"tiny.wav", 0.78f}};
    for (const auto& [name, loudness] : cases) {
        Errors errors;
        const auto s = engine::audio::decodeSound(fixture(name), name);
        EXPECT_TRUE(errors.lines.empty()) << name;
        EXPECT_NEAR(static_cast<double>(s.size()), SampleRate * 0.1, SampleRate * 0.01) << name;
        EXPECT_NEAR(peak(s), loudness, 0.06f) << name;
        int crossings = 0;
        for (std::size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
        EXPECT_NEAR(crossings, 88, 8) << name;  // 44 cycles in 0.1 s
    }
}

TEST(SoundFileTest, AMissingOrDamagedFileIsOneErrorLineAndSilence) {
    std::string ogg = fixture("tiny.ogg"), wav = fixture("tiny.wav");
    ASSERT_GT(ogg.size(), 200u);
    std::string badOgg = ogg.substr(0, 60);  // cut inside the headers
    std::string noise = ogg;
    for (std::size_t i = 4; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 37);
    std::string longChunk = wav;
    longChunk[40] = '\x7f';  // the data chunk claims more bytes than the file holds
    longChunk[43] = '\x7f';
    std::string pcm24 = wav;
    pcm24[34] = 24;  // bits per sample the decoder does not read
    const std::pair<const char*, std::string> cases[] = {
        {"cut ogg", badOgg}, {"ogg noise", noise},     {"long chunk", longChunk},
        {"24-bit", pcm24},   {"empty", std::string()}, {"text", "not a sound at all"},
    };
    for (const auto& [name, bytes] : cases) {
        Errors errors;
        EXPECT_TRUE(engine::audio::decodeSound(bytes, name).empty()) << name;
        ASSERT_EQ(errors.lines.size(), 1u) << name;
        EXPECT_NE(errors.lines[0].find(name), std::string::npos) << errors.lines[0];
    }
    Errors errors;
    EXPECT_TRUE(engine::audio::loadSound("sounds/no_such_sound.ogg").empty());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], "Sound sounds/no_such_sound.ogg could not be read");
}

double rmsDb(const float* s, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
    return 10 * std::log10(std::max(sum / static_cast<double>(n), 1e-18));
}

// The note (Hz, 40..100) of `n` samples by autocorrelation: the shortest
// period whose match is near the best, so a note is not read an octave low.
double note(const float* s, std::size_t n) {
    const std::size_t lo = SampleRate / 100, hi = SampleRate / 40;
    std::vector<double> ac(hi + 1);
    double best = 0;
    for (std::size_t lag = lo; lag <= hi; ++lag) {
        double sum = 0;
        for (std::size_t i = 0; i + lag < n; ++i) sum += static_cast<double>(s[i]) * s[i + lag];
        ac[lag] = sum / static_cast<double>(n - lag);
        best = std::max(best, ac[lag]);
    }
    for (std::size_t lag = lo; lag <= hi; ++lag)
        if (ac[lag] >= 0.9 * best && ac[lag] >= ac[lag - 1] && ac[lag] >= ac[lag + 1])
            return static_cast<double>(SampleRate) / static_cast<double>(lag);
    return 0;
}

double semitones(double a, double b) {
    return 12 * std::log2(a / b);
}

// Every sound the game plays comes from a shipped file that decodes, is heard
// and stays under full scale. A loop runs from its end into its start with no
// step larger than its own steps inside; an engine loop also keeps its level
// and its note across the turn, and holds the note the mixer pitches it by
// (a loop cut from a rising engine swells and climbs, then drops back at
// every turn).
TEST(SoundFileTest, EveryShippedSoundDecodesAndEveryLoopIsSeamless) {
    using engine::audio::Sound;
    for (int i = 0; i < engine::audio::SoundCount; ++i) {
        const auto s = static_cast<Sound>(i);
        const std::string file = engine::audio::soundFile(s);
        if (s == Sound::Engine) {
            EXPECT_TRUE(file.empty());
            continue;
        }
        Errors errors;
        const auto samples = engine::audio::loadSound(file);
        EXPECT_TRUE(errors.lines.empty()) << file;
        ASSERT_GT(samples.size(), static_cast<std::size_t>(SampleRate / 10)) << file;
        EXPECT_GT(peak(samples), 0.05f) << file;
        EXPECT_LT(peak(samples), 0.99f) << file;
        const bool loop = s == Sound::Rain || s == Sound::EngineLow || s == Sound::EngineHigh ||
                          s == Sound::Gravel || s == Sound::Wind;
        if (!loop) continue;
        std::vector<float> steps;
        for (std::size_t k = 1; k < samples.size(); ++k)
            steps.push_back(std::abs(samples[k] - samples[k - 1]));
        std::sort(steps.begin(), steps.end());
        const float inner = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(samples.back() - samples.front()), inner) << file;
        if (s != Sound::EngineLow && s != Sound::EngineHigh) continue;
        const std::size_t w = SampleRate / 10;
        const float* head = samples.data();
        const float* tail = samples.data() + samples.size() - w;
        EXPECT_NEAR(rmsDb(head, w), rmsDb(tail, w), 1.5) << file;
        const double own =
            s == Sound::EngineLow ? engine::audio::EngineLowHz : engine::audio::EngineHighHz;
        EXPECT_NEAR(semitones(note(head, w), own), 0, 0.3) << file;
        EXPECT_NEAR(semitones(note(tail, w), own), 0, 0.3) << file;
        EXPECT_NEAR(semitones(note(samples.data(), samples.size()), own), 0, 0.2) << file;
    }
}

}  // namespace
