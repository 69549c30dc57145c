// The local mobile ad SDK: serves stand-in ads whose outcomes the config file,
// the runner and tests decide, journals every call, and answers through the
// main-thread queue.
#include <algorithm>
#include <thread>

#include "engine/services/log.h"
#include "engine/services/main_thread.h"
#include "platform/ads/local_ads.h"

namespace platform::ads {

namespace {
// Null selects the local SDK. Not owned, so an installed one must outlive its use here.
MobileAds* installed = nullptr;
// Null while headless, so each use tests it first. The secondary network reaches the same pointer
// through adOverlay().
AdOverlay* overlay = nullptr;

// These names go into the journal, so changing a spelling changes the journal's lines.
const char* kindName(FullScreenKind kind) {
    switch (kind) {
        case FullScreenKind::Interstitial:
            return "interstitial";
        case FullScreenKind::Rewarded:
            return "rewarded";
        case FullScreenKind::RewardedInterstitial:
            return "rewarded_interstitial";
        case FullScreenKind::AppOpen:
            return "app_open";
    }
    // Reached only by a value outside the enum; the switch covers each named kind.
    return "?";
}

const char* geographyName(DebugGeography g) {
    switch (g) {
        case DebugGeography::Disabled:
            return "disabled";
        case DebugGeography::EEA:
            return "EEA";
        case DebugGeography::NotEEA:
            return "not_EEA";
    }
    return "?";
}

void journal(const std::string& line) {
    engine::Journal::write(line);
}
}  // namespace

MobileAds& mobileAds() {
    // Decided on each call, so installing another SDK doesn't redirect references handed out
    // earlier.
    return installed ? *installed : localMobileAds();
}
void setMobileAds(MobileAds* sdk) {
    installed = sdk;
}
AdOverlay* adOverlay() {
    return overlay;
}
void setAdOverlay(AdOverlay* o) {
    overlay = o;
}

// Only the kind counts: adaptive banners of different widths all read "adaptive".
std::string sizeName(const AdSize& size) {
    switch (size.kind) {
        case AdSizeKind::Banner:
            return "banner";
        case AdSizeKind::MediumRectangle:
            return "medium_rectangle";
        case AdSizeKind::AnchoredAdaptive:
            return "adaptive";
    }
    return "?";
}

std::string positionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::TopLeft:
            return "top_left";
        case AdPosition::TopRight:
            return "top_right";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::BottomLeft:
            return "bottom_left";
        case AdPosition::BottomRight:
            return "bottom_right";
    }
    return "?";
}

// ------------------------------------------------------------------ state

struct ScreenEntry {
    // Keeps the ad alive while it is on screen, even if the game has let go of its own pointer.
    std::shared_ptr<FullScreenAd> ad;
    FullScreenKind kind;
    std::function<void(Reward)> onReward;  // empty for formats without a reward
    // Set by grantReward, so one show pays out at most once.
    bool rewarded = false;
};

// Held by the SDK, the consent objects, the ads and the banners alike, so a control changed on the
// SDK reaches ads that were loaded before. It must live in a shared_ptr, because answer calls
// weak_from_this.
struct LocalMobileAds::State : std::enable_shared_from_this<LocalMobileAds::State> {
    LocalAdsConfig config;
    std::uint64_t generation = 0;  // a reset drops the answers still on their way
    // Numbers the load responses; a reset returns it to 0, so the next load is "local#1" again.
    std::uint64_t responses = 0;
    std::vector<ScreenEntry> screen;  // full-screen ads on screen, the last on top
    // Still set after the ad closes, so raiseEvent can reach a closed ad for as long as something
    // else holds it.
    std::weak_ptr<FullScreenAd> lastShown;
    // One text for each step: planting a second failure before the first is used replaces it.
    std::map<ConsentStep, std::string> failNext;
    // An empty function means that no form is on screen, so the callback of a shown form must not
    // be empty.
    std::function<void(std::optional<FormError>)> formOnScreen;
    // Set once an update succeeds; until then no form is reported as available.
    bool consentUpdated = false;

