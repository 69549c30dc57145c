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

void MianMenu::OpenMain_4m_Garage() {
    show(Garage_Pannel, false);
    show(Main_Pannel, true);
    resetCustomization();
    if (auto* ads = AdsScript::service("ShowTopAdaptiveBanner")) ads->ShowTopAdaptiveBanner();
    Play_Sound();
}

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

void MianMenu::resetCustomization() {
    Change_Flag(Prefs::getInt(keys::vehicleFlag(Vehicle)));
    Change_Wheel(Prefs::getInt(keys::vehicleWheel(Vehicle)));
}

void MianMenu::refreshVehicleName() {
    const int v = Prefs::getInt(keys::Vehicle);
    if (v >= 0 && v <= 2) Vehicle = keys::vehicleName(v);
    engine::Log::info("My Vehicle is " + Vehicle);
}

void MianMenu::Open_Option_FWS(int option) {
    show(Flag_Bar, false);
    show(Wheel_Bar, false);
    show(Suspension_Bar, false);
    switch (option) {
        case 2:
            show(Suspension_Bar, true);
            break;
        case 1:
            refreshVehicleName();
            show(Customization_WheelApply, true);
            show(Wheel_Bar, true);
            Check_WheelUnlock();
            Change_Wheel(Prefs::getInt(keys::vehicleWheel(Vehicle)));
            break;
        case 0:
            refreshVehicleName();
            show(Customization_FlagApply, true);
            show(Flag_Bar, true);
            Check_FlagUnlock();
            Change_Flag(Prefs::getInt(keys::vehicleFlag(Vehicle)));
            break;
        default:
            break;
    }
}

void MianMenu::showItem(int n, int count, int stored, const std::string& unlockKey,
                        engine::GameObject* apply, const std::vector<engine::GameObject*>& buttons,
                        engine::GameObject* buyOption) {
    show(apply, stored != n);
    if (Prefs::getInt(unlockKey) == 1) {
        menu_util::setUsable(apply, true);
        show(child(apply, 0), true);
        const int shown = std::min(count, static_cast<int>(buttons.size()));
        for (int k = 0; k < shown; ++k) show(child(buttons[k], Selection), k == n);
        show(buyOption, false);
    } else {
        menu_util::setUsable(apply, false);
        show(child(apply, 0), false);
        show(buyOption, true);
    }
}

void MianMenu::Change_Wheel(int n) {
    if (n < 0 || n >= WheelCount) return;
    showItem(n, WheelCount, Prefs::getInt(keys::vehicleWheel(Vehicle)), keys::Wheel(n),
             Customization_WheelApply, Wheel_Buttons, Buy_WheelOption);
    Wheel_Number = n;
}

void MianMenu::Change_Flag(int n) {
    if (n < 0 || n >= FlagCount) return;
    showItem(n, FlagCount, Prefs::getInt(keys::vehicleFlag(Vehicle)), keys::Flag(n),
             Customization_FlagApply, Flag_Buttons, Buy_FlagOption);
    Flag_Number = n;
}

void MianMenu::Check_WheelUnlock() {
    for (int n = 0; n < WheelCount && n < static_cast<int>(Wheel_Buttons.size()); ++n)
        if (Prefs::getInt(keys::Wheel(n)) == 1) show(child(Wheel_Buttons[n], Lock), false);
}

void MianMenu::Check_FlagUnlock() {
    for (int n = 0; n < FlagCount && n < static_cast<int>(Flag_Buttons.size()); ++n)
        if (Prefs::getInt(keys::Flag(n)) == 1) show(child(Flag_Buttons[n], Lock), false);
}

void MianMenu::Apply_WheelChange() {
    show(Customization_WheelApply, false);
}

void MianMenu::Apply_FlagChange() {
    show(Customization_FlagApply, false);
}

// An item that is already unlocked is not sold again: its buy option is
// hidden, and a second purchase would only take coins.
bool MianMenu::buyItem(const std::string& unlockKey) {
    const int balance = Prefs::getInt(keys::TotalCoins);
    if (balance < ItemPrice || Prefs::getInt(unlockKey) == 1) return false;
    Prefs::setInt(keys::TotalCoins, saturatingAdd(balance, -ItemPrice));
    Prefs::setInt(unlockKey, 1);
    Update_CoinText();
    return true;
}

void MianMenu::Buy_Wheels() {
    if (!buyItem(keys::Wheel(Wheel_Number))) return;
    Change_Wheel(Wheel_Number);
    show(Buy_WheelOption, false);
}

void MianMenu::Buy_Flag() {
    if (!buyItem(keys::Flag(Flag_Number))) return;
    Change_Flag(Flag_Number);
    show(Buy_FlagOption, false);
}

void MianMenu::WatchVideo_BuyWheels() {
    if (auto* ads = AdsScript::service("ShowRewardedVideo")) ads->ShowRewardedVideo(1);
}

void MianMenu::WatchVideo_BuyFlag() {
    if (auto* ads = AdsScript::service("ShowRewardedVideo")) ads->ShowRewardedVideo(2);
}

void MianMenu::Unlock_Video_Wheels() {
    if (Wheel_Number < 0 || Wheel_Number >= WheelCount) return;
    Prefs::setInt(keys::Wheel(Wheel_Number), 1);
    Change_Wheel(Wheel_Number);
    Check_WheelUnlock();
    show(Buy_WheelOption, false);
}

void MianMenu::Unlock_Video_Flag() {
    if (Flag_Number < 0 || Flag_Number >= FlagCount) return;
    Prefs::setInt(keys::Flag(Flag_Number), 1);
    Change_Flag(Flag_Number);
    Check_FlagUnlock();
    show(Buy_FlagOption, false);
}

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
