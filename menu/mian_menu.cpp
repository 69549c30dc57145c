// The main menu's shell: start-up, settings, coins, leaving the app, links,
// the loading cover with an ad, and the panel graph's switch (the handlers that
// only switch are one line each in the header).
#include "menu/mian_menu.h"

#include "ads/ads_script.h"
#include "core/control_choice.h"
#include "core/counts.h"
#include "core/keys.h"
#include "engine/audio/audio.h"
#include "engine/services/prefs.h"
#include "engine/services/system.h"
#include "menu/menu_util.h"

using control_choice::ControlScheme;
using engine::Prefs;
using menu_util::setUsable;
using menu_util::show;

engine::Ref<MianMenu> MianMenu::ins;

// A later menu that awakes takes over ins. Rewards from the ad service come back through the
// RewardReceiver overrides, which forward to UpdtaeCoinsTex and the two video unlocks.
void MianMenu::Awake() {
    ins = this;
    AdsScript::setRewardReceiver(*this, *this);
}

void MianMenu::Start() {
    engine::Time::setTimeScale(1);
    // The first run is told by a stored flag. Its defaults go through the same handlers the
    // buttons use, so the stored choice and the greyed button agree from the start.
    if (Prefs::getInt(keys::First) == 0) {
        Prefs::setInt(keys::First, 1);
        Prefs::setFloat(keys::Sound, 1.0f);
        if (SoundSlider) SoundSlider->setValue(Prefs::getFloat(keys::Sound));
        Left_Drive();
        Steer();
    } else {
        engine::Audio::setVolume(Prefs::getFloat(keys::Sound));
        if (SoundSlider) SoundSlider->setValue(Prefs::getFloat(keys::Sound));
        // Running the handler sets the buttons and writes the same value back, which changes
        // nothing in the store.
        switch (Prefs::getInt(keys::DriveSide)) {
            case 0:
                Left_Drive();
                break;
            case 1:
                Right_Drive();
                break;
            default:
                break;  // unknown: the buttons stay as the scene made them
        }
        // The handlers themselves are passed in, so the button states of each scheme stay defined
        // in one place.
        control_choice::restore(*this, &MianMenu::Steer, &MianMenu::Tilt, &MianMenu::Arrow);
    }
    // Only the buttons are set here: a stored 0 or 45 shows as 60 but stays in the store until
    // SetFrameRate writes a new value.
    showFrameRate(Prefs::getInt(keys::FrameRate) == 30 ? 30 : 60);
    Update_CoinText();
    // The service pointer can be null, and the menu then carries on without a banner.
    if (auto* ads = AdsScript::service("ShowTopAdaptiveBanner")) ads->ShowTopAdaptiveBanner();
}

// ------------------------------------------------------------------ settings

void MianMenu::Left_Drive() {
    // The chosen side's button is made unusable and the other usable, so the pair works like a
    // radio group and the current choice can't be tapped again.
    setUsable(LeftDrive, false);
    setUsable(RightDrive, true);
    Prefs::setInt(keys::DriveSide, 0);
}

void MianMenu::Right_Drive() {
    setUsable(LeftDrive, true);
    setUsable(RightDrive, false);
    Prefs::setInt(keys::DriveSide, 1);
}

// Expects exactly 30 or 60: 60 greys the full-rate button and 30 the saver one, while any other
// number would leave both usable with no choice marked. Both callers reduce their value first.
void MianMenu::showFrameRate(int fps) {
    setUsable(FullFrameRate, fps != 60);
    setUsable(SaverFrameRate, fps != 30);
}

void MianMenu::SetFrameRate(int fps) {
    // Reduced before storing, so 45 is saved and shown as 60.
    fps = fps == 30 ? 30 : 60;
    Prefs::setInt(keys::FrameRate, fps);
    showFrameRate(fps);
}

// Steer, Tilt and Arrow each set all three buttons, not just their own, so the result doesn't
// depend on which scheme was chosen before. A new scheme needs its button set in every one of
// them.
void MianMenu::Steer() {
    setUsable(Steer_Btn, false);
    setUsable(Tilt_Btn, true);
    setUsable(Arrow_Btn, true);
    control_choice::store(ControlScheme::SteeringWheel);
}

void MianMenu::Tilt() {
    setUsable(Steer_Btn, true);
    setUsable(Tilt_Btn, false);
    setUsable(Arrow_Btn, true);
    control_choice::store(ControlScheme::Tilt);
}

void MianMenu::Arrow() {
    setUsable(Steer_Btn, true);
    setUsable(Tilt_Btn, true);
    setUsable(Arrow_Btn, false);
    control_choice::store(ControlScheme::Buttons);
}

void MianMenu::SoundSet(float volume) {
    Prefs::setFloat(keys::Sound, volume);
    // Reading the value back makes the volume heard now the one Start will apply on the next
    // visit.
    engine::Audio::setVolume(Prefs::getFloat(keys::Sound));
}

// --------------------------------------------------------------------- coins

void MianMenu::Update_CoinText() {
    // The labels hold no balance of their own; they are filled from the store, so any code that
    // changes "TotalCoins" must call this afterwards. Empty entries in the list are skipped.
    for (auto* t : TotalCoin)
        if (t) t->text = std::to_string(Prefs::getInt(keys::TotalCoins));
}

void MianMenu::UpdtaeCoinsTex(int amount) {
    // The sum must be stored before the labels refresh, since they read the store: a balance of
    // 100 and an amount of 150 show 250. Ad rewards arrive here too, through payRewardCoins.
    Prefs::setInt(keys::TotalCoins, saturatingAdd(Prefs::getInt(keys::TotalCoins), amount));
    Update_CoinText();
}

