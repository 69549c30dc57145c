// The ad service's start-up, its scene values and what runner, controls and
// dumps see of it. The consent flow, full-screen formats, game-event rules
// and banners live in the other ads_*.cpp files.
#include "ads/ads_script.h"

#include <set>

#include "engine/services/log.h"
#include "engine/services/value_file.h"

using engine::Log;
namespace sdk = platform::ads;
namespace alt = platform::alt;

// Brings the ad service up and gives the rest of the game its way in. Awake publishes the
// component as the shared instance, starts the consent flow and settles the ids; with EnableADs on
// it then initialises the main SDK, requests the flagged ads and starts the secondary network.
// That network reports back through the listener methods, which begin its own loads and set the
// flag the interstitial rules read. Flags and ids are read during Awake, so scene values must be
// applied before it to affect start-up. The visitors at the end expose fields and operations by
// name.
engine::Ref<AdsScript> AdsScript::instance;

namespace {
/// Kinds of call already reported as made with no ad service; a new service
/// starts the list again. Only the main thread calls the service.
std::set<std::string, std::less<>>& reportedMissing() {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::set<std::string, std::less<>> kinds;
    return kinds;
}
}  // namespace

// Looks the instance up on every call, so callers should ask again each time instead of keeping
// the pointer, and must handle null.
AdsScript* AdsScript::service(std::string_view call) {
    if (AdsScript* ads = instance.get()) return ads;
    // The second member is true only when the name was newly inserted: two calls named "LevelPlay"
    // write one line, and a following "LevelFail" writes another.
    if (reportedMissing().emplace(call).second)
        Log::error("AdsScript: " + std::string(call) + " without an ad service; nothing shown");
    return nullptr;
}

namespace {

// The mobile ad SDK's public sample units: they always serve test ads.
constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
// Serves both the normal and the high-eCPM interstitial in test mode, so both handles are then
// filled from the same unit.
constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestRewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kTestAppOpenId = "ca-app-pub-3940256099942544/3419835294";

/// A handle seen from the runner: the ad's unit id (true for a banner view)
/// while it holds one, null otherwise. The service alone fills handles.
template <class Ad>
engine::FieldRef handleField(const std::shared_ptr<Ad>& handle) {
    // The getter captures the handle by reference: each read sees the current ad, and the FieldRef
    // must not outlive the service that owns the handle.
    engine::FieldRef f;
    f.get = [&handle]() -> engine::Value {
        if (!handle) return std::monostate{};
        // Decided at compile time, so a handle type outside the FullScreenAd family needs no
        // adUnitId method to be listed.
        if constexpr (std::is_base_of_v<sdk::FullScreenAd, Ad>)
            return handle->adUnitId();
        else
            return true;
    };
    // A write throws and leaves the handle as it was.
    f.set = [](const engine::Value&) { throw engine::ValueError("filled by the ad service only"); };
    return f;
}

// Passed along with the text as its file name; applySceneValues gets the contents from its caller
// and opens nothing itself.
constexpr const char* kSceneValuesFile = "ads/ads_script.json";

}  // namespace

AdsScript::~AdsScript() = default;

// The order matters: the ids must be settled before any request uses them, and the thread id
// recorded before a reward handler can copy it.
void AdsScript::Awake() {
    instance = this;
    reportedMissing().clear();
    // Keeps the whole game object, so the handles and pending callbacks outlast the splash scene.
    engine::Engine::current().keepAcrossLoads(&gameObject());
    // RewardHandler compares against this id to choose between granting at once and posting the
    // grant, so Awake has to run on the main thread.
    mainThread_ = std::this_thread::get_id();

    // Secondary loads and shows read these copies, so changing an _android field after this point
    // does not redirect them.
    _adUnitId = _androidAdUnitId;
    _adUnitId_Banner = _androidAdUnitId_Banner;
    _adUnitId_RewardedAds = _androidAdUnitId_RewardedAds;

    // Ads never wait for consent: the flow runs beside everything below.
    StartConsent();
    ChooseUnitIds();
    // With ads off, the consent flow and the unit ids are still handled, but neither network is
    // initialised.
    if (!EnableADs) return;

    // The empty callback means nothing waits for the SDK to finish initialising; the requests
    // follow immediately.
    sdk::mobileAds().initialize([] {});
    LoadAllAds();
    InitializeAds();
}

