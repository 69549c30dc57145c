#include "promo/promo_utils.h"

#include "engine/render/image.h"
#include "engine/services/files.h"
#include "engine/services/log.h"

namespace promo {

std::string settingsFilePath(const CacheNames& n) {
    return engine::Files::path(n.cacheFile);
}

std::string imagePath(const CacheNames& n, int index) {
    return engine::Files::path(std::string(n.imagePrefix) + std::to_string(index) + ".png");
}

bool fileExists(const std::string& path) {
    return engine::Files::exists(path);
}

std::shared_ptr<engine::Picture> loadPicture(const CacheNames& n, const std::string& filePath) {
    if (!engine::Files::exists(filePath)) return nullptr;
    auto bytes = engine::Files::readBytes(filePath);
    if (!bytes) return nullptr;
    std::string why;
    auto picture = engine::decodeImage(*bytes, &why);
    if (!picture) {
        engine::Log::error(std::string(n.tag) + "Cannot decode image " + filePath + ": " + why);
        return nullptr;
    }
    picture->name = filePath.substr(filePath.find_last_of('/') + 1);
    return picture;
}

std::shared_ptr<engine::Sprite> spriteFromPicture(const engine::Picture& tex) {
    // A copy, so the sprite keeps its pixels whatever becomes of the decoded one.
    std::shared_ptr<const engine::Picture> copy = engine::copyPicture(tex);
    return engine::makeSprite(copy, glm::vec4(0, 0, tex.width, tex.height), glm::vec2(0.5f),
                              kPixelsPerUnit);
}

}  // namespace promo