    // A unit's own entry wins over fillAll, which serves the units without one.
    bool fills(const std::string& unit) const {
        auto it = config.fill.find(unit);
        return it != config.fill.end() ? it->second : config.fillAll;
    }
    /// Runs fn on the main thread after the answer delay, unless reset first.
    void answer(std::function<void()> fn, std::optional<double> delay = std::nullopt) {
        // The generation is stored at the call and compared when the answer is due: one posted in
        // generation 3 doesn't run after a reset to 4.
        std::weak_ptr<State> self = weak_from_this();
        engine::MainThread::postAfter(delay.value_or(config.delaySeconds),
                                      [self, gen = generation, fn = std::move(fn)] {
                                          auto s = self.lock();
                                          if (s && s->generation == gen) fn();
                                      });
    }
    /// An event of a shown ad: the next frame, whatever the load delay.
    void event(std::function<void()> fn) { answer(std::move(fn), 0.0); }
    // Removes the planted failure as it returns it, so exactly one call of that step fails.
    std::optional<std::string> takeFailure(ConsentStep step) {
        auto it = failNext.find(step);
        if (it == failNext.end()) return std::nullopt;
        std::string text = it->second;
        failNext.erase(it);
        return text;
    }
};

// ------------------------------------------------------- full-screen ads

namespace {

// What the four formats share; each format adds its own show.
template <class Base>
class LocalAd : public Base, public std::enable_shared_from_this<LocalAd<Base>> {
  public:
    // The object must be created through make_shared, as serve does, because present calls
    // shared_from_this.
    LocalAd(std::shared_ptr<LocalMobileAds::State> state, FullScreenKind kind, std::string unit,
            std::string response)
        : state_(std::move(state)),
          kind_(kind),
          unit_(std::move(unit)),
          info_{std::move(response)} {}

    // The config is read on each call, so setShowable also affects ads already loaded. The other
    // two conditions are final for this ad.
    bool canShowAd() const override { return !shown_ && !destroyed_ && state_->config.showable; }
    ResponseInfo responseInfo() const override { return info_; }
    const std::string& adUnitId() const override { return unit_; }
    // Only bars later shows. An ad already on screen stays there until closeFullScreen or a reset.
    void destroy() override {
        journal(std::string("ads.destroy ") + kindName(kind_) + " " + unit_);
        destroyed_ = true;
    }

  protected:
    // The common path of the four show methods. A refusal is reported through the failure callback
    // in a later frame; a success puts the ad on the screen list and raises no callback itself,
    // since opened and impression events come from raiseEvent.
    void present(std::function<void(Reward)> onReward) {
        journal(std::string("ads.show ") + kindName(kind_) + " " + unit_);
        // A strong pointer, so that a refused ad lives until its failure callback has run.
        std::shared_ptr<LocalAd> self = this->shared_from_this();
        if (!canShowAd()) {
            // The first reason that applies is given: an ad that was shown and then destroyed
            // reports that it has already been shown.
            std::string why = shown_       ? "The ad has already been shown."
                              : destroyed_ ? "The ad has been destroyed."
                                           : "The ad is not ready to be shown.";
            state_->event([self, why] {
                // The callback is looked up when the event runs, so one assigned after show() but
                // before then is still heard.
                if (self->onFullScreenContentFailed) self->onFullScreenContentFailed({1, why});
            });
            return;
        }
        // Never cleared, so each ad shows once and the next show needs a new load.
        shown_ = true;
        state_->screen.push_back({self, kind_, std::move(onReward)});
        state_->lastShown = self;
        if (overlay) overlay->fullScreenOpened(kind_, unit_);
    }

