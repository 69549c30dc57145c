// Widget rectangles on screen, what a finger lands on, and taps, drags and
// keys on widgets: the pointer path the window feeds.
#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include "engine/input/drive_controls.h"
#include "engine/ui/drive_widgets.h"
#include "engine/ui/focus.h"
#include "engine/ui/pointer.h"
#include "engine/ui/widgets.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::ui::Rect;

// Places widgets in an empty scene and follows input through them: screenRect turns anchors into
// pixels, widgetAt finds what lies under a point, PointerRouter turns a finger's down, move and up
// into clicks, slider values and steering, and KeyboardFocus does the same job for keys. Expected
// pixels are worked out by hand, with y growing upwards from the bottom left. On kHd one unit is
// one pixel, so a widget with the default anchor has its centre at (640, 360) plus its position.
// Driving input is read back through the static DriveControls.
constexpr glm::vec2 kHd{1280, 720}, kWide{2400, 1080};

class LayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e.registerScene(0, "Widgets", [](engine::Scene&) {});
        e.loadSceneNow(0);
    }

    // Both anchors sit on one point, so size is the widget's full size; a test that wants
    // stretching moves the anchors apart afterwards. The widget has no Image or Button yet, and
    // tests add what should catch a finger.
    GameObject* widget(const char* name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                       glm::vec2 anchor = glm::vec2(0.5f)) {
        auto* o = e.create(name, parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->size = size;
        return o;
    }
    // The listener keeps the clicks pointer, so the counter has to stay alive for as long as the
    // button can be pressed.
    GameObject* button(const char* name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                       int* clicks) {
        auto* o = widget(name, parent, pos, size);
        o->addComponent<engine::Image>();
        o->addComponent<engine::Button>()->addListener([clicks] { ++*clicks; });
        return o;
    }
    // Steps game time by n sixtieths of a second without waiting for real time, so frames(120) is
    // two seconds.
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(1.0 / 60.0);
    }

    engine::Engine e;
};

void expectRect(const Rect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f);
    EXPECT_NEAR(r.min.y, min.y, 0.01f);
    EXPECT_NEAR(r.max.x, max.x, 0.01f);
    EXPECT_NEAR(r.max.y, max.y, 0.01f);
}

TEST_F(LayoutTest, RectanglesFollowAnchorsPivotsAndTheWindowScale) {
    // Centre at (640 + 100, 360 - 50) = (740, 310), then half the size each way: 640 to 840
    // across, 270 to 350 up.
    auto* centred = widget("Centred", nullptr, {100, -50}, {200, 80});
    // With anchor and pivot both at the top right, the position is the gap from that corner: the
    // right edge is 1280 - 20 = 1260 and the top 720 - 20 = 700.
    auto* corner = widget("TopRight", nullptr, {-20, -20}, {100, 40}, {1, 1});
    corner->getComponent<RectTransform>()->pivot = {1, 1};
    // Anchors spread over the whole window with size 0 make the panel exactly fill it.
    auto* panel = widget("Panel", nullptr, {0, 0}, {0, 0});
    panel->getComponent<RectTransform>()->anchorMin = {0, 0};
    panel->getComponent<RectTransform>()->anchorMax = {1, 1};
    // Stretched along the panel's bottom edge, where size.x is added to the anchored width: 1280 -
    // 40 = 1240, centred from 20 to 1260. Pivot y 0 makes the 100 units of height rise from the
    // edge.
    auto* child = widget("Child", panel, {0, 0}, {-40, 100}, {0, 0});
    child->getComponent<RectTransform>()->anchorMax = {1, 0};
    child->getComponent<RectTransform>()->pivot = {0.5f, 0};

    // The reference canvas itself: one pixel per unit.
    expectRect(engine::ui::screenRect(*centred, kHd), {640, 270}, {840, 350});
    expectRect(engine::ui::screenRect(*corner, kHd), {1160, 660}, {1260, 700});
    expectRect(engine::ui::screenRect(*child, kHd), {20, 0}, {1260, 100});
    // Half the size: everything halves.
    expectRect(engine::ui::screenRect(*centred, kHd * 0.5f), {320, 135}, {420, 175});
    // A wide phone: scaled by the height (1.5); the extra width goes to the
    // sides, so a corner widget stays in its corner.
    expectRect(engine::ui::screenRect(*centred, kWide), {1200, 405}, {1500, 525});
    // The gap scales too: 20 * 1.5 = 30 pixels from each edge gives 2370 and 1050, and the 100 by
    // 40 size becomes 150 by 60.
    expectRect(engine::ui::screenRect(*corner, kWide), {2220, 990}, {2370, 1050});
    // An object without a RectTransform stands on its parent's rectangle.
    auto* plain = e.create("Plain", corner);
    expectRect(engine::ui::screenRect(*plain, kHd), {1160, 660}, {1260, 700});
}

