#include "promo/promo_utils.h"

#include <filesystem>
#include <fstream>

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
    auto picture = engine::decodeImage(*bytes, &why, kIconLimits);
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

std::size_t DecodedIcon::bytes() const {
    return sprite && sprite->picture ? static_cast<std::size_t>(sprite->picture.width()) *
                                           static_cast<std::size_t>(sprite->picture.height()) * 4
                                     : 0;
}

std::shared_ptr<engine::BackgroundJob<DecodedIcon>> decodeIconLater(std::string filePath,
                                                                    std::uintmax_t maxBytes) {
    // The file is read here too, not on the main thread: a megabyte is
    // milliseconds. Only this path is touched, and a write replaces the
    // file whole, so the read sees one version of it or none.
    return engine::Background::run<DecodedIcon>([filePath = std::move(filePath), maxBytes] {
        DecodedIcon icon;
        std::error_code ec;
        const auto size = std::filesystem::file_size(filePath, ec);
        if (ec) {
            icon.why = "cannot be read";
            return icon;
        }
        if (size > maxBytes) {
            icon.why = "larger than " + std::to_string(maxBytes) + " bytes";
            return icon;
        }
        std::ifstream in(filePath, std::ios::binary);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
            icon.why = "cannot be read";
            return icon;
        }
        auto picture = engine::decodeImage(bytes, &icon.why, kIconLimits);
        if (!picture) return icon;
        picture->name = filePath.substr(filePath.find_last_of('/') + 1);
        // Nothing else holds this picture, so the sprite takes it as it is:
        // a copy would only double the memory for a moment.
        icon.sprite = engine::makeSprite(std::shared_ptr<const engine::Picture>(picture),
                                         glm::vec4(0, 0, picture->width, picture->height),
                                         glm::vec2(0.5f), kPixelsPerUnit);
        return icon;
    });
}

std::uintmax_t iconFileBytes(const CacheNames& n, int count, int skip) {
    std::uintmax_t total = 0;
    for (int i = 0; i < count; ++i) {
        if (i == skip) continue;
        std::error_code ec;
        const auto size = std::filesystem::file_size(imagePath(n, i), ec);
        if (!ec) total += size;
    }
    return total;
}

}  // namespace promo