  private:
    std::shared_ptr<LocalMobileAds::State> state_;
    FullScreenKind kind_;
    std::string unit_;
    ResponseInfo info_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class LocalInterstitial final : public LocalAd<InterstitialAd> {
  public:
    using LocalAd::LocalAd;
    // The empty function marks a format without a reward, and grantReward passes over it.
    void show() override { present({}); }
};

class LocalAppOpen final : public LocalAd<AppOpenAd> {
  public:
    using LocalAd::LocalAd;
    void show() override { present({}); }
};

class LocalRewarded final : public LocalAd<RewardedAd> {
  public:
    using LocalAd::LocalAd;
    void show(std::function<void(Reward)> onReward) override { present(std::move(onReward)); }
};

class LocalRewardedInterstitial final : public LocalAd<RewardedInterstitialAd> {
  public:
    using LocalAd::LocalAd;
    void show(std::function<void(Reward)> onReward) override { present(std::move(onReward)); }
};

// ---------------------------------------------------------------- banners

class LocalBanner final : public BannerView, public std::enable_shared_from_this<LocalBanner> {
  public:
    LocalBanner(std::shared_ptr<LocalMobileAds::State> state, std::string unit, AdSize size,
                AdPosition position)
        : state_(std::move(state)), unit_(std::move(unit)), size_(size), position_(position) {}
    // When the last owner lets go of a visible banner, the overlay is still told that it has gone.
    ~LocalBanner() override { setVisible(false); }

    void loadAd(const AdRequest&) override {
        journal("ads.banner.load " + where());
        // Weak, so a load under way doesn't keep a dropped banner alive.
        std::weak_ptr<LocalBanner> self = weak_from_this();
        // Decided at the call; a setFill made during the delay affects only later loads.
        bool fill = state_->fills(unit_);
        state_->answer([self, fill] {
            if (auto b = self.lock(); b && !b->destroyed_) {
                // A refresh without fill keeps the ad already there: true || false stays true, so
                // a visible banner doesn't vanish.
                b->loaded_ = b->loaded_ || fill;
                b->refresh();
            }
        });
    }
    void show() override {
        journal("ads.banner.show " + where());
        // Remembered even before anything is loaded; the banner then appears when the load answer
        // arrives.
        shown_ = true;
        refresh();
    }
    void hide() override {
        journal("ads.banner.hide " + where());
        // The loaded ad is kept, so a later show() brings the banner back without another load.
        shown_ = false;
        refresh();
    }
    void destroy() override {
        journal("ads.banner.destroy " + where());
        // Final: no later load or show makes this banner visible again.
        destroyed_ = true;
        refresh();
    }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }

  private:
    std::string where() const { return sizeName(size_) + " " + positionName(position_); }
    // The one rule for visibility. Each change of the three flags must be followed by a call to
    // it, or the overlay falls out of step.
    void refresh() { setVisible(loaded_ && shown_ && !destroyed_); }
    void setVisible(bool on) {
        // The overlay hears changes only, so two shows in a row give one report.
        if (on == visible_) return;
        visible_ = on;
        if (overlay)
            overlay->bannerVisible(sizeName(size_), positionName(position_), size_.width,
                                   size_.height, on);
    }

    std::shared_ptr<LocalMobileAds::State> state_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false, shown_ = false, destroyed_ = false, visible_ = false;
};

// ---------------------------------------------------------------- consent

class LocalConsentForm final : public ConsentForm {
  public:
    explicit LocalConsentForm(std::shared_ptr<LocalMobileAds::State> state)
        : state_(std::move(state)) {}
    void show(std::function<void(std::optional<FormError>)> onDismissed) override {
        journal("ads.consent.show");
        // A planted failure comes before the check for a form on screen, and is used up even if a
        // form is already shown.
        if (auto text = state_->takeFailure(ConsentStep::Show)) {
            state_->answer([onDismissed, t = *text] { onDismissed(FormError{1, t}); });
            return;
        }
        // One form at a time: the second caller gets an error and the first form keeps its
        // callback.
        if (state_->formOnScreen) {
            state_->answer([onDismissed] {
                onDismissed(FormError{2, "A form is already shown."});
            });
            return;
        }
        // Nothing is answered yet; the callback waits here until dismissConsentForm.
        state_->formOnScreen = std::move(onDismissed);
        if (overlay) overlay->consentFormOpened();
    }

