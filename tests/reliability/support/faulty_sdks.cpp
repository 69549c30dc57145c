/*
 * Puts one object, Impl, in front of the local ad, consent, secondary-network and cloud SDKs and
 * steers their answers through Faults::deliver. Calls from the game go straight down to the local
 * SDK; the answer comes back as a closure with a kind name, which deliver runs, repeats, drops or
 * stores. Ads and consent forms are wrapped too, so that their later events and rewards take the
 * same road. Stored closures leave again through tick and releaseLate, which the test has to call.
 * Faults is held by reference, so it must outlive the FaultySdks and the ads handed out.
 */
#include "tests/reliability/support/faulty_sdks.h"

#include <algorithm>

#include "ads/ads_script.h"
#include "engine/services/main_thread.h"
#include "menu/mian_menu.h"
#include "tests/ads/support/forwarding_ads.h"

namespace reliability {

namespace sdk = platform::ads;
namespace alt = platform::alt;

// Frames an out-of-order answer waits, so the answers after it go first.
constexpr int kOutOfOrderFrames = 20;

// Counts the answer first, then decides under the lock what happens to it. With kind_
// "load.rewarded" and Fault::Never, a "load.rewarded" answer raises seen_ and injected_ by one and
// is dropped, while "event.closed" raises seen_ alone and runs at once on the calling thread.
void Faults::deliver(const std::string& kind, std::function<void()> answer) {
    {
        std::lock_guard lock(mutex_);
        ++seen_[kind];
        if (kind != kind_ || fault_ == Fault::None) {
            // fall through to a plain delivery, outside the lock
        } else {
            ++injected_;
            switch (fault_) {
                case Fault::Never:
                    return;
                case Fault::Late:
                    late_.push_back(std::move(answer));
                    return;
                case Fault::OutOfOrder:
                    outOfOrder_.push_back(std::move(answer));
                    // Each newly held answer restarts the wait for the whole batch. If A is held
                    // and B follows 15 ticks later, the count goes back from 5 to 20 and both
                    // leave on the 20th tick after B.
                    outOfOrderFrames_ = kOutOfOrderFrames;
                    return;
                case Fault::Twice:
                    // Once now, once more at the start of the next frame.
                    engine::MainThread::post(answer);
                    break;
                case Fault::None:
                    break;
            }
        }
    }
    // Run with the mutex released, since an answer is game code that may trigger another deliver
    // on this thread, and std::mutex cannot be locked again by its holder.
    answer();
}

void Faults::tick() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        // The count goes down only while something is held, because the empty test short-circuits
        // the decrement. The batch leaves on the tick that brings it to 0.
        if (outOfOrder_.empty() || --outOfOrderFrames_ > 0) return;
        due.swap(outOfOrder_);
    }
    std::reverse(due.begin(), due.end());
    for (auto& fn : due) fn();
}

// Hands the held answers out in the order they arrived, unlike tick. The swap empties late_ first,
// so a late answer provoked by one of these callbacks is held for the next call instead of joining
// this loop.
void Faults::releaseLate() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        due.swap(late_);
    }
    for (auto& fn : due) fn();
}

long Faults::injected() const {
    std::lock_guard lock(mutex_);
    return injected_;
}

std::map<std::string, long> Faults::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

// ------------------------------------------------------------ full-screen ads

namespace {

// A full-screen ad as the game holds it: the local SDK's ad inside, whose
// events reach the game's handlers through the faults.
template <class Base>
class Wrapped : public Base {
  public:
    Wrapped(std::shared_ptr<Base> inner, Faults& faults)
        : inner_(std::move(inner)), faults_(faults) {}
    bool canShowAd() const override { return inner_->canShowAd(); }
    sdk::ResponseInfo responseInfo() const override { return inner_->responseInfo(); }
    void destroy() override { inner_->destroy(); }
    const std::string& adUnitId() const override { return inner_->adUnitId(); }

