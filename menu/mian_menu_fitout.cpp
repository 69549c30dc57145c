// The garage's customisation: wheel sets, flags and suspension. The choice a
// vehicle carries is stored by the fit-out component on its model; this side
// shows locks, selection, apply and buy controls, and reads the stored choice.
#include <algorithm>

#include "ads/ads_script.h"
#include "core/counts.h"
#include "core/keys.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "menu/menu_util.h"
#include "menu/mian_menu.h"
#include "platform/vehicle/vehicle_package.h"

using engine::Prefs;
using menu_util::child;
using menu_util::show;

namespace {
constexpr int Selection = 0;  // child of an item button: selection mark
constexpr int Lock = 1;       // child of an item button: lock overlay
}  // namespace

// Leaving the garage ends by handing the stored flag and wheel back through resetCustomization, so
// the menu returns to the saved choice and not to the item looked at last.
void MianMenu::OpenMain_4m_Garage() {
    show(Garage_Pannel, false);
    show(Main_Pannel, true);
    resetCustomization();
    if (auto* ads = AdsScript::service("ShowTopAdaptiveBanner")) ads->ShowTopAdaptiveBanner();
    Play_Sound();
}

// Opens with all three bars and both apply buttons hidden; no category is open until
// Open_Option_FWS picks one.
void MianMenu::Open_CustomizationPannel() {
    Play_Sound();
    show(Vehicle_Pannel, false);
    show(Customize_Pannel, true);
    show(Flag_Bar, false);
    show(Wheel_Bar, false);
    show(Suspension_Bar, false);
    show(Customization_WheelApply, false);
    show(Customization_FlagApply, false);
}

void MianMenu::Open_VehiclePannel() {
    Play_Sound();
    show(Vehicle_Pannel, true);
    show(Customize_Pannel, false);
    resetCustomization();
}

// Both keys are built from the name in Vehicle, so that name must already match the selected
// vehicle when this runs.
void MianMenu::resetCustomization() {
    Change_Flag(Prefs::getInt(keys::vehicleFlag(Vehicle)));
    Change_Wheel(Prefs::getInt(keys::vehicleWheel(Vehicle)));
}

// Translates the stored index into the name used in fit-out keys. An index outside 0 to 2 leaves
// the previous name: a stored 1 gives vehicleName(1), a stored 3 changes nothing.
void MianMenu::refreshVehicleName() {
    const int v = Prefs::getInt(keys::Vehicle);
    if (v >= 0 && v <= 2) Vehicle = keys::vehicleName(v);
    engine::Log::info("My Vehicle is " + Vehicle);
}

// Every bar is hidden first, so at most one is open afterwards; an option other than 0, 1 or 2
// leaves them all closed.
void MianMenu::Open_Option_FWS(int option) {
    show(Flag_Bar, false);
    show(Wheel_Bar, false);
    show(Suspension_Bar, false);
    switch (option) {
        case 2:
            // Suspension is set by sliders and has no locks or purchases, so it needs no catalogue
            // and its bar is simply shown.
            show(Suspension_Bar, true);
            break;
        case 1:
            openBar(wheels());
            break;
        case 0:
            openBar(flags());
            break;
        default:
            break;
    }
}

// Gathers all that differs between wheels and flags, so that opening, showing, buying and
// unlocking are written once. The initialisers must stay in the order in which Catalogue declares
// its fields.
MianMenu::Catalogue MianMenu::wheels() {
    return {.count = WheelCount,
            .unlockKey = keys::Wheel,
            .fittedKey = keys::vehicleWheel,
            .apply = Customization_WheelApply,
            .bar = Wheel_Bar,
            .buyOption = Buy_WheelOption,
            .buttons = Wheel_Buttons,
            .shown = Wheel_Number};
}

MianMenu::Catalogue MianMenu::flags() {
    return {.count = FlagCount,
            .unlockKey = keys::Flag,
            .fittedKey = keys::vehicleFlag,
            .apply = Customization_FlagApply,
            .bar = Flag_Bar,
            .buyOption = Buy_FlagOption,
            .buttons = Flag_Buttons,
            .shown = Flag_Number};
}

