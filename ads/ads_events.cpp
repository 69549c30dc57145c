// Which interstitial a game event shows, and the secondary network's
// interstitial and rewarded placements that the rules fall back on.
#include "ads/ads_script.h"
#include "engine/portable/uniform_int.h"
#include "engine/services/log.h"

namespace alt = platform::alt;

// ---------------------------------------------------- shared steps of the rules

bool AdsScript::TryHighEcpm() {
    if (!HighEcpm_Interstitial || !HighEcpm_Interstitial->canShowAd()) return false;
    HighEcpm_Interstitial->show();
    RequestHighEcpmInterstitial();
    return true;
}

bool AdsScript::TryNormal() {
    if (!Interstitial || !Interstitial->canShowAd()) return false;
    Interstitial->show();
    RequestInterstitial();
    return true;
}

bool AdsScript::TrySecondary() {
    if (!Alt_Inter_Loaded) return false;
    ShowAd_Alt_Inter();
    LoadAd_AltInterstitial();
    return true;
}

void AdsScript::SecondaryFirst() {
    if (TrySecondary()) return;
    if (!EnableADs) {
        LoadAd_AltInterstitial();
        return;
    }
    if (TryHighEcpm() || TryNormal()) return;
    RequestHighEcpmInterstitial();
    RequestInterstitial();
    LoadAd_AltInterstitial();
}

void AdsScript::MainFirst() {
    if (EnableADs && (TryHighEcpm() || TryNormal())) return;
    if (TrySecondary()) return;
    if (EnableADs) {
        RequestHighEcpmInterstitial();
        RequestInterstitial();
    }
    LoadAd_AltInterstitial();
}

// --------------------------------------------------------------- entry points

void AdsScript::ShowInterstitial() {
    if (!EnableADs) return;
    if (AltFirst) {
        if (TrySecondary() || TryHighEcpm() || TryNormal()) return;
        RequestInterstitial();
        RequestHighEcpmInterstitial();
        LoadAd_AltInterstitial();
        return;
    }
    // The secondary network is neither shown nor loaded on this path.
    if (TryHighEcpm() || TryNormal()) return;
    RequestInterstitial();
    RequestHighEcpmInterstitial();
}

void AdsScript::LevelPlay() {
    SecondaryFirst();
}

void AdsScript::LevelComplete() {
    if (AltFirst)
        SecondaryFirst();
    else
        MainFirst();
}

void AdsScript::LevelFail() {
    LevelComplete();
}

void AdsScript::LevelPause() {
    // A fair coin from the engine's seeded generator, so a run can be replayed.
    if (engine::uniformInt(engine::Engine::current().random(), 0, 1) == 0)
        SecondaryFirst();
    else
        MainFirst();
}

// -------------------------------------------------------- secondary placements

void AdsScript::LoadAd_AltInterstitial() {
    alt::altAds().load(_adUnitId, {this, lifeToken()});
}

void AdsScript::ShowAd_Alt_Inter() {
    alt::altAds().show(_adUnitId, {this, lifeToken()});
}

void AdsScript::LoadAd_AltRewardedAds() {
    engine::Log::info("Loading Ad: " + _adUnitId_RewardedAds);
    alt::altAds().load(_adUnitId_RewardedAds, {this, lifeToken()});
}

void AdsScript::ShowAd_RewardedAds() {
    alt::altAds().show(_adUnitId_RewardedAds, {this, lifeToken()});
}
