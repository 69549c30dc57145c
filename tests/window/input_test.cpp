// Input through SDL's own event queue, as the window loop reads it: mouse and
// finger taps on widgets, the steering wheel dragged with the mouse, keys,
// and the ad overlay taking the screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/window_ads.h"
#include "engine/input/drive_controls.h"
#include "engine/input/input.h"
#include "engine/ui/drive_widgets.h"
#include "engine/ui/widgets.h"
#include "engine/window/window.h"
#include "engine/window/window_input.h"
#include "platform/ads/local_ads.h"
#include "scenes/scenes.h"
#include "window/support/game_screen.h"

namespace {

using engine::GameObject;

// The tests push events into SDL's queue and then call frame(), which polls the queue and steps
// the engine once, so an effect can be checked only after a frame has run. The helpers take
// positions in drawable pixels with y up, the space that screenRect() gives for screen(), and turn
// them into the units SDL reports. SetUp builds the window, the engine and the event reader in
// that order, and TearDown drops them in reverse.
class InputTest : public window_test::FreshInstall {
  protected:
    void SetUp() override {
        FreshInstall::SetUp();
        // A skip inside the base's SetUp returns from that function alone, so without this check
        // the window would still be opened.
        if (IsSkipped()) return;
        window = window_test::hiddenWindow();
        e = std::make_unique<engine::Engine>();
        scenes::registerAll(*e);
        // The scene's builder is empty, so nothing of its own competes for taps or focus with the
        // buttons a test adds.
        e->registerScene(9, "Widgets", [](engine::Scene&) {});
        e->loadSceneNow(9);
        events = std::make_unique<engine::window::WindowInput>(*window, engine::Input::of(*e));
    }
    void TearDown() override {
        // After a skipped SetUp these pointers are still null, and resetting them does nothing.
        events.reset();
        e.reset();
        window.reset();
        FreshInstall::TearDown();
    }

    // The listener keeps the caller's pointer, so the counter has to live until the last frame
    // that could press the button.
    GameObject* button(const char* name, glm::vec2 pos, glm::vec2 size, int* clicks) {
        auto* o = e->create(name);
        auto* rt = o->addComponent<engine::RectTransform>();
        rt->anchoredPosition = pos;
        rt->size = size;
        o->addComponent<engine::Image>();
        o->addComponent<engine::Button>()->addListener([clicks] { ++*clicks; });
        return o;
    }
    // SDL reports mouse positions in window points with y down.
    glm::vec2 points(glm::vec2 screen) const {
        // The two sizes differ on a high-density display. With 1280x720 pixels over 640x360
        // points, (320, 540) becomes x = 320 * 640 / 1280 = 160 and y = (720 - 540) * 360 / 720 =
        // 90.
        const glm::vec2 px(window->drawableSize()), pt(window->windowSize());
        return {screen.x * pt.x / px.x, (px.y - screen.y) * pt.y / px.y};
    }
    void mouse(Uint32 type, glm::vec2 screen) {
        SDL_Event ev{};
        ev.type = type;
        const glm::vec2 p = points(screen);
        if (type == SDL_MOUSEMOTION) {
            ev.motion.x = static_cast<Sint32>(p.x);
            ev.motion.y = static_cast<Sint32>(p.y);
            // The left button is marked as held, so the motion reads as a drag and not as a hover.
            ev.motion.state = SDL_BUTTON_LMASK;
        } else {
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.x = static_cast<Sint32>(p.x);
            ev.button.y = static_cast<Sint32>(p.y);
            ev.button.clicks = 1;
        }
        SDL_PushEvent(&ev);
    }
    // Only the key symbol is filled in; the scancode, modifiers and repeat count stay zero.
    void keyPress(SDL_Keycode k, bool down = true) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.sym = k;
        SDL_PushEvent(&ev);
    }
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 screen) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.fingerId = id;
        const glm::vec2 px(window->drawableSize());
        ev.tfinger.x = screen.x / px.x;
        // SDL gives finger positions as fractions of the window with y down: in a drawable 360
        // pixels high, y = 90 becomes 1 - 90 / 360 = 0.75.
        ev.tfinger.y = 1 - screen.y / px.y;
        SDL_PushEvent(&ev);
    }
    // One frame as the window loop runs it: events, then the engine's frame.
    void frame() {
        // A failed ASSERT leaves only this helper, before the engine is stepped; the calling test
        // goes on.
        ASSERT_TRUE(events->poll());
        events->endEvents();
        e->frame(1.0 / 60.0);
    }
    glm::vec2 screen() const { return glm::vec2(window->drawableSize()); }

    std::unique_ptr<engine::window::Window> window;
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<engine::window::WindowInput> events;
};

