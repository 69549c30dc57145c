#pragma once
// What the three promotion handlers share: the descriptor's download, the
// version rule, the cache file and icons, and the log lines. Each handler
// class instantiates this with its own names, so each has its own cache,
// icons and process-wide `_updatesChecked` flag; nothing is shared between
// the classes at run time.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/services/files.h"
#include "engine/services/log.h"
#include "engine/services/system.h"
#include "engine/services/web.h"
#include "promo/promo_descriptor.h"
#include "promo/promo_utils.h"
#include "promo/sequence_with_data.h"

namespace promo {

/// Download limits of the descriptor (256 KiB) and of one icon (1 MiB).
engine::WebOptions& descriptorLimits();
engine::WebOptions& iconLimits();

/// A field that reads as a fixed text and cannot be written.
engine::FieldRef constantField(std::string_view value);

template <class Self, const CacheNames& Names>
class PromoHandler : public engine::Component {
  public:
    using Utils = PromoUtils<Names>;
    using AppItem = promo::AppItem;
    using CrossPromoDescriptor = promo::CrossPromoDescriptor;
    using SequenceWithData = promo::SequenceWithData;

    static constexpr std::string_view KEY_VERSION = "Version";
    static constexpr std::string_view KEY_APPLIST = "AppsList";
    static constexpr std::string_view KEY_IOS = "-iOS";
    static constexpr std::string_view KEY_ANDROID = "-Android";

    bool logOn = false;         ///< information lines on (errors are always written)
    std::string configFileUrl;  ///< where the descriptor is fetched
    std::optional<CrossPromoDescriptor> _currentDesc;
    /// An online check has been started in this process (one flag per class).
    static inline bool _updatesChecked = false;

    /// The descriptor in descriptor text, or nullopt with "Json parse error".
    std::optional<CrossPromoDescriptor> parseResponse(std::string_view json) {
        auto desc = parseDescriptor(json);
        if (!desc) error("Json parse error");
        if (desc && desc->Listed > desc->AppsCount)
            error("the descriptor lists " + std::to_string(desc->Listed) +
                  " apps: only the first " + std::to_string(desc->AppsCount) + " are used");
        return desc;
    }

    /// `_currentDesc` from the cache file (absent if it does not parse).
    void loadConfig() {
        auto text = engine::Files::readText(Utils::GetSettingsFilePath());
        _currentDesc = parseResponse(text ? *text : std::string());
    }

    /// Marks the check as started and fetches the descriptor.
    void checkForUpdates() {
        _updatesChecked = true;
        start("DownloadJsonDescriptor", DownloadJsonDescriptor());
    }

    /// Fetches the descriptor and applies it.
    engine::Sequence DownloadJsonDescriptor() {
        auto request = engine::Web::get(configFileUrl, descriptorLimits());
        co_await request->completion();
        if (request->error()) {
            error("WWW error: " + *request->error());
            co_return;
        }
        info("Descriptor downloaded");
        co_await applyDescriptor(request->text());
    }

    /// Fetches icon `index` of the descriptor into its image file; writes
    /// true or false into *result.
    engine::Sequence downloadImage(int index, std::shared_ptr<bool> result) {
        *result = false;
        std::string url;
        if (_currentDesc && index >= 0 && index < static_cast<int>(_currentDesc->Items.size()))
            url = _currentDesc->Items[static_cast<std::size_t>(index)].IconUrl.value_or("");
        auto request = engine::Web::get(url, iconLimits());
        co_await request->completion();
        if (request->error()) {
            error("WWW error: " + *request->error());
            co_return;
        }
        *result = engine::Files::writeBytes(Utils::GetImagePath(index), request->bytes());
    }

    /// A new action that opens the store page of `id`.
    std::function<void()> getBtnAction(const std::string& id) {
        return [url = storePageUrl(id)] { engine::App::openURL(url); };
    }

  protected:
    Self& self() { return static_cast<Self&>(*this); }

    void info(std::string_view message) {
        if (logOn) engine::Log::info(std::string(Names.tag) + std::string(message));
    }
    void error(std::string_view message) {
        engine::Log::error(std::string(Names.tag) + std::string(message));
    }

    /// The entry: present from the cache, or fetch the descriptor.
    void activate() {
        if (Utils::ConfigFileExists()) {
            loadConfig();
            start("updateUI", self().updateUI(false));
            // A cache file that no longer parses would keep the handler dark
            // for good; the next accepted download replaces it.
            if (!_currentDesc) checkForUpdates();
        } else {
            checkForUpdates();
        }
        info("data path: " + Utils::GetSettingsFilePath());
    }

