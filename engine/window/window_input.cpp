/*
 * Turns SDL events into touches, widget presses, focus moves, drive controls and tilt. During a
 * frame, poll() passes events to handle(), which sorts them by kind; the handlers update the held
 * fingers and keys and tell the pointer router at once. endEvents() then runs once after them,
 * reads the gamepad and publishes one touch state per finger along with the tilt. Because touches
 * are published per frame and not per event, a finger stays in fingers_ after its release until
 * its end has been reported. A PointerFilter, when set, is offered presses and named keys before
 * the game's widgets and focus. Positions are in drawing-surface pixels with y pointing up.
 */
#include "engine/window/window_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/input/drive_controls.h"
#include "engine/ui/drive_widgets.h"
#include "engine/window/window.h"

namespace engine::window {

namespace {
// Empty until setDeviceTilt() is first called. It is static, so one reading serves all WindowInput
// objects and outlives each of them.
std::optional<glm::vec3>& deviceTilt() {
    static std::optional<glm::vec3> t;
    return t;
}
}  // namespace

void WindowInput::setDeviceTilt(glm::vec3 g) {
    deviceTilt() = g;
}

namespace {
// SDL's accelerometer reports metres per second squared; dividing by standard gravity gives the g
// units the tilt is kept in.
constexpr float kG = 9.80665f;
constexpr int kMouseFinger = 0;

/// The name a key goes by for the focus and the pointer filters, or nullptr.
const char* keyName(int sym) {
    // Space works as enter and the Android back key as escape. Letters have no name here, so W, A,
    // S and D can drive but do not move the focus.
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return "escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            return "enter";
        case SDLK_TAB:
            return "tab";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        default:
            return nullptr;
    }
}

/// The key a gamepad button stands for, or nullptr.
const char* padButtonName(int button) {
    // Start and Back both act as escape, like B. The shoulder buttons are absent because
    // updatePad() reads them as throttle and brake.
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "enter";
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
        case SDL_CONTROLLER_BUTTON_BACK:
            return "escape";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "right";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "down";
        default:
            return nullptr;
    }
}

}  // namespace

WindowInput::WindowInput(Window& window, Input& input) : window_(window), input_(input) {
    // Each on its own: a machine without one of them still gets the other.
    padsOn_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    sensorsOn_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    // Opens the first controller that is already connected; if one fails to open, pad_ stays null
    // and the loop tries the next. The accelerometer is found the same way.
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
        if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
    for (int i = 0; i < SDL_NumSensors() && !accel_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accel_ = SDL_SensorOpen(i);
}

// Devices are closed before their subsystems, and a subsystem is quit only if its start succeeded.
// DriveControls is not owned by this object, so its keyboard and gamepad entries are cleared to
// leave no held pedal or steering behind.
WindowInput::~WindowInput() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (accel_) SDL_SensorClose(accel_);
    if (padsOn_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (sensorsOn_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    DriveControls::clear(DriveControls::Source::Keyboard);
    DriveControls::clear(DriveControls::Source::Gamepad);
}

glm::vec2 WindowInput::screen() const {
    return glm::vec2(window_.drawableSize());
}

// SDL gives window points with y down; the game uses pixels with y up. For a 1280 x 720 window on
// a 2560 x 1440 surface, point (100, 50) becomes (200, 1340). A window reporting no size gets a
// scale of 1 to avoid dividing by zero.
glm::vec2 WindowInput::toPixels(float x, float y) const {
    const glm::vec2 win(window_.windowSize()), px = screen();
    const glm::vec2 s = win.x > 0 && win.y > 0 ? px / win : glm::vec2(1);
    return {x * s.x, px.y - y * s.y};
}

// True while at least one steering wheel, drive button or tilt steering component is active and
// enabled. That decides whether the arrows and the stick are left to driving or also move the
// focus.
bool WindowInput::driving() const {
    if (!Engine::exists()) return false;
    auto live = [](auto v) {
        return std::any_of(v.begin(), v.end(), [](auto* c) { return c->isActiveAndEnabled(); });
    };
    const Engine& e = Engine::current();
    return live(e.all<SteeringWheelControl>()) || live(e.all<DriveButton>()) ||
           live(e.all<TiltSteering>());
}

// A left click or a touch clears keyboardUsed_, which hides the focus; a key press, a pad button
// or a stick push brings it back.
GameObject* WindowInput::shownFocus() {
    return keyboardUsed_ ? focus_.focused(screen()) : nullptr;
}

// A press the filter takes is never stored in fingers_. That absence is what makes the later moves
// and release of the same finger go to the filter and not to the game.
void WindowInput::fingerDown(int id, glm::vec2 p) {
    if (filter_ && filter_->pointer(PointerFilter::Phase::Down, id, p, screen())) return;
    Finger f;
    f.start = f.at = f.reported = p;
    fingers_[id] = f;
    router_.down(id, p, screen());
}

// The mouse position is kept before anything can return, since the desktop tilt needs it even with
// no button held. The filter hears of each move, but it cannot take one from a finger whose press
// already reached the game.
void WindowInput::fingerMove(int id, glm::vec2 p) {
    if (id == kMouseFinger) mouse_ = p;
    auto it = fingers_.find(id);
    if (filter_ && filter_->pointer(PointerFilter::Phase::Move, id, p, screen()) &&
        it == fingers_.end())
        return;
    if (it == fingers_.end() || it->second.ended) return;
    it->second.at = p;
    router_.move(id, p, screen());
}

// The router hears of the release immediately, while the Finger is just marked ended; endEvents()
// erases it once the Ended phase has been published.
void WindowInput::fingerUp(int id, glm::vec2 p) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) {
        if (filter_) filter_->pointer(PointerFilter::Phase::Up, id, p, screen());
        return;
    }
    it->second.at = p;
    it->second.ended = true;
    router_.up(id, p, screen());
}

