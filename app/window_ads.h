#pragma once
// The local ad SDKs on screen: banners at their sizes and positions,
// interstitials, rewarded ads (a countdown, then the reward), the app-open
// ad, the secondary network's ads and the consent form, each a real overlay
// with its own close controls and each marked as a test ad. While a
// full-screen one is up it takes every touch and key.
#include <map>
#include <string>
#include <vector>

#include "engine/window/screen.h"
#include "engine/window/window_input.h"
#include "platform/ads/ad_overlay.h"

namespace app {

class AdScreen : public platform::ads::AdOverlay,
                 public engine::window::ScreenOverlay,
                 public engine::window::PointerFilter {
  public:
    /// `interactive`: a player is watching, so rewarded ads pay when their
    /// countdown ends. A passive screen (the runner's pictures) only shows.
    explicit AdScreen(bool interactive = true);
    ~AdScreen() override;

    // What the SDKs report.
    void fullScreenOpened(platform::ads::FullScreenKind kind, const std::string& unit) override;
    void fullScreenClosed(platform::ads::FullScreenKind kind, const std::string& unit) override;
    void bannerVisible(const std::string& size, const std::string& position, int width, int height,
                       bool visible) override;
    void consentFormOpened() override { consent_ = true; }
    void consentFormClosed() override { consent_ = false; }
    void altAdOpened(const std::string& placement) override;
    void altAdClosed(const std::string& placement) override;
    void altBannerVisible(const std::string& placement, bool visible) override;

    void prepare(glm::vec2 screen) override;
    void paint(engine::gl::UiPainter& painter) override;
    bool pointer(Phase phase, int finger, glm::vec2 p, glm::vec2 screen) override;
    bool key(const char* name) override;

    /// Seconds a rewarded ad runs before it pays.
    static constexpr double RewardSeconds = 5;
    /// Where a banner of that size (dp) stands at that position on `screen` pixels.
    static engine::ui::Rect bannerRect(const std::string& position, glm::vec2 sizeDp,
                                       glm::vec2 screen, bool fullWidth);

    /// The controls of what is on screen now, in screen pixels (for tests and the painter).
    struct Control {
        std::string name;  ///< "close", "skip", "consent", "decline"
        engine::ui::Rect rect;
    };
    std::vector<Control> controls(glm::vec2 screen) const;
    bool covering() const;
    /// A full-screen ad (either network's) is on screen: the game waits for it.
    bool fullScreenAd() const { return !fullScreen_.empty() || !altAds_.empty(); }

  private:
    struct FullScreen {
        platform::ads::FullScreenKind kind;
        std::string unit;
        double openedAt = 0;
        bool rewarded = false;
    };
    struct Banner {
        std::string size, position;
        glm::vec2 dp{0};
    };
    void press(const std::string& control);
    void tick();
    double elapsed() const;

    std::vector<FullScreen> fullScreen_;
    std::map<std::string, Banner> banners_;  // by size and position
    bool consent_ = false;
    std::vector<std::pair<std::string, double>> altAds_;  // placement, opened at
    std::string altBanner_;
    std::map<int, std::string> pressed_;  // finger -> control it went down on
    bool interactive_ = true;
};

}  // namespace app