// Overwrites the active ids, so a scene that wants its own units has to set the Main fields
// instead.
void AdsScript::ChooseUnitIds() {
    // Each id a request uses, with its live source and the sample unit that
    // stands in for it in test mode.
    struct UnitId {
        // Pointers to members let one static table serve whichever service instance runs the loop.
        std::string AdsScript::*active;
        std::string AdsScript::*live;
        const char* test;
    };
    static const UnitId kUnitIds[] = {
        {&AdsScript::BannerId, &AdsScript::MainBannerId, kTestBannerId},
        {&AdsScript::InterstitialID, &AdsScript::MainInterstitialID, kTestInterstitialId},
        {&AdsScript::HighEcpmInterstitialID, &AdsScript::MainHighEcpmInterstitialID,
         kTestInterstitialId},
        {&AdsScript::RewardedId, &AdsScript::MainRewardedId, kTestRewardedId},
        {&AdsScript::RewardedInterstitialID, &AdsScript::MainRewardedInterstitialID,
         kTestRewardedInterstitialId},
        {&AdsScript::AdOpen, &AdsScript::MainAdOpen, kTestAppOpenId},
    };
    // With isTest on, BannerId becomes the sample banner unit; with it off, it becomes a copy of
    // MainBannerId, even if that is empty.
    for (const UnitId& id : kUnitIds)
        this->*id.active = isTest ? std::string(id.test) : this->*id.live;
    // The secondary network has no test game id: test mode is its own switch.
    AltId = MainAltId;
}

// A flag that is off leaves its handle null. Full-screen formats can still be requested later by
// their show methods, but a banner's show method never requests one.
void AdsScript::LoadAllAds() {
    if (Req_AppOpen) RequestAppOpen();
    if (Req_TopAdaptiveBanner) RequestTopAdaptiveBanner();
    if (Req_TopLeftBanner) RequestTopLeftBanner();
    if (Req_TopRightBanner) RequestTopRightBanner();
    if (Req_TopCenterBanner) RequestTopCenterBanner();
    if (Req_BottomLeftBanner) RequestBottomLeftBanner();
    if (Req_BottomRightBanner) RequestBottomRightBanner();
    if (Req_BottomCenterBanner) RequestBottomCenterBanner();
    if (Req_TopLeftLargeBanner) RequestTopLeftLargeBanner();
    if (Req_TopRightLargeBanner) RequestTopRightLargeBanner();
    if (Req_BottomLeftLargeBanner) RequestBottomLeftLargeBanner();
    // RequestBanner checks MainBigBanner again, because the request can also be called directly as
    // an operation.
    if (Req_BottomRightLargeBanner && MainBigBanner) RequestBottomRightLargeBanner();
    if (Req_RewardedVideo) RequestRewardedVideo();
    if (Req_RewardedInterstitial) RequestRewardedInterstitial();
    // The two interstitials have no Req_ flag: the game-event rules try both, so they are
    // requested on every start with ads on.
    RequestHighEcpmInterstitial();
    RequestInterstitial();
}

void AdsScript::InitializeAds() {
    // Only starts the network; its placements are loaded once OnInitializationComplete arrives.
    alt::altAds().initialize(AltId, isTest, {this, lifeToken()});
}

// ------------------------------------------------- secondary network listener

void AdsScript::OnInitializationComplete() {
    Log::info("Alt Ads initialization complete.");
    // With the default flags only the interstitial is loaded, since the banner and rewarded flags
    // start off.
    if (Req_Alt_Inter) LoadAd_AltInterstitial();
    if (Req_Alt_Banner) LoadAd_AltBanner();
    if (Req_Alt_Reward) LoadAd_AltRewardedAds();
}

// A failed start leaves the secondary network idle; it is not retried.
void AdsScript::OnInitializationFailed(alt::InitializationError, const std::string&) {}

void AdsScript::OnAdLoaded(const std::string& placementId) {
    // Rewarded loads report here too, so the id is compared; only the interstitial sets the flag
    // that TrySecondary reads.
    if (placementId == _androidAdUnitId) Alt_Inter_Loaded = true;
}

// Failures and show reports change nothing: no retry timers, and the flag
// that a secondary interstitial exists is never taken back.
void AdsScript::OnAdFailedToLoad(const std::string&, alt::LoadError, const std::string&) {}
void AdsScript::OnShowFailure(const std::string&, alt::ShowError, const std::string&) {}
void AdsScript::OnShowStart(const std::string&) {}
void AdsScript::OnShowClick(const std::string&) {}

// Loads the next rewarded ad after a completed one and pays nothing. Interstitials need no reload
// here, because TrySecondary asks for the next one right after showing.
void AdsScript::OnShowComplete(const std::string& placementId, alt::ShowCompletionState state) {
    if (placementId == _adUnitId_RewardedAds && state == alt::ShowCompletionState::Completed)
        alt::altAds().load(_adUnitId_RewardedAds, {this, lifeToken()});
}

// ------------------------------------------------------------ scene values

bool AdsScript::applySceneValues(const std::string& jsonText) {
    // A ValueFault raised while reading or filling becomes an error line and a false result, so a
    // bad scene file does not stop start-up.
    try {
        return engine::ValueFile::fromText(kSceneValuesFile, jsonText).root().fill(*this);
    } catch (const engine::ValueFault& e) {
        Log::error(std::string(e.what()) + "; the defaults are used");
        return false;
    }
}

