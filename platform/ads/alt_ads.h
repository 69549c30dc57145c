#pragma once
// The secondary ad network: one game id, placements loaded and shown through
// listeners, and one banner. Listener calls arrive on the main thread at the
// start of a later frame.
#include <functional>
#include <memory>
#include <string>

namespace platform::alt {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, Initialize, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
enum class ShowCompletionState { Completed, Skipped, Unknown };

class InitializationListener {
  public:
    virtual ~InitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
  public:
    virtual ~LoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, LoadError error,
                                  const std::string& message) = 0;
};

class ShowListener {
  public:
    virtual ~ShowListener() = default;
    virtual void OnShowFailure(const std::string& placementId, ShowError error,
                               const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

/// A listener and the token that tells whether it still exists: the network
/// answers later, and its listener may have gone by then.
template <class L>
struct Listener {
    L* target = nullptr;
    std::weak_ptr<void> alive;
    /// The listener, or nullptr once it has gone.
    L* get() const { return target && !alive.expired() ? target : nullptr; }
};

struct BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string&)> errorCallback;
};

struct BannerOptions {
    std::function<void()> clickCallback;
    std::function<void()> showCallback;
    std::function<void()> hideCallback;
};

/// The secondary ad network.
class AltAds {
  public:
    virtual ~AltAds() = default;
    /// Starts the network; the listener hears once whether it worked.
    virtual void initialize(const std::string& gameId, bool testMode,
                            Listener<InitializationListener> listener) = 0;
    /// Loads a placement; the listener hears once.
    virtual void load(const std::string& placementId, Listener<LoadListener> listener) = 0;
    /// Shows a loaded placement; the listener hears start, clicks and the end.
    virtual void show(const std::string& placementId, Listener<ShowListener> listener) = 0;
    virtual void bannerLoad(const std::string& placementId, BannerLoadOptions options) = 0;
    virtual void bannerShow(const std::string& placementId, BannerOptions options) = 0;
    /// Hides the banner; it stays loaded unless `destroy`.
    virtual void bannerHide(bool destroy = false) = 0;
};

/// The network the game talks to: the local one unless another was installed.
AltAds& altAds();
/// Installs another network (nullptr: back to the local one). Not owned.
void setAltAds(AltAds* sdk);

}  // namespace platform::alt
