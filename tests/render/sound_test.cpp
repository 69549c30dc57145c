// Which sound a clip name stands for.
#include "engine/audio/sound_bank.h"

#include <gtest/gtest.h>

#include "engine/input/drive_controls.h"

namespace {

using engine::audio::Sound;

// Checks two choices the engine makes: which sound a clip gets, by its name or, for a name that
// says nothing, by its length, and how several input sources merge into one steer, throttle and
// brake.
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

TEST(DriveControlsTest, TheStrongestSourceSteersAndTheLargestPedalCounts) {
    using S = engine::DriveControls::Source;
    // The controls are static and outlive a test, so they are emptied here and again at the end.
    engine::DriveControls::clearAll();
    engine::DriveControls::set(S::Keyboard, {0.3f, 1.0f, 0.0f});
    engine::DriveControls::set(S::SteeringWheel, {-0.8f, 0.0f, 0.0f});
    engine::DriveControls::set(S::Buttons, {0.0f, 0.2f, 2.0f});  // out of range: clamped
    // The largest magnitude wins and keeps its sign: -0.8 beats 0.3, and the sources are not
    // summed to -0.5.
    EXPECT_FLOAT_EQ(engine::DriveControls::steer(), -0.8f);
    EXPECT_FLOAT_EQ(engine::DriveControls::throttle(), 1.0f);
    EXPECT_FLOAT_EQ(engine::DriveControls::brake(), 1.0f);
    engine::DriveControls::clear(S::SteeringWheel);
    // Clearing one source leaves the others set, so the keyboard's 0.3 takes over.
    EXPECT_FLOAT_EQ(engine::DriveControls::steer(), 0.3f);
    engine::DriveControls::clearAll();
    EXPECT_FLOAT_EQ(engine::DriveControls::throttle(), 0);
}

}  // namespace