    /// Routes the inner ad's events to this one's handlers.
    static void hook(const std::shared_ptr<Wrapped>& self) {
        // The wrapper owns the inner ad, so a strong pointer in the inner ad's handlers would
        // close a cycle and neither would be freed. With a weak one, an event delivered after the
        // wrapper's last owner let go finds nothing to lock and ends there.
        std::weak_ptr<Wrapped> weak = self;
        Faults* f = &self->faults_;
        auto& in = *self->inner_;
        // Builds a handler that takes whatever arguments the event has and copies them into the
        // closure, so a held event keeps its values. The kind stays a bare pointer, which works
        // because the callers pass string literals.
        auto route = [f, weak](const char* kind, auto call) {
            return [f, weak, kind, call](auto... args) {
                f->deliver(kind, [weak, call, args...] {
                    if (auto s = weak.lock()) call(*s, args...);
                });
            };
        };
        // The game's handler is looked up at delivery, not here, so one that is set or replaced
        // after the load still gets the event. An unset handler is skipped, though the event has
        // been counted in seen_.
        in.onPaid = route("event.paid", [](Wrapped& s, sdk::AdValue v) {
            if (s.onPaid) s.onPaid(v);
        });
        in.onImpressionRecorded = route("event.impression", [](Wrapped& s) {
            if (s.onImpressionRecorded) s.onImpressionRecorded();
        });
        in.onClicked = route("event.clicked", [](Wrapped& s) {
            if (s.onClicked) s.onClicked();
        });
        in.onFullScreenContentOpened = route("event.opened", [](Wrapped& s) {
            if (s.onFullScreenContentOpened) s.onFullScreenContentOpened();
        });
        in.onFullScreenContentClosed = route("event.closed", [](Wrapped& s) {
            if (s.onFullScreenContentClosed) s.onFullScreenContentClosed();
        });
        in.onFullScreenContentFailed = route("event.failed", [](Wrapped& s, sdk::AdError e) {
            if (s.onFullScreenContentFailed) s.onFullScreenContentFailed(e);
        });
    }

  protected:
    std::shared_ptr<Base> inner_;
    Faults& faults_;
};

class Interstitial final : public Wrapped<sdk::InterstitialAd> {
  public:
    using Wrapped::Wrapped;
    void show() override { inner_->show(); }
};

class AppOpen final : public Wrapped<sdk::AppOpenAd> {
  public:
    using Wrapped::Wrapped;
    void show() override { inner_->show(); }
};

using RewardWrap =
    std::function<std::function<void(sdk::Reward)>(std::function<void(sdk::Reward)>)>;

template <class Base>
class RewardedWrap final : public Wrapped<Base> {
  public:
    RewardedWrap(std::shared_ptr<Base> inner, Faults& faults, RewardWrap wrap)
        : Wrapped<Base>(std::move(inner), faults), wrap_(std::move(wrap)) {}
    void show(std::function<void(sdk::Reward)> onReward) override {
        // The wrapping function runs here and not at construction, so each show gets a grant
        // number of its own. Without this-> the name would not be found, because the base class
        // depends on the template parameter.
        this->inner_->show(wrap_(std::move(onReward)));
    }

  private:
    RewardWrap wrap_;
};

// Returns null for a null ad, so a failed load reaches the game without a wrapper. Hooking is a
// separate step after make_shared because hook needs a shared_ptr to the finished wrapper, which
// its constructor cannot supply.
template <class W, class Ad, class... Extra>
std::shared_ptr<Ad> wrapAd(std::shared_ptr<Ad> inner, Faults& faults, Extra... extra) {
    if (!inner) return nullptr;
    auto w = std::make_shared<W>(std::move(inner), faults, extra...);
    W::hook(w);
    return w;
}

class Form final : public sdk::ConsentForm {
  public:
    Form(std::shared_ptr<sdk::ConsentForm> inner, Faults& f) : inner_(std::move(inner)), f_(f) {}
    void show(std::function<void(std::optional<sdk::FormError>)> onDismissed) override {
        // The dismissal closure takes the Faults pointer and the callback, not this, so delivering
        // it does not depend on the Form still existing.
        Faults* f = &f_;
        inner_->show([f, onDismissed](std::optional<sdk::FormError> e) {
            f->deliver("consent.show", [onDismissed, e] { onDismissed(e); });
        });
    }

  private:
    std::shared_ptr<sdk::ConsentForm> inner_;
    Faults& f_;
};

}  // namespace

// ------------------------------------------------------------------ the layer