TEST_F(LayoutTest, TheTopMostVisibleWidgetTakesTheFinger) {
    int a = 0, b = 0;
    // Covers 440 to 840 across and 260 to 460 up. Front, created later and so on top, covers 690
    // to 790 and 310 to 410 inside it.
    auto* back = button("Back", nullptr, {0, 0}, {400, 200}, &a);
    auto* front = button("Front", nullptr, {100, 0}, {100, 100}, &b);
    auto* label = widget("Label", nullptr, {-150, 0}, {80, 40});
    label->addComponent<engine::Text>()->text = "just text";
    const glm::vec2 onFront{640 + 100, 360}, onBackOnly{640 - 100, 360}, outside{100, 100};
    EXPECT_EQ(engine::ui::widgetAt(onFront, kHd), front);
    EXPECT_EQ(engine::ui::widgetAt(onBackOnly, kHd), back);
    EXPECT_EQ(engine::ui::widgetAt(outside, kHd), nullptr);
    // A text alone does not stop the finger; a hidden widget is not there.
    EXPECT_EQ(engine::ui::widgetAt({640 - 150, 360}, kHd), back);
    front->setActive(false);
    EXPECT_EQ(engine::ui::widgetAt(onFront, kHd), back);
    // With the picture fully transparent and the button disabled, nothing is left here to catch
    // the finger. The point also misses the label, which ends at x = 530.
    back->getComponent<engine::Image>()->alpha = 0;
    back->getComponent<engine::Button>()->setEnabled(false);
    EXPECT_FALSE(engine::ui::overWidget(onBackOnly, kHd));
}

TEST_F(LayoutTest, ATapOnAButtonClicksItAndATapBesideItDoesNot) {
    int clicks = 0;
    // Covers 540 to 740 across and 320 to 400 up, so the near misses below are 5 pixels outside an
    // edge.
    auto* b = button("Play", nullptr, {0, 0}, {200, 80}, &clicks);
    engine::ui::PointerRouter router;
    struct Case {
        glm::vec2 down, up;
        int clicks;
    };
    const Case cases[] = {
        {{640, 360}, {640, 360}, 1},  // in the middle
        {{545, 325}, {545, 325}, 1},  // just inside a corner
        {{535, 360}, {535, 360}, 0},  // just beside it
        {{640, 405}, {640, 405}, 0},  // just above it
        {{640, 360}, {900, 360}, 0},  // pressed, then slid off before lifting
        {{900, 360}, {640, 360}, 0},  // pressed beside it, lifted on it
    };
    for (const auto& c : cases) {
        // One counter and one router serve all the cases: the count starts afresh, and each up
        // must let go of finger 0 before the next down.
        clicks = 0;
        router.down(0, c.down, kHd);
        router.up(0, c.up, kHd);
        EXPECT_EQ(clicks, c.clicks)
            << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
    }
    // Greyed out: the press lands (the finger is on a widget) but nothing clicks.
    b->getComponent<engine::Button>()->interactable = false;
    clicks = 0;
    EXPECT_TRUE(router.down(0, {640, 360}, kHd));
    router.up(0, {640, 360}, kHd);
    EXPECT_EQ(clicks, 0);
}

TEST_F(LayoutTest, ATapOnACaptionOrOverlayPressesTheButtonUnderIt) {
    int clicks = 0;
    auto* b = button("Level", nullptr, {0, 0}, {180, 140}, &clicks);
    // A child covering the whole button, with an Image but no Button of its own. It is what the
    // finger meets first, so the press has to pass up to its parent.
    auto* lock = widget("Lock", b, {0, 0}, {180, 140});
    lock->addComponent<engine::Image>()->alpha = 0.7f;
    engine::ui::PointerRouter router;
    // Finger ids need not start at 0; the up must carry the same id as its down.
    router.down(3, {640, 360}, kHd);
    EXPECT_TRUE(router.isHeld(*b));
    router.up(3, {640, 360}, kHd);
    EXPECT_FALSE(router.isHeld(*b));
    EXPECT_EQ(clicks, 1);
}

