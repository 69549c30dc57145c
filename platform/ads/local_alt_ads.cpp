// The local secondary ad network: placements load, show once and finish as
// the config file, the runner and tests decide; every call is journalled and
// every answer comes through the main-thread queue.
#include <algorithm>

#include "engine/services/log.h"
#include "engine/services/main_thread.h"
#include "platform/ads/local_ads.h"

namespace platform::alt {
namespace {
// Null selects the local network. Whoever installs another must keep it alive until it is
// replaced.
AltAds* installed = nullptr;
}  // namespace

AltAds& altAds() {
    // Chosen anew on each call, so a reference kept from before setAltAds still leads to the
    // earlier network.
    return installed ? *installed : ads::localAltAds();
}
void setAltAds(AltAds* sdk) {
    installed = sdk;
}

}  // namespace platform::alt

namespace platform::ads {
using namespace platform::alt;

namespace {
void journal(const std::string& line) {
    engine::Journal::write(line);
}
}  // namespace

// Pending answers hold this weakly: an expired pointer means the network is gone, a changed
// generation that it was reset.
struct LocalAltAds::Life {
    std::uint64_t generation = 0;
};

LocalAltAds::LocalAltAds() : life_(std::make_shared<Life>()) {}
LocalAltAds::~LocalAltAds() = default;

// Callers pass lambdas with a bare this, so the life check has to come before fn runs. An answer
// posted in generation 1 is dropped if a reset has made it 2 by the time it is due.
void LocalAltAds::answer(std::function<void()> fn, bool now) {
    std::weak_ptr<Life> life = life_;
    engine::MainThread::postAfter(now ? 0.0 : config_.delaySeconds,
                                  [life, gen = life_->generation, fn = std::move(fn)] {
                                      auto l = life.lock();
                                      if (l && l->generation == gen) fn();
                                  });
}

// A placement's own entry wins over the default: with altFillAll true and altFill["x"] false, "x"
// fails and the others fill.
bool LocalAltAds::fills(const std::string& placementId) const {
    auto it = config_.altFill.find(placementId);
    return it != config_.altFill.end() ? it->second : config_.altFillAll;
}

void LocalAltAds::initialize(const std::string& gameId, bool testMode,
                             Listener<InitializationListener> listener) {
    journal("alt.init " + gameId + " test=" + (testMode ? "true" : "false"));
    // A network without a game id cannot start, whatever the outcome says.
    const bool ok = config_.altInitOk && !gameId.empty();
    // The outcome is fixed at the call, so a later setInitOk doesn't change an answer already on
    // its way.
    answer([this, ok, listener] {
        // Set before the listener is looked up, so the network starts even if its listener has
        // gone.
        if (ok) initialized_ = true;
        auto* l = listener.get();
        if (!l) return;
        if (ok)
            l->OnInitializationComplete();
        else
            l->OnInitializationFailed(InitializationError::InternalError, "Initialization failed.");
    });
}

void LocalAltAds::load(const std::string& placementId, Listener<LoadListener> listener) {
    journal("alt.load " + placementId);
    // Unlike in initialize, the state is read when the answer runs: a load called too early still
    // succeeds if the network has started by then.
    answer([this, placementId, listener] {
        const bool ready = initialized_;
        const bool fill = ready && fills(placementId);
        // Loading a placement that is already waiting adds no second entry, yet its listener still
        // hears success.
        if (fill && std::find(loaded_.begin(), loaded_.end(), placementId) == loaded_.end())
            loaded_.push_back(placementId);
        auto* l = listener.get();
        if (!l) return;
        if (fill)
            l->OnAdLoaded(placementId);
        else if (!ready)
            l->OnAdFailedToLoad(placementId, LoadError::Initialize, "Not initialized.");
        else
            l->OnAdFailedToLoad(placementId, LoadError::NoFill, "No fill.");
    });
}

void LocalAltAds::show(const std::string& placementId, Listener<ShowListener> listener) {
    journal("alt.show " + placementId);
    auto it = std::find(loaded_.begin(), loaded_.end(), placementId);
    if (!initialized_ || it == loaded_.end()) {
        // Initialization is judged first, so NotReady means the network runs but this placement
        // isn't loaded.
        const ShowError error = initialized_ ? ShowError::NotReady : ShowError::NotInitialized;
        answer(
            [placementId, listener, error] {
                if (auto* l = listener.get())
                    l->OnShowFailure(placementId, error, "Placement is not ready.");
            },
            true);
        return;
    }
    loaded_.erase(it);  // a loaded placement shows once
    // The listener is kept with the entry because completeShow needs it to report the end.
    onScreen_.push_back({placementId, listener});
    if (auto* o = adOverlay()) o->altAdOpened(placementId);
    answer(
        [placementId, listener] {
            if (auto* l = listener.get()) l->OnShowStart(placementId);
        },
        true);
}

bool LocalAltAds::completeShow(const std::string& placementId, ShowCompletionState state) {
    // Searched from the back, so if a placement is on screen twice the latest show finishes first.
    auto it = std::find_if(onScreen_.rbegin(), onScreen_.rend(),
                           [&](const OnScreen& s) { return s.placementId == placementId; });
    if (it == onScreen_.rend()) return false;
    // Copied out because the erase below destroys the entry.
    auto listener = it->listener;
    // A reverse iterator's base() lies one past its element, so it steps on once first: for a
    // match at index 2, std::next(it).base() points at index 2 again.
    onScreen_.erase(std::next(it).base());
    if (auto* o = adOverlay()) o->altAdClosed(placementId);
    answer(
        [placementId, listener, state] {
            if (auto* l = listener.get()) l->OnShowComplete(placementId, state);
        },
        true);
    return true;
}

void LocalAltAds::bannerLoad(const std::string& placementId, BannerLoadOptions options) {
    journal("alt.banner.load " + placementId);
    answer([this, placementId, options] {
        const bool ok = initialized_ && fills(placementId);
        if (ok) {
            // There is one banner slot: a successful load takes it over, while a failed one leaves
            // an earlier banner loaded.
            bannerPlacement_ = placementId;
            bannerLoaded_ = true;
            if (options.loadCallback) options.loadCallback();
        } else if (options.errorCallback) {
            options.errorCallback(initialized_ ? "No fill." : "Not initialized.");
        }
    });
}

void LocalAltAds::bannerShow(const std::string& placementId, BannerOptions options) {
    journal("alt.banner.show " + placementId);
    // A show that can't take effect ends here without a callback, and a visible banner keeps the
    // options it was shown with.
    if (!bannerLoaded_ || placementId != bannerPlacement_ || bannerVisible_) return;
    bannerOptions_ = std::move(options);
    setBannerVisible(true, bannerOptions_.showCallback);
}

void LocalAltAds::bannerHide(bool destroy) {
    journal(destroy ? "alt.banner.hide destroy" : "alt.banner.hide");
    // After a destroy the banner needs a new bannerLoad before it can show again.
    if (destroy) bannerLoaded_ = false;
    // The callback comes from the options of the show; hiding a banner that isn't visible calls
    // nothing.
    if (bannerVisible_) setBannerVisible(false, bannerOptions_.hideCallback);
}

void LocalAltAds::setBannerVisible(bool visible, std::function<void()> callback) {
    bannerVisible_ = visible;
    if (auto* o = adOverlay()) o->altBannerVisible(bannerPlacement_, visible);
    answer(
        [callback] {
            if (callback) callback();
        },
        true);
}

void LocalAltAds::reset(const LocalAdsConfig& config) {
    // Cuts off the answers still queued; without it an old load could fill loaded_ again after the
    // clearing below.
    ++life_->generation;
    config_ = config;
    initialized_ = false;
    loaded_.clear();
    onScreen_.clear();
    bannerPlacement_.clear();
    bannerLoaded_ = bannerVisible_ = false;
    bannerOptions_ = {};
}

void LocalAltAds::setInitOk(bool ok) {
    config_.altInitOk = ok;
}

void LocalAltAds::setFill(const std::string& placementId, bool fill) {
    if (placementId == "*") {
        config_.altFillAll = fill;
        // Single choices are dropped so that none overrides the new default: after "a" is set to
        // false, "*" with true makes "a" fill again.
        config_.altFill.clear();
    } else {
        config_.altFill[placementId] = fill;
    }
}

void LocalAltAds::setDelay(double seconds) {
    config_.delaySeconds = std::max(0.0, seconds);
}

LocalAltAds& localAltAds() {
    static LocalAltAds sdk;
    // The comma expression resets the SDK and yields true, so the config is read once, on the
    // first call, and later control changes survive further calls.
    static const bool configured = (sdk.reset(loadLocalAdsConfig()), true);
    (void)configured;
    return sdk;
}

void resetLocalAds() {
    // Read once, so both SDKs start from the same outcomes. Networks put in by setMobileAds or
    // setAltAds stay installed.
    const LocalAdsConfig config = loadLocalAdsConfig();
    localMobileAds().reset(config);
    localAltAds().reset(config);
}

}  // namespace platform::ads
