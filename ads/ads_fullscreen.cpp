// Full-screen formats of the main network: the five requests and their load
// answers, the event handlers of the rewarded interstitial and the app-open
// ad, and the show operations with their rewards.
#include <atomic>

#include "ads/ads_script.h"
#include "engine/services/log.h"
#include "engine/services/main_thread.h"

using engine::Log;
namespace sdk = platform::ads;

namespace {

/// A load answer that reaches the service once, and not at all once the
/// service is gone; a second answer for the same request is dropped.
template <class Ad, class Fn>
sdk::LoadCallback<Ad> answerOnce(AdsScript* service, Fn fn) {
    engine::Ref<AdsScript> self(service);
    auto done = std::make_shared<bool>(false);
    return [self, done, fn](std::shared_ptr<Ad> ad, std::optional<sdk::LoadAdError> error) {
        AdsScript* s = self.get();
        if (!s || *done) return;
        *done = true;
        fn(*s, std::move(ad), std::move(error));
    };
}

std::string errorText(const std::optional<sdk::LoadAdError>& error) {
    return error ? error->text() : std::string();
}

std::string paidText(const sdk::AdValue& value) {
    return std::to_string(value.value) + " " + value.currencyCode + ".";
}

/// What a format's load answer writes: the start of the line with the
/// response info, the start of the line with the error, and (where the
/// format checks for it) the line for an answer with neither ad nor error.
struct LoadLines {
    std::string loaded, failed, empty;
};

/// The answer of the formats that are only kept until shown (interstitials,
/// the rewarded ad): an ad with no error goes into `slot`, anything else is
/// only logged.
template <class Ad>
sdk::LoadCallback<Ad> keepInto(AdsScript* service, std::shared_ptr<Ad> AdsScript::*slot,
                               LoadLines lines) {
    return answerOnce<Ad>(service, [slot, lines](AdsScript& s, auto ad, auto error) {
        if (ad && !error) {
            Log::info(lines.loaded + ad->responseInfo().text());
            s.*slot = std::move(ad);
        } else {
            Log::info(lines.failed + errorText(error));
        }
    });
}

/// The answer of the formats with event handlers (the rewarded interstitial,
/// the app-open ad): an error, or an answer with neither ad nor error, is an
/// error line; an ad is logged and handed to `keep`.
template <class Ad, class Keep>
sdk::LoadCallback<Ad> checkedInto(AdsScript* service, LoadLines lines, Keep keep) {
    return answerOnce<Ad>(service, [lines, keep](AdsScript& s, auto ad, auto error) {
        if (error) {
            Log::error(lines.failed + error->text());
            return;
        }
        if (!ad) {
            Log::error(lines.empty);
            return;
        }
        Log::info(lines.loaded + ad->responseInfo().text());
        keep(s, std::move(ad));
    });
}

/// Logs the events of a shown ad, each line starting with the format's `name`.
void logEvents(sdk::FullScreenAd& ad, const std::string& name) {
    ad.onPaid = [name](sdk::AdValue value) { Log::info(name + " paid " + paidText(value)); };
    ad.onImpressionRecorded = [name] { Log::info(name + " recorded an impression."); };
    ad.onClicked = [name] { Log::info(name + " was clicked."); };
    ad.onFullScreenContentOpened = [name] { Log::info(name + " full screen content opened."); };
    ad.onFullScreenContentClosed = [name] { Log::info(name + " full screen content closed."); };
    ad.onFullScreenContentFailed = [name](sdk::AdError error) {
        Log::error(name + " failed to open full screen content with error : " + error.text());
    };
}

}  // namespace

// ---------------------------------------------------------------- requests

void AdsScript::RequestInterstitial() {
    Log::info("Loading the interstitial ad.");
    sdk::mobileAds().loadInterstitial(
        InterstitialID, sdk::AdRequest{},
        keepInto(this, &AdsScript::Interstitial,
                 {"Interstitial ad loaded with response : ",
                  "interstitial ad failed to load an ad with error : "}));
}

void AdsScript::RequestHighEcpmInterstitial() {
    Log::info("Loading the highecpm interstitial ad.");
    sdk::mobileAds().loadInterstitial(
        HighEcpmInterstitialID, sdk::AdRequest{},
        keepInto(this, &AdsScript::HighEcpm_Interstitial,
                 {"highecpm Interstitial ad loaded with response : ",
                  "highecpm interstitial ad failed to load an ad with error : "}));
}

void AdsScript::RequestRewardedVideo() {
    Log::info("Loading the rewarded ad.");
    sdk::mobileAds().loadRewarded(RewardedId, sdk::AdRequest{},
                                  keepInto(this, &AdsScript::rewardedAd,
                                           {"Rewarded ad loaded with response : ",
                                            "Rewarded ad failed to load an ad with error : "}));
}

