#pragma once
// Where the local ad SDKs put what a player would see: full-screen ads,
// banners, the consent form and the secondary network's ads. Headless there
// is no overlay and a shown full-screen ad stays "on screen" until the runner
// or a test closes it. A windowed overlay draws these and answers the
// player's taps through the controls of LocalMobileAds / LocalAltAds
// (closeFullScreen, grantReward, dismissConsentForm, completeShow).
#include <string>

namespace platform::ads {

enum class FullScreenKind { Interstitial, Rewarded, RewardedInterstitial, AppOpen };

class AdOverlay {
  public:
    virtual ~AdOverlay() = default;
    virtual void fullScreenOpened(FullScreenKind /*kind*/, const std::string& /*adUnitId*/) {}
    virtual void fullScreenClosed(FullScreenKind /*kind*/, const std::string& /*adUnitId*/) {}
    /// A banner became visible (loaded and shown) or stopped being visible.
    /// `size` and `position` are the journal names ("banner", "bottom_left").
    virtual void bannerVisible(const std::string& /*size*/, const std::string& /*position*/,
                               int /*width*/, int /*height*/, bool /*visible*/) {}
    virtual void consentFormOpened() {}
    virtual void consentFormClosed() {}
    virtual void altAdOpened(const std::string& /*placementId*/) {}
    virtual void altAdClosed(const std::string& /*placementId*/) {}
    virtual void altBannerVisible(const std::string& /*placementId*/, bool /*visible*/) {}
};

/// The overlay the local SDKs report to, or nullptr (headless).
AdOverlay* adOverlay();
/// Installs an overlay (nullptr: none). Not owned.
void setAdOverlay(AdOverlay* overlay);

}  // namespace platform::ads