TEST_F(InputTest, AMouseClickOnAButtonClicksItAndOneBesideItDoesNot) {
    int clicks = 0;
    auto* b = button("Play", {0, 0}, {200, 80}, &clicks);
    const engine::ui::Rect r = engine::ui::screenRect(*b, screen());
    mouse(SDL_MOUSEBUTTONDOWN, r.centre());
    // Press and release are both queued before the frame, so a click that begins and ends within
    // one frame has to count.
    mouse(SDL_MOUSEBUTTONUP, r.centre());
    frame();
    EXPECT_EQ(clicks, 1);
    const glm::vec2 beside{r.max.x + 12, r.centre().y};
    mouse(SDL_MOUSEBUTTONDOWN, beside);
    mouse(SDL_MOUSEBUTTONUP, beside);
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, FingersBecomeTouchesWithIdsPhasesMovementAndWidgetAnswers) {
    int clicks = 0;
    auto* b = button("Pause", {500, 300}, {100, 100}, &clicks);
    const engine::ui::Rect r = engine::ui::screenRect(*b, screen());
    // This finger lands away from the button and the next one on it, so the two touches must give
    // different widget answers.
    finger(SDL_FINGERDOWN, 77, {200, 200});
    finger(SDL_FINGERDOWN, 78, r.centre());
    frame();
    ASSERT_EQ(engine::Input::touchCount(), 2);
    const auto t0 = engine::Input::touch(0), t1 = engine::Input::touch(1);
    EXPECT_EQ(t0.phase, engine::TouchPhase::Began);
    EXPECT_NE(t0.fingerId, t1.fingerId);
    EXPECT_FALSE(engine::Input::isOverWidget(t0.fingerId));
    EXPECT_TRUE(engine::Input::isOverWidget(t1.fingerId));

    finger(SDL_FINGERMOTION, 77, {230, 190});
    frame();
    auto moved = engine::Input::touch(0);
    EXPECT_EQ(moved.phase, engine::TouchPhase::Moved);
    // 230 - 200 = 30 and 190 - 200 = -10; the tolerance covers the trip through fractions of the
    // window.
    EXPECT_NEAR(moved.deltaPosition.x, 30, 1.0f);
    EXPECT_NEAR(moved.deltaPosition.y, -10, 1.0f);  // y grows upward
    EXPECT_EQ(engine::Input::touch(1).phase, engine::TouchPhase::Stationary);
    // With no new event the last movement must not be reported a second time.
    frame();
    EXPECT_EQ(engine::Input::touch(0).phase, engine::TouchPhase::Stationary);
    EXPECT_EQ(engine::Input::touch(0).deltaPosition, glm::vec2(0));

    finger(SDL_FINGERUP, 78, r.centre());
    frame();
    EXPECT_EQ(clicks, 1);
    // A lifted finger is still listed, as Ended, in the frame that reads its release, and is gone
    // in the next.
    ASSERT_EQ(engine::Input::touchCount(), 2);
    EXPECT_EQ(engine::Input::touch(1).phase, engine::TouchPhase::Ended);
    frame();
    EXPECT_EQ(engine::Input::touchCount(), 1);
}

TEST_F(InputTest, DraggingTheGameplaySteeringWheelWithTheMouseSteers) {
    // The real gameplay scene (after the splash's services) and its on-screen wheel.
    e->loadSceneNow(0);
    e->loadSceneNow(2);
    for (int k = 0; k < 10; ++k) frame();
    auto* wheel = e->findLive<engine::SteeringWheelControl>();
    ASSERT_NE(wheel, nullptr) << "the gameplay scene shows no steering wheel";
    const engine::ui::Rect r = engine::ui::screenRect(wheel->gameObject(), screen());
    const glm::vec2 c = r.centre();
    // The grip is at 80% of the half height: a wheel 200 pixels high is held 80 from its centre.
    const float rad = r.size().y * 0.4f;
    mouse(SDL_MOUSEBUTTONDOWN, c + glm::vec2(0, rad));
    frame();
    for (int deg = 15; deg <= 60; deg += 15) {
        // The pointer starts at the top, 90 degrees, and goes through 75, 60 and 45 to 30, which
        // is clockwise with y up. A frame after each step lets the wheel follow the turn in small
        // parts.
        const float a = glm::radians(90.0f - static_cast<float>(deg));
        mouse(SDL_MOUSEMOTION, c + glm::vec2(std::cos(a), std::sin(a)) * rad);
        frame();
    }
    EXPECT_GT(wheel->angle(), 45);
    EXPECT_GT(engine::DriveControls::steer(), 0.1f) << "a clockwise drag steers right";
    mouse(SDL_MOUSEBUTTONUP, c + glm::vec2(rad, 0));
    // 90 frames are 1.5 s of game time, in which the released wheel has to come fully back to its
    // centre.
    for (int k = 0; k < 90; ++k) frame();
    EXPECT_FLOAT_EQ(engine::DriveControls::steer(), 0);
}