  private:
    std::shared_ptr<LocalMobileAds::State> state_;
};

}  // namespace

class LocalConsent final : public Consent {
  public:
    explicit LocalConsent(std::shared_ptr<LocalMobileAds::State> state)
        : state_(std::move(state)) {}

    void update(const ConsentRequestParameters& request,
                std::function<void(std::optional<FormError>)> onUpdated) override {
        journal(std::string("ads.consent.update geography=") +
                geographyName(request.debugSettings.geography) + " test_devices=" +
                std::to_string(request.debugSettings.testDeviceHashedIds.size()) +
                " under_age=" + (request.tagForUnderAgeOfConsent ? "true" : "false"));
        // Taken at the call, so a failure planted while an update is on its way hits the next one.
        auto failure = state_->takeFailure(ConsentStep::Update);
        // A copy for the lambda, which thereby needs no pointer to this object.
        auto state = state_;
        state_->answer([state, failure, onUpdated] {
            if (failure) return onUpdated(FormError{1, *failure});
            // A failed update returns above and leaves the flag alone, so an earlier success still
            // counts.
            state->consentUpdated = true;
            onUpdated(std::nullopt);
        });
    }
    bool isConsentFormAvailable() const override {
        return state_->consentUpdated && state_->config.formAvailable;
    }
    // Comes straight from the config; update() doesn't alter it, but setConsentStatus and
    // dismissConsentForm do.
    ConsentStatus status() const override { return state_->config.consentStatus; }
    void loadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>
                      onLoaded) override {
        journal("ads.consent.load");
        auto failure = state_->takeFailure(ConsentStep::Load);
        auto state = state_;
        state_->answer([state, failure, onLoaded] {
            if (failure) return onLoaded(nullptr, FormError{1, *failure});
            // Read when the answer runs, so setFormAvailable during the delay still decides this
            // load, unlike a planted failure, which is taken at the call.
            if (!state->config.formAvailable)
                return onLoaded(nullptr, FormError{3, "No available form."});
            onLoaded(std::make_shared<LocalConsentForm>(state), std::nullopt);
        });
    }

  private:
    std::shared_ptr<LocalMobileAds::State> state_;
};

// ------------------------------------------------------------ the SDK

LocalMobileAds::LocalMobileAds()
    : state_(std::make_shared<State>()), consent_(std::make_unique<LocalConsent>(state_)) {}
LocalMobileAds::~LocalMobileAds() = default;

void LocalMobileAds::initialize(std::function<void()> onComplete) {
    journal("ads.init");
    // Starting can't fail here, and the callback may be empty.
    state_->answer([onComplete] {
        if (onComplete) onComplete();
    });
}

Consent& LocalMobileAds::consent() {
    return *consent_;
}

AdSize LocalMobileAds::anchoredAdaptiveSize(int width) {
    // AdSize::fullWidth stands for the configured width. The default of 732 gives a height of 732
    // / 15 = 48; a width of 360 gives 24, raised to 32, and 1500 gives 100, cut to 90.
    const int w = width == AdSize::fullWidth ? state_->config.screenWidth : width;
    // A landscape anchored banner: about a seventh of the width, within the
    // heights the format allows.
    return {AdSizeKind::AnchoredAdaptive, w, std::clamp(w / 15, 32, 90)};
}

// A new banner is neither loaded nor shown; it becomes visible once loadAd has filled and show()
// was called, in either order.
std::shared_ptr<BannerView> LocalMobileAds::createBannerView(const std::string& adUnitId,
                                                             AdSize size, AdPosition position) {
    journal("ads.banner.create " + adUnitId + " " + sizeName(size) + " " + positionName(position));
    return std::make_shared<LocalBanner>(state_, adUnitId, size, position);
}

