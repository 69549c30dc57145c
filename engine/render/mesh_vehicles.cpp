// Vehicles and their parts. Vehicles face +z, sit on y = 0 and leave their
// wheels to wheel objects of their own (except the tow car, which is scenery).
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_data.h"
#include "engine/render/meshes.h"

namespace engine {

namespace {

using glm::vec3;
constexpr float kPi = 3.14159265358979f;
const vec3 kGlass{0.18f, 0.26f, 0.34f}, kTrim{0.16f, 0.16f, 0.17f}, kChrome{0.78f, 0.79f, 0.8f},
    kLamp{1.0f, 0.95f, 0.75f}, kTail{0.8f, 0.08f, 0.05f}, kTyre{0.09f, 0.09f, 0.1f};

void pickup(MeshBuilder& b) {
    b.part(0);
    b.color(vec3(1));
    b.box({0, 0.85f, 0.2f}, {1.9f, 0.55f, 4.5f});     // lower body
    b.box({0, 1.45f, 0.35f}, {1.78f, 0.7f, 1.7f});    // cab
    b.box({-0.9f, 1.3f, -1.3f}, {0.1f, 0.4f, 1.9f});  // bed walls
    b.box({0.9f, 1.3f, -1.3f}, {0.1f, 0.4f, 1.9f});
    b.box({0, 1.3f, -2.2f}, {1.9f, 0.4f, 0.1f});
    b.part(1);
    b.color(kGlass);
    b.box({0, 1.5f, 1.21f}, {1.6f, 0.5f, 0.04f});    // windscreen
    b.box({0, 1.5f, -0.51f}, {1.6f, 0.45f, 0.04f});  // rear window
    b.box({-0.9f, 1.5f, 0.35f}, {0.03f, 0.45f, 1.4f});
    b.box({0.9f, 1.5f, 0.35f}, {0.03f, 0.45f, 1.4f});
    b.color(kTrim);
    b.box({0, 0.55f, 2.47f}, {1.95f, 0.25f, 0.16f});  // bumpers
    b.box({0, 0.55f, -2.07f}, {1.95f, 0.25f, 0.16f});
    b.box({0, 0.85f, 2.46f}, {1.1f, 0.3f, 0.04f});  // grille
    b.color(kLamp);
    b.box({-0.72f, 0.92f, 2.46f}, {0.3f, 0.16f, 0.04f});
    b.box({0.72f, 0.92f, 2.46f}, {0.3f, 0.16f, 0.04f});
    b.color(kTail);
    b.box({-0.8f, 1.0f, -2.06f}, {0.2f, 0.2f, 0.04f});
    b.box({0.8f, 1.0f, -2.06f}, {0.2f, 0.2f, 0.04f});
}

void wheelAt(MeshBuilder& b, vec3 c, float r, float w) {
    b.color(kTyre);
    b.cylinder(c, r, w, 14, true);
    b.color(kChrome);
    b.cylinder(c, r * 0.55f, w * 1.04f, 10, true);
}

void towCar(MeshBuilder& b) {
    b.part(0);
    b.color(vec3(1));
    b.box({0, 0.7f, 0}, {1.75f, 0.6f, 4.2f});
    b.box({0, 1.25f, -0.2f}, {1.6f, 0.55f, 2.2f});
    b.part(1);
    b.color(kGlass);
    b.box({0, 1.27f, 0.91f}, {1.45f, 0.42f, 0.04f});
    b.box({0, 1.27f, -1.31f}, {1.45f, 0.42f, 0.04f});
    b.box({-0.8f, 1.27f, -0.2f}, {0.03f, 0.4f, 1.9f});
    b.box({0.8f, 1.27f, -0.2f}, {0.03f, 0.4f, 1.9f});
    b.color(kTrim);
    b.box({0, 0.45f, 2.12f}, {1.8f, 0.2f, 0.1f});
    b.box({0, 0.45f, -2.12f}, {1.8f, 0.2f, 0.1f});
    for (float x : {-0.82f, 0.82f})
        for (float z : {-1.35f, 1.35f}) wheelAt(b, {x, 0.36f, z}, 0.36f, 0.24f);
}

void steeringWheel(MeshBuilder& b) {
    b.color(vec3(1));
    b.transform(glm::mat4(1));
    b.torus({0, 0, 0}, 0.45f, 0.06f, 24, 6);
    b.cylinder({0, 0, 0}, 0.1f, 0.08f, 10);
    b.box({0, -0.22f, 0}, {0.07f, 0.45f, 0.05f});
    b.box({-0.22f, 0, 0}, {0.45f, 0.07f, 0.05f});
    b.box({0.22f, 0, 0}, {0.45f, 0.07f, 0.05f});
}

void flag(MeshBuilder& b) {
    b.part(0);
    b.color(vec3(1));
    // Both faces, so the flag shows from either side of the vehicle.
    b.quad({-0.5f, -0.33f, 0}, {-0.5f, 0.33f, 0}, {0.5f, 0.33f, 0}, {0.5f, -0.33f, 0});
    b.quad({0.5f, -0.33f, 0}, {0.5f, 0.33f, 0}, {-0.5f, 0.33f, 0}, {-0.5f, -0.33f, 0});
    b.part(1);
    b.color(vec3(0.85f));
    b.cylinder({-0.53f, -0.4f, 0}, 0.025f, 1.5f, 6);
}

void lift(MeshBuilder& b) {
    b.part(0);
    b.color(vec3(1));
    b.box({-0.6f, 1.5f, 0}, {0.15f, 3.0f, 0.15f});  // masts
    b.box({0.6f, 1.5f, 0}, {0.15f, 3.0f, 0.15f});
    b.box({0, 2.95f, 0}, {1.35f, 0.12f, 0.15f});
    b.part(1);
    b.color(vec3(0.3f));
    b.box({-0.35f, 0.35f, 0.6f}, {0.12f, 0.06f, 1.2f});  // forks
    b.box({0.35f, 0.35f, 0.6f}, {0.12f, 0.06f, 1.2f});
    b.box({0, 0.6f, 0.05f}, {1.1f, 0.5f, 0.06f});
    b.part(2);
    b.color(vec3(1));
    b.box({0, 0.42f, 0.65f}, {1.1f, 0.08f, 1.2f});  // platform
}

void trailer(MeshBuilder& b) {
    b.part(0);
    b.color(vec3(1));
    b.box({0, 0.9f, 0}, {2.0f, 0.15f, 3.5f});
    b.box({-0.97f, 1.15f, 0}, {0.06f, 0.4f, 3.5f});
    b.box({0.97f, 1.15f, 0}, {0.06f, 0.4f, 3.5f});
    b.box({0, 1.15f, -1.72f}, {2.0f, 0.4f, 0.06f});
    b.part(1);
    b.color(kTrim);
    b.box({0, 0.8f, 2.3f}, {0.12f, 0.1f, 1.3f});  // hitch
    wheelAt(b, {-1.05f, 0.42f, -0.3f}, 0.42f, 0.25f);
    wheelAt(b, {1.05f, 0.42f, -0.3f}, 0.42f, 0.25f);
}

}  // namespace

void buildVehicleMesh(MeshBuilder& b, std::string_view n) {
    using namespace meshes;
    if (n == Pickup)
        pickup(b);
    else if (n == TowCar)
        towCar(b);
    else if (n == SteeringWheel)
        steeringWheel(b);
    else if (n == Flag)
        flag(b);
    else if (n == Lift)
        lift(b);
    else if (n == Trailer)
        trailer(b);
}

}  // namespace engine
