/*
 * Turns simple shapes into one vertex array plus a list of triangle indices for each part. Each
 * shape computes its points and normals and passes them through vertex(), which applies the
 * current transform and colour, then triangle() files the indices under the current part. Colour,
 * transform and part must therefore be set before the shape they are meant for. finish() joins the
 * lists into one index array, hands the mesh over and leaves the builder ready for another.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/mesh_data.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}

// Only grows the table, so going back to an earlier part adds to what it already holds. Skipping a
// number leaves an empty part in between.
void MeshBuilder::part(int k) {
    part_ = k;
    if (static_cast<int>(partIndices_.size()) <= k)
        partIndices_.resize(static_cast<std::size_t>(k) + 1);
}

std::uint32_t MeshBuilder::vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    MeshData::Vertex v;
    v.position = glm::vec3(xf_ * glm::vec4(p, 1));
    // Normals go through the inverse transpose so that they stay perpendicular under uneven
    // scaling: with x doubled, a slope's normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing.
    // The matrix must be invertible; its translation drops out because w is 0.
    v.normal = glm::normalize(glm::vec3(glm::transpose(glm::inverse(xf_)) * glm::vec4(n, 0)));
    v.uv = uv;
    v.color = color_;
    data_.vertices.push_back(v);
    return static_cast<std::uint32_t>(data_.vertices.size() - 1);
}

void MeshBuilder::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    auto& list = partIndices_[static_cast<std::size_t>(part_)];
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
}

void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvMax) {
    // The normal comes from corners a, b and d alone, so these must not lie on one line, and all
    // four corners should share a plane.
    const glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
    const auto ia = vertex(a, n, {0, 0}), ib = vertex(b, n, {uvMax.x, 0}),
               ic = vertex(c, n, {uvMax.x, uvMax.y}), id = vertex(d, n, {0, uvMax.y});
    triangle(ia, ib, ic);
    triangle(ia, ic, id);
}

// Each face gets four vertices of its own, 24 in all, because a corner shared between faces could
// hold only one normal.
void MeshBuilder::box(glm::vec3 c, glm::vec3 s) {
    const glm::vec3 h = s * 0.5f;
    auto P = [&](float x, float y, float z) { return c + glm::vec3(x * h.x, y * h.y, z * h.z); };
    quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1));      // +z
    quad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1));  // -z
    quad(P(1, -1, 1), P(1, -1, -1), P(1, 1, -1), P(1, 1, 1));      // +x
    quad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1));  // -x
    quad(P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), P(-1, 1, -1));      // +y
    quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1));  // -y
}

void MeshBuilder::cylinder(glm::vec3 c, float r, float hgt, int sides, bool alongX) {
    // Built along y, then turned onto x when asked.
    auto place = [&](glm::vec3 p) { return alongX ? c + glm::vec3(p.y, -p.x, p.z) : c + p; };
    // The turn sends (x, y, z) to (y, -x, z), a pure rotation, so triangles keep their winding.
    // Normals take the same turn but not the centre's offset.
    auto dir = [&](glm::vec3 n) { return alongX ? glm::vec3(n.y, -n.x, n.z) : n; };
    const float y0 = -hgt / 2, y1 = hgt / 2;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        const glm::vec3 p0(std::cos(a0) * r, 0, std::sin(a0) * r),
            p1(std::cos(a1) * r, 0, std::sin(a1) * r);
        // Normals point straight out at each edge rather than at the middle of the side, so
        // neighbouring sides agree where they meet and the wall shades as round. The radius must
        // not be 0, here or in the cap coordinates.
        const glm::vec3 n0 = glm::normalize(glm::vec3(p0.x, 0, p0.z)),
                        n1 = glm::normalize(glm::vec3(p1.x, 0, p1.z));
        const float u0 = static_cast<float>(i) / sides, u1 = static_cast<float>(i + 1) / sides;
        const auto a = vertex(place(p0 + glm::vec3(0, y0, 0)), dir(n0), {u0, 0});
        const auto b = vertex(place(p1 + glm::vec3(0, y0, 0)), dir(n1), {u1, 0});
        const auto d = vertex(place(p1 + glm::vec3(0, y1, 0)), dir(n1), {u1, 1});
        const auto e = vertex(place(p0 + glm::vec3(0, y1, 0)), dir(n0), {u0, 1});
        triangle(a, d, b);
        triangle(a, e, d);
        // Caps.
        const auto tc = vertex(place({0, y1, 0}), dir({0, 1, 0}), {0.5f, 0.5f});
        // Cap vertices repeat the rim positions because their normals run along the axis. Dividing
        // by 2r maps -r..r onto 0..1, so the cap shows a disc cut from the texture.
        const auto t0 = vertex(place(p0 + glm::vec3(0, y1, 0)), dir({0, 1, 0}),
                               {0.5f + p0.x / (2 * r), 0.5f + p0.z / (2 * r)});
        const auto t1 = vertex(place(p1 + glm::vec3(0, y1, 0)), dir({0, 1, 0}),
                               {0.5f + p1.x / (2 * r), 0.5f + p1.z / (2 * r)});
        triangle(tc, t1, t0);
        const auto bc = vertex(place({0, y0, 0}), dir({0, -1, 0}), {0.5f, 0.5f});
        const auto b0 = vertex(place(p0 + glm::vec3(0, y0, 0)), dir({0, -1, 0}),
                               {0.5f + p0.x / (2 * r), 0.5f + p0.z / (2 * r)});
        const auto b1 = vertex(place(p1 + glm::vec3(0, y0, 0)), dir({0, -1, 0}),
                               {0.5f + p1.x / (2 * r), 0.5f + p1.z / (2 * r)});
        triangle(bc, b0, b1);
    }
}

void MeshBuilder::cone(glm::vec3 base, float r, float hgt, int sides) {
    const glm::vec3 tip = base + glm::vec3(0, hgt, 0);
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        const glm::vec3 p0 = base + glm::vec3(std::cos(a0) * r, 0, std::sin(a0) * r);
        const glm::vec3 p1 = base + glm::vec3(std::cos(a1) * r, 0, std::sin(a1) * r);
        const float am = (a0 + a1) / 2;
        // Perpendicular to the slope, which moves in by r while rising by hgt: for r 0.5 and hgt 1
        // the outward and upward parts are 1 and 0.5. The whole side shares this mid-angle normal,
        // so it shades flat.
        const glm::vec3 n = glm::normalize(glm::vec3(std::cos(am) * hgt, r, std::sin(am) * hgt));
        const auto a = vertex(p0, n, {0, 0}), b = vertex(p1, n, {1, 0}),
                   t = vertex(tip, n, {0.5f, 1});
        triangle(a, t, b);
        const auto c = vertex(base, {0, -1, 0}, {0.5f, 0.5f});
        const auto d = vertex(p0, {0, -1, 0}, {0, 0}), e = vertex(p1, {0, -1, 0}, {1, 0});
        triangle(c, d, e);
    }
}

// Lays a grid of rings + 1 rows from the bottom pole to the top, each with sides + 1 vertices. The
// last column repeats the first one's position with u = 1 instead of 0, so the texture does not
// run backwards across the seam. With 10 rings and 16 sides that is 187 vertices.
void MeshBuilder::sphere(glm::vec3 c, float r, int rings, int sides) {
    const auto first = static_cast<std::uint32_t>(data_.vertices.size());
    for (int i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / rings, phi = v * kPi;
        for (int j = 0; j <= sides; ++j) {
            const float u = static_cast<float>(j) / sides, th = u * 2 * kPi;
            const glm::vec3 n(std::sin(phi) * std::cos(th), -std::cos(phi),
                              std::sin(phi) * std::sin(th));
            vertex(c + n * r, n, {u, v});
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            const std::uint32_t a = first + i * (sides + 1) + j, b = a + sides + 1;
            // b is the vertex one row above a. In the rows touching a pole, one of the two
            // triangles collapses to no area, since that pole's vertices share a point.
            triangle(a, b, a + 1);
            triangle(a + 1, b, b + 1);
        }
}

// The same kind of grid as the sphere, wrapped both ways: i goes round the ring and j round the
// tube, each with a repeated seam column. 32 by 8 gives 297 vertices and 512 triangles.
void MeshBuilder::torus(glm::vec3 c, float R, float r, int sides, int tubeSides) {
    const auto first = static_cast<std::uint32_t>(data_.vertices.size());
    for (int i = 0; i <= sides; ++i) {
        const float a = 2 * kPi * i / sides;
        const glm::vec3 ring(std::cos(a), std::sin(a), 0);
        for (int j = 0; j <= tubeSides; ++j) {
            const float b = 2 * kPi * j / tubeSides;
            const glm::vec3 n = ring * std::cos(b) + glm::vec3(0, 0, std::sin(b));
            vertex(c + ring * R + n * r, n,
                   {static_cast<float>(i) / sides, static_cast<float>(j) / tubeSides});
        }
    }
    for (int i = 0; i < sides; ++i)
        for (int j = 0; j < tubeSides; ++j) {
            const std::uint32_t a = first + i * (tubeSides + 1) + j, b = a + tubeSides + 1;
            triangle(a, b, a + 1);
            triangle(a + 1, b, b + 1);
        }
}

void MeshBuilder::prism(const std::vector<glm::vec2>& o, float z0, float z1) {
    const std::size_t n = o.size();
    glm::vec2 mid(0);
    // The average of the corners is the hub of both caps; it lies inside because the outline is
    // convex.
    for (auto p : o) mid += p / static_cast<float>(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo joins the last corner back to the first. Walls face outward only for a
        // counter-clockwise outline with z0 below z1.
        const glm::vec2 a = o[i], b = o[(i + 1) % n];
        quad({a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1});
        // Front (z0, facing -z) and back (z1, facing +z) caps as fans.
        const auto f0 = vertex({mid, z0}, {0, 0, -1}, {0.5f, 0.5f});
        const auto fa = vertex({a, z0}, {0, 0, -1}, {0, 0}),
                   fb = vertex({b, z0}, {0, 0, -1}, {1, 0});
        triangle(f0, fb, fa);
        const auto k0 = vertex({mid, z1}, {0, 0, 1}, {0.5f, 0.5f});
        const auto ka = vertex({a, z1}, {0, 0, 1}, {0, 0}), kb = vertex({b, z1}, {0, 0, 1}, {1, 0});
        triangle(k0, ka, kb);
    }
}

MeshData MeshBuilder::finish() {
    MeshData out = std::move(data_);
    // Parts 0 and 1 with 36 and 6 indices become the runs (0, 36) and (36, 6). An empty part still
    // gets an entry, so part numbers match those given to part().
    for (auto& list : partIndices_) {
        MeshData::Part p;
        p.first = static_cast<std::uint32_t>(out.indices.size());
        p.count = static_cast<std::uint32_t>(list.size());
        out.indices.insert(out.indices.end(), list.begin(), list.end());
        out.parts.push_back(p);
    }
    if (!out.vertices.empty()) {
        // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away
        // from it. A mesh without vertices keeps zero bounds.
        out.boundsMin = out.boundsMax = out.vertices[0].position;
        for (auto& v : out.vertices) {
            out.boundsMin = glm::min(out.boundsMin, v.position);
            out.boundsMax = glm::max(out.boundsMax, v.position);
        }
    }
    // Colour and transform are not reset and carry over into the next mesh.
    data_ = MeshData();
    partIndices_.assign(1, {});
    part_ = 0;
    return out;
}

}  // namespace engine
