#pragma once
// Crops in a level's fields: wheat, corn and grass as billboard pictures in
// rows, decoration only. Each field is one mesh drawn in one call, with no
// collider, and nothing grows where the player drives or must go: the road
// and the way to every stop, the stops themselves, water, buildings and the
// other scenery keep their ground.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace scenes::gameplay {

/// One crop as a scene file describes it (assets/gameplay/scene.json).
struct CropKind {
    std::string name, texture;
    glm::vec3 color{1};    // tints the picture
    glm::vec2 height{1};   // metres, shortest and tallest
    float rows = 1;        // metres between rows (tufts: between plants)
    float across = 1;      // metres of ground one picture spans
    float stretch = 2.4f;  // metres of row one billboard stands over
    float crossRows = 0;   // metres between rows across the first ones; 0: none
    bool tufts = false;    // plants each on its own, scattered, not in rows
    void fields(engine::FieldVisitor& v);
};

struct Crops {
    std::vector<CropKind> kinds;
    float clearance = 4;  // metres kept bare beyond a road's edge and round every stop
    void fields(engine::FieldVisitor& v);
};

/// A field of one crop in a level file: its middle on the ground, its turn,
/// and its size (x across its rows, z along them).
struct CropField {
    std::string crop;
    glm::vec3 at{0};
    float heading = 0;
    glm::vec2 size{10};
    void fields(engine::FieldVisitor& v);
};

/// The ground a level keeps bare, in world metres on the ground (x, z).
struct BareGround {
    struct Band {
        glm::vec2 from, to;
        float halfWidth;
    };
    struct Box {
        glm::vec2 min, max;
    };
    struct Circle {
        glm::vec2 centre;
        float radius;
    };
    std::vector<Band> bands;
    std::vector<Box> boxes;
    std::vector<Circle> circles;

    /// Whether a plant of `radius` metres at `p` would stand on bare ground.
    bool covers(glm::vec2 p, float radius) const;

    /// The route a level is driven along (`line`, from the start through its
    /// stops to its end), `halfWidth` metres either side; and what stands or
    /// lies under `root` and `scenery` (inactive objects too): their meshes'
    /// and colliders' footprints, water and volumes grown by `clearance`,
    /// the rest by a metre and a half, and the circles orbiting scenery runs.
    static BareGround of(const std::vector<glm::vec2>& line, float halfWidth,
                         engine::GameObject* root, engine::GameObject* scenery, float clearance);
};

/// Plants `fields` under `root`: one object with one mesh for each field,
/// clear of `bare`. A field naming no kind of `crops` is left out with one
/// error line naming `file`.
void plantCrops(engine::Scene& scene, engine::GameObject* root, const std::string& file,
                const std::vector<CropField>& fields, const Crops& crops, const BareGround& bare);

}  // namespace scenes::gameplay