// A member must be listed here to be visible by name; TIMEOUT and _expireTime, for instance, are
// not.
void AdsScript::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, instance, isTest, EnableADs, Req_AppOpen, Req_TopAdaptiveBanner,
                   Req_TopLeftBanner, Req_TopRightBanner, Req_TopRightLargeBanner,
                   Req_TopCenterBanner, Req_BottomLeftBanner, Req_BottomLeftLargeBanner,
                   Req_BottomRightBanner, Req_BottomRightLargeBanner, Req_BottomCenterBanner,
                   Req_TopLeftLargeBanner, Req_RewardedVideo, Req_RewardedInterstitial,
                   Req_Alt_Inter, Req_Alt_Banner, Req_Alt_Reward, BannerId, InterstitialID,
                   HighEcpmInterstitialID, RewardedId, RewardedInterstitialID, AdOpen, AltId,
                   MainBannerId, MainInterstitialID, MainHighEcpmInterstitialID, MainAltId,
                   MainRewardedId, MainRewardedInterstitialID, MainAdOpen);
    // Handles go through handleField instead of the macro, which makes them read-only and shows a
    // simple value in place of the SDK object.
    v.visit("TopLeftBanner", handleField(TopLeftBanner));
    v.visit("TopRightBanner", handleField(TopRightBanner));
    v.visit("TopRightLargeBanner", handleField(TopRightLargeBanner));
    v.visit("TopCenterBanner", handleField(TopCenterBanner));
    v.visit("BottomLeftBanner", handleField(BottomLeftBanner));
    v.visit("BottomLeftLargeBanner", handleField(BottomLeftLargeBanner));
    v.visit("BottomRightBanner", handleField(BottomRightBanner));
    v.visit("BottomRightLargeBanner", handleField(BottomRightLargeBanner));
    v.visit("BottomCenterBanner", handleField(BottomCenterBanner));
    v.visit("TopLeftLargeBanner", handleField(TopLeftLargeBanner));
    v.visit("TopAdaptiveBanner", handleField(TopAdaptiveBanner));
    v.visit("Interstitial", handleField(Interstitial));
    v.visit("HighEcpm_Interstitial", handleField(HighEcpm_Interstitial));
    v.visit("rewardedAd", handleField(rewardedAd));
    v.visit("_rewardedInterstitialAd", handleField(_rewardedInterstitialAd));
    // Awake overwrites the _adUnitId copies, so a scene value takes effect through the matching
    // _android field.
    TRACTOR_FIELDS(v, AltFirst, MainBigBanner, Alt_Inter_Loaded, RewardNumer, _androidAdUnitId,
                   _adUnitId, _androidAdUnitId_Banner, _adUnitId_Banner,
                   _androidAdUnitId_RewardedAds, _adUnitId_RewardedAds);
    v.visit("_consentForm", handleField(_consentForm));
    v.visit("_appOpenAd", handleField(_appOpenAd));
}

// Lists what can be called by name, spelled exactly as the methods are, as in ShowTopRighttBanner.
// The private consent, routing and reward steps are left out.
void AdsScript::operations(engine::OperationVisitor& v) {
    TRACTOR_OPERATIONS(
        v, AdsScript, LoadAllAds, InitializeAds, RequestInterstitial, RequestHighEcpmInterstitial,
        RequestRewardedVideo, RequestRewardedInterstitial, RequestAppOpen, ShowAppOpenAd,
        ShowRewardedVideo, ShowRewardedInterstitial, DestroyInterstitial, LogResponseInfo,
        ShowInterstitial, LevelPlay, LevelComplete, LevelFail, LevelPause, LoadAd_AltInterstitial,
        ShowAd_Alt_Inter, LoadAd_AltRewardedAds, ShowAd_RewardedAds, RequestTopAdaptiveBanner,
        RequestTopLeftBanner, RequestTopRightBanner, RequestTopCenterBanner,
        RequestBottomLeftBanner, RequestBottomRightBanner, RequestBottomCenterBanner,
        RequestTopLeftLargeBanner, RequestTopRightLargeBanner, RequestBottomLeftLargeBanner,
        RequestBottomRightLargeBanner, ShowTopAdaptiveBanner, ShowTopLeftBanner,
        ShowTopRighttBanner, ShowTopCentertBanner, ShowBottomLeftBanner, ShowBottomRighttBanner,
        ShowBottomCentertBanner, ShowTopLeftLargeBanner, ShowTopRightLargeBanner,
        ShowBottomLeftLargeBanner, ShowBottomRightLargeBanner, HideTopAdaptiveBanner,
        HideTopLeftBanner, HideTopRightBanner, HideTopCenterBanner, HideBottomLeftBanner,
        HideBottomRightBanner, HideBottomCenterBanner, HideTopLeftLargeBanner,
        HideTopRightLargeBanner, HideBottomLeftLargeBanner, HideBottomRightLargeBanner,
        LoadAd_AltBanner, ShowBannerAd, HideBannerAd);
}