struct FaultySdks::Impl final : ads_test::ForwardingAds,
                                sdk::Consent,
                                alt::AltAds,
                                platform::CloudSdk {
    Impl(FaultySdks& o, Faults& faults) : owner(o), f(faults) {}

    // Back reference for coins_, which reward() raises. It is bound while FaultySdks is still
    // under construction and coins_ is not yet initialised, so Impl's constructor may store it but
    // not use it.
    FaultySdks& owner;
    Faults& f;
    sdk::LocalAltAds& localAlt = sdk::localAltAds();
    std::shared_ptr<platform::LocalCloud> cloud = std::make_shared<platform::LocalCloud>();
    std::set<int> grantsPaid;
    int grants = 0;

    std::function<void(sdk::Reward)> reward(const char* kind,
                                            std::function<void(sdk::Reward)> game) {
        // Numbered when the ad is shown, and the number travels inside the closure. If grant 3 is
        // delivered twice, both calls carry 3: the first insert succeeds and may add 150, the
        // second fails and adds nothing, but game(r) runs both times. A dropped reward never
        // reaches the insert and earns nothing.
        const int grant = ++grants;
        const bool coins = std::string(kind) == "reward.rewarded";
        return [this, kind, game, grant, coins](sdk::Reward r) {
            // The menu and the reward number are read at delivery and before game(r), since the
            // handler could change them. The insert comes ahead of those tests, so a first
            // delivery without a menu still uses up the grant.
            f.deliver(kind, [this, game, grant, coins, r] {
                // The game pays a grant on its first delivery, if the menu is there.
                if (coins && grantsPaid.insert(grant).second && MianMenu::ins.get() &&
                    AdsScript::instance.get() && AdsScript::instance->RewardNumer == 0)
                    owner.coins_ += 150;
                game(r);
            });
        };
    }
    template <class Ad>
    sdk::LoadCallback<Ad> answer(const char* kind, sdk::LoadCallback<Ad> game,
                                 std::function<std::shared_ptr<Ad>(std::shared_ptr<Ad>)> wrap) {
        return [this, kind, game, wrap](std::shared_ptr<Ad> ad, std::optional<sdk::LoadAdError> e) {
            // The ad is wrapped and hooked before deliver decides anything, so its events are
            // routed even while the load answer is held back. A repeated answer hands the game the
            // same wrapper twice, not two ads.
            auto held = wrap(std::move(ad));
            f.deliver(kind, [game, held, e] { game(held, e); });
        };
    }

    // MobileAds
    void initialize(std::function<void()> done) override {
        local.initialize([this, done] { f.deliver("ads.initialize", done); });
    }
    sdk::Consent& consent() override { return *this; }
    void loadInterstitial(const std::string& unit, const sdk::AdRequest& r,
                          sdk::LoadCallback<sdk::InterstitialAd> cb) override {
        local.loadInterstitial(
            unit, r, answer<sdk::InterstitialAd>("load.interstitial", cb, [this](auto ad) {
                return wrapAd<Interstitial>(std::move(ad), f);
            }));
    }
    void loadRewarded(const std::string& unit, const sdk::AdRequest& r,
                      sdk::LoadCallback<sdk::RewardedAd> cb) override {
        local.loadRewarded(unit, r, answer<sdk::RewardedAd>("load.rewarded", cb, [this](auto ad) {
                               return wrapAd<RewardedWrap<sdk::RewardedAd>>(
                                   std::move(ad), f, rewardWrap("reward.rewarded"));
                           }));
    }
    void loadRewardedInterstitial(const std::string& unit, const sdk::AdRequest& r,
                                  sdk::LoadCallback<sdk::RewardedInterstitialAd> cb) override {
        local.loadRewardedInterstitial(
            unit, r,
            answer<sdk::RewardedInterstitialAd>("load.rewarded_interstitial", cb, [this](auto ad) {
                return wrapAd<RewardedWrap<sdk::RewardedInterstitialAd>>(
                    std::move(ad), f, rewardWrap("reward.rewarded_interstitial"));
            }));
    }
    void loadAppOpen(const std::string& unit, sdk::ScreenOrientation o, const sdk::AdRequest& r,
                     sdk::LoadCallback<sdk::AppOpenAd> cb) override {
        local.loadAppOpen(unit, o, r, answer<sdk::AppOpenAd>("load.app_open", cb, [this](auto ad) {
                              return wrapAd<AppOpen>(std::move(ad), f);
                          }));
    }
    RewardWrap rewardWrap(const char* kind) {
        return [this, kind](std::function<void(sdk::Reward)> game) { return reward(kind, game); };
    }

    // Consent
    void update(const sdk::ConsentRequestParameters& req,
                std::function<void(std::optional<sdk::FormError>)> cb) override {
        local.consent().update(req, [this, cb](std::optional<sdk::FormError> e) {
            f.deliver("consent.update", [cb, e] { cb(e); });
        });
    }
    bool isConsentFormAvailable() const override {
        return local.consent().isConsentFormAvailable();
    }
    sdk::ConsentStatus status() const override { return local.consent().status(); }
    void loadForm(
        std::function<void(std::shared_ptr<sdk::ConsentForm>, std::optional<sdk::FormError>)> cb)
        override {
        local.consent().loadForm(
            [this, cb](std::shared_ptr<sdk::ConsentForm> form, std::optional<sdk::FormError> e) {
                std::shared_ptr<sdk::ConsentForm> held;
                if (form) held = std::make_shared<Form>(std::move(form), f);
                f.deliver("consent.loadForm", [cb, held, e] { cb(held, e); });
            });
    }

    // The secondary network: its listeners answered through proxies that
    // hand each call on through the faults to the game's listener.
    struct Proxy final : alt::InitializationListener, alt::LoadListener, alt::ShowListener {
        Faults* f = nullptr;
        alt::Listener<alt::InitializationListener> init;
        alt::Listener<alt::LoadListener> load;
        alt::Listener<alt::ShowListener> show;
        std::shared_ptr<int> alive = std::make_shared<int>(0);

        void OnInitializationComplete() override {
            // Copies the listener into the closure, so a held answer does not need the Proxy, and
            // asks it for the target at delivery. If the target is null, the answer is dropped.
            f->deliver("alt.init", [l = init] {
                if (auto* t = l.get()) t->OnInitializationComplete();
            });
        }
        void OnInitializationFailed(alt::InitializationError e, const std::string& m) override {
            // Success and failure share the kind, so a fault on "alt.init" strikes whichever of
            // them comes; "alt.load" works the same way.
            f->deliver("alt.init", [l = init, e, m] {
                if (auto* t = l.get()) t->OnInitializationFailed(e, m);
            });
        }
        void OnAdLoaded(const std::string& p) override {
            f->deliver("alt.load", [l = load, p] {
                if (auto* t = l.get()) t->OnAdLoaded(p);
            });
        }
        void OnAdFailedToLoad(const std::string& p, alt::LoadError e,
                              const std::string& m) override {
            f->deliver("alt.load", [l = load, p, e, m] {
                if (auto* t = l.get()) t->OnAdFailedToLoad(p, e, m);
            });
        }
        void OnShowFailure(const std::string& p, alt::ShowError e, const std::string& m) override {
            f->deliver("alt.show.failure", [l = show, p, e, m] {
                if (auto* t = l.get()) t->OnShowFailure(p, e, m);
            });
        }
        void OnShowStart(const std::string& p) override {
            f->deliver("alt.show.start", [l = show, p] {
                if (auto* t = l.get()) t->OnShowStart(p);
            });
        }
        void OnShowClick(const std::string& p) override {
            f->deliver("alt.show.click", [l = show, p] {
                if (auto* t = l.get()) t->OnShowClick(p);
            });
        }
        void OnShowComplete(const std::string& p, alt::ShowCompletionState s) override {
            f->deliver("alt.show.complete", [l = show, p, s] {
                if (auto* t = l.get()) t->OnShowComplete(p, s);
            });
        }
    };
    // Holds each proxy by pointer so its address, given to the local SDK, stays put when the
    // vector grows. Entries are added and not removed, so a proxy lives until Impl is destroyed.
    std::vector<std::unique_ptr<Proxy>> proxies;
    Proxy& proxy() {
        proxies.push_back(std::make_unique<Proxy>());
        proxies.back()->f = &f;
        return *proxies.back();
    }
    template <class L>
    alt::Listener<L> listen(Proxy& p) {
        return {&p, p.alive};
    }
    void initialize(const std::string& id, bool test,
                    alt::Listener<alt::InitializationListener> l) override {
        Proxy& p = proxy();
        p.init = l;
        localAlt.initialize(id, test, listen<alt::InitializationListener>(p));
    }
    void load(const std::string& placement, alt::Listener<alt::LoadListener> l) override {
        Proxy& p = proxy();
        p.load = l;
        localAlt.load(placement, listen<alt::LoadListener>(p));
    }
    void show(const std::string& placement, alt::Listener<alt::ShowListener> l) override {
        Proxy& p = proxy();
        p.show = l;
        localAlt.show(placement, listen<alt::ShowListener>(p));
    }
    template <class... A>
    std::function<void(A...)> pass(const char* kind, std::function<void(A...)> game) {
        // An unset callback stays unset. A closure around it would look set to the local SDK and
        // throw std::bad_function_call when delivered.
        if (!game) return game;
        return
            [this, kind, game](A... args) { f.deliver(kind, [game, args...] { game(args...); }); };
    }
    void bannerLoad(const std::string& placement, alt::BannerLoadOptions o) override {
        localAlt.bannerLoad(placement, {pass("alt.banner.load", o.loadCallback),
                                        pass("alt.banner.error", o.errorCallback)});
    }
    void bannerShow(const std::string& placement, alt::BannerOptions o) override {
        localAlt.bannerShow(placement, {pass("alt.banner.click", o.clickCallback),
                                        pass("alt.banner.show", o.showCallback),
                                        pass("alt.banner.hide", o.hideCallback)});
    }
    void bannerHide(bool destroy) override { localAlt.bannerHide(destroy); }

    // Analytics and messages
    void logEvent(std::string_view name) override { cloud->logEvent(name); }
    void logEvent(std::string_view name, std::string_view p, std::int64_t v) override {
        cloud->logEvent(name, p, v);
    }
    template <class T>
    platform::Task<T> relay(const char* kind, platform::Task<T> inner) {
        // The game gets a task of its own, settled from inside the delivered closure, because the
        // inner task is already finished when the fault is applied. Under Fault::Late this one
        // stays open until releaseLate runs the closure.
        platform::TaskSource<T> mine;
        inner.continueWith([this, kind, mine](const platform::Task<T>& done) {
            f.deliver(kind, [mine, done]() mutable {
                if (done.isCompleted())
                    mine.complete(*done.result());
                else if (done.isCanceled())
                    mine.cancel();
                else
                    mine.fail(done.error().value_or(platform::TaskError{}));
            });
        });
        return mine.task();
    }
    platform::Task<platform::DependencyStatus> checkAndFixDependencies() override {
        return relay("cloud.deps", cloud->checkAndFixDependencies());
    }
    std::shared_ptr<const platform::CloudApp> defaultApp() override { return cloud->defaultApp(); }
    int attachMessageReceived(MessageHandler h) override {
        return cloud->attachMessageReceived(
            [this, h](CloudSdk&, const platform::MessageReceivedArgs& e) {
                // Passes this layer as the sender in place of the local cloud, so a handler that
                // calls back on it stays behind the faults. The closure owns a copy of h, so a
                // message already held is still delivered after a detach.
                f.deliver("cloud.message", [this, h, e] { h(*this, e); });
            });
    }
    void detachMessageReceived(int handle) override { cloud->detachMessageReceived(handle); }
    int attachTokenReceived(TokenHandler h) override {
        return cloud->attachTokenReceived(
            [this, h](CloudSdk&, const platform::TokenReceivedArgs& e) {
                f.deliver("cloud.token", [this, h, e] { h(*this, e); });
            });
    }
    void detachTokenReceived(int handle) override { cloud->detachTokenReceived(handle); }
    platform::Task<> subscribe(std::string_view topic) override {
        return relay("cloud.subscribe", cloud->subscribe(topic));
    }
    platform::Task<> requestPermission() override {
        return relay("cloud.permission", cloud->requestPermission());
    }
    bool tokenRegistrationOnInitEnabled() const override {
        return cloud->tokenRegistrationOnInitEnabled();
    }
    void setTokenRegistrationOnInitEnabled(bool on) override {
        cloud->setTokenRegistrationOnInitEnabled(on);
    }
};

// Installs the same Impl as the ad, secondary-network and cloud SDK, so all three share one
// Faults. The installed pointers are process-wide, so keep one FaultySdks alive at a time.
FaultySdks::FaultySdks(Faults& faults) : impl_(std::make_unique<Impl>(*this, faults)) {
    sdk::resetLocalAds();
    sdk::setMobileAds(impl_.get());
    alt::setAltAds(impl_.get());
    // The layer is owned here; the process's handle must not free it.
    platform::installCloud(std::shared_ptr<platform::CloudSdk>(impl_.get(), [](auto*) {}));
}

FaultySdks::~FaultySdks() {
    // The body runs before impl_ is freed, so the pointers to Impl are withdrawn while it still
    // exists. Held reward and message closures also point at Impl, so release them before this.
    sdk::setMobileAds(nullptr);
    alt::setAltAds(nullptr);
    platform::installCloud(nullptr);
    sdk::resetLocalAds();
}

sdk::LocalMobileAds& FaultySdks::ads() {
    return impl_->local;
}
sdk::LocalAltAds& FaultySdks::alt() {
    return impl_->localAlt;
}
platform::LocalCloud& FaultySdks::cloud() {
    return *impl_->cloud;
}

}  // namespace reliability
