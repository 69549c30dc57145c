#pragma once
// The ad service: one component in the splash scene that keeps itself alive
// across every load. Other components reach it only through
// AdsScript::service(): a scene opened without the splash (a debug start, a
// script) has no ad service, and then the call shows nothing instead of
// crashing.
//
// It drives two networks: the mobile ad SDK (consent, banners, interstitials,
// rewarded formats, the app-open ad) and the secondary network (its
// interstitial as fallback or first choice, a banner and a rewarded
// placement). `EnableADs` is the master switch of the main network; with it
// off the secondary network is never initialised either.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ads/reward_receiver.h"
#include "engine/engine.h"
#include "platform/ads/alt_ads.h"
#include "platform/ads/mobile_ads.h"

class AdsScript : public engine::Component,
                  public platform::alt::InitializationListener,
                  public platform::alt::LoadListener,
                  public platform::alt::ShowListener {
    TRACTOR_COMPONENT(AdsScript)
  public:
    // Shared instance and switches ------------------------------------------
    static engine::Ref<AdsScript> instance;
    /// Who is paid for rewarded ads while `owner` lives (the main menu).
    static void setRewardReceiver(engine::Component& owner, RewardReceiver& receiver);
    /// The running ad service for the call named `call`, or null. With none,
    /// the first call of each kind writes one error line, later ones none, so
    /// a scene started without the splash plays on with a short log.
    static AdsScript* service(std::string_view call);
    bool isTest = false;
    bool EnableADs = false;
    bool Req_AppOpen = false;
    bool Req_TopAdaptiveBanner = false;
    bool Req_TopLeftBanner = false;
    bool Req_TopRightBanner = false;
    bool Req_TopRightLargeBanner = false;
    bool Req_TopCenterBanner = false;
    bool Req_BottomLeftBanner = false;
    bool Req_BottomLeftLargeBanner = false;
    bool Req_BottomRightBanner = false;
    bool Req_BottomRightLargeBanner = false;  ///< also needs MainBigBanner
    bool Req_BottomCenterBanner = false;
    bool Req_TopLeftLargeBanner = false;
    bool Req_RewardedVideo = false;
    bool Req_RewardedInterstitial = false;
    bool Req_Alt_Inter = true;
    bool Req_Alt_Banner = false;
    bool Req_Alt_Reward = false;

    // Unit ids: the active ones every request uses, then the live ones ------
    std::string BannerId;
    std::string InterstitialID;
    std::string HighEcpmInterstitialID;
    std::string RewardedId;
    std::string RewardedInterstitialID;
    std::string AdOpen;
    std::string AltId;  ///< game id of the secondary network
    std::string MainBannerId;
    std::string MainInterstitialID;
    std::string MainHighEcpmInterstitialID;
    std::string MainAltId;
    std::string MainRewardedId;
    std::string MainRewardedInterstitialID;
    std::string MainAdOpen;

    // Ad handles: at most one ad object per format or banner placement ------
    std::shared_ptr<platform::ads::BannerView> TopLeftBanner;
    std::shared_ptr<platform::ads::BannerView> TopRightBanner;
    std::shared_ptr<platform::ads::BannerView> TopRightLargeBanner;
    std::shared_ptr<platform::ads::BannerView> TopCenterBanner;
    std::shared_ptr<platform::ads::BannerView> BottomLeftBanner;
    std::shared_ptr<platform::ads::BannerView> BottomLeftLargeBanner;
    std::shared_ptr<platform::ads::BannerView> BottomRightBanner;
    std::shared_ptr<platform::ads::BannerView> BottomRightLargeBanner;
    std::shared_ptr<platform::ads::BannerView> BottomCenterBanner;
    std::shared_ptr<platform::ads::BannerView> TopLeftLargeBanner;
    std::shared_ptr<platform::ads::BannerView> TopAdaptiveBanner;
    std::shared_ptr<platform::ads::InterstitialAd> Interstitial;
    std::shared_ptr<platform::ads::InterstitialAd> HighEcpm_Interstitial;
    std::shared_ptr<platform::ads::RewardedAd> rewardedAd;

  private:
    // The receiver of rewards and the component whose life bounds it.
    static inline engine::Ref<engine::Component> rewardOwner_;
    static inline RewardReceiver* rewardReceiver_ = nullptr;

    std::shared_ptr<platform::ads::RewardedInterstitialAd> _rewardedInterstitialAd;

  public:
    // Interstitial routing and reward state ----------------------------------
    bool AltFirst = false;
    bool MainBigBanner = true;  ///< enables the bottom-right large placement
    bool Alt_Inter_Loaded = false;
    int RewardNumer = 0;  ///< reward number of the latest rewarded-ad request

  private:
    // Secondary placements, consent form and app-open expiry. The placement
    // ids may be set in the scene (through fields()); loads and shows use the
    // working copies made at start-up.
    std::string _androidAdUnitId = "Interstitial_Android";
    std::string _adUnitId;
    std::string _androidAdUnitId_Banner = "Banner";
    std::string _adUnitId_Banner;
    std::string _androidAdUnitId_RewardedAds = "Rewarded_Android";
    std::string _adUnitId_RewardedAds;
    std::shared_ptr<platform::ads::ConsentForm> _consentForm;

  public:
    std::chrono::duration<double> TIMEOUT = std::chrono::hours(4);

  private:
    std::optional<double> _expireTime;  ///< local wall clock, seconds since the epoch
    std::shared_ptr<platform::ads::AppOpenAd> _appOpenAd;

  public:
    ~AdsScript() override;

    /// Start-up: instance, keep-alive, consent, unit ids, SDKs and first loads.
    void Awake() override;

    // Start-up ---------------------------------------------------------------
    /// Requests the start-up set of ads that the Req_ flags switch on.
    void LoadAllAds();
    /// Initialises the secondary network with AltId, in test mode when isTest.
    void InitializeAds();

    // Full-screen formats ----------------------------------------------------
    /// Requests a normal interstitial into `Interstitial`.
    void RequestInterstitial();
    /// Requests a high-eCPM interstitial into `HighEcpm_Interstitial`.
    void RequestHighEcpmInterstitial();
    /// Requests a rewarded ad into `rewardedAd`.
    void RequestRewardedVideo();
    /// Requests a rewarded interstitial.
    void RequestRewardedInterstitial();
    /// Requests a landscape app-open ad.
    void RequestAppOpen();
    /// Shows the app-open ad if it is ready and under 4 hours old, else asks for one.
    void ShowAppOpenAd();
    /// Remembers `num` as the reward and shows the rewarded ad, else asks for one.
    void ShowRewardedVideo(int num);
    /// Shows the rewarded interstitial (no reward is given), else asks for one.
    void ShowRewardedInterstitial();
    /// Destroys the ad held in `Interstitial`; the handle keeps it.
    void DestroyInterstitial();
    /// Logs the app-open ad's response info, if there is an app-open ad.
    void LogResponseInfo();

    // Game events: each picks an interstitial by its own rule ----------------
    /// The level launch: main interstitials by AltFirst (no-op with ads off).
    void ShowInterstitial();
    /// A level starts: secondary first.
    void LevelPlay();
    /// A level is won: secondary first when AltFirst, else main first.
    void LevelComplete();
    /// A level is lost: as LevelComplete.
    void LevelFail();
    /// Pause and the menus' loading panels: a fair coin picks the order.
    void LevelPause();

    // Secondary placements ---------------------------------------------------
    /// Loads the secondary interstitial placement `_adUnitId`.
    void LoadAd_AltInterstitial();
    /// Shows the secondary interstitial placement `_adUnitId`.
    void ShowAd_Alt_Inter();
    /// Loads the secondary rewarded placement `_adUnitId_RewardedAds`.
    void LoadAd_AltRewardedAds();
    /// Shows the secondary rewarded placement (it gives no reward).
    void ShowAd_RewardedAds();

    // Banners: made once at start-up, then only shown and hidden -------------
    void RequestTopAdaptiveBanner();
    void RequestTopLeftBanner();
    void RequestTopRightBanner();
    void RequestTopCenterBanner();
    void RequestBottomLeftBanner();
    void RequestBottomRightBanner();
    void RequestBottomCenterBanner();
    void RequestTopLeftLargeBanner();
    void RequestTopRightLargeBanner();
    void RequestBottomLeftLargeBanner();
    void RequestBottomRightLargeBanner();
    void ShowTopAdaptiveBanner();
    void ShowTopLeftBanner();
    void ShowTopRighttBanner();
    void ShowTopCentertBanner();
    void ShowBottomLeftBanner();
    void ShowBottomRighttBanner();
    void ShowBottomCentertBanner();
    void ShowTopLeftLargeBanner();
    void ShowTopRightLargeBanner();
    void ShowBottomLeftLargeBanner();
    void ShowBottomRightLargeBanner();
    void HideTopAdaptiveBanner();
    void HideTopLeftBanner();
    void HideTopRightBanner();
    void HideTopCenterBanner();
    void HideBottomLeftBanner();
    void HideBottomRightBanner();
    void HideBottomCenterBanner();
    void HideTopLeftLargeBanner();
    void HideTopRightLargeBanner();
    void HideBottomLeftLargeBanner();
    void HideBottomRightLargeBanner();
    /// Loads the secondary network's banner placement.
    void LoadAd_AltBanner();
    /// Shows the secondary network's banner placement.
    void ShowBannerAd();
    /// Hides the secondary network's banner, keeping it loaded.
    void HideBannerAd();

    // Secondary network listener ---------------------------------------------
    void OnInitializationComplete() override;
    void OnInitializationFailed(platform::alt::InitializationError error,
                                const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, platform::alt::LoadError error,
                          const std::string& message) override;
    void OnShowFailure(const std::string& placementId, platform::alt::ShowError error,
                       const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId,
                        platform::alt::ShowCompletionState state) override;

    /// Sets fields from the text of the scene values file (ads/ads_script.json)
    /// through the value file reader; false, with an error line naming the file
    /// and the key, for each value it could not use. Unknown names are reported.
    bool applySceneValues(const std::string& jsonText);

    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override;

  private:
    // Consent flow.
    void StartConsent();
    void OnConsentInfoUpdated(std::optional<platform::ads::FormError> error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<platform::ads::ConsentForm> consentForm,
                           std::optional<platform::ads::FormError> error);
    void LoadForm();
    void OnShowForm(std::optional<platform::ads::FormError> error);
    void ChooseUnitIds();

    // Game-event steps; each returns true when it showed an ad.
    bool TryHighEcpm();
    bool TryNormal();
    bool TrySecondary();
    void SecondaryFirst();
    void MainFirst();

    // Handlers of the two formats that get them.
    void AttachRewardedInterstitialHandlers(platform::ads::RewardedInterstitialAd& ad);
    void AttachAppOpenHandlers(platform::ads::AppOpenAd& ad);

    // Rewards: the SDK may call from any thread; the grant runs on the main
    // thread, once per shown ad, and not at all once the service is gone.
    std::function<void(platform::ads::Reward)> RewardHandler(void (AdsScript::*granted)());
    void OnRewardedVideoGranted();
    void OnRewardedInterstitialGranted();
    void GiveReward();

    // Banner family.
    struct BannerSlot;
    void RequestBanner(const BannerSlot& slot);
    void ShowBanner(const BannerSlot& slot);
    void HideBanner(const BannerSlot& slot);

    std::thread::id mainThread_ = std::this_thread::get_id();
};