// Nothing is credited here; the coins come later through payRewardCoins. Without an ad service the
// tap does nothing.
void MianMenu::Watch_RewardedAD() {
    if (auto* ads = AdsScript::service("ShowRewardedVideo")) ads->ShowRewardedVideo(0);
}

// --------------------------------------------------------------- app, links

void MianMenu::Play_Sound() {
    if (Sound_Source) Sound_Source->PlayOneShot(Click_Sound);
}

void MianMenu::Exit() {
    Play_Sound();
    engine::App::quit();
}

void MianMenu::OpenExit_4m_Main() {
    show(Main_Pannel, false);
    engine::App::quit();
    Play_Sound();
}

void MianMenu::OpenUrl(std::string link) {
    engine::App::openURL(link);
    Play_Sound();
}

void MianMenu::Show_Ads() {
    start("Load_PannelAD", Load_PannelAD());
}

// The level panel's exit cover, step for step, with no panel to open at its end.
engine::Sequence MianMenu::Load_PannelAD() {
    // This is a plain function that hands on the sequence Load_AD makes. Adding a co_await would
    // turn it into a coroutine, where this return no longer compiles.
    return Load_AD(nullptr);
}

// --------------------------------------------------------------- panel graph

void MianMenu::switchPanel(engine::GameObject* from, engine::GameObject* to) {
    // Hiding comes before showing, so the two panels are not both active in between, and a switch
    // from a panel to itself leaves it visible. A null panel is skipped, but the click still
    // plays.
    menu_util::showInstead(from, to);
    Play_Sound();
}

// Kept out of the header's one-line switches because it also asks for the banner, as Start does.
void MianMenu::OpenLevel_4m_Main() {
    switchPanel(Main_Pannel, LevelSelection_Pannel);
    if (auto* ads = AdsScript::service("ShowTopAdaptiveBanner")) ads->ShowTopAdaptiveBanner();
}

// Not a plain switchPanel, because the vehicle models are objects of their own. All three are
// hidden whichever one is on show, so none is left standing over the settings panel.
void MianMenu::Close_GaragePannel() {
    show(Garage_Pannel, false);
    show(Vehicle1, false);
    show(Vehicle2, false);
    show(Vehicle3, false);
    show(Setting_Pannel, true);
    Play_Sound();
}

// ------------------------------------------------------- fields, operations

void MianMenu::fields(engine::FieldVisitor& v) {
    // A field is reachable by name only if it is listed here. The list also takes in the private
    // R_Num, Wheel_Number and Flag_Number and the static ins, not just what the scene sets.
    TRACTOR_FIELDS(
        v, Main_Pannel, Mode_Pannel, Weather_Pannel, Time_Pannel, Setting_Pannel,
        LevelSelection_Pannel, Level_Img, Garage_Pannel, Vehicle_Pannel, Customize_Pannel,
        Loading_Pannel, LeftDrive, RightDrive, FullFrameRate, SaverFrameRate, Vehicle1, Vehicle2,
        Vehicle3, PlayButton, Buy2, Buy3, Tilt_Btn, Arrow_Btn, Steer_Btn, Accleration_Bdry,
        Speed_Bdry, Brake_Bdry, Customization_WheelApply, Customization_FlagApply, Buy_WheelOption,
        Buy_FlagOption, Wheel_Bar, Flag_Bar, Suspension_Bar, Levels, Wheel_Buttons, Flag_Buttons,
        TotalCoin, Click_Sound, Sound_Source, SpeedText, AccelerationText, BrakeText, PriceText,
        SoundSlider, FrontSusp_Slider, RearSusp_Slider, R_Num, Wheel_Number, Flag_Number,
        Vehicle1_Price, Vehicle2_Price, Vehicle3_Price, ins, Vehicle, Vehicle_Stats);
}

void MianMenu::operations(engine::OperationVisitor& v) {
    // A handler must be listed here to be offered by name to the visitor. Internal steps such as
    // switchPanel and showFrameRate are left out, as are the reward overrides, whose targets are
    // listed instead.
    TRACTOR_OPERATIONS(v, MianMenu, Left_Drive, Right_Drive, SetFrameRate, Steer, Tilt, Arrow,
                       SoundSet, Update_CoinText, UpdtaeCoinsTex, Play_Sound, Exit,
                       OpenExit_4m_Main, OpenUrl, Show_Ads, Watch_RewardedAD, OpenSetting_4m_Main,
                       OpenMain_4m_Setting, OpenLevel_4m_Main, BackMain_4m_Level, OpenMode_4m_Level,
                       OpenLevel_4m_TimePannel, OpenTimePannel_4m_WeatherPannel, OpenMode_4m_Garage,
                       BackLevel_4m_Garage, Close_GaragePannel, Select_Mode, Select_Level,
                       SelectTime, SelectWeather, PlayGame, OpenGarage_4m_Main, OpenGarage_4m_Mode,
                       Next_Vehicle, Back_Vehicle, Buy_Vehicle, OpenMain_4m_Garage,
                       Open_CustomizationPannel, Open_VehiclePannel, Open_Option_FWS, Change_Wheel,
                       Change_Flag, Check_WheelUnlock, Check_FlagUnlock, Apply_WheelChange,
                       Apply_FlagChange, Buy_Wheels, Buy_Flag, WatchVideo_BuyWheels,
                       WatchVideo_BuyFlag, Unlock_Video_Wheels, Unlock_Video_Flag,
                       SetFrontSuspensionDistancesBySlider, SetRearSuspensionDistancesBySlider);
}