// The name is refreshed first because fittedKey(Vehicle) depends on it; with a stale name the bar
// would show another vehicle's choice.
void MianMenu::openBar(const Catalogue& c) {
    refreshVehicleName();
    show(c.apply, true);
    show(c.bar, true);
    showUnlocked(c);
    // The item passed is the fitted one, so for an index in range showItem hides the apply button
    // shown above.
    showItem(c, Prefs::getInt(c.fittedKey(Vehicle)));
}

// An index outside the catalogue is ignored, leaving the controls and the shown item as they were.
void MianMenu::showItem(const Catalogue& c, int n) {
    if (n < 0 || n >= c.count) return;
    show(c.apply, Prefs::getInt(c.fittedKey(Vehicle)) != n);
    if (Prefs::getInt(c.unlockKey(n)) == 1) {
        menu_util::setUsable(c.apply, true);
        show(child(c.apply, 0), true);
        // The count and the scene's button list may differ, so the loop takes the smaller: a count
        // of 6 with 4 buttons marks only 0 to 3.
        const int shown = std::min(c.count, static_cast<int>(c.buttons.size()));
        for (int k = 0; k < shown; ++k) show(child(c.buttons[k], Selection), k == n);
        show(c.buyOption, false);
    } else {
        // A locked item cannot be applied, only bought. The selection marks are not touched here,
        // so they stay on the last unlocked item shown.
        menu_util::setUsable(c.apply, false);
        show(child(c.apply, 0), false);
        show(c.buyOption, true);
    }
    // Recorded for locked items too, since buyShown and unlockShown act on this index.
    c.shown = n;
}

// Only ever hides locks. Anything not unlocked keeps the overlay state it already has.
void MianMenu::showUnlocked(const Catalogue& c) {
    for (int n = 0; n < c.count && n < static_cast<int>(c.buttons.size()); ++n)
        if (Prefs::getInt(c.unlockKey(n)) == 1) show(child(c.buttons[n], Lock), false);
}

// Only hides the button; the choice is not stored here.
void MianMenu::Apply_WheelChange() {
    show(Customization_WheelApply, false);
}

void MianMenu::Apply_FlagChange() {
    show(Customization_FlagApply, false);
}

// An item that is already unlocked is not sold again: its buy option is
// hidden, and a second purchase would only take coins.
void MianMenu::buyShown(const Catalogue& c) {
    const std::string key = c.unlockKey(c.shown);
    const int balance = Prefs::getInt(keys::TotalCoins);
    if (balance < ItemPrice || Prefs::getInt(key) == 1) return;
    // The check above ensures the coins cover the price, so the balance cannot go below zero: 500
    // coins and a price of 200 would leave 300.
    Prefs::setInt(keys::TotalCoins, saturatingAdd(balance, -ItemPrice));
    Prefs::setInt(key, 1);
    Update_CoinText();
    // Must follow the write of the unlock key, which showItem reads again to make the apply button
    // usable.
    showItem(c, c.shown);
    show(c.buyOption, false);
}

// Only requests the video; nothing is unlocked here. The argument tells the two requests apart: 1
// for wheels, 2 for flags.
void MianMenu::WatchVideo_BuyWheels() {
    if (auto* ads = AdsScript::service("ShowRewardedVideo")) ads->ShowRewardedVideo(1);
}

void MianMenu::WatchVideo_BuyFlag() {
    if (auto* ads = AdsScript::service("ShowRewardedVideo")) ads->ShowRewardedVideo(2);
}

// Unlocks the shown item without taking coins. The key is written first because both refresh calls
// read it back.
void MianMenu::unlockShown(const Catalogue& c) {
    if (c.shown < 0 || c.shown >= c.count) return;
    Prefs::setInt(c.unlockKey(c.shown), 1);
    showItem(c, c.shown);
    showUnlocked(c);
    show(c.buyOption, false);
}

// The slider's value is passed on unscaled, so the slider's own range decides which distances can
// be set.
void MianMenu::SetFrontSuspensionDistancesBySlider(engine::Slider* slider) {
    if (!slider) return;
    auto& package = platform::vehicle::vehiclePackage();
    package.setFrontSuspensionDistance(package.activePlayerVehicle(), slider->value());
}

void MianMenu::SetRearSuspensionDistancesBySlider(engine::Slider* slider) {
    if (!slider) return;
    auto& package = platform::vehicle::vehiclePackage();
    package.setRearSuspensionDistance(package.activePlayerVehicle(), slider->value());
}
