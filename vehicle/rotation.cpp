/*
 * Aims at the target, then orbits it; the orbit turns the object equally, so it still faces the
 * centre.
 */
#include "vehicle/rotation.h"

void Rotation::Update() {
    if (!Ambulance) return;
    const glm::vec3 centre = Ambulance->transform().position();
    transform().lookAt(centre);
    transform().rotateAround(centre, {0, 1, 0}, engine::Time::deltaTime() * 25.0f);
}
