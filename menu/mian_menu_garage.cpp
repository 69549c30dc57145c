// The garage's vehicle browser: opening it, browsing, buying, and whether
// the play control can be used.
#include "ads/ads_script.h"
#include "core/counts.h"
#include "core/keys.h"
#include "engine/services/prefs.h"
#include "menu/menu_util.h"
#include "menu/mian_menu.h"

using engine::Prefs;
using menu_util::child;
using menu_util::show;

void MianMenu::OpenGarage_4m_Main() {
    show(Main_Pannel, false);
    show(Garage_Pannel, true);
    if (auto* ads = AdsScript::service("ShowTopAdaptiveBanner")) ads->ShowTopAdaptiveBanner();
    Play_Sound();
    resetGarage();
}

void MianMenu::OpenGarage_4m_Mode() {
    show(Garage_Pannel, true);
    show(Mode_Pannel, false);
    Play_Sound();
    resetGarage();
}

// Each entry to the garage starts again at vehicle 0, which needs no purchase, so play is usable
// and the price reads 0. The stored selection is overwritten, whatever was chosen before.
void MianMenu::resetGarage() {
    show(Vehicle_Pannel, true);
    show(Customize_Pannel, false);
    show(Vehicle1, true);
    show(Vehicle2, false);
    show(Vehicle3, false);
    setStats(0);
    menu_util::setText(PriceText, "0");
    Prefs::setInt(keys::Vehicle, 0);
    // The name, the stored index and R_Num are all set to the first vehicle together, because
    // customisation reads the name while browsing counts from R_Num.
    Vehicle = keys::vehicleName(0);
    show(Buy2, false);
    show(Buy3, false);
    setPlayUsable(true);
    R_Num = 0;
}

// Stats are on a scale of 100: a Speed of 75 is written as "75" and fills the bar to 0.75. An
// index without stats leaves the previous figures standing.
void MianMenu::setStats(int index) {
    if (index < 0 || index >= static_cast<int>(Vehicle_Stats.size())) return;
    const VehicleStats& s = Vehicle_Stats[index];
    menu_util::setText(SpeedText, std::to_string(s.Speed));
    menu_util::setFill(Speed_Bdry, static_cast<float>(s.Speed) / 100.0f);
    menu_util::setText(AccelerationText, std::to_string(s.Acceleration));
    menu_util::setFill(Accleration_Bdry, static_cast<float>(s.Acceleration) / 100.0f);
    menu_util::setText(BrakeText, std::to_string(s.Brake));
    menu_util::setFill(Brake_Bdry, static_cast<float>(s.Brake) / 100.0f);
}

void MianMenu::setPlayUsable(bool usable) {
    menu_util::setUsable(PlayButton, usable);
    show(child(PlayButton, 0), usable);
}

void MianMenu::showVehicle(int index) {
    setStats(index);
    // The index is stored even when the vehicle is not owned; what holds the player back is the
    // play control, disabled below.
    Prefs::setInt(keys::Vehicle, index);
    const bool owned = index == 0 || (index == 1 && Prefs::getInt(keys::R2_Buy) == 1) ||
                       (index == 2 && Prefs::getInt(keys::R3_Buy) == 1);
    engine::GameObject* buy = index == 1 ? Buy2 : index == 2 ? Buy3 : nullptr;
    show(buy, !owned);
    setPlayUsable(owned);
    // The label reads the price field named after the model on show
    // (Vehicle2 is vehicle 1); the scene keeps it equal to what buying takes.
    const int price = index == 1 ? Vehicle2_Price : Vehicle3_Price;
    // For index 0 the price picked above is Vehicle3_Price, but that vehicle is always owned, so
    // the label still reads 0.
    menu_util::setText(PriceText, owned ? "0" : std::to_string(price));
}

// R_Num stops at 2. From 0 the first press shows Vehicle2 and the second Vehicle3; a further press
// leaves R_Num alone and shows the last vehicle again.
void MianMenu::Next_Vehicle() {
    if (R_Num <= 1) {
        ++R_Num;
        Play_Sound();
    }
    if (R_Num == 1) {
        show(Vehicle1, false);
        show(Vehicle2, true);
        // showVehicle switches only the buy control of its own index, so the other one has to be
        // hidden here.
        show(Buy3, false);
        showVehicle(1);
        return;
    }
    if (R_Num == 2) {
        show(Vehicle2, false);
        show(Vehicle3, true);
        show(Buy2, false);
        showVehicle(2);
        Play_Sound();
    }
}

void MianMenu::Back_Vehicle() {
    // At the first vehicle there is nothing to go back to, and not even the sound plays.
    if (R_Num <= 0) return;
    --R_Num;
    Play_Sound();
    if (R_Num == 0) {
        show(Vehicle1, true);
        show(Vehicle2, false);
        showVehicle(0);
        // Vehicle 0 has no buy control for showVehicle to switch, so both are hidden by hand.
        show(Buy2, false);
        show(Buy3, false);
    } else if (R_Num == 1) {
        show(Vehicle3, false);
        show(Vehicle2, true);
        show(Buy3, false);
        showVehicle(1);
        Play_Sound();
    }
}

// An index with no ownership key, such as 0, an owned vehicle or too few coins changes nothing and
// only plays the sound.
void MianMenu::Buy_Vehicle(int index) {
    const char* ownership = index == 1   ? keys::R2_Buy
                            : index == 2 ? keys::R3_Buy
                            : index == 3 ? keys::R4_Buy
                                         : nullptr;
    // An owned vehicle is not sold twice: its buy control is hidden, and a
    // second purchase would only take coins.
    if (ownership && Prefs::getInt(ownership) != 1) {
        // These fields are one step off from those showVehicle prints: index 1 pays Vehicle1_Price
        // while its label reads Vehicle2_Price. When a price changes in the scene, its partner
        // must change with it.
        const int price = index == 1   ? Vehicle1_Price
                          : index == 2 ? Vehicle2_Price
                                       : Vehicle3_Price;
        const int balance = Prefs::getInt(keys::TotalCoins);
        if (balance >= price) {
            // The price is widened to 64 bits before it is negated, so the negation cannot
            // overflow.
            Prefs::setInt(keys::TotalCoins, saturatingAdd(balance, -std::int64_t{price}));
            Prefs::setInt(ownership, 1);
            show(index == 1 ? Buy2 : index == 2 ? Buy3 : nullptr, false);
            setPlayUsable(true);
            Prefs::setInt(keys::Vehicle, index);
            Update_CoinText();
        }
    }
    Play_Sound();
}