void AdsScript::RequestRewardedInterstitial() {
    Log::info("Loading rewarded interstitial ad.");
    sdk::mobileAds().loadRewardedInterstitial(
        RewardedInterstitialID, sdk::AdRequest{},
        checkedInto<sdk::RewardedInterstitialAd>(
            this,
            {"Rewarded interstitial ad loaded with response : ",
             "Rewarded interstitial ad failed to load an ad with error : ",
             "Unexpected error: Rewarded interstitial load event fired with null ad and null "
             "error."},
            [](AdsScript& s, std::shared_ptr<sdk::RewardedInterstitialAd> ad) {
                s._rewardedInterstitialAd = ad;
                s.AttachRewardedInterstitialHandlers(*ad);
            }));
}

void AdsScript::RequestAppOpen() {
    Log::info("Loading app open ad.");
    sdk::mobileAds().loadAppOpen(
        AdOpen, sdk::ScreenOrientation::Landscape, sdk::AdRequest{},
        checkedInto<sdk::AppOpenAd>(
            this,
            {"App open ad loaded with response : ",
             "App open ad failed to load an ad with error : ",
             "Unexpected error: App open ad load event fired with  null ad and null error."},
            [](AdsScript& s, std::shared_ptr<sdk::AppOpenAd> ad) {
                s._appOpenAd = ad;
                s._expireTime = engine::Engine::current().wallClock() + s.TIMEOUT.count();
                s.AttachAppOpenHandlers(*ad);
            }));
}

// ---------------------------------------------------------- event handlers

void AdsScript::AttachRewardedInterstitialHandlers(sdk::RewardedInterstitialAd& ad) {
    logEvents(ad, "Rewarded interstitial ad");
}

void AdsScript::AttachAppOpenHandlers(sdk::AppOpenAd& ad) {
    logEvents(ad, "App open ad");
    // An ad closes once: a repeated report must not ask for a second successor.
    engine::Ref<AdsScript> self(this);
    auto closed = std::make_shared<bool>(false);
    ad.onFullScreenContentClosed = [self, closed] {
        if (*closed) return;
        *closed = true;
        Log::info("App open ad full screen content closed.");
        if (auto* s = self.get()) s->RequestAppOpen();
    };
}

// ------------------------------------------------------------------- shows

void AdsScript::ShowAppOpenAd() {
    if (!EnableADs) return;
    const double now = engine::Engine::current().wallClock();
    if (_appOpenAd && _appOpenAd->canShowAd() && _expireTime && now < *_expireTime) {
        Log::info("Showing app open ad.");
        _appOpenAd->show();
        return;
    }
    Log::error("App open ad is not ready yet.");
    RequestAppOpen();
}

void AdsScript::ShowRewardedVideo(int num) {
    RewardNumer = num;
    if (!EnableADs) return;
    if (rewardedAd && rewardedAd->canShowAd()) {
        rewardedAd->show(RewardHandler(&AdsScript::OnRewardedVideoGranted));
        return;
    }
    RequestRewardedVideo();
}

void AdsScript::ShowRewardedInterstitial() {
    if (!EnableADs) return;
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->canShowAd()) {
        _rewardedInterstitialAd->show(RewardHandler(&AdsScript::OnRewardedInterstitialGranted));
        return;
    }
    RequestRewardedInterstitial();
}

void AdsScript::DestroyInterstitial() {
    if (Interstitial) Interstitial->destroy();
}

void AdsScript::LogResponseInfo() {
    if (_appOpenAd) Log::info(_appOpenAd->responseInfo().text());
}

// ----------------------------------------------------------------- rewards

std::function<void(sdk::Reward)> AdsScript::RewardHandler(void (AdsScript::*granted)()) {
    engine::Ref<AdsScript> self(this);
    auto once = std::make_shared<std::atomic<bool>>(false);
    const std::thread::id main = mainThread_;
    return [self, once, main, granted](sdk::Reward) {
        if (once->exchange(true)) return;
        auto grant = [self, granted] {
            if (auto* s = self.get()) (s->*granted)();
        };
        // The grant touches the menu and the saved coins: main thread only.
        if (std::this_thread::get_id() == main)
            grant();
        else
            engine::MainThread::post(grant);
    };
}

void AdsScript::OnRewardedVideoGranted() {
    Log::info("Rewarded Granted");
    GiveReward();
    RequestRewardedVideo();
}

void AdsScript::OnRewardedInterstitialGranted() {
    RequestRewardedInterstitial();
}

void AdsScript::setRewardReceiver(engine::Component& owner, RewardReceiver& receiver) {
    rewardOwner_ = &owner;
    rewardReceiver_ = &receiver;
}

void AdsScript::GiveReward() {
    // Outside the main menu (splash, gameplay) there is no one to pay.
    if (!rewardOwner_) return;
    RewardReceiver& to = *rewardReceiver_;
    switch (RewardNumer) {
        case 0:
            to.payRewardCoins(150);
            break;
        case 1:
            to.unlockRewardWheels();
            break;
        case 2:
            to.unlockRewardFlag();
            break;
        default:
            break;
    }
}
