// Crops in the levels' fields (scenes/crops.h): the bare ground a level
// keeps, and the billboards planted round it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/render/meshes.h"
#include "engine/render/textures.h"
#include "engine/services/log.h"
#include "engine/services/value_file.h"
#include "scenes/crops.h"
#include "scenes/gameplay_build.h"
#include "scenes/widget_kit.h"
#include "vehicle/rotate.h"

namespace scenes::gameplay {
namespace {

using engine::GameObject;
using engine::readWith;
using engine::ValueNode;

constexpr float kSceneryMargin = 1.5f;  // metres of bare ground round a building, tree or prop
constexpr float kOrbitMargin = 4;       // round the path of scenery that circles
constexpr float kFlat = 0.3f;           // metres: lower than this lies on the ground, in no way
constexpr float kSkew = 0.13f;          // most a stretch of row turns aside, per metre of it (7 degrees)

float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    const float len2 = glm::dot(d, d);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * d));
}

/// The x-z bounds of a box of the object's own space, in the world.
BareGround::Box footprint(const GameObject& o, glm::vec3 lo, glm::vec3 hi, float& height) {
    const glm::mat4 m = o.transform().localToWorld();
    glm::vec3 wlo(1e9f), whi(-1e9f);
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 c{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
        const glm::vec3 w = glm::vec3(m * glm::vec4(c, 1));
        wlo = glm::min(wlo, w);
        whi = glm::max(whi, w);
    }
    height = whi.y - wlo.y;
    return {{wlo.x, wlo.z}, {whi.x, whi.z}};
}

BareGround::Box grown(BareGround::Box b, float by) {
    return {b.min - glm::vec2(by), b.max + glm::vec2(by)};
}

/// Every object under `o`, itself included, shown or not.
void eachBelow(GameObject* o, const std::function<void(GameObject&)>& f) {
    if (!o) return;
    f(*o);
    for (auto* t : o->transform().children()) eachBelow(&t->gameObject(), f);
}

void keepBare(BareGround& bare, GameObject& o, float clearance) {
    const bool wet = o.tag == "Water" || o.tag == "Failed";
    if (auto* look = o.getComponent<engine::Renderer>()) {
        if (auto mesh = engine::buildMesh(look->mesh)) {
            float height = 0;
            const auto box = footprint(o, mesh->boundsMin, mesh->boundsMax, height);
            if (look->mesh == engine::meshes::Water || wet)
                bare.boxes.push_back(grown(box, clearance));
            else if (height >= kFlat)
                bare.boxes.push_back(grown(box, kSceneryMargin));
        }
    }
    if (auto* c = o.getComponent<engine::Collider>()) {
        float height = 0;
        const auto box = footprint(o, c->center - 0.5f * c->size, c->center + 0.5f * c->size, height);
        // Volumes are driven into: the ground round them stays clear too.
        if (c->isTrigger || wet)
            bare.boxes.push_back(grown(box, clearance));
        else if (height >= kFlat)
            bare.boxes.push_back(grown(box, kSceneryMargin));
    }
    if (auto* orbit = o.getComponent<Rotate>(); orbit && orbit->target.get()) {
        const glm::vec3 centre = orbit->target->transform().position();
        const glm::vec3 at = o.transform().position();
        const float r = glm::length(glm::vec2(at.x - centre.x, at.z - centre.z));
        bare.circles.push_back({{centre.x, centre.z}, r + kOrbitMargin});
    }
}

/// A number in [0, 1) for plant `i` of a field: the same every run, and the
/// game's own random numbers are left alone.
float hash(std::uint32_t i, std::uint32_t salt) {
    std::uint32_t h = i * 2654435761u ^ salt * 2246822519u;
    h = (h ^ (h >> 15)) * 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

/// A name for a field of this shape on this ground: equal ones share one mesh.
std::string meshName(const CropField& f, const CropKind& k, const BareGround& bare) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float x) {
        std::uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (float x : {f.at.x, f.at.z, f.heading, f.size.x, f.size.y, k.height.x, k.height.y, k.rows,
                    k.across, k.stretch, k.crossRows, k.tufts ? 1.0f : 0.0f})
        mix(x);
    for (char c : k.name) mix(static_cast<float>(c));
    for (const auto& b : bare.bands)
        for (float x : {b.from.x, b.from.y, b.to.x, b.to.y, b.halfWidth}) mix(x);
    for (const auto& b : bare.boxes)
        for (float x : {b.min.x, b.min.y, b.max.x, b.max.y}) mix(x);
    for (const auto& c : bare.circles)
        for (float x : {c.centre.x, c.centre.y, c.radius}) mix(x);
    return "crops_" + std::to_string(h);
}