namespace {
// The shared load path: Impl is the local class to build, while Ad, the interface the callback
// receives, is deduced from onLoaded.
template <class Impl, class Ad>
void serve(const std::shared_ptr<LocalMobileAds::State>& state, FullScreenKind kind,
           const std::string& unit, const std::string& extra, LoadCallback<Ad> onLoaded) {
    journal(std::string("ads.load ") + kindName(kind) + " " + unit + extra);
    // Fixed at the call, so changing the fill during the delay doesn't touch this load.
    const bool fill = state->fills(unit);
    // Loads that fail use up a number too: if the first finds no fill, the second ad is "local#2".
    const std::string response = "local#" + std::to_string(++state->responses);
    state->answer([state, kind, unit, fill, response, onLoaded] {
        // The callback gets either an ad or an error, never both; the ad object is created only
        // when the answer runs.
        if (!fill) return onLoaded(nullptr, LoadAdError{3, "No fill."});
        onLoaded(std::make_shared<Impl>(state, kind, unit, response), std::nullopt);
    });
}
}  // namespace

void LocalMobileAds::loadInterstitial(const std::string& adUnitId, const AdRequest&,
                                      LoadCallback<InterstitialAd> onLoaded) {
    serve<LocalInterstitial>(state_, FullScreenKind::Interstitial, adUnitId, "", onLoaded);
}
void LocalMobileAds::loadRewarded(const std::string& adUnitId, const AdRequest&,
                                  LoadCallback<RewardedAd> onLoaded) {
    serve<LocalRewarded>(state_, FullScreenKind::Rewarded, adUnitId, "", onLoaded);
}
void LocalMobileAds::loadRewardedInterstitial(const std::string& adUnitId, const AdRequest&,
                                              LoadCallback<RewardedInterstitialAd> onLoaded) {
    serve<LocalRewardedInterstitial>(state_, FullScreenKind::RewardedInterstitial, adUnitId, "",
                                     onLoaded);
}
void LocalMobileAds::loadAppOpen(const std::string& adUnitId, ScreenOrientation orientation,
                                 const AdRequest&, LoadCallback<AppOpenAd> onLoaded) {
    // The leading space separates the word from the unit id, as serve appends it directly.
    const char* o = orientation == ScreenOrientation::Landscape ? " landscape" : " portrait";
    serve<LocalAppOpen>(state_, FullScreenKind::AppOpen, adUnitId, o, onLoaded);
}

// ------------------------------------------------------------ controls

void LocalMobileAds::reset(const LocalAdsConfig& config) {
    auto& s = *state_;
    // Drops the answers posted before the reset, so callbacks of loads still on their way never
    // run.
    ++s.generation;
    s.config = config;
    s.screen.clear();
    s.lastShown.reset();
    s.failNext.clear();
    s.formOnScreen = nullptr;
    s.consentUpdated = false;
    s.responses = 0;
}

void LocalMobileAds::setFill(const std::string& adUnitId, bool fill) {
    if (adUnitId == "*") {
        state_->config.fillAll = fill;
        // Without this an earlier choice for a single unit would still override the new default.
        state_->config.fill.clear();
    } else {
        state_->config.fill[adUnitId] = fill;
    }
}
void LocalMobileAds::setShowable(bool showable) {
    state_->config.showable = showable;
}
void LocalMobileAds::setDelay(double seconds) {
    // A negative delay counts as none: -2 becomes 0. Answers already queued keep their old delay.
    state_->config.delaySeconds = std::max(0.0, seconds);
}
void LocalMobileAds::setRewardOnWorkerThread(bool on) {
    state_->config.rewardOnWorkerThread = on;
}

bool LocalMobileAds::closeFullScreen() {
    auto& screen = state_->screen;
    if (screen.empty()) return false;
    // Moved out before the pop, which destroys the slot; the entry is still needed for the overlay
    // and the callback.
    ScreenEntry entry = std::move(screen.back());
    screen.pop_back();
    if (overlay) overlay->fullScreenClosed(entry.kind, entry.ad->adUnitId());
    auto ad = entry.ad;
    // The lambda holds the ad, so it survives until its closed callback has run, even if this was
    // the last pointer to it.
    state_->event([ad] {
        if (ad->onFullScreenContentClosed) ad->onFullScreenContentClosed();
    });
    return true;
}

