/*
 * Carries the object in a circle around its target, at constant height and distance.
 */
#include "vehicle/rotate.h"

void Rotate::Update() {
    if (!target) return;
    transform().rotateAround(target->transform().position(), {0, 1, 0}, 0.5f);
}
