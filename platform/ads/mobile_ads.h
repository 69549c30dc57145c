#pragma once
// The mobile ad SDK as the game sees it: its consent module, banner views and
// the four full-screen formats. Every answer (load results, events, rewards,
// consent results) arrives on the main thread at the start of a later frame,
// as the SDK does when told to raise its events there.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ads {

// ----------------------------------------------------------------- consent

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

/// An error of the consent module; `text()` is how it reads in a log line.
struct FormError {
    int code = 0;
    std::string message;
    std::string text() const { return message; }
};

/// A loaded consent form. Showing it answers once, when it is dismissed.
class ConsentForm {
  public:
    virtual ~ConsentForm() = default;
    /// Shows the form; `onDismissed` gets an error if it could not be shown.
    virtual void show(std::function<void(std::optional<FormError>)> onDismissed) = 0;
};

/// The consent module of the mobile ad SDK.
class Consent {
  public:
    virtual ~Consent() = default;
    /// Refreshes the consent information; answers once with an error or none.
    virtual void update(const ConsentRequestParameters& request,
                        std::function<void(std::optional<FormError>)> onUpdated) = 0;
    /// Whether a consent form can be loaded (valid after an update).
    virtual bool isConsentFormAvailable() const = 0;
    /// The player's consent status as the module knows it now.
    virtual ConsentStatus status() const = 0;
    /// Loads a consent form; answers once with the form or an error.
    virtual void loadForm(
        std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) = 0;
};

// ------------------------------------------------------------------ common

/// An empty ad request; targeting is not used by the game.
struct AdRequest {};

/// A load or show error of the ad SDK; `text()` is how it reads in a log line.
struct AdError {
    int code = 0;
    std::string message;
    std::string text() const { return message; }
};
using LoadAdError = AdError;

/// What the network says about the ad it served; `text()` for log lines.
struct ResponseInfo {
    std::string description;
    std::string text() const { return description; }
};

/// A paid event's value: micros of the currency.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

enum class ScreenOrientation { Landscape, Portrait };

// ----------------------------------------------------------------- banners

enum class AdSizeKind { Banner, MediumRectangle, AnchoredAdaptive };

struct AdSize {
    AdSizeKind kind = AdSizeKind::Banner;
    int width = 320;
    int height = 50;

    static constexpr int fullWidth = -1;
    static AdSize banner() { return {AdSizeKind::Banner, 320, 50}; }
    static AdSize mediumRectangle() { return {AdSizeKind::MediumRectangle, 300, 250}; }
};

enum class AdPosition { Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

/// One banner placement's view. Made hidden-or-shown by the game; loading and
/// refreshing are the SDK's.
class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;
};

// ------------------------------------------------------- full-screen formats

/// What every full-screen ad offers. An ad shows once: after show, canShowAd
/// is false. The events are set by whoever holds the ad and are raised on the
/// main thread.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    /// Whether the ad is loaded, unshown and not destroyed.
    virtual bool canShowAd() const = 0;
    virtual ResponseInfo responseInfo() const = 0;
    virtual void destroy() = 0;
    /// The unit id the ad was loaded for.
    virtual const std::string& adUnitId() const = 0;

    std::function<void(AdValue)> onPaid;
    std::function<void()> onImpressionRecorded;
    std::function<void()> onClicked;
    std::function<void()> onFullScreenContentOpened;
    std::function<void()> onFullScreenContentClosed;
    std::function<void(AdError)> onFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
  public:
    virtual void show() = 0;
};

class AppOpenAd : public FullScreenAd {
  public:
    virtual void show() = 0;
};

/// The two rewarded formats: the reward callback may run on any thread.
class RewardedAd : public FullScreenAd {
  public:
    virtual void show(std::function<void(Reward)> onReward) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
  public:
    virtual void show(std::function<void(Reward)> onReward) = 0;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)>;

/// The mobile ad SDK.
class MobileAds {
  public:
    virtual ~MobileAds() = default;

    /// Starts the SDK; `onComplete` runs once it is ready.
    virtual void initialize(std::function<void()> onComplete) = 0;
    virtual Consent& consent() = 0;

    /// The anchored adaptive size for the current orientation at `width`
    /// (AdSize::fullWidth for the whole screen width).
    virtual AdSize anchoredAdaptiveSize(int width) = 0;
    /// Makes a banner view; it shows nothing until it has loaded and is shown.
    virtual std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;

    // Each load answers once, with an ad or an error.
    virtual void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<InterstitialAd> onLoaded) = 0;
    virtual void loadRewarded(const std::string& adUnitId, const AdRequest& request,
                              LoadCallback<RewardedAd> onLoaded) = 0;
    virtual void loadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                          LoadCallback<RewardedInterstitialAd> onLoaded) = 0;
    virtual void loadAppOpen(const std::string& adUnitId, ScreenOrientation orientation,
                             const AdRequest& request, LoadCallback<AppOpenAd> onLoaded) = 0;
};

/// The SDK the game talks to: the local one unless another was installed.
MobileAds& mobileAds();
/// Installs another SDK (nullptr: back to the local one). Not owned.
void setMobileAds(MobileAds* sdk);

}  // namespace platform::ads
