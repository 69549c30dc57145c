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

// Part 0 is drawn in plain white and holds the panels the first material paints; part 1 holds
// pieces with colours of their own, each colour staying in force until the next call. With a box
// read as centre and full size, the cab's front is at z = 0.35 + 0.85 = 1.2 and the windscreen
// spans 1.19 to 1.23, so the glass stands just proud of the cab instead of sharing its plane.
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

// Adds to whichever part the caller selected last and leaves the colour at chrome. The hub is
// slightly wider than the tyre (0.26 against 0.25 on the trailer), so its ends show outside the
// tyre's.
void wheelAt(MeshBuilder& b, vec3 c, float r, float w) {
    b.color(kTyre);
    b.cylinder(c, r, w, 14, true);
    b.color(kChrome);
    b.cylinder(c, r * 0.55f, w * 1.04f, 10, true);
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
    // The centre height equals the radius, which rests the wheel on y = 0; change both together.
    wheelAt(b, {-1.05f, 0.42f, -0.3f}, 0.42f, 0.25f);
    wheelAt(b, {1.05f, 0.42f, -0.3f}, 0.42f, 0.25f);
}

}  // namespace

// Any other name adds nothing to the builder.
void buildVehicleMesh(MeshBuilder& b, std::string_view n) {
    using namespace meshes;
    if (n == Pickup)
        pickup(b);
    else if (n == Trailer)
        trailer(b);
}

}  // namespace engine
