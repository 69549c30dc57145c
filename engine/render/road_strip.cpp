/*
 * Turns a centre line into a flat triangle strip. Near-duplicate points are dropped first, then
 * the line is walked once to collect stations, each a left edge point, a right edge point and a
 * texture v. A straight joint adds one station and a bend adds a fan of them. Every station then
 * becomes two vertices, and each neighbouring pair of stations one quad, so stations must stay in
 * order along the road.
 */
#include "engine/render/road_strip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using glm::vec2;

// The right-hand side of a direction on the ground (x right, z ahead).
vec2 rightOf(vec2 d) {
    return {d.y, -d.x};
}

struct Station {
    vec2 left, right;
    float v;
};

}  // namespace

MeshData roadStrip(const std::vector<glm::vec2>& centre, float width, float endExtra) {
    std::vector<vec2> p;
    // Each point is compared with the last one kept, so every remaining segment has a length that
    // normalize can divide by.
    for (vec2 c : centre)
        if (p.empty() || glm::length(c - p.back()) > 1e-3f) p.push_back(c);
    MeshData m;
    if (p.size() < 2 || width <= 0) return m;
    const float half = width / 2;
    std::vector<vec2> dir;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) dir.push_back(glm::normalize(p[i + 1] - p[i]));

    std::vector<Station> st;
    float along = 0;
    {
        const vec2 c = p.front() - dir.front() * endExtra, s = rightOf(dir.front()) * half;
        st.push_back({c - s, c + s, 0});
        // The strip starts endExtra before the first point, so that point already lies this far
        // along.
        along = endExtra;
    }
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        along += glm::length(p[i] - p[i - 1]);
        const vec2 s0 = rightOf(dir[i - 1]), s1 = rightOf(dir[i - 1 + 1]);
        // Going from ahead (0, 1) to right (1, 0) gives 0 * 0 - 1 * 1 = -1.
        const float turn = dir[i - 1].x * dir[i].y - dir[i - 1].y * dir[i].x;  // < 0: to the right
        // Cosine of half the turn, by the half-angle formula; the max guards the root against
        // rounding below zero.
        const float cosHalf = std::sqrt(std::max(0.0f, (1 + glm::dot(s0, s1)) / 2));
        // A full reversal also has a cross product near zero; the dot product sends it on to the
        // bend code.
        if (std::abs(turn) < 1e-4f && glm::dot(dir[i - 1], dir[i]) > 0) {
            st.push_back({p[i] - s0 * half, p[i] + s0 * half, along / width});
            continue;
        }
        // Inside of the bend: where the two edges meet (kept within reach of a
        // hairpin's point). Outside: an arc round the corner.
        const vec2 bisector = glm::length(s0 + s1) > 1e-4f ? glm::normalize(s0 + s1) : s0;
        // At width 4, a right-angle bend gives 2 / 0.707 = 2.83. The floor of 1/3 caps the reach
        // at three half widths.
        const float mitre = half / std::max(cosHalf, 1.0f / 3);
        const float side = turn < 0 ? 1.0f : -1.0f;  // the inside: right on a right turn
        const vec2 inner = p[i] + bisector * mitre * side;
        const float a0 = std::atan2(-side * s0.y, -side * s0.x);
        // The difference of two atan2 angles can exceed half a turn, so it is wrapped to take the
        // short way round the corner.
        float sweep = std::atan2(-side * s1.y, -side * s1.x) - a0;
        const float pi = 3.14159265358979f;
        while (sweep > pi) sweep -= 2 * pi;
        while (sweep < -pi) sweep += 2 * pi;
        // Steps of at most 15 degrees: a right angle takes 6, so 7 stations sharing one inner
        // point and one v.
        const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (pi / 12))));
        for (int k = 0; k <= steps; ++k) {
            const float a = a0 + sweep * static_cast<float>(k) / static_cast<float>(steps);
            const vec2 outer = p[i] + vec2(std::cos(a), std::sin(a)) * half;
            st.push_back(side > 0 ? Station{outer, inner, along / width}
                                  : Station{inner, outer, along / width});
        }
    }
    {
        along += glm::length(p.back() - p[p.size() - 2]) + endExtra;
        const vec2 c = p.back() + dir.back() * endExtra, s = rightOf(dir.back()) * half;
        st.push_back({c - s, c + s, along / width});
    }

    for (const Station& s : st) {
        MeshData::Vertex l, r;
        l.position = {s.left.x, 0, s.left.y};
        l.uv = {0, s.v};
        r.position = {s.right.x, 0, s.right.y};
        r.uv = {1, s.v};
        m.vertices.push_back(l);
        m.vertices.push_back(r);
    }
    for (std::uint32_t i = 0; i + 1 < st.size(); ++i) {
        const std::uint32_t a = 2 * i, b = 2 * i + 2, c = 2 * i + 3, d = 2 * i + 1;
        // Wound as the engine's flat quads are (facing up).
        for (std::uint32_t k : {a, b, c, a, c, d}) m.indices.push_back(k);
    }
    m.parts.push_back({0, static_cast<std::uint32_t>(m.indices.size())});
    // At least two stations exist here, so vertices[0] is there to start the bounds from.
    m.boundsMin = m.boundsMax = m.vertices[0].position;
    for (const auto& v : m.vertices) {
        m.boundsMin = glm::min(m.boundsMin, v.position);
        m.boundsMax = glm::max(m.boundsMax, v.position);
    }
    return m;
}

}  // namespace engine
