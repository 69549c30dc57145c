// The eleven banner placements of the main network and the secondary
// network's banner. A placement's view is made, loaded and hidden once at
// start-up; after that the menus and levels only show and hide it.
#include "ads/ads_script.h"

namespace sdk = platform::ads;
namespace alt = platform::alt;

// Each banner operation of the main network builds a temporary slot, which names the field that
// owns the view along with its size and position, and hands it to one of three shared methods.
// Requesting fills that field; showing and hiding act on whatever the field holds and do nothing
// while it is empty. The macro generates the request, show and hide methods of a placement from
// one entry, so the three cannot disagree about the field. The secondary network's banner bypasses
// all this: it is addressed by placement id and has no view here.
struct AdsScript::BannerSlot {
    std::shared_ptr<sdk::BannerView> AdsScript::*view;
    sdk::AdSizeKind size;
    sdk::AdPosition position;
    bool needsBigBanner = false;  // the bottom-right large placement
};

void AdsScript::RequestBanner(const BannerSlot& slot) {
    // Leaves the field null, so later show and hide calls for this placement find no view.
    if (slot.needsBigBanner && !MainBigBanner) return;
    sdk::MobileAds& ads = sdk::mobileAds();
    sdk::AdSize size;
    switch (slot.size) {
        case sdk::AdSizeKind::Banner:
            size = sdk::AdSize::banner();
            break;
        case sdk::AdSizeKind::MediumRectangle:
            size = sdk::AdSize::mediumRectangle();
            break;
        case sdk::AdSizeKind::AnchoredAdaptive:
            // The adaptive size is asked of the SDK at run time for the full width, whereas the
            // other two kinds come from ready-made sizes.
            size = ads.anchoredAdaptiveSize(sdk::AdSize::fullWidth);
            break;
    }
    // An earlier view is replaced, not destroyed: the SDK keeps what it shows.
    auto& view = this->*slot.view;
    // All placements share BannerId and differ only in size and position, so ChooseUnitIds has to
    // run before the first request.
    view = ads.createBannerView(BannerId, size, slot.position);
    view->loadAd(sdk::AdRequest{});
    // Keeps the new banner off the screen until a show call asks for it.
    view->hide();
}

// Never requests a view itself: with Req_TopLeftBanner off, for example, TopLeftBanner stays null
// and ShowTopLeftBanner does nothing.
void AdsScript::ShowBanner(const BannerSlot& slot) {
    if (!EnableADs || (slot.needsBigBanner && !MainBigBanner)) return;
    if (auto& view = this->*slot.view) view->show();
}

void AdsScript::HideBanner(const BannerSlot& slot) {
    // The same gates as in ShowBanner, so a visible banner has to be hidden before either switch
    // is turned off.
    if (!EnableADs || (slot.needsBigBanner && !MainBigBanner)) return;
    if (auto& view = this->*slot.view) view->hide();
}

// One line per placement: its operations, field, size and position.
#define BANNER_PLACEMENT(Request, Show, Hide, Field, Size, Position, Big)                          \
    void AdsScript::Request() {                                                                    \
        RequestBanner({&AdsScript::Field, sdk::AdSizeKind::Size, sdk::AdPosition::Position, Big}); \
    }                                                                                              \
    void AdsScript::Show() {                                                                       \
        ShowBanner({&AdsScript::Field, sdk::AdSizeKind::Size, sdk::AdPosition::Position, Big});    \
    }                                                                                              \
    void AdsScript::Hide() {                                                                       \
        HideBanner({&AdsScript::Field, sdk::AdSizeKind::Size, sdk::AdPosition::Position, Big});    \
    }

// clang-format off
BANNER_PLACEMENT(RequestTopAdaptiveBanner, ShowTopAdaptiveBanner, HideTopAdaptiveBanner,
                 TopAdaptiveBanner, AnchoredAdaptive, Top, false)
BANNER_PLACEMENT(RequestTopLeftBanner, ShowTopLeftBanner, HideTopLeftBanner,
                 TopLeftBanner, Banner, TopLeft, false)
BANNER_PLACEMENT(RequestTopRightBanner, ShowTopRighttBanner, HideTopRightBanner,
                 TopRightBanner, Banner, TopRight, false)
BANNER_PLACEMENT(RequestTopCenterBanner, ShowTopCentertBanner, HideTopCenterBanner,
                 TopCenterBanner, Banner, Top, false)
BANNER_PLACEMENT(RequestBottomLeftBanner, ShowBottomLeftBanner, HideBottomLeftBanner,
                 BottomLeftBanner, Banner, BottomLeft, false)
BANNER_PLACEMENT(RequestBottomRightBanner, ShowBottomRighttBanner, HideBottomRightBanner,
                 BottomRightBanner, Banner, BottomRight, false)
BANNER_PLACEMENT(RequestBottomCenterBanner, ShowBottomCentertBanner, HideBottomCenterBanner,
                 BottomCenterBanner, Banner, Bottom, false)
BANNER_PLACEMENT(RequestTopLeftLargeBanner, ShowTopLeftLargeBanner, HideTopLeftLargeBanner,
                 TopLeftLargeBanner, MediumRectangle, TopLeft, false)
BANNER_PLACEMENT(RequestTopRightLargeBanner, ShowTopRightLargeBanner, HideTopRightLargeBanner,
                 TopRightLargeBanner, MediumRectangle, TopRight, false)
BANNER_PLACEMENT(RequestBottomLeftLargeBanner, ShowBottomLeftLargeBanner, HideBottomLeftLargeBanner,
                 BottomLeftLargeBanner, MediumRectangle, BottomLeft, false)
BANNER_PLACEMENT(RequestBottomRightLargeBanner, ShowBottomRightLargeBanner,
                 HideBottomRightLargeBanner, BottomRightLargeBanner, MediumRectangle, BottomRight,
                 true)
// clang-format on

#undef BANNER_PLACEMENT

// ----------------------------------------------------------- secondary banner

// The secondary network is only started with ads on, so these need no switch.
void AdsScript::LoadAd_AltBanner() {
    // Both answers are ignored, so no flag records whether the banner has loaded, unlike the
    // interstitial with Alt_Inter_Loaded.
    alt::altAds().bannerLoad(_adUnitId_Banner, {[] {}, [](const std::string&) {}});
}

void AdsScript::ShowBannerAd() {
    alt::altAds().bannerShow(_adUnitId_Banner, {[] {}, [] {}, [] {}});
}

void AdsScript::HideBannerAd() {
    // With false the banner is hidden but stays loaded, ready for the next ShowBannerAd.
    alt::altAds().bannerHide(false);
}
