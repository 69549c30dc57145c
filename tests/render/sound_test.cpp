// The sounds made in code and which one a clip name stands for.
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/drive_controls.h"

namespace {

using engine::audio::Sound;

TEST(SoundTest, ClipNamesPickTheirSound) {
    struct Case {
        const char* name;
        float seconds;
        Sound sound;
    };
    const Case cases[] = {
        {"Click_Sound", 0.1f, Sound::Click},      {"ButtonClick", 0.1f, Sound::Click},
        {"CheckPoint", 0.5f, Sound::Checkpoint},  {"checkpoint_sound", 0.5f, Sound::Checkpoint},
        {"LevelComplete", 1.0f, Sound::Complete}, {"Coins", 0.5f, Sound::Complete},
        {"LevelFail", 1.0f, Sound::Fail},         {"Rain", 2.0f, Sound::Rain},
        {"EngineLoop", 1.0f, Sound::Engine},      {"Whatever", 0.1f, Sound::Click},
        {"Whatever", 1.0f, Sound::Checkpoint},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::audio::soundFor(c.name, c.seconds), c.sound) << c.name;
}

TEST(SoundTest, EverySoundIsAudibleAndNeverClips) {
    for (Sound s : {Sound::Click, Sound::Checkpoint, Sound::Complete, Sound::Fail, Sound::Rain}) {
        const auto samples = engine::audio::synthesize(s);
        ASSERT_GT(samples.size(), 1000u) << static_cast<int>(s);
        float peak = 0;
        for (float v : samples) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.05f) << static_cast<int>(s);
        EXPECT_LE(peak, 1.0f) << static_cast<int>(s);
    }
    // The rain loops: its last sample runs into its first without a jump.
    const auto rain = engine::audio::synthesize(Sound::Rain);
    EXPECT_LT(std::abs(rain.back() - rain.front()), 0.1f);
}

TEST(DriveControlsTest, TheStrongestSourceSteersAndTheLargestPedalCounts) {
    using S = engine::DriveControls::Source;
    engine::DriveControls::clearAll();
    engine::DriveControls::set(S::Keyboard, {0.3f, 1.0f, 0.0f});
    engine::DriveControls::set(S::SteeringWheel, {-0.8f, 0.0f, 0.0f});
    engine::DriveControls::set(S::Buttons, {0.0f, 0.2f, 2.0f});  // out of range: clamped
    EXPECT_FLOAT_EQ(engine::DriveControls::steer(), -0.8f);
    EXPECT_FLOAT_EQ(engine::DriveControls::throttle(), 1.0f);
    EXPECT_FLOAT_EQ(engine::DriveControls::brake(), 1.0f);
    engine::DriveControls::clear(S::SteeringWheel);
    EXPECT_FLOAT_EQ(engine::DriveControls::steer(), 0.3f);
    engine::DriveControls::clearAll();
    EXPECT_FLOAT_EQ(engine::DriveControls::throttle(), 0);
}

}  // namespace