bool WindowInput::poll() {
    SDL_Event e;
    bool running = true;
    // The queue is emptied even after a quit event, so the events behind it are still handled.
    while (SDL_PollEvent(&e))
        if (!handle(e)) running = false;
    return running;
}

bool WindowInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
            mouseEvent(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            fingerEvent(e);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e.key.keysym.sym, e.type == SDL_KEYDOWN, (e.key.keysym.mod & KMOD_SHIFT) != 0);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
            padEvent(e);
            break;
        case SDL_WINDOWEVENT:
            windowEvent(e);
            break;
        default:
            break;
    }
    return true;
}

void WindowInput::mouseEvent(const SDL_Event& e) {
    // A touch screen's own mouse events repeat its fingers: those come as fingers.
    if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        fingerMove(kMouseFinger,
                   toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        return;
    }
    // Only the left button acts as a finger; other buttons are ignored on press and on release.
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    const glm::vec2 p = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        keyboardUsed_ = false;
        fingerDown(kMouseFinger, p);
    } else {
        fingerUp(kMouseFinger, p);
    }
}

void WindowInput::fingerEvent(const SDL_Event& e) {
    const glm::vec2 win(window_.windowSize());
    // SDL gives touch positions as fractions of the window, so they are scaled to points first:
    // 0.5 across a 1280-point window is 640, which toPixels() then converts.
    const glm::vec2 p = toPixels(e.tfinger.x * win.x, e.tfinger.y * win.y);
    const long long key = static_cast<long long>(e.tfinger.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        const int id = freeTouchId();
        sdlFingers_[key] = id;
        keyboardUsed_ = false;
        fingerDown(id, p);
        return;
    }
    auto it = sdlFingers_.find(key);
    if (it == sdlFingers_.end()) return;  // it went down before the window saw it
    if (e.type == SDL_FINGERMOTION) {
        fingerMove(it->second, p);
    } else {
        fingerUp(it->second, p);
        sdlFingers_.erase(it);
    }
}

int WindowInput::freeTouchId() const {
    // The lowest number neither a finger down nor one still being lifted holds
    // (0 is the mouse's).
    int id = 1;
    // With touch 1 held and touch 2 released but not yet erased from fingers_, a new finger gets
    // 3. Reusing 2 at once would overwrite the entry whose end is still to be published.
    while (std::any_of(sdlFingers_.begin(), sdlFingers_.end(),
                       [&](auto& kv) { return kv.second == id; }) ||
           fingers_.count(id))
        ++id;
    return id;
}

