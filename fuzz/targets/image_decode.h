#pragma once
// Picture bytes as a promotion server or a damaged icon cache could hand them
// over, through the decoder the promotion handlers use for icons.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/render/image.h"

namespace fuzz_targets {

inline void imageDecode(std::span<const std::uint8_t> data) {
    std::string error;
    const auto picture = engine::decodeImage(data, &error);
    if (!picture) {
        if (error.empty()) throw std::logic_error("a refused picture without a reason");
        return;
    }
    if (picture->width <= 0 || picture->height <= 0 || picture->width > engine::kMaxImageSide ||
        picture->height > engine::kMaxImageSide)
        throw std::logic_error("a picture of an impossible size");
    if (picture->rgba.size() !=
        static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4)
        throw std::logic_error("pixels do not match the size");
    // Touch every pixel, as the drawing code does.
    std::size_t sum = 0;
    for (const auto p : picture->rgba) sum += p;
    if (sum > picture->rgba.size() * 255) throw std::logic_error("a channel above 255");
}

}  // namespace fuzz_targets
