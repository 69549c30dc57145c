/*
 * Draws shapes into an array of float RGBA pixels and turns the result into an 8-bit picture. The
 * shape methods each build a signed distance function and a bounding box and hand both to
 * Canvas::shape(), which works out coverage and blends, so later shapes lie over earlier ones.
 * Canvas::each() overwrites pixels instead of blending. The noise functions stand apart from the
 * canvas: they hash lattice corners, so equal arguments give equal values on every run.
 */
#include "engine/render/raster.h"

#include <algorithm>
#include <cmath>

namespace engine::raster {

Canvas::Canvas(int width, int height, glm::vec4 fill)
    : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height, fill) {}

void Canvas::each(int x0, int y0, int x1, int y1,
                  const std::function<glm::vec4(float, float)>& fn) {
    // Clipping here lets callers pass rectangles that hang over the canvas; an empty or inverted
    // one paints nothing.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w_), y1 = std::min(y1, h_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) at(x, y) = fn(x + 0.5f, y + 0.5f);
}

void Canvas::shape(const std::function<float(glm::vec2)>& sd, glm::vec4 color, glm::vec2 lo,
                   glm::vec2 hi) {
    // The bounds are limited while still floats, because converting a float outside int's range is
    // undefined. The extra pixel on each side leaves room for the soft edge.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::max(lo.x, -1.0f))) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(std::max(lo.y, -1.0f))) - 1);
    const int x1 = std::min(w_, static_cast<int>(std::ceil(std::min(hi.x, 1e7f))) + 1);
    const int y1 = std::min(h_, static_cast<int>(std::ceil(std::min(hi.y, 1e7f))) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float d = sd({x + 0.5f, y + 0.5f});
            // Coverage falls from 1 to 0 across one pixel: a centre 0.5 inside gives 1, one on the
            // edge 0.5, one 0.5 outside 0.
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover <= 0) continue;
            glm::vec4& dst = at(x, y);
            const float a = color.a * cover;
            // Source-over blending with colours not premultiplied, hence the division by outA
            // below. Alpha 0.5 over alpha 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
            const float outA = a + dst.a * (1 - a);
            if (outA <= 0) continue;
            const glm::vec3 rgb = (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1 - a)) / outA;
            dst = glm::vec4(rgb, outA);
        }
}

float sdBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half) {
    // Outside, the positive parts of d form the distance; inside, the larger negative one does.
    // With half (4, 2), an offset of (7, 6) gives d = (3, 4) and distance 5, while the centre
    // gives -2.
    const glm::vec2 d = glm::abs(p - centre) - half;
    return glm::length(glm::max(d, glm::vec2(0))) + std::min(std::max(d.x, d.y), 0.0f);
}

float sdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 pa = p - a, ba = b - a;
    // The floor on the divisor lets a segment of zero length act as a point.
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

// Keeps the smallest squared distance to an edge and flips the sign at each edge that a ray from p
// crosses, so an odd count means inside. It reads v[0] and divides by each edge's squared length,
// so v must not be empty and neighbouring points, last and first included, must differ.
float sdPolygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

void Canvas::rect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    const glm::vec2 c = (min + max) * 0.5f, h = (max - min) * 0.5f;
    shape([=](glm::vec2 p) { return sdBox(p, c, h); }, color, min, max);
}

void Canvas::roundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color) {
    // The box shrinks by the radius and the distance then grows it back, which rounds the corners.
    // A 20 by 10 box with radius 3 uses half sizes (7, 2).
    const glm::vec2 c = (min + max) * 0.5f, h = (max - min) * 0.5f - glm::vec2(radius);
    shape([=](glm::vec2 p) { return sdBox(p, c, h) - radius; }, color, min, max);
}

void Canvas::circle(glm::vec2 centre, float radius, glm::vec4 color) {
    shape([=](glm::vec2 p) { return glm::length(p - centre) - radius; }, color,
          centre - glm::vec2(radius), centre + glm::vec2(radius));
}

void Canvas::ring(glm::vec2 centre, float radius, float thickness, glm::vec4 color) {
    const glm::vec2 r(radius + thickness);
    // The radius runs along the middle of the band, which reaches half the thickness to either
    // side.
    shape(
        [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - thickness * 0.5f; },
        color, centre - r, centre + r);
}

void Canvas::line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color) {
    const glm::vec2 t(thickness);
    shape([=](glm::vec2 p) { return sdSegment(p, a, b) - thickness * 0.5f; }, color,
          glm::min(a, b) - t, glm::max(a, b) + t);
}

void Canvas::polygon(const std::vector<glm::vec2>& points, glm::vec4 color) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (auto q : points) lo = glm::min(lo, q), hi = glm::max(hi, q);
    shape([&points](glm::vec2 p) { return sdPolygon(p, points); }, color, lo, hi);
}

std::shared_ptr<Picture> Canvas::picture(std::string name) const {
    auto pic = std::make_shared<Picture>();
    pic->width = w_;
    pic->height = h_;
    pic->name = std::move(name);
    pic->rgba.resize(px_.size() * 4);
    // Rounds half up as lround does for these non-negative values (the sum is
    // exact in double), without lround's cost per channel.
    for (std::size_t i = 0; i < px_.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            // The clamp keeps the cast below within a byte: 0.5 becomes 127.5 and is stored as
            // 128.
            const float v = std::clamp(px_[i][k], 0.0f, 1.0f) * 255;
            pic->rgba[i * 4 + k] = static_cast<std::uint8_t>(static_cast<double>(v) + 0.5);
        }
    return pic;
}

namespace {

float hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits, as many as a float holds exactly, so the result runs from 0 to 1 inclusive.
    return (h & 0xffffff) / static_cast<float>(0xffffff);
}

int wrap(int v, int period) {
    // The remainder of a negative number is negative or zero in C++, so the period is added back:
    // -1 with period 8 gives 7.
    return ((v % period) + period) % period;
}

}  // namespace

float noise(glm::vec2 p, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y));
    const float fx = p.x - x0, fy = p.y - y0;
    // Smoothstep weights have zero slope at both ends, so no crease shows along the cell borders.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Wrapped once per axis: the divisions of wrap() were most of a texture's
    // making, and textures are made while a scene loads.
    const int wx0 = wrap(x0, period), wy0 = wrap(y0, period);
    const int wx1 = wx0 + 1 == period ? 0 : wx0 + 1, wy1 = wy0 + 1 == period ? 0 : wy0 + 1;
    const float a = hash(wx0, wy0, seed), b = hash(wx1, wy0, seed), c = hash(wx0, wy1, seed),
                d = hash(wx1, wy1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float fractal(glm::vec2 p, int period, int octaves, std::uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += noise(p, period, seed + i) * amp;
        norm += amp;
        // Frequency and period double together, so every octave still repeats over the same
        // stretch as the first.
        p *= 2.0f;
        period *= 2;
        amp *= 0.5f;
    }
    // Dividing by the summed weights (0.9375 for four octaves) brings the result back to 0..1;
    // octaves must be at least 1.
    return sum / norm;
}

}  // namespace engine::raster
