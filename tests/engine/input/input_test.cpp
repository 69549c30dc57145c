/*
 * Feeds touches and tilt into an engine's Input and checks what comes back, both from a
 * component's Update and from the static calls between frames. The fixture loads a one-object
 * scene whose component copies the touch list once per Update. Tests queue changes with hold,
 * lift, liftAll or setAcceleration and then run a frame, because the readable state changes only
 * there. The last test makes no engine at all.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/touch.h"

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using test_support::finger;

namespace {

// What game code saw during the frame, from inside Update.
struct Watcher : engine::Component {
    TRACTOR_COMPONENT(Watcher)
    std::vector<std::vector<Touch>> seen;
    void Update() override { seen.push_back(Input::touches()); }
};

class Touches : public ::testing::Test {
  protected:
    // The warm-up frame already records a snapshot, so it is dropped: seen[0] then belongs to the
    // first frame a test runs itself.
    Touches() {
        e.registerScene(0, "T", [](engine::Scene& s) { s.create("w")->addComponent<Watcher>(); });
        e.loadSceneNow(0);
        w = e.find("w")->getComponent<Watcher>();
        e.frame(1.0 / 60);
        w->seen.clear();
    }
    // Must stay declared above input, which is bound to this engine while the members initialise
    // in order.
    engine::Engine e;
    engine::Input& input = engine::Input::of(e);
    Watcher* w = nullptr;
};

TEST_F(Touches, AFingerShowsFromTheNextFrameAndStaysUntilLifted) {
    input.hold(finger(7, TouchPhase::Moved, {3, -2}));
    EXPECT_EQ(Input::touchCount(), 0);  // not before the next frame
    for (int i = 0; i < 3; ++i) e.frame(1.0 / 60);
    ASSERT_EQ(w->seen.size(), 3u);
    // The movement counts from the first frame on: (3, -2), then (6, -4), then (9, -6).
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(w->seen[i].size(), 1u);
        EXPECT_EQ(w->seen[i][0].fingerId, 7);
        EXPECT_EQ(w->seen[i][0].phase, TouchPhase::Moved);
        // The finger travels by its movement every frame.
        EXPECT_EQ(w->seen[i][0].position, glm::vec2(3, -2) * float(i + 1));
    }
    input.lift(7);
    EXPECT_EQ(Input::touchCount(), 1);  // the frame's touches do not change mid-frame
    e.frame(1.0 / 60);
    EXPECT_TRUE(w->seen.back().empty());
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(Touches, FingersKeepTheOrderTheyWentDownIn) {
    input.hold(finger(4, TouchPhase::Began));
    input.hold(finger(1, TouchPhase::Began, {}, true));
    e.frame(1.0 / 60);
    // Holding a finger that is already down updates it in place: 4 stays ahead of 1, so the order
    // is not by id.
    input.hold(finger(4, TouchPhase::Stationary));
    input.hold(finger(1, TouchPhase::Moved, {5, 0}, true));
    e.frame(1.0 / 60);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::touch(0).fingerId, 4);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::touch(1).fingerId, 1);
    EXPECT_EQ(Input::touch(1).deltaPosition, glm::vec2(5, 0));
    EXPECT_FALSE(Input::isOverWidget(4));
    EXPECT_TRUE(Input::isOverWidget(1));
    EXPECT_FALSE(Input::isOverWidget(9));    // no such finger
    EXPECT_EQ(Input::touch(5).fingerId, 0);  // out of range: a default touch
    input.liftAll();
    e.frame(1.0 / 60);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(Touches, TiltArrivesWithTheNextFrame) {
    EXPECT_EQ(Input::acceleration(), glm::vec3(0, -1, 0));
    input.setAcceleration({0.3f, -0.9f, 0});
    e.frame(1.0 / 60);
    EXPECT_EQ(Input::acceleration(), glm::vec3(0.3f, -0.9f, 0));
}

TEST(TouchesWithoutInput, NothingIsOnTheScreen) {
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::touches().empty());
    EXPECT_FALSE(Input::isOverWidget(0));
}

}  // namespace
