#pragma once
// The shape of a collider when it is not a box: a sphere, an upright
// cylinder, the object's own render mesh, or a height field. It sits beside
// the Collider on the same object; the Collider keeps its box (what scripted
// contacts and the debug dump see) and this says what the physics world builds.
//
// A collider on an object with a Terrain and no ColliderShape is the ground:
// the physics builds a flat height field over the box's footprint, at its top.
#include <vector>

#include "engine/engine.h"

namespace engine {

class ColliderShape : public Component {
    TRACTOR_COMPONENT(ColliderShape)
  public:
    enum class Kind { Box, Sphere, Cylinder, Mesh, HeightField };
    Kind kind = Kind::Box;
    float radius = 0.5f;  ///< sphere and cylinder, in the object's space
    float height = 1;     ///< cylinder along the object's y, in the object's space
    /// Height field: `rows` x `columns` heights (row-major, rows along z),
    /// spread over the Collider's box footprint, in the object's space.
    int rows = 0, columns = 0;
    std::vector<float> heights;

    void fields(FieldVisitor& v) override;
};

}  // namespace engine
