/*
 * Makes a lazily decoded picture from a PNG's bytes. The header is read at once, so missing bytes
 * or an unreadable header are caught while the fallback can still be returned. Decoding waits
 * inside the closure given to LazyPicture::later, and by then the size has been announced, so a
 * failure there must yield a picture of that same size.
 */
#include "engine/render/texture_file.h"

#include <cstdint>
#include <memory>
#include <span>

#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/services/log.h"

namespace engine {

namespace {

std::span<const std::uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

LazyPicture textureFile(const std::optional<std::string>& bytes, const std::string& file,
                        std::string name, LazyPicture fallback) {
    const std::string instead =
        fallback ? "its look is drawn in code" : "it is drawn in flat colour";
    if (!bytes) {
        Log::error(file + ": missing; " + instead);
        return fallback;
    }
    const auto size = pictureSize(asBytes(*bytes));
    if (!size) {
        Log::error(file + ": not a PNG picture; " + instead);
        return fallback;
    }
    // The closure runs after this call has returned, so it shares ownership of its own copy of the
    // bytes.
    auto data = std::make_shared<const std::string>(*bytes);
    return LazyPicture::later(
        size->x, size->y, name, [data, file, name, size = *size]() -> std::shared_ptr<Picture> {
            std::string why;
            auto p = decodeImage(asBytes(*data), &why);
            if (!p || p->width != size.x || p->height != size.y) {
                Log::error(file + ": " + (p ? "not the size its header says" : why) +
                           "; drawn grey");
                p = std::make_shared<Picture>();
                p->width = size.x;
                p->height = size.y;
                p->rgba.assign(static_cast<std::size_t>(size.x) * size.y * 4, 128);
                // Every fourth byte is alpha, set to 255 so the grey is opaque.
                for (std::size_t i = 3; i < p->rgba.size(); i += 4) p->rgba[i] = 255;
            }
            p->name = name;
            return p;
        });
}

}  // namespace engine
