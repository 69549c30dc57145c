/*
 * Records which ads and consent form the local ad services report as open, and derives the
 * drawing, the hit areas and the input handling from that record. controls() works out the buttons
 * of the topmost layer (consent form, then full-screen ads, then the secondary network's), and
 * paint(), pointer() and key() all ask it, so a button that is drawn is also one that can be
 * pressed. press() removes nothing itself: it tells the ad service, and an entry goes only when
 * the matching closed callback arrives. paint() also runs tick(), so rewards are paid only while
 * frames are drawn.
 */
#include "app/window_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/render/textures.h"
#include "engine/time/time.h"
#include "platform/ads/local_ads.h"

namespace app {

namespace {

using engine::ui::Rect;
using platform::ads::FullScreenKind;

// A landscape phone is about 393 dp tall; banner sizes are in dp.
float density(glm::vec2 screen) {
    // Gives pixels per dp from the height alone: a 720 pixel high screen yields about 1.83, a 1080
    // one about 2.75.
    return screen.y / 393.0f;
}

const char* kindTitle(FullScreenKind k) {
    switch (k) {
        case FullScreenKind::Interstitial:
            return "Interstitial ad";
        case FullScreenKind::Rewarded:
            return "Rewarded video";
        case FullScreenKind::RewardedInterstitial:
            return "Rewarded interstitial";
        case FullScreenKind::AppOpen:
            return "App open ad";
    }
    // Reached only by a value outside the listed kinds; leaving out a default lets the compiler
    // warn when a new kind is not handled.
    return "Ad";
}

// Decides three things that must agree: whether the close button is held back, whether tick()
// pays, and whether a countdown is drawn.
bool paysReward(FullScreenKind k) {
    return k == FullScreenKind::Rewarded || k == FullScreenKind::RewardedInterstitial;
}

// Takes the full size, not half: centre (100, 50) with size (40, 20) gives (80, 40) to (120, 60).
Rect centred(glm::vec2 c, glm::vec2 size) {
    return {c - size * 0.5f, c + size * 0.5f};
}

}  // namespace

// Registers a plain pointer to this object, so it must stay at its address until the destructor
// withdraws it.
AdScreen::AdScreen(bool interactive) : interactive_(interactive) {
    platform::ads::setAdOverlay(this);
}

// Insets left over from a banner would keep squeezing the widgets, so they are reset. The
// registration is cleared only if it is still this object's, so another screen registered since
// then stays connected.
AdScreen::~AdScreen() {
    engine::ui::setSafeInsets({});
    if (platform::ads::adOverlay() == this) platform::ads::setAdOverlay(nullptr);
}

double AdScreen::elapsed() const {
    return engine::Time::realtime();
}

// The newest ad goes to the back, and the back entry is the one drawn, timed and closed.
void AdScreen::fullScreenOpened(FullScreenKind kind, const std::string& unit) {
    fullScreen_.push_back({kind, unit, elapsed(), false});
}

void AdScreen::fullScreenClosed(FullScreenKind kind, const std::string& unit) {
    // Searches from the newest, so of two entries with the same kind and unit the later one goes.
    // No match changes nothing.
    for (auto it = fullScreen_.rbegin(); it != fullScreen_.rend(); ++it)
        if (it->kind == kind && it->unit == unit) {
            // erase() needs a forward iterator, and base() points one past the reverse iterator's
            // element, hence the step: for the last entry, base() is end() and next(it).base() is
            // the entry itself.
            fullScreen_.erase(std::next(it).base());
            return;
        }
}

void AdScreen::bannerVisible(const std::string& size, const std::string& position, int width,
                             int height, bool visible) {
    // Size and position together identify a banner, so showing the same pair again replaces its
    // entry and hiding an unknown pair does nothing.
    const std::string key = size + " " + position;
    if (visible)
        banners_[key] = {size, position, glm::vec2(width, height)};
    else
        banners_.erase(key);
}

void AdScreen::altAdOpened(const std::string& placement) {
    altAds_.emplace_back(placement, elapsed());
}

void AdScreen::altAdClosed(const std::string& placement) {
    auto it =
        std::find_if(altAds_.begin(), altAds_.end(), [&](auto& a) { return a.first == placement; });
    if (it != altAds_.end()) altAds_.erase(it);
}

void AdScreen::altBannerVisible(const std::string& placement, bool visible) {
    altBanner_ = visible ? placement : std::string();
}

// Banners do not count, since the game stays playable around them. The consent form does, unlike
// in fullScreenAd(), so it takes input without by itself holding the game.
bool AdScreen::covering() const {
    return consent_ || !fullScreen_.empty() || !altAds_.empty();
}

// The y axis points up, so a bottom banner starts at 0. For example, 320 x 50 dp at "bottom" on
// 1280 x 720 becomes about 586 x 92 pixels with its left edge near 347.
Rect AdScreen::bannerRect(const std::string& position, glm::vec2 sizeDp, glm::vec2 screen,
                          bool fullWidth) {
    const float d = density(screen);
    glm::vec2 size = sizeDp * d;
    // A width that is missing or wider than the screen falls back to the full width; the height is
    // kept.
    if (fullWidth || size.x <= 0 || size.x > screen.x) size.x = screen.x;
    const bool top = position.rfind("top", 0) == 0;
    const bool left = position.find("left") != std::string::npos;
    const bool right = position.find("right") != std::string::npos;
    Rect r;
    r.min.x = left ? 0 : right ? screen.x - size.x : (screen.x - size.x) * 0.5f;
    r.min.y = top ? screen.y - size.y : 0;
    r.max = r.min + size;
    return r;
}

std::vector<AdScreen::Control> AdScreen::controls(glm::vec2 screen) const {
    std::vector<Control> out;
    const float d = density(screen);
    // This is the button's centre: 36 dp in, less half of 44, leaves a 14 dp margin to both edges.
    const glm::vec2 corner{screen.x - 36 * d, screen.y - 36 * d};
    const glm::vec2 button{44 * d, 44 * d};
    // These offsets are tied to the 400 x 260 dp card in paint(): the two answers sit below the
    // centre with a 20 dp gap, the close button in the upper right. Returning here keeps an ad
    // beneath from being closed through the form.
    if (consent_) {
        const glm::vec2 c = screen * 0.5f;
        out.push_back({"consent", centred(c + glm::vec2(-90 * d, -80 * d), {160 * d, 40 * d})});
        out.push_back({"decline", centred(c + glm::vec2(90 * d, -80 * d), {160 * d, 40 * d})});
        out.push_back({"close", centred(c + glm::vec2(170 * d, 110 * d), {36 * d, 36 * d})});
        return out;
    }
    if (!fullScreen_.empty()) {
        const FullScreen& f = fullScreen_.back();
        // An ad opened at 12.0 s offers no close button until 17.0 s, the same moment tick() pays.
        const bool waiting = paysReward(f.kind) && elapsed() - f.openedAt < RewardSeconds;
        if (!waiting) out.push_back({"close", centred(corner, button)});
        return out;
    }
    // The secondary network's ad has no control for its first 2 seconds, then "skip" until 5
    // seconds, then "close".
    if (!altAds_.empty()) {
        const double age = elapsed() - altAds_.back().second;
        if (age >= RewardSeconds)
            out.push_back({"close", centred(corner, button)});
        else if (age >= 2)
            out.push_back({"skip", centred(corner - glm::vec2(30 * d, 0), {100 * d, 40 * d})});
    }
    return out;
}

void AdScreen::tick() {
    // A rewarded ad pays once its countdown has run.
    if (fullScreen_.empty() || !interactive_) return;
    // Only the topmost ad can pay; one covered by another waits until it is on top again.
    FullScreen& f = fullScreen_.back();
    if (paysReward(f.kind) && !f.rewarded && elapsed() - f.openedAt >= RewardSeconds) {
        // Set before the grant so that later frames do not pay again, and so that f is not used
        // after a call that might change the list.
        f.rewarded = true;
        platform::ads::localMobileAds().grantReward();
    }
}

void AdScreen::press(const std::string& c) {
    using platform::ads::ConsentStatus;
    // The layers are tested in the same order as in controls(). Both answers report Obtained, so
    // the status does not tell which was chosen; closing passes no status.
    if (consent_) {
        if (c == "consent" || c == "decline")
            platform::ads::localMobileAds().dismissConsentForm(ConsentStatus::Obtained);
        else if (c == "close")
            platform::ads::localMobileAds().dismissConsentForm();
        return;
    }
    if (!fullScreen_.empty()) {
        if (c == "close") platform::ads::localMobileAds().closeFullScreen();
        return;
    }
    if (!altAds_.empty()) {
        // A copy, because the entry it comes from may be erased by altAdClosed() while the show is
        // being completed.
        const std::string placement = altAds_.back().first;
        if (c == "close")
            platform::ads::localAltAds().completeShow(
                placement, platform::alt::ShowCompletionState::Completed);
        else if (c == "skip")
            platform::ads::localAltAds().completeShow(placement,
                                                      platform::alt::ShowCompletionState::Skipped);
    }
}

bool AdScreen::pointer(Phase phase, int finger, glm::vec2 p, glm::vec2 screen) {
    if (!covering()) {
        // A tap on a banner lands on the banner, not on the game beneath it.
        if (phase != Phase::Down) return pressed_.erase(finger) > 0;
        for (const auto& [k, b] : banners_)
            if (bannerRect(b.position, b.dp, screen, b.size == "adaptive").contains(p)) {
                // Remembering the finger lets its next move or release be kept from the game too.
                pressed_[finger] = "banner";
                return true;
            }
        return false;
    }
    if (phase == Phase::Down) {
        pressed_[finger].clear();
        // A press that hits no control leaves the name cleared, which matches nothing on release.
        for (const auto& c : controls(screen))
            if (c.rect.contains(p)) pressed_[finger] = c.name;
    } else if (phase == Phase::Up) {
        auto it = pressed_.find(finger);
        const std::string down = it == pressed_.end() ? std::string() : it->second;
        if (it != pressed_.end()) pressed_.erase(it);
        // The controls are worked out afresh, and the finger must lift on the one it went down on.
        // Down on "skip" at 4.9 s and up at 5.1 s does nothing, as only "close" remains.
        for (const auto& c : controls(screen))
            if (c.name == down && c.rect.contains(p)) press(c.name);
    }
    return true;
}

bool AdScreen::key(const char* name) {
    if (!covering()) return false;
    const std::string n = name;
    // Only the names are used here, so any screen size would do.
    const auto cs = controls(glm::vec2(1280, 720));
    auto has = [&](const char* c) {
        return std::any_of(cs.begin(), cs.end(), [&](const Control& x) { return x.name == c; });
    };
    if (n == "enter") {
        if (has("consent"))
            press("consent");
        else if (has("close"))
            press("close");
        else if (has("skip"))
            press("skip");
    } else if (n == "escape") {
        // On the consent form escape closes without answering, whereas enter consents. During a
        // reward countdown neither key finds a control, yet the key is still swallowed.
        if (has("close"))
            press("close");
        else if (has("skip"))
            press("skip");
    }
    return true;
}

void AdScreen::prepare(glm::vec2 s) {
    // A full-width banner takes its band of the screen from the widgets, as a
    // display cutout would, so nothing the player needs hides under it.
    engine::ui::Insets insets;
    // The insets start from zero on each call, so a hidden banner gives its band back. Only
    // "adaptive" banners reserve space; the others float over the game.
    for (const auto& [k, b] : banners_) {
        if (b.size != "adaptive") continue;
        const Rect r = bannerRect(b.position, b.dp, s, true);
        (b.position.rfind("top", 0) == 0 ? insets.top : insets.bottom) = r.size().y;
    }
    engine::ui::setSafeInsets(insets);
}

void AdScreen::paint(engine::gl::UiPainter& ui) {
    tick();
    const glm::vec2 s = ui.screen();
    const float d = density(s);
    const glm::vec4 white{1, 1, 1, 1}, ink{0.1f, 0.12f, 0.15f, 1}, badge{0.98f, 0.75f, 0.1f, 1};
    // The badge hangs down from its top left corner, as y points up.
    auto testBadge = [&](glm::vec2 topLeft, float h) {
        const Rect r{{topLeft.x, topLeft.y - h}, {topLeft.x + h * 3.2f, topLeft.y}};
        ui.rect(r, badge, h * 0.2f);
        ui.text(r, "Test Ad", h * 0.62f, ink, true);
    };

    // Banners are painted first so that full-screen ads and the consent form cover them.
    for (const auto& [k, b] : banners_) {
        const Rect r = bannerRect(b.position, b.dp, s, b.size == "adaptive");
        ui.gradient(r, {0.93f, 0.95f, 0.97f, 1}, {0.80f, 0.85f, 0.90f, 1});
        ui.frame(r, {0.35f, 0.4f, 0.45f, 1}, 0, std::max(1.0f, d));
        const float h = std::min(r.size().y * 0.3f, 16 * d);
        testBadge({r.min.x + 4 * d, r.max.y - 4 * d}, h);
        const std::string label = b.size == "medium_rectangle" ? "Test ad \xC2\xB7 300 x 250"
                                  : b.size == "adaptive"       ? "Test ad \xC2\xB7 adaptive banner"
                                                               : "Test ad \xC2\xB7 320 x 50";
        ui.text(r, label, std::min(r.size().y * 0.32f, 18 * d), ink);
    }
    if (!altBanner_.empty()) {
        const Rect r = bannerRect("bottom", {320, 50}, s, false);
        ui.gradient(r, {0.9f, 0.92f, 1, 1}, {0.75f, 0.78f, 0.95f, 1});
        ui.text(r, "Test ad \xC2\xB7 secondary network banner", 14 * d, ink);
    }

    const Rect whole{{0, 0}, s};
    auto closeButtons = [&] {
        for (const auto& c : controls(s)) {
            if (c.name == "close") {
                ui.rect(c.rect, {0, 0, 0, 0.6f}, c.rect.size().x * 0.5f);
                ui.picture(centred(c.rect.centre(), c.rect.size() * 0.5f),
                           engine::textures::icon("close"), white);
            } else {
                ui.buttonFace(c.rect, {0.25f, 0.5f, 0.85f, 1}, false, true);
                ui.text(c.rect,
                        c.name == "skip"      ? "Skip"
                        : c.name == "consent" ? "Consent"
                                              : "Do not consent",
                        16 * d, white, true);
            }
        }
    };

    if (!fullScreen_.empty()) {
        const FullScreen& f = fullScreen_.back();
        ui.gradient(whole, {0.13f, 0.2f, 0.32f, 1}, {0.04f, 0.06f, 0.1f, 1});
        testBadge({16 * d, s.y - 16 * d}, 22 * d);
        ui.text(centred(s * 0.5f + glm::vec2(0, 40 * d), {s.x, 40 * d}), kindTitle(f.kind), 30 * d,
                white, true);
        ui.text(centred(s * 0.5f, {s.x, 20 * d}), f.unit, 12 * d, {0.7f, 0.75f, 0.8f, 1});
        if (paysReward(f.kind)) {
            // Rounding up makes 4.2 seconds left read 5 and 0.3 read 1, so 0 is never shown. The
            // text follows the clock, not the rewarded flag, so a passive screen shows it too.
            const double left = RewardSeconds - (elapsed() - f.openedAt);
            const std::string msg =
                left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left)))
                         : std::string("Reward granted");
            ui.text(centred(s * 0.5f - glm::vec2(0, 50 * d), {s.x, 30 * d}), msg, 20 * d, badge,
                    true);
        }
        closeButtons();
    } else if (!altAds_.empty()) {
        ui.gradient(whole, {0.25f, 0.12f, 0.35f, 1}, {0.06f, 0.03f, 0.1f, 1});
        testBadge({16 * d, s.y - 16 * d}, 22 * d);
        ui.text(centred(s * 0.5f + glm::vec2(0, 30 * d), {s.x, 40 * d}), "Secondary network ad",
                28 * d, white, true);
        ui.text(centred(s * 0.5f - glm::vec2(0, 10 * d), {s.x, 20 * d}), altAds_.back().first,
                14 * d, {0.8f, 0.75f, 0.85f, 1});
        closeButtons();
    }
    // Not an else branch: the form can lie over an open ad, which shows dimmed through the
    // translucent layer.
    if (consent_) {
        ui.rect(whole, {0, 0, 0, 0.55f});
        const Rect card = centred(s * 0.5f, {400 * d, 260 * d});
        ui.rect(card, {0.97f, 0.97f, 0.98f, 1}, 12 * d);
        testBadge({card.min.x + 12 * d, card.max.y - 12 * d}, 18 * d);
        ui.text({{card.min.x, card.max.y - 90 * d}, {card.max.x, card.max.y - 40 * d}},
                "Your privacy", 24 * d, ink, true);
        ui.text({{card.min.x + 20 * d, card.min.y + 110 * d},
                 {card.max.x - 20 * d, card.max.y - 90 * d}},
                "This game and its partners would like to use data to show you ads that suit you. "
                "You can change "
                "your choice at any time.",
                14 * d, ink);
        // With an ad beneath, its pass has already drawn these same controls, but the card now
        // covers them, so they are drawn again on top.
        closeButtons();
    }
}

}  // namespace app
