/*
 * Tests how a released lift slider springs back: it moves 5 towards zero at once and again every
 * 0.1 s, and stops when it reaches or passes zero. The fixture puts the slider and its spring on
 * one object, and releasedAt samples the value at the pace of the steps.
 */
#include "vehicle/tractor_up_down.h"

#include <gtest/gtest.h>

#include "vehicle/support/small_scene.h"

using vehicle_testing::SmallScene;

namespace {

class Lift : public SmallScene {
  protected:
    Lift() {
        engine::GameObject* o = make("LiftSlider");
        slider = o->addComponent<engine::Slider>();
        slider->setRange(-20, 20);
        lift = o->addComponent<TractorUpDown>();
        lift->SliderGame = slider;
        frames(1);
    }
    /// Releases at `from` and records the value at the release and after each 0.1 s.
    std::vector<float> releasedAt(float from, int steps) {
        slider->setValue(from);
        lift->DecIncSlider();
        // The first sample already holds the immediate step, so a release at 12 starts the list
        // with 7. Six frames of 1/60 s then make up one wait.
        std::vector<float> seen{slider->value()};
        for (int i = 0; i < steps; ++i) {
            frames(6);
            seen.push_back(slider->value());
        }
        return seen;
    }
    bool springing() const {
        // Each direction has its own coroutine, so both names must be asked.
        return lift->isRunning("DecreseSlider") || lift->isRunning("IncreseSlider");
    }
    engine::Slider* slider = nullptr;
    TractorUpDown* lift = nullptr;
};

TEST_F(Lift, SpringsBackInStepsOfFiveWithoutSnappingToZero) {
    struct Case {
        float from, lo;
        std::vector<float> seen;
    };
    const Case cases[] =
        {
            {12, -20, {7, 2, -3, -3, -3}}, {-5, -20, {0, 0, 0, 0, 0}},
            {-12, -20, {-7, -2, 3, 3, 3}}, {0, -20, {0, 0, 0, 0, 0}},
            {20, -20, {15, 10, 5, 0, 0}},  // lands on 0 exactly and ends there
            {7, -1, {2, -1, -1, -1, -1}},  // the slider's own lower bound stops the last step
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        slider->setRange(c.lo, 20);
        EXPECT_EQ(releasedAt(c.from, 4), c.seen);
        EXPECT_FALSE(springing());
    }
}

TEST_F(Lift, StepsComeEveryTenthOfASecond) {
    slider->setValue(12);
    lift->DecIncSlider();
    frames(5);
    EXPECT_FLOAT_EQ(slider->value(), 7);
    frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 2);
}

TEST_F(Lift, PressingAgainStopsItWhereItIs) {
    slider->setValue(20);
    lift->DecIncSlider();
    frames(6);
    ASSERT_FLOAT_EQ(slider->value(), 10);
    // The value has gone 20, 15, 10, and Down must end the pending run without moving the slider.
    lift->Down();
    EXPECT_FALSE(springing());
    frames(60);
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

TEST_F(Lift, TwoReleasesStepTwiceAsFastAndBothEnd) {
    slider->setValue(17);
    lift->DecIncSlider();
    lift->DecIncSlider();
    // Each release takes its first step at once: 17 to 12, then 12 to 7.
    EXPECT_FLOAT_EQ(slider->value(), 7);
    frames(6);
    // The first run steps to -3; the second finds it past 0 and ends.
    EXPECT_FLOAT_EQ(slider->value(), -3);
    frames(6);
    EXPECT_FLOAT_EQ(slider->value(), -3);
    EXPECT_FALSE(springing());
}

TEST_F(Lift, EachStepReachesWhatTheSliderDrives) {
    std::vector<float> driven;
    slider->addListener([&](float v) { driven.push_back(v); });
    releasedAt(12, 3);
    // The leading 12 comes from setting the value before the release.
    EXPECT_EQ(driven, (std::vector<float>{12, 7, 2, -3}));
}

TEST_F(Lift, ASliderGoneDuringTheWaitEndsTheSpringBack) {
    slider->setValue(12);
    lift->DecIncSlider();
    e.destroy(slider);
    // The pointer is cleared by hand before the wait runs out, so the coroutine wakes to a null
    // slider and must end.
    lift->SliderGame = nullptr;
    frames(12);
    EXPECT_FALSE(springing());
}

}  // namespace
