#pragma once
// The local ad, consent, secondary-network and analytics SDKs behind a layer
// that misdelivers one kind of callback the way a real SDK can: twice, never,
// late (after the scene that asked was replaced) or out of order (after the
// answers that came later). Every other callback passes untouched.
//
// A callback kind is named like "load.rewarded", "reward.rewarded",
// "event.closed", "consent.show", "alt.show.complete", "cloud.token".
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/local_ads.h"
#include "platform/analytics/local_cloud.h"

namespace reliability {

enum class Fault { None, Twice, Never, Late, OutOfOrder };

class Faults {
  public:
    Faults(std::string kind, Fault fault) : kind_(std::move(kind)), fault_(fault) {}

    /// Hands one answer of `kind` to the game, or misdelivers it. Any thread.
    void deliver(const std::string& kind, std::function<void()> answer);
    /// Per frame: answers held out of order go out, newest first, once the
    /// answers after them have had a few frames.
    void tick();
    /// After a scene was replaced: answers held back as late go out.
    void releaseLate();

    long injected() const;
    /// How often the SDKs answered with each kind (before any fault).
    std::map<std::string, long> seen() const;

  private:
    mutable std::mutex mutex_;
    std::string kind_;
    Fault fault_;
    long injected_ = 0;
    std::map<std::string, long> seen_;
    std::vector<std::function<void()>> late_;
    std::vector<std::function<void()>> outOfOrder_;
    int outOfOrderFrames_ = 0;
};

/// Installs the faulty layer over the local SDKs for its lifetime.
class FaultySdks {
  public:
    explicit FaultySdks(Faults& faults);
    ~FaultySdks();

    /// The local SDKs under the layer, to grant, close and answer.
    platform::ads::LocalMobileAds& ads();
    platform::ads::LocalAltAds& alt();
    platform::LocalCloud& cloud();

    /// Coins the rewarded videos should have paid: 150 for each grant whose
    /// first delivery found the main menu live with reward number 0.
    int coinsEarned() const { return coins_; }

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    int coins_ = 0;
    friend struct Impl;
};

}  // namespace reliability
