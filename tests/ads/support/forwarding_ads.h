/*
 * Each override is a single delegation through one shared reference, so this class records,
 * changes and answers nothing itself. Callbacks are moved along untouched, which leaves the timing
 * of answers to the local SDK. A derived class hooks a call by wrapping its callback or ad and
 * then calling the same method on that reference. Installing the object as the current SDK is also
 * left to the derived class.
 */
#pragma once
// A mobile ad SDK that hands every call on to the local one. A test's own SDK
// derives from it and overrides only the calls it hooks.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/local_ads.h"

namespace ads_test {

class ForwardingAds : public platform::ads::MobileAds {
  public:
    // Bound at construction and not owned. Tests create a derived SDK before relaunching and use
    // it afterwards, so the reference has to stay good when the local SDKs are reset.
    platform::ads::LocalMobileAds& local = platform::ads::localMobileAds();

    void initialize(std::function<void()> done) override { local.initialize(std::move(done)); }
    platform::ads::Consent& consent() override { return local.consent(); }
    platform::ads::AdSize anchoredAdaptiveSize(int width) override {
        return local.anchoredAdaptiveSize(width);
    }
    std::shared_ptr<platform::ads::BannerView> createBannerView(
        const std::string& unit, platform::ads::AdSize size,
        platform::ads::AdPosition position) override {
        return local.createBannerView(unit, size, position);
    }
    void loadInterstitial(const std::string& unit, const platform::ads::AdRequest& r,
                          platform::ads::LoadCallback<platform::ads::InterstitialAd> cb) override {
        local.loadInterstitial(unit, r, std::move(cb));
    }
    void loadRewarded(const std::string& unit, const platform::ads::AdRequest& r,
                      platform::ads::LoadCallback<platform::ads::RewardedAd> cb) override {
        local.loadRewarded(unit, r, std::move(cb));
    }
    void loadRewardedInterstitial(
        const std::string& unit, const platform::ads::AdRequest& r,
        platform::ads::LoadCallback<platform::ads::RewardedInterstitialAd> cb) override {
        local.loadRewardedInterstitial(unit, r, std::move(cb));
    }
    void loadAppOpen(const std::string& unit, platform::ads::ScreenOrientation o,
                     const platform::ads::AdRequest& r,
                     platform::ads::LoadCallback<platform::ads::AppOpenAd> cb) override {
        local.loadAppOpen(unit, o, r, std::move(cb));
    }
};

}  // namespace ads_test