bool LocalMobileAds::grantReward() {
    auto& screen = state_->screen;
    // Searches from the top down for an ad that can still pay out, so a rewarded ad beneath an
    // interstitial is found too.
    auto it = std::find_if(screen.rbegin(), screen.rend(),
                           [](const ScreenEntry& e) { return e.onReward && !e.rewarded; });
    if (it == screen.rend()) return false;
    // Marked now and not in the event, so a second call in the same frame can't grant this ad's
    // reward again.
    it->rewarded = true;
    auto onReward = it->onReward;
    const bool worker = state_->config.rewardOnWorkerThread;
    state_->event([onReward, worker] {
        Reward reward{"coins", 1};
#ifndef __EMSCRIPTEN__
        // The join keeps the locals captured by reference alive until the callback ends. The main
        // thread waits meanwhile, so a callback that itself waits for the main thread would never
        // return.
        if (worker)
            std::thread([&] { onReward(reward); }).join();
        else
            onReward(reward);
#else
        // A page has one thread: the SDK's answer comes on it.
        (void)worker;
        onReward(reward);
#endif
    });
    return true;
}

bool LocalMobileAds::raiseEvent(AdEvent event, std::int64_t value, const std::string& text) {
    // Fails also when the ad was shown but nothing holds it any more. The strong pointer then
    // keeps it alive until the event has run.
    auto ad = state_->lastShown.lock();
    if (!ad) return false;
    state_->event([ad, event, value, text] {
        switch (event) {
            case AdEvent::Paid:
                // Only this event uses the number; the text is used here and as the message of a
                // failure.
                if (ad->onPaid) ad->onPaid(AdValue{value, text});
                break;
            case AdEvent::Impression:
                if (ad->onImpressionRecorded) ad->onImpressionRecorded();
                break;
            case AdEvent::Clicked:
                if (ad->onClicked) ad->onClicked();
                break;
            case AdEvent::Opened:
                if (ad->onFullScreenContentOpened) ad->onFullScreenContentOpened();
                break;
            case AdEvent::Failed:
                // Only raises the callback; the ad stays on the screen list until it is closed.
                if (ad->onFullScreenContentFailed) ad->onFullScreenContentFailed(AdError{1, text});
                break;
        }
    });
    return true;
}

std::size_t LocalMobileAds::onScreen() const {
    return state_->screen.size();
}

void LocalMobileAds::setConsentStatus(ConsentStatus status) {
    state_->config.consentStatus = status;
}
void LocalMobileAds::setFormAvailable(bool available) {
    state_->config.formAvailable = available;
}
void LocalMobileAds::failNextConsent(ConsentStep step, const std::string& text) {
    state_->failNext[step] = text;
}

bool LocalMobileAds::dismissConsentForm(std::optional<ConsentStatus> newStatus) {
    if (!state_->formOnScreen) return false;
    auto onDismissed = std::move(state_->formOnScreen);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly; otherwise
    // the form might still count as shown.
    state_->formOnScreen = nullptr;
    // Stored before the callback is queued, so a game that asks for status() in it sees the
    // player's choice.
    if (newStatus) state_->config.consentStatus = *newStatus;
    if (overlay) overlay->consentFormClosed();
    state_->event([onDismissed] { onDismissed(std::nullopt); });
    return true;
}

LocalMobileAds& localMobileAds() {
    static LocalMobileAds sdk;
    // Runs the reset once, on the first call, so later calls don't wipe what the controls have
    // set.
    static const bool configured = (sdk.reset(loadLocalAdsConfig()), true);
    (void)configured;
    return sdk;
}

}  // namespace platform::ads
