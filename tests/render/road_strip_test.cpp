// A road as one strip along its centre line.
#include "engine/render/road_strip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using glm::vec2;

// Whether a ground point lies on one of the strip's triangles.
bool covers(const engine::MeshData& m, vec2 p) {
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.indices[t]].position,
                        b = m.vertices[m.indices[t + 1]].position,
                        c = m.vertices[m.indices[t + 2]].position;
        auto side = [](vec2 u, vec2 v, vec2 q) {
            return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
        };
        const vec2 A(a.x, a.z), B(b.x, b.z), C(c.x, c.z);
        const float d1 = side(A, B, p), d2 = side(B, C, p), d3 = side(C, A, p);
        const bool neg = d1 < -1e-5f || d2 < -1e-5f || d3 < -1e-5f;
        const bool pos = d1 > 1e-5f || d2 > 1e-5f || d3 > 1e-5f;
        if (!(neg && pos) && std::abs(side(A, B, C)) > 1e-6f) return true;
    }
    return false;
}

// Signed area of every triangle seen from above: a fold or overlap would
// turn one over; the sum is then the area covered.
float upwardArea(const engine::MeshData& m, int* turnedOver) {
    float sum = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.indices[t]].position,
                        b = m.vertices[m.indices[t + 1]].position,
                        c = m.vertices[m.indices[t + 2]].position;
        // The engine's flat quads face up with this winding.
        const float area = 0.5f * glm::cross(b - a, c - a).y;
        if (area < -1e-4f) ++*turnedOver;
        sum += area;
    }
    return sum;
}

TEST(RoadStripTest, AStraightRoadIsOneRectangleReachingPastItsEnds) {
    const auto m = engine::roadStrip({{0, 0}, {0, 50}}, 8, 4);
    EXPECT_EQ(m.triangleCount(), 2u);
    int over = 0;
    EXPECT_NEAR(upwardArea(m, &over), 8 * 58, 0.5f);
    EXPECT_EQ(over, 0);
    EXPECT_NEAR(m.boundsMin.z, -4, 1e-4f);
    EXPECT_NEAR(m.boundsMax.z, 54, 1e-4f);
    EXPECT_NEAR(m.boundsMax.x - m.boundsMin.x, 8, 1e-4f);
    EXPECT_EQ(m.boundsMin.y, 0);
    EXPECT_EQ(m.boundsMax.y, 0);
    // The texture keeps its shape: v counts widths along the road.
    float vMax = 0;
    for (const auto& v : m.vertices) vMax = std::max(vMax, v.uv.y);
    EXPECT_NEAR(vMax, 58.0f / 8, 1e-4f);
}

TEST(RoadStripTest, BendsAreCoveredOnceWithoutNotchesEitherWay) {
    struct Case {
        const char* what;
        std::vector<vec2> line;
    };
    const Case cases[] = {
        {"right angle to the right", {{0, 0}, {0, 40}, {40, 40}}},
        {"right angle to the left", {{0, 0}, {0, 40}, {-40, 40}}},
        {"zigzag", {{0, -80}, {0, -45}, {25, -10}, {25, 30}, {0, 65}, {-25, 100}}},
        {"sharp bend", {{0, 0}, {0, 40}, {30, 10}}},
        {"repeated point", {{0, 0}, {0, 30}, {0, 30}, {30, 30}}},
    };
    const float w = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto m = engine::roadStrip(c.line, w, w / 2);
        int over = 0;
        upwardArea(m, &over);
        EXPECT_EQ(over, 0) << "triangles turned over: the strip folds onto itself";
        for (std::size_t k = 0; k + 1 < c.line.size(); ++k) {
            const vec2 a = c.line[k], b = c.line[k + 1];
            if (glm::length(b - a) < 1e-3f) continue;
            const vec2 d = glm::normalize(b - a), side(d.y, -d.x);
            for (float t = 0; t <= 1.0001f; t += 0.05f)
                for (float across : {-0.45f, 0.0f, 0.45f}) {
                    const vec2 p = a + (b - a) * t + side * (across * w);
                    EXPECT_TRUE(covers(m, p)) << p.x << ", " << p.y;
                }
        }
    }
    // At a right angle the outside corner is rounded off: its edge keeps half
    // the width from the bend's point, never a notch nor a spike.
    const auto m = engine::roadStrip({{0, 0}, {0, 40}, {40, 40}}, w, w / 2);
    for (float a = 90; a <= 180; a += 10) {
        const float r = glm::radians(a);
        EXPECT_TRUE(covers(m, vec2(0, 40) + vec2(std::cos(r), std::sin(r)) * (0.49f * w))) << a;
    }
    EXPECT_FALSE(covers(m, vec2(-0.45f * w, 40.45f * 1.0f + 0.45f * w)));
}

TEST(RoadStripTest, FewerThanTwoPointsMakeNothing) {
    EXPECT_EQ(engine::roadStrip({}, 8, 4).triangleCount(), 0u);
    EXPECT_EQ(engine::roadStrip({{3, 3}, {3, 3}}, 8, 4).triangleCount(), 0u);
}

}  // namespace
