#pragma once
// A small software canvas for making textures and icons in code: shapes are
// drawn from signed distances with a one-pixel soft edge, so edges are
// anti-aliased without supersampling. Colours are linear 0..1 RGBA.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/sprite.h"

namespace engine::raster {

class Canvas {
  public:
    Canvas(int width, int height, glm::vec4 fill = glm::vec4(0));
    int width() const { return w_; }
    int height() const { return h_; }
    glm::vec4& at(int x, int y) { return px_[static_cast<std::size_t>(y) * w_ + x]; }
    glm::vec4 at(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }

    /// Paints every pixel of the rectangle [x0, x1) x [y0, y1) with fn(x, y) (pixel centres).
    void each(int x0, int y0, int x1, int y1, const std::function<glm::vec4(float, float)>& fn);
    /// Blends `color` where the signed distance `sd(x, y)` (pixels, negative inside) says.
    /// Only pixels inside [lo, hi] (grown by a pixel) are visited.
    void shape(const std::function<float(glm::vec2)>& sd, glm::vec4 color,
               glm::vec2 lo = glm::vec2(-1e9f), glm::vec2 hi = glm::vec2(1e9f));
    void rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
    void roundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color);
    void circle(glm::vec2 centre, float radius, glm::vec4 color);
    void ring(glm::vec2 centre, float radius, float thickness, glm::vec4 color);
    void line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color);
    void polygon(const std::vector<glm::vec2>& points, glm::vec4 color);

    /// The canvas as an 8-bit picture (row 0 at the top).
    std::shared_ptr<Picture> picture(std::string name) const;

  private:
    int w_, h_;
    std::vector<glm::vec4> px_;
};

// Signed distances (pixels, negative inside).
float sdBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half);
float sdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b);
float sdPolygon(glm::vec2 p, const std::vector<glm::vec2>& v);

/// Smooth value noise in [0, 1], tileable with the given period (in noise cells).
float noise(glm::vec2 p, int period, std::uint32_t seed);
/// A few octaves of noise, tileable with `period` at the first octave.
float fractal(glm::vec2 p, int period, int octaves, std::uint32_t seed);

}  // namespace engine::raster
