#pragma once
// The promotion handlers' file utilities: where a handler's cache file and
// icons live in the data folder, and how an icon file becomes a sprite. Each
// handler has its own set (NativeAdsUtils, SelfCrossPromoUtils and the
// more-apps page's Utils), so their files never meet.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/services/background.h"

namespace promo {

/// The files and log tag of one handler class.
struct CacheNames {
    std::string_view tag;          ///< start of every message
    std::string_view cacheFile;    ///< the descriptor's cache file
    std::string_view imagePrefix;  ///< icon n is prefix + n + ".png"
};

inline constexpr CacheNames kNativeAdsNames{"NativeAds: ", "Orvex_NativeAds.json", "NativeAds_"};
inline constexpr CacheNames kSelfCrossPromoNames{"SelfCrossPromo: ", "Orvex_SelfCrossPromo.json",
                                                 "SelfCrossPromo_"};
inline constexpr CacheNames kMoreAppsNames{"MoreAppsPage: ", "Orvex_MoreApps.json", "MoreAppIcon_"};

/// Largest icon decoded: 1024 px a side (4 MiB of pixels). The store's own
/// icons are 512 px; a larger one is refused before a pixel is made.
inline constexpr engine::ImageLimits kIconLimits{1024, 1024 * 1024};
/// Most bytes of icon files one handler class keeps in the data folder.
inline constexpr std::uintmax_t kIconFileBudget = 8 * 1024 * 1024;
/// Most bytes of decoded icons one list holds: every row of a full list
/// (kMaxApps) with a 512 px icon.
inline constexpr std::size_t kDecodedIconBudget = 32 * 1024 * 1024;

/// An icon file decoded for display, or why it is not.
struct DecodedIcon {
    std::shared_ptr<const engine::Sprite> sprite;
    std::string why;
    /// Bytes of pixels the sprite holds.
    std::size_t bytes() const;
};

// The shared workings behind each handler's utility class.
std::string settingsFilePath(const CacheNames& n);
std::string imagePath(const CacheNames& n, int index);
std::shared_ptr<engine::Picture> loadPicture(const CacheNames& n, const std::string& filePath);
std::shared_ptr<engine::Sprite> spriteFromPicture(const engine::Picture& tex);
/// Reads and decodes the icon file at `filePath` (a full path, as
/// GetImagePath gives it) into a sprite, pivot in the middle and 40 pixels
/// per unit, on the background thread. A file over `maxBytes` is refused
/// unread.
std::shared_ptr<engine::BackgroundJob<DecodedIcon>> decodeIconLater(std::string filePath,
                                                                    std::uintmax_t maxBytes);
/// Bytes of the icon files 0 .. count - 1 with `prefix`, leaving out `skip`.
std::uintmax_t iconFileBytes(const CacheNames& n, int count, int skip);

/// Pixels per world unit of a promotion sprite.
inline constexpr float kPixelsPerUnit = 40;

template <const CacheNames& N>
class PromoUtils {
  public:
    /// Full path of the cache file.
    static std::string GetSettingsFilePath() { return settingsFilePath(N); }
    /// Whether the cache file exists.
    static bool ConfigFileExists();
    /// Full path of image file `index`.
    static std::string GetImagePath(int index) { return imagePath(N, index); }
    /// The picture in the file, or null if the file does not exist or does
    /// not decode (within kIconLimits).
    static std::shared_ptr<engine::Picture> LoadPNG(const std::string& filePath) {
        return loadPicture(N, filePath);
    }
    /// A sprite over a copy of the whole picture, pivot at the centre, 40 pixels per unit.
    static std::shared_ptr<engine::Sprite> SpriteFromTex2d(
        const std::shared_ptr<engine::Picture>& tex) {
        return tex ? spriteFromPicture(*tex) : nullptr;
    }
    /// The sprite of image file `index`, or null if there is none.
    static std::shared_ptr<engine::Sprite> GetSprite(int index) {
        return SpriteFromTex2d(LoadPNG(GetImagePath(index)));
    }
};

bool fileExists(const std::string& path);
template <const CacheNames& N>
bool PromoUtils<N>::ConfigFileExists() {
    return fileExists(GetSettingsFilePath());
}

}  // namespace promo

using NativeAdsUtils = promo::PromoUtils<promo::kNativeAdsNames>;
using SelfCrossPromoUtils = promo::PromoUtils<promo::kSelfCrossPromoNames>;
