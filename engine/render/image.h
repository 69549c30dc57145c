#pragma once
// Decoding pictures (PNG only) and making sprites from them.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/render/sprite.h"

namespace engine {

/// Largest width or height decodeImage accepts by default: a small file must
/// not be able to claim gigabytes of pixels.
inline constexpr int kMaxImageSide = 4096;

/// How large a picture decodeImage may make.
struct ImageLimits {
    int maxSide = kMaxImageSide;  ///< pixels on either side
    std::int64_t maxPixels = std::int64_t{kMaxImageSide} * kMaxImageSide;  ///< width x height
};

/// Decodes PNG bytes into RGBA8 pixels; null (and *error set) if they are not
/// a picture ("not a picture: ...") or exceed the limits ("picture is too
/// large: ..."), which are checked before any pixel is made.
std::shared_ptr<Picture> decodeImage(std::span<const std::uint8_t> bytes,
                                     std::string* error = nullptr, ImageLimits limits = {});

/// Width and height a PNG's header claims, without decoding it; nullopt if
/// the bytes do not start as a PNG (or claim a side of 0 or over kMaxImageSide).
std::optional<glm::ivec2> pictureSize(std::span<const std::uint8_t> bytes);

/// A new picture of the same size with a copy of every pixel.
std::shared_ptr<Picture> copyPicture(const Picture& from);

/// A sprite over `rect` (pixels: x, y, width, height) of a picture, with its
/// pivot (0..1 of the rect) and pixels per world unit.
std::shared_ptr<Sprite> makeSprite(std::shared_ptr<const Picture> picture, glm::vec4 rect,
                                   glm::vec2 pivot, float pixelsPerUnit);

}  // namespace engine