/// Billboards standing on the ground, each drawn from both sides; its picture
/// starts `u` pictures in, so neighbours do not repeat it in step.
class Planter {
  public:
    void board(glm::vec3 a, glm::vec3 b, float height, float pictures, float u, float shade) {
        b_.color(glm::vec3(shade));
        const glm::vec3 up(0, height, 0);
        for (int side = 0; side < 2; ++side) {
            b_.quad(a, b, b + up, a + up, {pictures, 1});
            starts_.push_back(u);
            std::swap(a, b);
        }
    }
    bool empty() const { return starts_.empty(); }
    engine::MeshData finish() {
        engine::MeshData m = b_.finish();
        for (std::size_t q = 0; q < starts_.size(); ++q)
            for (std::size_t k = 4 * q; k < 4 * q + 4; ++k) {
                auto& v = m.vertices[k];
                v.uv.x += starts_[q];
                // Kept off the picture's top and bottom rows: sampling wraps
                // there, and would draw a seam of stalks along the tops.
                v.uv.y = 0.015f + 0.97f * v.uv.y;
                // Lit as foliage under the open sky, whichever way it faces.
                v.normal = {0, 1, 0};
            }
        m.cutout = true;
        return m;
    }

  private:
    engine::MeshBuilder b_;
    std::vector<float> starts_;
};

void plantField(Planter& p, const CropField& f, const CropKind& k, const BareGround& bare,
                std::uint32_t salt) {
    const float yaw = glm::radians(f.heading);
    const glm::vec2 right(std::cos(yaw), -std::sin(yaw)), ahead(std::sin(yaw), std::cos(yaw));
    const glm::vec2 middle(f.at.x, f.at.z);
    auto world = [&](glm::vec2 local) { return middle + right * local.x + ahead * local.y; };
    auto ground = [](glm::vec2 g) { return glm::vec3(g.x, 0, g.y); };
    std::uint32_t n = 0;
    auto height = [&] { return k.height.x + hash(n, salt + 1) * (k.height.y - k.height.x); };
    auto shade = [&] { return 0.86f + 0.14f * hash(n, salt + 2); };

    if (k.tufts) {
        // Each plant two crossed billboards, on a grid shaken by a hash.
        for (float x = -0.5f * f.size.x; x <= 0.5f * f.size.x; x += k.rows)
            for (float z = -0.5f * f.size.y; z <= 0.5f * f.size.y; z += k.rows, ++n) {
                const glm::vec2 at =
                    world({x + (hash(n, salt + 3) - 0.5f) * k.rows,
                           z + (hash(n, salt + 4) - 0.5f) * k.rows});
                if (bare.covers(at, 0.5f * k.across)) continue;
                const float turn = hash(n, salt + 5) * 3.14159265f, h = height(), s = shade();
                for (float extra : {0.0f, 1.5707963f}) {
                    const glm::vec2 side =
                        glm::vec2(std::cos(turn + extra), std::sin(turn + extra)) * (0.5f * k.across);
                    p.board(ground(at - side), ground(at + side), h, 1, 0, s);
                }
            }
        return;
    }
    // Rows along the field's length, each cut into stretches of billboard
    // of their own height; a stretch on bare ground is left out whole.
    auto rows = [&](glm::vec2 along, glm::vec2 across, float length, float width, float spacing) {
        for (float x = -0.5f * width + 0.5f * spacing; x < 0.5f * width; x += spacing)
            for (float z = -0.5f * length; z < 0.5f * length - 0.1f; z += k.stretch, ++n) {
                const float to = std::min(z + k.stretch, 0.5f * length);
                // Each stretch a little aside and askew, so the rows do not
                // read as a grid ruled on the ground.
                const float aside = (hash(n, salt + 7) - 0.5f) * 0.5f * spacing;
                const float skew = (hash(n, salt + 8) - 0.5f) * 2 * kSkew * (to - z);
                const glm::vec2 a = world(across * (x + aside - skew) + along * z),
                                b = world(across * (x + aside + skew) + along * to);
                if (bare.covers(a, 0.3f) || bare.covers(b, 0.3f) || bare.covers(0.5f * (a + b), 0.3f))
                    continue;
                p.board(ground(a), ground(b), height(), (to - z) / k.across, hash(n, salt + 6),
                        shade());
            }
    };
    rows({0, 1}, {1, 0}, f.size.y, f.size.x, k.rows);
    if (k.crossRows > 0) rows({1, 0}, {0, 1}, f.size.x, f.size.y, k.crossRows);
}

}  // namespace

