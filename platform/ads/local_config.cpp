// The local ad SDKs' outcomes as the shipped config file sets them.
#include <nlohmann/json.hpp>

#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "platform/ads/local_ads.h"

namespace platform::ads {
namespace {

constexpr const char* kConfigAsset = "ads/local_sdk.json";

// Reads {"*": bool, "unit": bool, ...} into a default and per-unit choices.
void readFill(const nlohmann::json& j, bool& all, std::map<std::string, bool>& byUnit) {
    // A value that isn't a boolean makes get throw, which rejects the whole config in
    // parseLocalAdsConfig. Without a "*" entry the default keeps its earlier value.
    for (auto& [unit, value] : j.items()) {
        if (unit == "*")
            all = value.get<bool>();
        else
            byUnit[unit] = value.get<bool>();
    }
}

}  // namespace

// Names must match exactly, including case; the caller decides what an unknown one means.
std::optional<ConsentStatus> consentStatusByName(const std::string& name) {
    if (name == "unknown") return ConsentStatus::Unknown;
    if (name == "not_required") return ConsentStatus::NotRequired;
    if (name == "required") return ConsentStatus::Required;
    if (name == "obtained") return ConsentStatus::Obtained;
    return std::nullopt;
}

// Starts from the defaults and overwrites only what the text names: {"delay_seconds": 0.5} delays
// answers by half a second and leaves every unit filling. One bad value discards everything read
// so far, so a half-applied config never gets out.
std::optional<LocalAdsConfig> parseLocalAdsConfig(const std::string& jsonText) {
    LocalAdsConfig c;
    try {
        auto j = nlohmann::json::parse(jsonText);
        // The value() lookups below work on objects only; a bare array or number is turned away
        // here with a clear message.
        if (!j.is_object()) throw std::runtime_error("not an object");
        c.delaySeconds = j.value("delay_seconds", c.delaySeconds);
        // A negative delay rejects the file, whereas the setDelay controls raise one to 0.
        if (c.delaySeconds < 0) throw std::runtime_error("delay_seconds is negative");
        if (j.contains("fill")) readFill(j.at("fill"), c.fillAll, c.fill);
        c.showable = j.value("showable", c.showable);
        std::string thread = j.value("reward_thread", std::string("main"));
        if (thread != "main" && thread != "worker")
            throw std::runtime_error("reward_thread is main or worker");
        c.rewardOnWorkerThread = thread == "worker";
        c.screenWidth = j.value("screen_width_dp", c.screenWidth);
        if (c.screenWidth <= 0) throw std::runtime_error("screen_width_dp must be positive");
        if (j.contains("consent")) {
            const auto& k = j.at("consent");
            std::string status = k.value("status", std::string("not_required"));
            auto s = consentStatusByName(status);
            // A misspelt status is an error and doesn't fall back to not_required, which applies
            // only when the key is absent.
            if (!s) throw std::runtime_error("unknown consent status " + status);
            c.consentStatus = *s;
            c.formAvailable = k.value("form_available", c.formAvailable);
        }
        if (j.contains("alt")) {
            const auto& a = j.at("alt");
            std::string init = a.value("init", std::string("ok"));
            if (init != "ok" && init != "fail") throw std::runtime_error("alt.init is ok or fail");
            c.altInitOk = init == "ok";
            if (a.contains("fill")) readFill(a.at("fill"), c.altFillAll, c.altFill);
        }
    } catch (const std::exception& e) {
        // Parse and type errors of the JSON library derive from std::exception too, so they end
        // here as well.
        engine::Log::error(std::string("Local ad SDK config is not usable: ") + e.what());
        return std::nullopt;
    }
    return c;
}

// Gives a usable config in every case; callers learn of a problem only through the log.
LocalAdsConfig loadLocalAdsConfig() {
    auto text = engine::readAsset(kConfigAsset);
    if (!text) {
        engine::Log::error(std::string("Local ad SDK config ") + kConfigAsset +
                           " is missing; every ad fills");
        return {};
    }
    // The parser has already logged the reason, so the defaults follow without a second message.
    if (auto c = parseLocalAdsConfig(*text)) return *c;
    return {};
}

}  // namespace platform::ads
