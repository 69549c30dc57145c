#pragma once
// Our local implementations of the two ad SDKs. They serve no real ads: their
// outcomes (fill, can-show, delays, consent status, secondary initialisation)
// come from assets/ads/local_sdk.json and, in tests and the scenario runner,
// from the controls below. Every call into them is written to the SDK
// journal; every answer arrives through the main-thread queue after the
// configured delay.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/alt_ads.h"
#include "platform/ads/mobile_ads.h"

namespace platform::ads {

/// The outcomes both local SDKs start from.
struct LocalAdsConfig {
    double delaySeconds = 0;
    bool fillAll = true;
    std::map<std::string, bool> fill;  ///< by unit id, over fillAll
    bool showable = true;
    ConsentStatus consentStatus = ConsentStatus::NotRequired;
    bool formAvailable = true;
    bool rewardOnWorkerThread = false;  ///< some SDKs reward from their own thread
    int screenWidth = 732;              ///< landscape width in dp, for adaptive banners
    bool altInitOk = true;
    bool altFillAll = true;
    std::map<std::string, bool> altFill;  ///< by placement id, over altFillAll
};

/// Parses the config file's text; nullopt and an error line when it is not usable.
std::optional<LocalAdsConfig> parseLocalAdsConfig(const std::string& jsonText);
/// The shipped config (assets/ads/local_sdk.json), or the defaults if it is missing or bad.
LocalAdsConfig loadLocalAdsConfig();

/// Journal names: "banner", "medium_rectangle", "adaptive"; "top", "bottom_left", ...
std::string sizeName(const AdSize& size);
std::string positionName(AdPosition position);
/// Parses a consent status name ("not_required"); nullopt if unknown.
std::optional<ConsentStatus> consentStatusByName(const std::string& name);

enum class ConsentStep { Update, Load, Show };
enum class AdEvent { Paid, Impression, Clicked, Opened, Failed };

class LocalMobileAds final : public MobileAds {
  public:
    LocalMobileAds();
    ~LocalMobileAds() override;

    // MobileAds
    void initialize(std::function<void()> onComplete) override;
    Consent& consent() override;
    AdSize anchoredAdaptiveSize(int width) override;
    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          LoadCallback<InterstitialAd> onLoaded) override;
    void loadRewarded(const std::string& adUnitId, const AdRequest& request,
                      LoadCallback<RewardedAd> onLoaded) override;
    void loadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<RewardedInterstitialAd> onLoaded) override;
    void loadAppOpen(const std::string& adUnitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback<AppOpenAd> onLoaded) override;

    // Controls ---------------------------------------------------------------
    /// Back to the given outcomes, nothing loaded or on screen.
    void reset(const LocalAdsConfig& config);
    /// Loads of `adUnitId` fill or fail ("*": every unit, forgetting per-unit choices).
    void setFill(const std::string& adUnitId, bool fill);
    /// Whether loaded ads report that they can be shown.
    void setShowable(bool showable);
    /// Answers arrive this many seconds of real time after the call.
    void setDelay(double seconds);
    void setRewardOnWorkerThread(bool on);
    /// Closes the full-screen ad on screen (the one shown last); false if none.
    bool closeFullScreen();
    /// The rewarded ad on screen grants its reward (once); false if none can.
    bool grantReward();
    /// Raises an event of the full-screen ad shown last; false if none was shown.
    bool raiseEvent(AdEvent event, std::int64_t value = 0, const std::string& text = {});
    /// Number of full-screen ads on screen.
    std::size_t onScreen() const;

    void setConsentStatus(ConsentStatus status);
    void setFormAvailable(bool available);
    /// The next answer of that consent step carries an error reading `text`.
    void failNextConsent(ConsentStep step, const std::string& text);
    /// Dismisses the consent form on screen without an error (optionally with
    /// the status the player's choice leaves); false if no form is shown.
    bool dismissConsentForm(std::optional<ConsentStatus> newStatus = std::nullopt);

    struct State;  // shared with the ad objects, which outlive no process

  private:
    std::shared_ptr<State> state_;
    std::unique_ptr<Consent> consent_;
};

class LocalAltAds final : public alt::AltAds {
  public:
    LocalAltAds();
    ~LocalAltAds() override;

    void initialize(const std::string& gameId, bool testMode,
                    alt::Listener<alt::InitializationListener> listener) override;
    void load(const std::string& placementId, alt::Listener<alt::LoadListener> listener) override;
    void show(const std::string& placementId, alt::Listener<alt::ShowListener> listener) override;
    void bannerLoad(const std::string& placementId, alt::BannerLoadOptions options) override;
    void bannerShow(const std::string& placementId, alt::BannerOptions options) override;
    void bannerHide(bool destroy) override;

    // Controls ---------------------------------------------------------------
    void reset(const LocalAdsConfig& config);
    void setInitOk(bool ok);
    /// Loads of that placement report loaded or failed ("*": every placement).
    void setFill(const std::string& placementId, bool fill);
    void setDelay(double seconds);
    /// The secondary ad on screen for that placement finishes; false if none.
    bool completeShow(const std::string& placementId, alt::ShowCompletionState state);
    bool initialized() const { return initialized_; }
    /// Number of its ads on screen.
    std::size_t onScreen() const { return onScreen_.size(); }

  private:
    struct OnScreen {
        std::string placementId;
        alt::Listener<alt::ShowListener> listener;
    };
    struct Life;
    bool fills(const std::string& placementId) const;
    /// Runs fn on the main thread after the answer delay (`now`: next frame),
    /// unless the network is reset or gone first.
    void answer(std::function<void()> fn, bool now = false);
    /// The banner appears or goes: the overlay draws it at once, and the
    /// game's `callback` (may be empty) runs the next frame.
    void setBannerVisible(bool visible, std::function<void()> callback);

    std::shared_ptr<Life> life_;
    LocalAdsConfig config_;
    bool initialized_ = false;
    std::vector<std::string> loaded_;  ///< placements loaded and not yet shown
    std::vector<OnScreen> onScreen_;
    std::string bannerPlacement_;
    bool bannerLoaded_ = false;
    bool bannerVisible_ = false;
    alt::BannerOptions bannerOptions_;
};

/// The process's local SDKs (what mobileAds() / altAds() give by default).
LocalMobileAds& localMobileAds();
LocalAltAds& localAltAds();
/// Both local SDKs back to the shipped config: a fresh install, for tests.
void resetLocalAds();

}  // namespace platform::ads
