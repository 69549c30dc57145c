#pragma once
// Pictures (decoded pixels) and sprites (a picture with a pivot and a scale).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/lazy_picture.h"

namespace engine {

/// RGBA8 pixels, row 0 at the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::string name;
};

struct Sprite {
    LazyPicture picture;
    glm::vec2 pivot{0.5f};
    float pixelsPerUnit = 100;
    std::string name;
    /// The part of the picture shown, in pixels (x, y, width, height); a zero
    /// size means the whole picture.
    glm::vec4 rect{0};

    /// Width and height in pixels of the part shown.
    glm::vec2 pixelSize() const {
        if (rect.z > 0 && rect.w > 0) return {rect.z, rect.w};
        return glm::vec2(picture.width(), picture.height());
    }
    /// Width and height in world units (pixels / pixels per unit).
    glm::vec2 worldSize() const {
        return pixelsPerUnit > 0 ? pixelSize() / pixelsPerUnit : glm::vec2(0);
    }
};

}  // namespace engine
