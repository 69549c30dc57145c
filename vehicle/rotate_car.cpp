/*
 * Uses the object's own position as pivot, so it turns without moving.
 */
#include "vehicle/rotate_car.h"

void RotateCar::Update() {
    transform().rotateAround(transform().position(), {0, 1, 0}, 1.0f);
}
