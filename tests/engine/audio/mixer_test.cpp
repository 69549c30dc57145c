// The mixer's output for known sounds: the output stage, sounds asked for
// twice at once, loops that stop, and the recording of what it mixes.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/sound_file.h"

namespace {

using engine::AudioClip;
using engine::audio::Mixer;
using engine::audio::SampleRate;
using engine::audio::Sound;
using engine::audio::SoundBankSamples;

std::vector<float> tone(float amplitude, float seconds, float hz = 440) {
    std::vector<float> s(static_cast<std::size_t>(seconds * SampleRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(6.2831853f * hz * static_cast<float>(i) / SampleRate);
    return s;
}

// The left channel of `seconds` of output.
std::vector<float> run(Mixer& m, float seconds) {
    std::vector<float> stereo(static_cast<std::size_t>(seconds * SampleRate) * 2), left;
    for (std::size_t at = 0; at < stereo.size(); at += 2048) {
        const int frames = static_cast<int>(std::min<std::size_t>(2048, stereo.size() - at) / 2);
        m.mix(stereo.data() + at, frames);
    }
    for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
}

float peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

const AudioClip click{"Click_Sound", 0.1f}, checkpoint{"CheckPoint", 0.5f},
    complete{"LevelComplete", 1.0f}, fail{"LevelFail", 1.0f};

struct MixerTest : ::testing::Test {
    void SetUp() override { engine::Audio::setVolume(1); }
};

// Quiet sound passes the output stage untouched; a sum over full scale is
// held under it (no sample at full scale, no hard clip), and the stage lets
// go again once the loud moment has passed.
TEST_F(MixerTest, TheOutputStageLeavesQuietSoundAloneAndHoldsALoudSumUnderFullScale) {
    SoundBankSamples bank;
    bank[static_cast<int>(Sound::Click)] = tone(0.5f, 0.5f);
    bank[static_cast<int>(Sound::Checkpoint)] = tone(0.6f, 0.5f);
    bank[static_cast<int>(Sound::Complete)] = tone(0.6f, 0.5f);
    bank[static_cast<int>(Sound::Fail)] = tone(0.5f, 0.5f);
    Mixer m(bank);

    m.play(click, 1, false);
    const auto quiet = run(m, 0.4f);
    const auto& original = bank[static_cast<int>(Sound::Click)];
    float change = 0;
    for (std::size_t i = 0; i < quiet.size(); ++i)
        change = std::max(change, std::abs(quiet[i] - original[i]));
    EXPECT_LT(change, 1e-6f);

    m.play(checkpoint, 1, false);  // three in phase: 1.7 at their peaks
    m.play(complete, 1, false);
    m.play(fail, 1, false);
    const auto loud = run(m, 1.2f);
    EXPECT_LE(peak(loud), 0.9f + 1e-6f);
    EXPECT_GT(peak(loud, 0, SampleRate / 2), 0.85f);  // held, not squashed
    m.play(fail, 1, false);
    const auto after = run(m, 0.3f);
    EXPECT_NEAR(peak(after, SampleRate / 10), 0.5f, 0.02f);  // back to the sound's own level
}

// A tap whose handlers play the click twice in one frame clicks once, at
// the click's level; a click a moment later is a second click.
TEST_F(MixerTest, TheSameOneShotAskedForTwiceAtOnceIsHeardOnce) {
    SoundBankSamples bank;
    bank[static_cast<int>(Sound::Click)] = tone(0.4f, 0.2f);
    Mixer m(bank);
    m.play(click, 1, false);
    m.play(click, 0.5f, false);
    EXPECT_NEAR(peak(run(m, 0.3f)), 0.4f, 1e-3f);

    m.play(click, 1, false);
    run(m, 0.05f);
    m.play(click, 1, false);
    EXPECT_GT(peak(run(m, 0.2f)), 0.5f);  // the two overlap
}

// A looping clip whose source stops fades out over a few milliseconds: a
// cut mid-wave is a pop. Stopped or not, nothing jumps.
TEST_F(MixerTest, ALoopThatStopsFadesInsteadOfCutting) {
    SoundBankSamples bank;
    bank[static_cast<int>(Sound::Click)] = std::vector<float>(SampleRate / 10, 0.5f);
    Mixer m(bank);
    m.play(AudioClip{"ButtonLoop", 0.1f}, 1, true);
    const auto playing = run(m, 0.25f);
    EXPECT_NEAR(playing.back(), 0.5f, 1e-6f);  // looped past its end
    m.update(1.0 / 60);                        // no source plays it any more
    const auto stopped = run(m, 0.1f);
    float step = std::abs(stopped[0] - playing.back());
    for (std::size_t i = 1; i < stopped.size(); ++i)
        step = std::max(step, std::abs(stopped[i] - stopped[i - 1]));
    EXPECT_LT(step, 0.01f);
    EXPECT_EQ(stopped.back(), 0.0f);
}

// Held (an ad covers the game, the page is hidden): the sound fades out
// rather than stopping mid-wave, waits where it was, and fades back in; a
// one-shot held half-way plays its second half afterwards.
TEST_F(MixerTest, HeldSoundFadesOutWaitsAndFadesBackIn) {
    SoundBankSamples bank;
    bank[static_cast<int>(Sound::Checkpoint)] = std::vector<float>(SampleRate, 0.5f);
    Mixer m(bank);
    m.play(checkpoint, 1, false);
    const auto before = run(m, 0.5f);
    m.hold(true);
    const auto fading = run(m, 0.05f);
    const auto held = run(m, 2.0f);
    m.hold(false);
    const auto after = run(m, 1.0f);
    auto largestStep = [](float from, const std::vector<float>& s) {
        float step = std::abs(s[0] - from);
        for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
        return step;
    };
    EXPECT_NEAR(before.back(), 0.5f, 1e-6f);
    EXPECT_LT(largestStep(before.back(), fading), 0.01f);
    EXPECT_EQ(fading.back(), 0.0f);
    EXPECT_EQ(peak(held), 0.0f);
    EXPECT_LT(largestStep(0, std::vector<float>(after.begin(), after.begin() + SampleRate / 10)),
              0.01f);
    // The half second left of the one-second sound, less the 10 ms that
    // faded out, then it ends.
    EXPECT_NEAR(after[SampleRate / 4], 0.5f, 1e-6f);
    EXPECT_NEAR(after[SampleRate * 48 / 100], 0.5f, 1e-6f);
    EXPECT_EQ(after[SampleRate / 2], 0.0f);
}

// A recording holds what the device got (out-left, out-right) and each
// sound on its own channel, in a WAV whose sizes are right while it grows.
TEST_F(MixerTest, TheRecordingHoldsTheOutputAndEachSound) {
    const auto path = std::filesystem::temp_directory_path() / "mixer_test_recording.wav";
    SoundBankSamples bank;
    bank[static_cast<int>(Sound::Click)] = tone(0.3f, 0.1f);
    bank[static_cast<int>(Sound::Fail)] = tone(0.2f, 0.1f, 300);
    Mixer m(bank);
    ASSERT_TRUE(m.record(path.string()));
    m.play(click, 1, false);
    m.play(fail, 1, false);
    const auto out = run(m, 0.2f);
    m.flushRecording();

    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string b = buf.str();
    const auto names = Mixer::recordingChannels();
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[0], "out-left");
    EXPECT_EQ(names[2], "click");
    EXPECT_EQ(names[5], "fail");
    auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), b.size() - 8);
    EXPECT_EQ(u32(20) & 0xffff, 3u);  // float
    EXPECT_EQ(u32(20) >> 16, names.size());
    const std::size_t data = b.find("data");
    ASSERT_NE(data, std::string::npos);
    EXPECT_NE(b.find("channels: out-left out-right click"), std::string::npos);
    const std::size_t frames = out.size(), channels = names.size();
    ASSERT_EQ(u32(data + 4), frames * channels * 4);
    auto sample = [&](std::size_t frame, std::size_t channel) {
        float v;
        std::memcpy(&v, b.data() + data + 8 + (frame * channels + channel) * 4, 4);
        return v;
    };
    for (std::size_t f : {std::size_t{10}, std::size_t{1000}, std::size_t{4000}}) {
        EXPECT_EQ(sample(f, 0), out[f]);
        EXPECT_EQ(sample(f, 1), out[f]);
        EXPECT_FLOAT_EQ(sample(f, 2), bank[static_cast<int>(Sound::Click)][f]);
        EXPECT_FLOAT_EQ(sample(f, 5), bank[static_cast<int>(Sound::Fail)][f]);
        EXPECT_EQ(sample(f, 3), 0.0f);
    }
    std::filesystem::remove(path);
}