TEST_F(LayoutTest, ASliderFollowsTheFinger) {
    // The track runs from x = 440 to 840, so a finger 100 pixels along is at 100 / 400 of the 0 to
    // 2 range, which is 0.5.
    auto* o = widget("Volume", nullptr, {0, 0}, {400, 40});
    auto* s = o->addComponent<engine::Slider>();
    s->setRange(0, 2);
    std::vector<float> seen;
    s->addListener([&](float v) { seen.push_back(v); });
    engine::ui::PointerRouter router;
    router.down(0, {440 + 100, 360}, kHd);  // a quarter along
    EXPECT_NEAR(s->value(), 0.5f, 1e-4f);
    router.move(0, {440 + 300, 360}, kHd);
    EXPECT_NEAR(s->value(), 1.5f, 1e-4f);
    router.move(0, {2000, 360}, kHd);  // past the end: clamped
    EXPECT_NEAR(s->value(), 2.0f, 1e-4f);
    router.up(0, {2000, 360}, kHd);
    router.move(0, {440, 360}, kHd);  // lifted: no longer follows
    EXPECT_NEAR(s->value(), 2.0f, 1e-4f);
    // One call for the press and one for each of the two moves while held; the move after lifting
    // reports nothing.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(LayoutTest, DraggingTheSteeringWheelSteersAndLettingGoReturnsIt) {
    auto* o = widget("Wheel", nullptr, {-400, -150}, {200, 200});
    o->addComponent<engine::Image>();
    auto* wheel = engine::SteeringWheelControl::attach(*o);
    frames(1);
    const glm::vec2 c{240, 210};  // the wheel's centre on screen
    engine::ui::PointerRouter router;
    // Grab the top of the rim and drag a quarter turn clockwise, to its right side.
    router.down(0, c + glm::vec2(0, 90), kHd);
    // Screen angles run anticlockwise from the right, so going from 90 down to 0 degrees is
    // clockwise. The drag takes small steps because the wheel adds up the finger's turning.
    for (int deg = 10; deg <= 90; deg += 10) {
        const float a = glm::radians(90.0f - static_cast<float>(deg));
        router.move(0, c + glm::vec2(std::cos(a), std::sin(a)) * 90.0f, kHd);
    }
    EXPECT_NEAR(wheel->angle(), 90, 0.5f);
    // Steer is the share of full lock, positive to the right.
    EXPECT_NEAR(engine::DriveControls::steer(), 90.0f / wheel->maxAngle, 1e-3f);
    // Further than full lock is held at full lock.
    for (int turn = 0; turn < 4; ++turn)
        for (int deg = 0; deg < 360; deg += 20) {
            // Carries on clockwise from the right side, where the first drag stopped, in steps of
            // 20 degrees for nearly four more turns.
            const float a = glm::radians(-static_cast<float>(deg));
            router.move(0, c + glm::vec2(std::cos(a), std::sin(a)) * 90.0f, kHd);
        }
    EXPECT_FLOAT_EQ(wheel->angle(), wheel->maxAngle);
    EXPECT_FLOAT_EQ(engine::DriveControls::steer(), 1.0f);
    router.up(0, c + glm::vec2(90, 0), kHd);
    frames(120);  // two seconds: back to the centre
    // Compared with zero itself, so a return that merely comes near the centre fails.
    EXPECT_FLOAT_EQ(wheel->angle(), 0);
    EXPECT_FLOAT_EQ(engine::DriveControls::steer(), 0);
}

