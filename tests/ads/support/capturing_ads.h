#pragma once
// The local mobile ad SDK with hooks a misbehaving real SDK would need: it
// keeps every reward callback and load answer so a test can fire them again,
// late, from another thread, or never; and it can answer a load with neither
// an ad nor an error.
#include <functional>
#include <memory>
#include <vector>

#include "engine/services/main_thread.h"
#include "platform/ads/local_ads.h"
#include "tests/ads/support/forwarding_ads.h"

namespace ads_test {

namespace sdk = platform::ads;

class CapturingAds final : public ForwardingAds {
  public:
    bool nullAnswers = false;  ///< rewarded interstitial and app-open loads answer null, null
    std::vector<std::function<void(sdk::Reward)>> rewards;  ///< per shown rewarded ad
    std::vector<std::function<void()>> answers;             ///< replays of each load answer
    std::shared_ptr<sdk::AppOpenAd> appOpen;                ///< the last app-open ad served

    CapturingAds() { sdk::setMobileAds(this); }
    ~CapturingAds() override { sdk::setMobileAds(nullptr); }

    void loadInterstitial(const std::string& unit, const sdk::AdRequest& r,
                          sdk::LoadCallback<sdk::InterstitialAd> cb) override {
        local.loadInterstitial(unit, r, record(cb));
    }
    void loadRewarded(const std::string& unit, const sdk::AdRequest& r,
                      sdk::LoadCallback<sdk::RewardedAd> cb) override {
        local.loadRewarded(unit, r, [this, cb](auto ad, auto error) {
            std::shared_ptr<sdk::RewardedAd> wrapped;
            if (ad) wrapped = std::make_shared<Rewarded>(ad, rewards);
            answers.push_back([cb, wrapped, error] { cb(wrapped, error); });
            cb(wrapped, error);
        });
    }
    void loadRewardedInterstitial(const std::string& unit, const sdk::AdRequest& r,
                                  sdk::LoadCallback<sdk::RewardedInterstitialAd> cb) override {
        if (nullAnswers) return answerNull(cb);
        local.loadRewardedInterstitial(unit, r, record(cb));
    }
    void loadAppOpen(const std::string& unit, sdk::ScreenOrientation o, const sdk::AdRequest& r,
                     sdk::LoadCallback<sdk::AppOpenAd> cb) override {
        if (nullAnswers) return answerNull(cb);
        local.loadAppOpen(unit, o, r, [this, cb](auto ad, auto error) {
            appOpen = ad;
            answers.push_back([cb, ad, error] { cb(ad, error); });
            cb(ad, error);
        });
    }

  private:
    // A rewarded ad whose reward callback the test keeps.
    class Rewarded final : public sdk::RewardedAd {
      public:
        Rewarded(std::shared_ptr<sdk::RewardedAd> inner,
                 std::vector<std::function<void(sdk::Reward)>>& sink)
            : inner_(std::move(inner)), sink_(sink) {}
        bool canShowAd() const override { return inner_->canShowAd(); }
        sdk::ResponseInfo responseInfo() const override { return inner_->responseInfo(); }
        void destroy() override { inner_->destroy(); }
        const std::string& adUnitId() const override { return inner_->adUnitId(); }
        void show(std::function<void(sdk::Reward)> onReward) override {
            sink_.push_back(onReward);
            inner_->show(std::move(onReward));
        }

      private:
        std::shared_ptr<sdk::RewardedAd> inner_;
        std::vector<std::function<void(sdk::Reward)>>& sink_;
    };

    template <class Ad>
    sdk::LoadCallback<Ad> record(sdk::LoadCallback<Ad> cb) {
        return [this, cb](std::shared_ptr<Ad> ad, std::optional<sdk::LoadAdError> error) {
            answers.push_back([cb, ad, error] { cb(ad, error); });
            cb(ad, error);
        };
    }
    template <class Ad>
    void answerNull(sdk::LoadCallback<Ad> cb) {
        engine::MainThread::post([cb] { cb(nullptr, std::nullopt); });
    }
};

}  // namespace ads_test