    /// Accepts a downloaded descriptor if it is new, caches it and presents it.
    engine::Sequence applyDescriptor(std::string responseJson) {
        auto downloaded = parseResponse(responseJson);
        if (!downloaded) {
            error("Error parsing downloaded descriptor file");
            co_return;
        }
        bool forceReplace = false;
        if (Utils::ConfigFileExists()) {
            std::optional<CrossPromoDescriptor> cached = _currentDesc;
            const bool adopted = !cached;
            if (adopted) {
                // Written meanwhile by another component of this class, or broken.
                if (auto text = engine::Files::readText(Utils::GetSettingsFilePath()))
                    cached = parseDescriptor(*text);
            }
            if (cached && cached->Version >= downloaded->Version) {
                info("Downloaded version is not new.");
                if (adopted) {
                    _currentDesc = cached;
                    co_await self().updateUI(false);
                }
                co_return;
            }
            // Index n may now be another app, so no old icon is kept to stand
            // for it: those that fell off the end go, and so do the rest,
            // which are fetched again as they are shown.
            const int old = std::max(cached ? cached->AppsCount : 0, kMaxApps);
            for (int i = 0; i < old; ++i)
                if (engine::Files::exists(Utils::GetImagePath(i)))
                    engine::Files::remove(Utils::GetImagePath(i));
            forceReplace = true;
        } else {
            info("First time file load");
        }
        engine::Files::writeText(Utils::GetSettingsFilePath(), responseJson);
        _currentDesc = std::move(downloaded);
        co_await self().updateUI(forceReplace);
    }

    /// Icon `index` for display, decoded on the background thread. It is
    /// fetched first when forceReplace or when its file is missing; a file
    /// that does not decode counts as missing, so it is deleted and fetched
    /// once more. `out` stays empty when there is no icon to show (the
    /// lines saying why are written).
    engine::Sequence loadIcon(int index, bool forceReplace, std::shared_ptr<DecodedIcon> out) {
        const std::string path = Utils::GetImagePath(index);
        auto fetched = std::make_shared<bool>(false);
        if (forceReplace || !engine::Files::exists(path)) {
            co_await fetchIcon(index, fetched);
            if (!*fetched) co_return;
        }
        for (;;) {
            auto job = decodeIconLater(path, iconLimits().maxBytes);
            co_await job->completion();
            if (job->result().sprite) {
                *out = std::move(job->result());
                co_return;
            }
            error("Cannot decode image " + path + ": " + job->result().why);
            engine::Files::remove(path);
            // Bytes just fetched that do not decode either wait for the next run.
            if (*fetched) co_return;
            co_await fetchIcon(index, fetched);
            if (!*fetched) co_return;
        }
    }

    /// Fetches icon `index` into its image file while the handler's icon
    /// files stay within kIconFileBudget; *fetched says whether it came.
    engine::Sequence fetchIcon(int index, std::shared_ptr<bool> fetched) {
        *fetched = false;
        // Room for a whole icon of the largest size, so no download can pass the budget.
        if (iconFileBytes(Names, kMaxApps, index) + iconLimits().maxBytes > kIconFileBudget) {
            if (Self::kShowsEveryIcon) {
                noteCap(kFileCap, "icon files reached their cap (" + mebibytes(kIconFileBudget) +
                                      " in all): icon " + std::to_string(index) +
                                      " is not downloaded");
                co_return;
            }
            // One app shows at a time: the other icons are only a cache, and
            // each comes again when its app is drawn.
            for (int i = 0; i < kMaxApps; ++i)
                if (i != index && engine::Files::exists(Utils::GetImagePath(i)))
                    engine::Files::remove(Utils::GetImagePath(i));
        }
        SequenceWithData download(
            *this, [this, index](std::shared_ptr<bool> r) { return downloadImage(index, r); });
        co_await download.coroutine();
        if (!download.result()) {
            error("Failded to load image");
            co_return;
        }
        *fetched = true;
    }

    /// The caps whose line has been written in this presentation run.
    enum Cap : unsigned { kFileCap = 1, kPictureCap = 2 };
    unsigned capsNoted_ = 0;
    /// A new presentation run: each cap may say so once again.
    void beginRun() { capsNoted_ = 0; }
    void noteCap(Cap cap, const std::string& message) {
        if (capsNoted_ & cap) return;
        capsNoted_ |= cap;
        error(message);
    }
    static std::string mebibytes(std::uintmax_t bytes) {
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    }

    /// The runner's view of the fields every handler has, in order.
    void constantFields(engine::FieldVisitor& v) {
        v.visit("bundleIdentifier", constantField(Self::bundleIdentifier));
        v.visit("KEY_VERSION", constantField(KEY_VERSION));
        v.visit("KEY_APPLIST", constantField(KEY_APPLIST));
        v.visit("KEY_IOS", constantField(KEY_IOS));
        v.visit("KEY_ANDROID", constantField(KEY_ANDROID));
    }
    void commonOperations(engine::OperationVisitor& v) {
        TRACTOR_OPERATIONS(v, PromoHandler, checkForUpdates, loadConfig);
    }
};

}  // namespace promo