TEST_F(LayoutTest, HeldDriveButtonsDriveUntilReleasedOrHidden) {
    auto* gas = widget("Gas", nullptr, {500, -250}, {100, 150});
    gas->addComponent<engine::Image>();
    engine::DriveButton::attach(*gas, engine::DriveButton::Action::Accelerate);
    auto* left = widget("Left", nullptr, {-500, -250}, {100, 100});
    left->addComponent<engine::Image>();
    engine::DriveButton::attach(*left, engine::DriveButton::Action::Left);
    engine::ui::PointerRouter router;
    // Gas is centred on (1140, 110) and Left on (140, 110). Two ids are down on one router
    // together, as with two thumbs, and neither press may cancel the other.
    router.down(1, {1140, 110}, kHd);
    router.down(2, {140, 110}, kHd);
    EXPECT_FLOAT_EQ(engine::DriveControls::throttle(), 1);
    EXPECT_FLOAT_EQ(engine::DriveControls::steer(), -1);
    // Lifts the steering finger only; finger 1 stays on the gas for the next step.
    router.up(2, {140, 110}, kHd);
    EXPECT_FLOAT_EQ(engine::DriveControls::steer(), 0);
    // No up is sent for finger 1 and no frame runs, so hiding the button must by itself drop the
    // throttle at once.
    gas->setActive(false);  // the pause panel hides the controls mid-press
    EXPECT_FLOAT_EQ(engine::DriveControls::throttle(), 0);
}

TEST_F(LayoutTest, TheKeyboardReachesEveryUsableButtonInReadingOrder) {
    int clicks[4] = {};
    auto* top = button("Top", nullptr, {0, 200}, {200, 60}, &clicks[0]);
    auto* left = button("Left", nullptr, {-300, 0}, {200, 60}, &clicks[1]);
    auto* right = button("Right", nullptr, {300, 0}, {200, 60}, &clicks[2]);
    auto* greyed = button("Greyed", nullptr, {0, -200}, {200, 60}, &clicks[3]);
    greyed->getComponent<engine::Button>()->interactable = false;
    // A panel over the right button hides it from the keyboard too.
    auto* cover = widget("Cover", nullptr, {300, 0}, {260, 120});
    // The Image is what makes the cover block: at 260 by 120 around the same centre, it hides the
    // whole 200 by 60 button.
    cover->addComponent<engine::Image>();
    // Reading order is top to bottom, then left to right. Greyed is not interactable and Right is
    // covered, which leaves two of the four.
    const auto order = engine::ui::KeyboardFocus::candidates(kHd);
    // ASSERT rather than EXPECT, as the next lines index the list and would read past the end of a
    // shorter one.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], top);
    EXPECT_EQ(order[1], left);

    engine::ui::KeyboardFocus focus;
    using M = engine::ui::KeyboardFocus::Move;
    // Nothing has the focus yet, so the first Next lands on the first candidate.
    focus.move(M::Next, kHd);
    EXPECT_EQ(focus.focused(kHd), top);
    focus.move(M::Next, kHd);
    EXPECT_EQ(focus.focused(kHd), left);
    focus.move(M::Next, kHd);
    EXPECT_EQ(focus.focused(kHd), top);  // wraps
    // From Top, the only candidate lower on the screen is Left, although it is also 300 units to
    // the side.
    focus.move(M::Down, kHd);
    EXPECT_EQ(focus.focused(kHd), left);
    EXPECT_TRUE(focus.activate(kHd));
    EXPECT_EQ(clicks[1], 1);
    cover->setActive(false);
    // Right becomes reachable as soon as the cover is gone, with the same focus object, so the
    // candidates must be looked up anew on each move.
    focus.move(M::Right, kHd);
    EXPECT_EQ(focus.focused(kHd), right);
    focus.activate(kHd);
    EXPECT_EQ(clicks[2], 1);
    EXPECT_EQ(clicks[3], 0);
}

TEST_F(LayoutTest, EscapePressesTheMarkedButtonElseACloseOrBackButton) {
    int pause = 0, back = 0, other = 0;
    // Neither this button nor BackButton has a KeyShortcut at first, so the first escape has to
    // choose by name.
    auto* p = button("PauseButton", nullptr, {500, 300}, {80, 80}, &pause);
    button("BackButton", nullptr, {-500, 300}, {80, 80}, &back);
    button("Play", nullptr, {0, 0}, {200, 80}, &other);
    EXPECT_TRUE(engine::ui::KeyboardFocus::escape(kHd));
    EXPECT_EQ(back, 1);  // "back" comes before "pause"
    // An explicit shortcut outranks the names: the same key now presses this button although
    // BackButton is still shown.
    p->addComponent<engine::KeyShortcut>()->key = "escape";
    EXPECT_TRUE(engine::ui::KeyboardFocus::escape(kHd));
    EXPECT_EQ(pause, 1);
    EXPECT_EQ(other, 0);
}

}  // namespace
