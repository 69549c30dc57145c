#pragma once
// What the three promotion handlers share: the descriptor's download, the
// version rule, the cache file and icons, and the log lines. Each handler
// class instantiates this with its own names, so each has its own cache,
// icons and process-wide `_updatesChecked` flag; nothing is shared between
// the classes at run time.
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
            if (cached)
                for (int i = downloaded->AppsCount; i < cached->AppsCount; ++i)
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

    /// Refreshes the descriptor's icons one after another: those missing, or
    /// all of them when forceReplace. Reports each failure.
    engine::Sequence refreshIcons(int count, bool forceReplace,
                                  std::shared_ptr<std::vector<bool>> ok) {
        ok->assign(static_cast<std::size_t>(std::max(count, 0)), true);
        for (int i = 0; i < count; ++i) {
            if (!forceReplace && engine::Files::exists(Utils::GetImagePath(i))) continue;
            SequenceWithData download(
                *this, [this, i](std::shared_ptr<bool> r) { return downloadImage(i, r); });
            co_await download.coroutine();
            if (!download.result()) {
                error("Failded to load image");
                (*ok)[static_cast<std::size_t>(i)] = false;
            }
        }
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
        v("checkForUpdates", this, &PromoHandler::checkForUpdates);
        v("loadConfig", this, &PromoHandler::loadConfig);
    }
};

}  // namespace promo
