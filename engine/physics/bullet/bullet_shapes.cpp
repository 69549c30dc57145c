// Bullet shapes from colliders: boxes, spheres, upright cylinders, the
// object's render mesh (a triangle mesh for scenery, its convex hull for a
// body) and height fields (a terrain's ground). Sizes come from the collider
// and the scale of its object, baked into the shape.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet/bullet_internal.h"
#include "engine/physics/collider_shape.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/render/model.h"

namespace engine::bullet {
namespace {

/// Cell size of a flat height field built for a terrain, metres.
constexpr float kGroundCell = 8.0f;
constexpr int kMaxGroundCells = 256;
/// A static box at least this wide and long (and flat) is ground.
constexpr float kSlabWidth = 40.0f;

struct Placed {
    glm::vec3 scale{1};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 origin{0};
};

/// Splits `rel` into scale, rotation and where the collider's centre lands.
Placed place(const glm::mat4& rel, glm::vec3 centre) {
    Placed p;
    glm::mat3 m(rel);
    for (int k = 0; k < 3; ++k) {
        p.scale[k] = glm::length(m[k]);
        if (p.scale[k] > 1e-9f) m[k] /= p.scale[k];
    }
    p.rotation = glm::normalize(glm::quat_cast(m));
    p.origin = glm::vec3(rel * glm::vec4(centre, 1));
    return p;
}

const ColliderShape* shapeOf(const Collider& c) {
    return c.gameObject().getComponent<ColliderShape>();
}

bool isGround(const Collider& c) {
    return !shapeOf(c) && c.gameObject().getComponent<Terrain>();
}

template <class T, class... A>
T* own(ShapeStore& store, A&&... args) {
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = s.get();
    store.parts.push_back(std::move(s));
    return raw;
}

btCollisionShape* boxOf(glm::vec3 half, ShapeStore& store) {
    half = glm::max(glm::abs(half), glm::vec3(0.005f));
    return own<btBoxShape>(store, toBt(half));
}

btCollisionShape* meshOf(const Collider& c, glm::vec3 scale, bool dynamic, ShapeStore& store,
                         glm::vec3 half) {
    const auto* renderer = c.gameObject().getComponent<Renderer>();
    std::shared_ptr<const MeshData> mesh = renderer ? collisionMesh(renderer->mesh) : nullptr;
    if (!mesh || mesh->indices.size() < 3) return boxOf(half, store);  // nothing to shape it by
    if (dynamic) {
        auto* hull = own<btConvexHullShape>(store);
        for (const auto& v : mesh->vertices) hull->addPoint(toBt(v.position * scale), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        return hull;
    }
    auto tris = std::make_unique<btTriangleMesh>();
    for (std::size_t k = 0; k + 2 < mesh->indices.size(); k += 3)
        tris->addTriangle(toBt(mesh->vertices[mesh->indices[k]].position * scale),
                          toBt(mesh->vertices[mesh->indices[k + 1]].position * scale),
                          toBt(mesh->vertices[mesh->indices[k + 2]].position * scale), true);
    auto* shape = own<btBvhTriangleMeshShape>(store, tris.get(), true);
    store.meshes.push_back(std::move(tris));
    return shape;
}

/// Where a height field's surface lies: `base` is the local y of height 0
/// relative to the box centre, `low`..`high` the range of its heights.
struct FieldSpan {
    float base = 0, low = 0, high = 0;
};

/// The collider's own heights, when it has a whole grid of them.
bool ownHeights(const ColliderShape* s) {
    return s && s->rows >= 2 && s->columns >= 2 &&
           s->heights.size() == static_cast<std::size_t>(s->rows * s->columns);
}

FieldSpan fieldSpan(const Collider& c, glm::vec3 scale) {
    FieldSpan f;
    const ColliderShape* s = shapeOf(c);
    if (ownHeights(s)) {
        f.low = f.high = s->heights.front() * scale.y;
        for (float v : s->heights) {
            f.low = std::min(f.low, v * scale.y);
            f.high = std::max(f.high, v * scale.y);
        }
        f.base = -0.5f * std::abs(c.size.y * scale.y);
    } else {
        f.base = 0.5f * std::abs(c.size.y * scale.y);  // flat, at the top face
    }
    return f;
}

/// A height field over the box footprint, its surface at the box's top face
/// (a terrain) or at the given heights above the box's bottom.
btCollisionShape* heightFieldOf(const Collider& c, glm::vec3 scale, ShapeStore& store) {
    const ColliderShape* s = shapeOf(c);
    const glm::vec2 extent(std::abs(c.size.x * scale.x), std::abs(c.size.z * scale.z));
    int columns = 0, rows = 0;
    std::vector<float> h;
    if (ownHeights(s)) {
        columns = s->columns;
        rows = s->rows;
        for (float v : s->heights) h.push_back(v * scale.y);
    } else {
        columns = std::clamp(static_cast<int>(std::ceil(extent.x / kGroundCell)) + 1, 2,
                             kMaxGroundCells + 1);
        rows = std::clamp(static_cast<int>(std::ceil(extent.y / kGroundCell)) + 1, 2,
                          kMaxGroundCells + 1);
        h.assign(static_cast<std::size_t>(columns * rows), 0.0f);
    }
    const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
    const float minH = *lo, maxH = *hi;
    store.heights.push_back(std::move(h));
    auto* field = own<btHeightfieldTerrainShape>(store, columns, rows, store.heights.back().data(),
                                                 1.0f, minH, maxH, 1, PHY_FLOAT, false);
    field->setLocalScaling(btVector3(extent.x / static_cast<float>(columns - 1), 1,
                                     extent.y / static_cast<float>(rows - 1)));
    return field;
}

enum class Build { Field, Sphere, Cylinder, Mesh, Box };

/// What a collider is built as and where its piece sits in the frame.
struct Plan {
    Placed placed;
    glm::vec3 half{0};
    Build build = Build::Box;
    btTransform local = btTransform::getIdentity();
};

Plan plan(const Collider& c, const glm::mat4& rel, bool dynamic) {
    Plan plan;
    plan.placed = place(rel, c.center);
    const Placed& p = plan.placed;
    plan.local.setOrigin(toBt(p.origin));
    plan.local.setRotation(toBt(p.rotation));
    plan.half = glm::abs(0.5f * c.size * p.scale);
    const glm::vec3 half = plan.half;
    const ColliderShape* s = shapeOf(c);
    using K = ColliderShape::Kind;
    // Bullet's rays and contacts lose centimetres on a box as large as a
    // field, so a wide flat slab of scenery is built as the height field of
    // its top face, which is exact everywhere.
    const bool slab = !dynamic && (!s || s->kind == ColliderShape::Kind::Box) &&
                      std::min(2 * half.x, 2 * half.z) >= kSlabWidth &&
                      2 * half.y <= 0.25f * std::min(2 * half.x, 2 * half.z);
    const K kind = s ? s->kind : K::Box;
    if ((isGround(c) || slab) && !dynamic)
        plan.build = Build::Field;
    else if (kind == K::Sphere)
        plan.build = Build::Sphere;
    else if (kind == K::Cylinder)
        plan.build = Build::Cylinder;
    else if (kind == K::Mesh)
        plan.build = Build::Mesh;
    else if (kind == K::HeightField && !dynamic)
        plan.build = Build::Field;
    else
        plan.build = Build::Box;

    if (plan.build == Build::Field) {
        // Bullet centres a height field on the middle of its height range.
        const FieldSpan f = fieldSpan(c, p.scale);
        plan.local.setOrigin(plan.local.getOrigin() +
                             plan.local.getBasis() *
                                 btVector3(0, f.base + 0.5f * (f.low + f.high), 0));
    } else if (plan.build == Build::Mesh) {
        // The mesh's own origin is the object's, not the collider's centre.
        plan.local.setOrigin(toBt(glm::vec3(rel * glm::vec4(0, 0, 0, 1))));
    }
    return plan;
}

}  // namespace

btTransform pieceFrame(const Collider& c, const glm::mat4& rel, bool dynamic) {
    return plan(c, rel, dynamic).local;
}

Piece buildPiece(const Collider& c, const glm::mat4& rel, bool dynamic, ShapeStore& store) {
    const Plan pl = plan(c, rel, dynamic);
    const Placed& p = pl.placed;
    const ColliderShape* s = shapeOf(c);
    Piece piece;
    piece.local = pl.local;
    switch (pl.build) {
        case Build::Field:
            piece.shape = heightFieldOf(c, p.scale, store);
            break;
        case Build::Sphere: {
            const float r =
                std::max(0.005f, std::abs(s->radius) * std::max({p.scale.x, p.scale.y, p.scale.z}));
            piece.shape = own<btSphereShape>(store, r);
            break;
        }
        case Build::Cylinder: {
            const glm::vec3 h(std::abs(s->radius * p.scale.x),
                              std::abs(0.5f * s->height * p.scale.y),
                              std::abs(s->radius * p.scale.z));
            piece.shape = own<btCylinderShape>(store, toBt(glm::max(h, glm::vec3(0.005f))));
            break;
        }
        case Build::Mesh:
            piece.shape = meshOf(c, p.scale, dynamic, store, pl.half);
            break;
        case Build::Box:
            piece.shape = boxOf(pl.half, store);
            break;
    }
    return piece;
}

void shapeSignature(const Collider& c, const glm::mat4& rel, std::vector<float>& out) {
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 3; ++row) out.push_back(rel[col][row]);
    out.insert(out.end(), {c.size.x, c.size.y, c.size.z, c.center.x, c.center.y, c.center.z,
                           c.isTrigger ? 1.0f : 0.0f});
    if (const ColliderShape* s = shapeOf(c)) {
        out.insert(out.end(), {static_cast<float>(s->kind), s->radius, s->height,
                               static_cast<float>(s->rows), static_cast<float>(s->columns)});
        out.insert(out.end(), s->heights.begin(), s->heights.end());
    }
}

}  // namespace engine::bullet
