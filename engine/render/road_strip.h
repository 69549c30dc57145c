#pragma once
// A road as one strip of triangles along its centre line. Separate pieces
// laid end to end overlap at every bend, where two surfaces in one plane
// flicker and their corners show as notches; one strip, mitred on the inside
// of a bend and rounded on the outside, has neither.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace engine {

/// A flat strip `width` metres wide at height 0 along `centre` (x-z points),
/// reaching `endExtra` metres past the first and the last point. Texture u runs
/// 0 to 1 across (left to right seen along the road), v along the centre line
/// in units of the width, so a square texture keeps its shape. Repeated points
/// are skipped; fewer than two distinct points give an empty mesh.
MeshData roadStrip(const std::vector<glm::vec2>& centre, float width, float endExtra);

}  // namespace engine