// The engine note: one pitch from both loops at every rev, so the cross-fade
// from the low loop to the high one moves the colour, never the pitch; the
// note climbs with the revs and the loudness holds through the cross-fade.
TEST_F(MixerTest, BothEngineLoopsSoundOneNoteAtEveryRev) {
    float last = 0;
    for (int i = 0; i <= 20; ++i) {
        const float rev = static_cast<float>(i) / 20;
        const auto v = engine::audio::engineVoice(rev, 0.5f);
        const double low = v.lowRate * engine::audio::EngineLowHz;
        const double high = v.highRate * engine::audio::EngineHighHz;
        EXPECT_NEAR(12 * std::log2(low / high), 0, 0.05) << rev;
        EXPECT_NEAR(low, v.note, 1e-3) << rev;
        EXPECT_GT(v.note, last) << rev;
        last = v.note;
        EXPECT_NEAR(v.lowGain * v.lowGain + v.highGain * v.highGain, 0.25f, 1e-4f) << rev;
    }
    const auto idle = engine::audio::engineVoice(0, 1), flat = engine::audio::engineVoice(1, 1);
    EXPECT_FLOAT_EQ(idle.highGain, 0);
    EXPECT_NEAR(flat.lowGain, 0, 1e-6f);
    EXPECT_NEAR(flat.note / idle.note, 1.5f / 0.8f, 1e-4f);
    EXPECT_EQ(engine::audio::engineVoice(2, 1).note, flat.note);  // revs past the top hold
}

TEST_F(MixerTest, ARecordingThatCannotBeMadeIsAnErrorAndNoStop) {
    Mixer m(SoundBankSamples{});
    EXPECT_FALSE(m.record("/no/such/folder/x.wav"));
    float out[8];
    m.mix(out, 4);
    m.flushRecording();
    EXPECT_EQ(out[0], 0.0f);
}

}  // namespace