TEST_F(InputTest, TheKeyboardDrivesTabsToButtonsAndPressesThem) {
    int clicks = 0;
    button("Only", {0, 0}, {200, 80}, &clicks);
    keyPress(SDLK_UP);
    keyPress(SDLK_a);
    frame();
    EXPECT_FLOAT_EQ(engine::DriveControls::throttle(), 1);
    EXPECT_FLOAT_EQ(engine::DriveControls::steer(), -1);
    keyPress(SDLK_UP, false);
    keyPress(SDLK_a, false);
    // The order in the queue matters: Tab must focus the button before Return, read in the same
    // frame, can press it.
    keyPress(SDLK_TAB);
    keyPress(SDLK_RETURN);
    frame();
    EXPECT_FLOAT_EQ(engine::DriveControls::throttle(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, AGamepadDrivesAndPressesTheFocusedButton) {
    // SDL's virtual controller stands in for a real pad. The hidden test
    // window never has the focus, and SDL ignores pads of unfocused windows
    // unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The result is a device index, needed again to open and detach the pad. It has no hats, as
    // the D-pad is driven through buttons.
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    // The window opened before the pad was plugged in: it hears of it as a device event.
    for (int k = 0; k < 3; ++k) frame();
    int clicks = 0;
    button("Only", {0, 0}, {200, 80}, &clicks);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // SDL applies values set on a virtual pad at its next joystick update, so frames must run
    // between a change and its check.
    for (int k = 0; k < 2; ++k) frame();
    EXPECT_GT(engine::DriveControls::steer(), 0.9f);
    EXPECT_GT(engine::DriveControls::throttle(), 0.9f);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                 1);  // the focus to the button
    frame();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    // Press and release get a frame each; set back to back, the release would overwrite the press
    // before SDL saw it.
    frame();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    frame();
    EXPECT_FLOAT_EQ(engine::DriveControls::steer(), 0);
    EXPECT_EQ(clicks, 1);
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    // The reader can take in the pad's removal here, while it and the window still exist.
    frame();
}

TEST_F(InputTest, AFullScreenAdTakesEveryTapUntilItsCloseButtonIsTapped) {
    app::AdScreen ads;
    // The filter is passed by address, so ads has to outlive the last frame of the test.
    events->setFilter(&ads);
    int clicks = 0;
    auto* b = button("Play", {0, 0}, {200, 80}, &clicks);
    std::shared_ptr<platform::ads::InterstitialAd> ad;
    platform::ads::localMobileAds().loadInterstitial(
        "unit", {}, [&](std::shared_ptr<platform::ads::InterstitialAd> a, auto) { ad = a; });
    // The ad is handed over by the callback, perhaps only in a later frame, so up to three frames
    // run until it is there.
    for (int k = 0; k < 3 && !ad; ++k) frame();
    ASSERT_TRUE(ad);
    ad->show();
    frame();
    ASSERT_TRUE(ads.covering());
    // The same point is tapped again after the ad has closed, which shows that the ad alone kept
    // the first tap from the button.
    const glm::vec2 centre = engine::ui::screenRect(*b, screen()).centre();
    mouse(SDL_MOUSEBUTTONDOWN, centre);
    mouse(SDL_MOUSEBUTTONUP, centre);
    frame();
    EXPECT_EQ(clicks, 0) << "the game under the ad took the tap";
    const auto controls = ads.controls(screen());
    // This stops the test before controls[0] is read from an empty list.
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].name, "close");
    mouse(SDL_MOUSEBUTTONDOWN, controls[0].rect.centre());
    mouse(SDL_MOUSEBUTTONUP, controls[0].rect.centre());
    frame();
    EXPECT_FALSE(ads.covering());
    EXPECT_EQ(platform::ads::localMobileAds().onScreen(), 0u);
    mouse(SDL_MOUSEBUTTONDOWN, centre);
    mouse(SDL_MOUSEBUTTONUP, centre);
    frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