void WindowInput::padEvent(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        // For an added device, which is a device index; for a removed one it is an instance id,
        // hence the different lookup below. An extra controller is ignored while one is open.
        if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        if (pad_ &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
            SDL_GameControllerClose(pad_);
            pad_ = nullptr;
            // updatePad() does nothing without a pad, so the last stick and trigger values would
            // stay in force if they were not cleared here.
            DriveControls::clear(DriveControls::Source::Gamepad);
        }
    } else {
        // Any button counts as using the pad, including those without a name, so the focus is
        // shown even when the button does nothing else.
        keyboardUsed_ = true;
        if (const char* name = padButtonName(e.cbutton.button)) namedKey(name, false);
    }
}

void WindowInput::windowEvent(const SDL_Event& e) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            hidden_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys and fingers held when the window lost focus never report their release.
            keys_.clear();
            // Marking them ended, not erasing them, lets endEvents() still publish an Ended phase
            // for each.
            for (auto& [id, f] : fingers_) f.ended = true;
            router_.cancelAll();
            // keys_ is empty by now, so this publishes zero steering, throttle and brake.
            updateDriveKeys();
            break;
        default:
            break;
    }
}

// The drive state follows both press and release, while named actions happen on the press. SDL
// repeats key-down events for a held key, so holding an arrow keeps moving the focus.
void WindowInput::key(int sym, bool down, bool shift) {
    keys_[sym] = down;
    updateDriveKeys();
    if (!down) return;
    keyboardUsed_ = true;
    if (const char* name = keyName(sym)) namedKey(name, shift);
}

// The filter is asked first and can stop everything below. Escape, enter and tab work at any time;
// arrows are skipped while driving() so that steering does not wander through the widgets.
void WindowInput::namedKey(const char* name, bool shift) {
    if (filter_ && filter_->key(name)) return;
    const glm::vec2 s = screen();
    const std::string n = name;
    using M = ui::KeyboardFocus::Move;
    if (n == "escape") {
        ui::KeyboardFocus::escape(s);
    } else if (n == "enter") {
        focus_.activate(s);
    } else if (n == "tab") {
        focus_.move(shift ? M::Previous : M::Next, s);
    } else if (!driving()) {
        // Arrows move the focus, and turn a focused slider left and right.
        if ((n == "left" || n == "right") && focus_.nudge(n == "left" ? -1 : 1, s)) return;
        focus_.move(n == "left"    ? M::Left
                    : n == "right" ? M::Right
                    : n == "up"    ? M::Up
                                   : M::Down,
                    s);
    }
}

// Rebuilds the whole state from keys_ on each change, so no press or release has to be undone
// separately. Left and right held together give 1 - 1 = 0. Looking up with find() avoids adding
// entries for keys never pressed.
void WindowInput::updateDriveKeys() {
    auto held = [&](std::initializer_list<int> syms) {
        return std::any_of(syms.begin(), syms.end(), [&](int k) {
            auto it = keys_.find(k);
            return it != keys_.end() && it->second;
        });
    };
    DriveControls::State st;
    st.steer =
        (held({SDLK_RIGHT, SDLK_d}) ? 1.0f : 0.0f) - (held({SDLK_LEFT, SDLK_a}) ? 1.0f : 0.0f);
    st.throttle = held({SDLK_UP, SDLK_w}) ? 1.0f : 0.0f;
    st.brake = held({SDLK_DOWN, SDLK_s}) ? 1.0f : 0.0f;
    DriveControls::set(DriveControls::Source::Keyboard, st);
}

