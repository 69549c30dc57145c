#include "vehicle/check_wheel.h"

void CheckWheel::FixedUpdate() {
    // Without both wheels nothing is known about the contact; the camera keeps its state.
    if (!WheelLF || !WheelRf) return;
    isGroundedLF = WheelLF->isGrounded();
    isGroundedRF = WheelRf->isGrounded();
    if (!Camera) return;
    if (!isGroundedLF && !isGroundedRF && transform().position().y > pos) {
        Camera->setActive(true);
        return;
    }
    if (isGroundedLF && isGroundedRF) Camera->setActive(false);
}