void CropKind::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, name);
    v.visit("texture", readWith([this](const ValueNode& n) {
                texture = n.as<std::string>();
                if (!engine::textures::get(texture)) n.fault("names an unknown texture " + texture);
            }));
    v.optional("rgb", engine::rgb255(color));
    TRACTOR_FIELDS(v, height, rows, across);
    v.optional("stretch", stretch);
    v.optional("crossRows", crossRows);
    v.optional("tufts", tufts);
}

void Crops::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, kinds);
    v.optional("clearance", clearance);
}

void CropField::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, crop);
    v.visit("at", readWith([this](const ValueNode& n) {
                const auto xz = n.as<std::vector<float>>();
                if (xz.size() != 2) n.fault("is a ground point [x, z]");
                at = {xz[0], 0, xz[1]};
            }));
    v.optional("heading", heading);
    v.visit("size", readWith([this](const ValueNode& n) {
                size = n.as<glm::vec2>();
                if (!(size.x > 0 && size.y > 0)) n.fault("is a size above 0 each way");
            }));
}

bool BareGround::covers(glm::vec2 p, float radius) const {
    for (const Band& b : bands)
        if (distanceToSegment(p, b.from, b.to) < b.halfWidth + radius) return true;
    for (const Box& b : boxes)
        if (p.x > b.min.x - radius && p.x < b.max.x + radius && p.y > b.min.y - radius &&
            p.y < b.max.y + radius)
            return true;
    for (const Circle& c : circles)
        if (glm::length(p - c.centre) < c.radius + radius) return true;
    return false;
}

BareGround BareGround::of(const std::vector<glm::vec2>& line, float halfWidth, GameObject* root,
                          GameObject* scenery, float clearance) {
    BareGround bare;
    for (std::size_t k = 0; k + 1 < line.size(); ++k)
        bare.bands.push_back({line[k], line[k + 1], halfWidth});
    // The vehicle starts with a car in tow behind it in some levels.
    if (!line.empty()) bare.circles.push_back({line.front(), halfWidth + 8});
    eachBelow(root, [&](GameObject& o) { keepBare(bare, o, clearance); });
    eachBelow(scenery, [&](GameObject& o) { keepBare(bare, o, clearance); });
    return bare;
}

void plantCrops(engine::Scene& scene, GameObject* root, const std::string& file,
                const std::vector<CropField>& fields, const Crops& crops, const BareGround& bare) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const CropField& f = fields[i];
        const auto kind = std::find_if(crops.kinds.begin(), crops.kinds.end(),
                                       [&f](const CropKind& k) { return k.name == f.crop; });
        if (kind == crops.kinds.end()) {
            engine::Log::error("assets/" + file + ": crops[" + std::to_string(i) + "] is " + f.crop +
                               ", which is no crop of gameplay/scene.json; that field is left bare");
            continue;
        }
        const std::string name = meshName(f, *kind, bare);
        if (!engine::buildMesh(name)) {
            Planter p;
            plantField(p, f, *kind, bare, static_cast<std::uint32_t>(i) * 7919u);
            if (p.empty()) continue;
            engine::defineMesh(name, p.finish());
        }
        auto* field = kit::meshObject(scene, "Crops" + std::to_string(i), root, name, {0, 0, 0},
                                      glm::vec3(1),
                                      kit::material(kind->name, kind->color, kind->texture));
        // Billboards would cast squares, and the sun's map holds what stands in the way.
        field->getComponent<engine::Renderer>()->castShadows = false;
    }
}

void Builder::plantFields() {
    const Level* level = currentLevel();
    if (!level || level->crops.empty()) return;
    GameObject* root = levelRoots_[static_cast<std::size_t>(level_)];
    // The way the level is driven: from the start through its stops, on to
    // its finish or its on-site work.
    std::vector<glm::vec2> line{{level->start.position.x, level->start.position.z}};
    for (const RoutePoint& stop : level->route) line.push_back({stop.position.x, stop.position.z});
    if (level->finish) line.push_back({level->finish->position.x, level->finish->position.z});
    if (level->onSite) {
        line.push_back({level->onSite->check.x, level->onSite->check.z});
        line.push_back({level->onSite->cylinder.x, level->onSite->cylinder.z});
    }
    GameObject* scenery = nullptr;
    for (const auto& o : s_.objects())
        if (o->name == "MovingScenery" && !o->parent()) scenery = o.get();
    const BareGround bare = BareGround::of(line, 0.5f * v_.roadWidth + v_.crops.clearance, root,
                                           scenery, v_.crops.clearance);
    plantCrops(s_, root, level->file, level->crops, v_.crops, bare);
}

}  // namespace scenes::gameplay
