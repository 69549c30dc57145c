#pragma once
// Pictures (decoded pixels) and sprites (a picture with a pivot and a scale).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// RGBA8 pixels, row 0 at the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::string name;
};

struct Sprite {
    std::shared_ptr<const Picture> picture;
    glm::vec2 pivot{0.5f};
    float pixelsPerUnit = 100;
    std::string name;
};

}  // namespace engine