// The pad's axes are polled here once a frame, as handle() takes no axis events.
void WindowInput::updatePad() {
    if (!pad_) return;
    auto axis = [&](SDL_GameControllerAxis a) {
        return SDL_GameControllerGetAxis(pad_, a) / 32767.0f;
    };
    // Readings under 0.15 count as rest, and the remainder is stretched to start from 0 so there
    // is no jump at the edge: 0.575 becomes 0.425 / 0.85 = 0.5, and 1 stays 1.
    auto dead = [](float v) {
        return std::abs(v) < 0.15f ? 0.0f : (v - std::copysign(0.15f, v)) / 0.85f;
    };
    DriveControls::State st;
    st.steer = dead(axis(SDL_CONTROLLER_AXIS_LEFTX));
    // The trigger is gradual and the shoulder button is all or nothing; the stronger wins, so a
    // button press gives full throttle whatever the trigger reads. The brake works alike on the
    // left side.
    st.throttle = std::max(
        dead(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)),
        SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) ? 1.0f : 0.0f);
    st.brake = std::max(
        dead(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)),
        SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) ? 1.0f : 0.0f);
    DriveControls::set(DriveControls::Source::Gamepad, st);
    // Out of a level the stick moves the focus, one step per push.
    if (!driving()) {
        // These are the raw readings, not the ones passed through dead(). SDL's stick y grows
        // downwards, so a negative y means up. A push to (-0.7, 0.3) moves left, as the larger
        // axis decides.
        const float x = axis(SDL_CONTROLLER_AXIS_LEFTX), y = axis(SDL_CONTROLLER_AXIS_LEFTY);
        const bool centred = std::abs(x) < 0.5f && std::abs(y) < 0.5f;
        if (padStickCentred_ && !centred) {
            keyboardUsed_ = true;
            namedKey(
                std::abs(x) > std::abs(y) ? (x < 0 ? "left" : "right") : (y < 0 ? "up" : "down"),
                false);
        }
        // Remembering this stops a held stick from stepping again each frame; both axes must come
        // back under 0.5 before the next step.
        padStickCentred_ = centred;
    }
}

// Call once per frame after poll(). A tap that goes down and up within one frame still takes three
// calls: the first publishes Began, the second Ended, and the third lifts and erases the finger.
void WindowInput::endEvents() {
    updatePad();
    const glm::vec2 s = screen();
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        if (f.liftNow) {
            // Ended was reported last frame; from this one the finger is gone.
            input_.lift(it->first);
            it = fingers_.erase(it);
            continue;
        }
        Touch t;
        t.fingerId = it->first;
        t.position = f.reported;
        // A press at x = 100 that moves to 130 before the first call is published as Began with no
        // delta, and the next call gives the 30, so early movement is kept.
        t.deltaPosition = f.began ? glm::vec2(0) : f.at - f.reported;
        if (f.began) {
            t.phase = TouchPhase::Began;
            t.position = f.start;
        } else if (f.ended) {
            // Tested after began, so a finger released in the frame it went down is still seen to
            // begin before it ends.
            t.phase = TouchPhase::Ended;
            f.liftNow = true;
        } else {
            t.phase = t.deltaPosition != glm::vec2(0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        // A drag that started on a control stays on it, as far as the camera is concerned.
        t.overWidget = router_.fingerOnWidget(it->first) || ui::overWidget(f.at, s);
        // The start is kept as the reported place on the first frame, and the latest place after
        // that; the next delta is measured from it.
        f.reported = f.began ? f.start : f.at;
        f.began = false;
        input_.hold(t);
        ++it;
    }

    // Upright and level is the fallback, used when the sensor cannot be read or the surface has no
    // width. A reading from setDeviceTilt() comes first, then the accelerometer, then the mouse.
    glm::vec3 tilt(0, -1, 0);
    if (deviceTilt()) {
        tilt = *deviceTilt();
    } else if (accel_) {
        float d[3] = {0, 0, 0};
        if (SDL_SensorGetData(accel_, d, 3) == 0) tilt = glm::vec3(d[0], d[1], d[2]) / kG;
    } else if (s.x > 0) {
        // A desktop has no accelerometer: the mouse's place across the window tilts.
        const float x = std::clamp(mouse_.x / s.x * 2 - 1, -1.0f, 1.0f);
        // The mouse at 960 on a 1280-pixel surface gives x = 0.5 and a sideways tilt of 0.35; the
        // edges give 0.7 either way.
        tilt = glm::vec3(x * 0.7f, -1, 0);
    }
    input_.setAcceleration(tilt);
}

}  // namespace engine::window
