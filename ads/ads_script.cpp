// Start-up skeleton: the operations land with the ad service itself.
#include "ads/ads_script.h"

engine::Ref<AdsScript> AdsScript::instance;

AdsScript::~AdsScript() = default;

void AdsScript::Awake() {}
void AdsScript::LoadAllAds() {}
void AdsScript::InitializeAds() {}
void AdsScript::RequestInterstitial() {}
void AdsScript::RequestHighEcpmInterstitial() {}
void AdsScript::RequestRewardedVideo() {}
void AdsScript::RequestRewardedInterstitial() {}
void AdsScript::RequestAppOpen() {}
void AdsScript::ShowAppOpenAd() {}
void AdsScript::ShowRewardedVideo(int) {}
void AdsScript::ShowRewardedInterstitial() {}
void AdsScript::DestroyInterstitial() {}
void AdsScript::LogResponseInfo() {}
void AdsScript::ShowInterstitial() {}
void AdsScript::LevelPlay() {}
void AdsScript::LevelComplete() {}
void AdsScript::LevelFail() {}
void AdsScript::LevelPause() {}
void AdsScript::LoadAd_AltInterstitial() {}
void AdsScript::ShowAd_Alt_Inter() {}
void AdsScript::LoadAd_AltRewardedAds() {}
void AdsScript::ShowAd_RewardedAds() {}
void AdsScript::RequestTopAdaptiveBanner() {}
void AdsScript::RequestTopLeftBanner() {}
void AdsScript::RequestTopRightBanner() {}
void AdsScript::RequestTopCenterBanner() {}
void AdsScript::RequestBottomLeftBanner() {}
void AdsScript::RequestBottomRightBanner() {}
void AdsScript::RequestBottomCenterBanner() {}
void AdsScript::RequestTopLeftLargeBanner() {}
void AdsScript::RequestTopRightLargeBanner() {}
void AdsScript::RequestBottomLeftLargeBanner() {}
void AdsScript::RequestBottomRightLargeBanner() {}
void AdsScript::ShowTopAdaptiveBanner() {}
void AdsScript::ShowTopLeftBanner() {}
void AdsScript::ShowTopRighttBanner() {}
void AdsScript::ShowTopCentertBanner() {}
void AdsScript::ShowBottomLeftBanner() {}
void AdsScript::ShowBottomRighttBanner() {}
void AdsScript::ShowBottomCentertBanner() {}
void AdsScript::ShowTopLeftLargeBanner() {}
void AdsScript::ShowTopRightLargeBanner() {}
void AdsScript::ShowBottomLeftLargeBanner() {}
void AdsScript::ShowBottomRightLargeBanner() {}
void AdsScript::HideTopAdaptiveBanner() {}
void AdsScript::HideTopLeftBanner() {}
void AdsScript::HideTopRightBanner() {}
void AdsScript::HideTopCenterBanner() {}
void AdsScript::HideBottomLeftBanner() {}
void AdsScript::HideBottomRightBanner() {}
void AdsScript::HideBottomCenterBanner() {}
void AdsScript::HideTopLeftLargeBanner() {}
void AdsScript::HideTopRightLargeBanner() {}
void AdsScript::HideBottomLeftLargeBanner() {}
void AdsScript::HideBottomRightLargeBanner() {}
void AdsScript::LoadAd_AltBanner() {}
void AdsScript::ShowBannerAd() {}
void AdsScript::HideBannerAd() {}
void AdsScript::OnInitializationComplete() {}
void AdsScript::OnInitializationFailed(platform::alt::InitializationError, const std::string&) {}
void AdsScript::OnAdLoaded(const std::string&) {}
void AdsScript::OnAdFailedToLoad(const std::string&, platform::alt::LoadError, const std::string&) {
}
void AdsScript::OnShowFailure(const std::string&, platform::alt::ShowError, const std::string&) {}
void AdsScript::OnShowStart(const std::string&) {}
void AdsScript::OnShowClick(const std::string&) {}
void AdsScript::OnShowComplete(const std::string&, platform::alt::ShowCompletionState) {}
bool AdsScript::applySceneValues(const std::string&) {
    return false;
}
void AdsScript::fields(engine::FieldVisitor&) {}
void AdsScript::operations(engine::OperationVisitor&) {}
