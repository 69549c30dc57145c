/*
 * Turns touch and tilt into driving input, each kind of control writing to its own DriveControls
 * source. The wheel adds up finger movement around its centre and unwinds once released, the
 * buttons publish one combined state, and tilt is read afresh on each Update. The attach functions
 * connect the widgets to pointer events through handlers that test a Ref before using the
 * component.
 */
#include "engine/ui/drive_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/drag.h"
#include "engine/ui/widgets.h"

namespace engine {

namespace {
// Degrees from -180 to 180, with 0 to the right and 90 straight up, as y grows upward.
float degreesAround(glm::vec2 p, glm::vec2 c) {
    return std::atan2(p.y - c.y, p.x - c.x) * 57.2957795f;
}
}  // namespace

SteeringWheelControl* SteeringWheelControl::attach(GameObject& o) {
    auto* drag = o.getComponent<DragEvents>();
    if (!drag) drag = o.addComponent<DragEvents>();
    auto* wheel = o.addComponent<SteeringWheelControl>();
    Ref<SteeringWheelControl> ref(wheel);
    drag->onBegin.push_back([ref](glm::vec2 p, const ui::Rect& r) {
        if (ref) ref->grab(p, r.centre());
    });
    drag->onDrag.push_back([ref](glm::vec2 p, const ui::Rect& r) {
        if (ref) ref->turnTo(p, r.centre());
    });
    drag->onEnd.push_back([ref] {
        if (ref) ref->held_ = false;
    });
    return wheel;
}

void SteeringWheelControl::grab(glm::vec2 p, glm::vec2 centre) {
    held_ = true;
    // Only the starting direction is noted, so the wheel does not jump to the finger when grabbed.
    lastFinger_ = degreesAround(p, centre);
}

void SteeringWheelControl::turnTo(glm::vec2 p, glm::vec2 centre) {
    if (!held_) return;
    if (glm::length(p - centre) < 4) return;  // too near the hub to tell a direction
    const float a = degreesAround(p, centre);
    // The difference is wrapped to the short way round: from 170 to -170 gives -340, which becomes
    // 20, not almost a full turn back.
    float delta = a - lastFinger_;
    while (delta > 180) delta -= 360;
    while (delta < -180) delta += 360;
    // Updated even when the wheel is at its limit, so turning back takes effect at once instead of
    // first undoing the excess.
    lastFinger_ = a;
    // Screen y grows upward, so a clockwise turn lowers the angle.
    angle_ = std::clamp(angle_ - delta, -maxAngle, maxAngle);
    DriveControls::set(DriveControls::Source::SteeringWheel, {steer(), 0, 0});
}

void SteeringWheelControl::Update() {
    if (!held_ && angle_ != 0) {
        // Unscaled time, so the wheel returns at the same speed when the game is slowed or paused.
        const float step = returnSpeed * Time::unscaledDeltaTime();
        // Ends exactly on 0 without swinging past it: with a step of 2, -5 goes to -3, -1, then 0.
        angle_ = std::abs(angle_) <= step ? 0 : angle_ - std::copysign(step, angle_);
    }
    DriveControls::set(DriveControls::Source::SteeringWheel, {steer(), 0, 0});
}

void SteeringWheelControl::OnDisable() {
    held_ = false;
    angle_ = 0;
    DriveControls::clear(DriveControls::Source::SteeringWheel);
}

DriveButton* DriveButton::attach(GameObject& o, Action action) {
    auto* pe = o.getComponent<PointerEvents>();
    if (!pe) pe = o.addComponent<PointerEvents>();
    auto* b = o.addComponent<DriveButton>();
    b->action = action;
    Ref<DriveButton> ref(b);
    pe->onDown.push_back([ref] {
        if (ref) ref->setHeld(true);
    });
    pe->onUp.push_back([ref] {
        if (ref) ref->setHeld(false);
    });
    return b;
}

void DriveButton::setHeld(bool on) {
    held_ = on;
    publish();
}

void DriveButton::OnDisable() {
    held_ = false;
    publish();
}

// Rebuilds the state from every held button, because they share one source: releasing Left must
// not cancel a held Accelerate. Left and Right together give a steer of 0.
void DriveButton::publish() {
    DriveControls::State st;
    if (Engine::exists())
        for (auto* b : Engine::current().all<DriveButton>()) {
            if (!b->held_ || !b->isActiveAndEnabled()) continue;
            switch (b->action) {
                case Action::Left:
                    st.steer -= 1;
                    break;
                case Action::Right:
                    st.steer += 1;
                    break;
                case Action::Accelerate:
                    st.throttle = 1;
                    break;
                case Action::Brake:
                    st.brake = 1;
                    break;
            }
        }
    DriveControls::set(DriveControls::Source::Buttons, st);
}

void TiltSteering::Update() {
    const float x = Input::acceleration().x;
    // The dead zone is subtracted so steering grows from 0 at its edge: with deadZone 0.1 and
    // sensitivity 2, -0.3 gives -0.4.
    const float s = std::abs(x) < deadZone ? 0.0f : (x - std::copysign(deadZone, x)) * sensitivity;
    DriveControls::set(DriveControls::Source::Tilt, {s, 0, 0});
}

}  // namespace engine
