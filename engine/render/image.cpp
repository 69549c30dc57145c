#include "engine/render/image.h"

#include <cstring>
#include <limits>

// Private to this file: other parts of the engine may carry their own copy
// of the decoder without the symbols meeting.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
// Pictures come from the network (promotion icons, served as PNG), so only
// PNG is decoded. The packaged stb_image's other readers are less hardened:
// fuzzing found signed overflow in its PNM header reader and an out-of-bounds
// write when a JPEG's Huffman table counts add up to more than 256.
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
// For a PNG whose first data chunk is empty, stb_image copies zero bytes to a
// null buffer: undefined behaviour, and an abort under the sanitizers, from a
// downloaded icon. Its copies go through one that skips empty copies.
namespace {
inline void* stbCopy(void* to, const void* from, std::size_t n) {
    return n ? std::memcpy(to, from, n) : to;
}
}  // namespace
#define memcpy stbCopy
#include <stb/stb_image.h>
#undef memcpy
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

std::shared_ptr<Picture> decodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<Picture> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (bytes.empty()) return fail("no bytes");
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return fail("too large");
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &channels))
        return fail(std::string("not a picture: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
        return fail("picture of " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels is too large");
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), len, &w, &h, &channels, 4);
    if (!pixels) return fail(std::string("not a picture: ") + stbi_failure_reason());
    auto picture = std::make_shared<Picture>();
    picture->width = w;
    picture->height = h;
    picture->rgba.assign(pixels,
                         pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return picture;
}

std::shared_ptr<Picture> copyPicture(const Picture& from) {
    auto to = std::make_shared<Picture>();
    to->width = from.width;
    to->height = from.height;
    to->rgba = from.rgba;
    to->name = from.name;
    return to;
}

std::shared_ptr<Sprite> makeSprite(std::shared_ptr<const Picture> picture, glm::vec4 rect,
                                   glm::vec2 pivot, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    if (picture) s->name = picture->name;
    s->picture = std::move(picture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

}  // namespace engine
