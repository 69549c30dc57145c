// The main menu's shell: start-up, settings, coins, leaving the app, links,
// the loading cover with an ad, and the panel switches that only navigate.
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

void MianMenu::Awake() {
    ins = this;
    AdsScript::setRewardReceiver(*this, *this);
}

void MianMenu::Start() {
    engine::Time::setTimeScale(1);
    if (Prefs::getInt(keys::First) == 0) {
        Prefs::setInt(keys::First, 1);
        Prefs::setFloat(keys::Sound, 1.0f);
        if (SoundSlider) SoundSlider->setValue(Prefs::getFloat(keys::Sound));
        Left_Drive();
        Steer();
    } else {
        engine::Audio::setVolume(Prefs::getFloat(keys::Sound));
        if (SoundSlider) SoundSlider->setValue(Prefs::getFloat(keys::Sound));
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
        if (const auto scheme = control_choice::stored()) {
            switch (*scheme) {
                case ControlScheme::SteeringWheel:
                    Steer();
                    break;
                case ControlScheme::Tilt:
                    Tilt();
                    break;
                case ControlScheme::Buttons:
                    Arrow();
                    break;
            }
        }
    }
    showFrameRate(Prefs::getInt(keys::FrameRate) == 30 ? 30 : 60);
    Update_CoinText();
    if (auto* ads = AdsScript::service("ShowTopAdaptiveBanner")) ads->ShowTopAdaptiveBanner();
}

// ------------------------------------------------------------------ settings

void MianMenu::Left_Drive() {
    setUsable(LeftDrive, false);
    setUsable(RightDrive, true);
    Prefs::setInt(keys::DriveSide, 0);
}

void MianMenu::Right_Drive() {
    setUsable(LeftDrive, true);
    setUsable(RightDrive, false);
    Prefs::setInt(keys::DriveSide, 1);
}

void MianMenu::showFrameRate(int fps) {
    setUsable(FullFrameRate, fps != 60);
    setUsable(SaverFrameRate, fps != 30);
}

void MianMenu::SetFrameRate(int fps) {
    fps = fps == 30 ? 30 : 60;
    Prefs::setInt(keys::FrameRate, fps);
    showFrameRate(fps);
}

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
    engine::Audio::setVolume(Prefs::getFloat(keys::Sound));
}

// --------------------------------------------------------------------- coins

void MianMenu::Update_CoinText() {
    for (auto* t : TotalCoin)
        if (t) t->text = std::to_string(Prefs::getInt(keys::TotalCoins));
}

void MianMenu::UpdtaeCoinsTex(int amount) {
    Prefs::setInt(keys::TotalCoins, saturatingAdd(Prefs::getInt(keys::TotalCoins), amount));
    Update_CoinText();
}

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

engine::Sequence MianMenu::Load_PannelAD() {
    show(Loading_Pannel, true);
    if (auto* ads = AdsScript::service("ShowBottomLeftLargeBanner"))
        ads->ShowBottomLeftLargeBanner();
    co_await engine::wait(1.5);
    if (auto* ads = AdsScript::service("LevelPause")) ads->LevelPause();
    co_await engine::wait(2.0);
    if (auto* ads = AdsScript::service("HideBottomLeftLargeBanner"))
        ads->HideBottomLeftLargeBanner();
    show(Loading_Pannel, false);
}

// --------------------------------------------------------------- panel graph

void MianMenu::OpenSetting_4m_Main() {
    show(Main_Pannel, false);
    show(Setting_Pannel, true);
    Play_Sound();
}

void MianMenu::OpenMain_4m_Setting() {
    show(Setting_Pannel, false);
    show(Main_Pannel, true);
    Play_Sound();
}

void MianMenu::OpenLevel_4m_Main() {
    show(Main_Pannel, false);
    show(LevelSelection_Pannel, true);
    Play_Sound();
    if (auto* ads = AdsScript::service("ShowTopAdaptiveBanner")) ads->ShowTopAdaptiveBanner();
}

void MianMenu::BackMain_4m_Level() {
    show(LevelSelection_Pannel, false);
    show(Main_Pannel, true);
    Play_Sound();
}

void MianMenu::OpenMode_4m_Level() {
    show(LevelSelection_Pannel, false);
    show(Mode_Pannel, true);
    Play_Sound();
}

void MianMenu::OpenLevel_4m_TimePannel() {
    show(Time_Pannel, false);
    show(LevelSelection_Pannel, true);
    Play_Sound();
}

void MianMenu::OpenTimePannel_4m_WeatherPannel() {
    show(Weather_Pannel, false);
    show(Time_Pannel, true);
    Play_Sound();
}

void MianMenu::OpenMode_4m_Garage() {
    show(Garage_Pannel, false);
    show(Mode_Pannel, true);
    Play_Sound();
}

void MianMenu::BackLevel_4m_Garage() {
    show(Garage_Pannel, false);
    show(LevelSelection_Pannel, true);
    Play_Sound();
}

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
    v("Main_Pannel", Main_Pannel);
    v("Mode_Pannel", Mode_Pannel);
    v("Weather_Pannel", Weather_Pannel);
    v("Time_Pannel", Time_Pannel);
    v("Setting_Pannel", Setting_Pannel);
    v("LevelSelection_Pannel", LevelSelection_Pannel);
    v("Level_Img", Level_Img);
    v("Garage_Pannel", Garage_Pannel);
    v("Vehicle_Pannel", Vehicle_Pannel);
    v("Customize_Pannel", Customize_Pannel);
    v("Loading_Pannel", Loading_Pannel);
    v("LeftDrive", LeftDrive);
    v("RightDrive", RightDrive);
    v("FullFrameRate", FullFrameRate);
    v("SaverFrameRate", SaverFrameRate);
    v("Vehicle1", Vehicle1);
    v("Vehicle2", Vehicle2);
    v("Vehicle3", Vehicle3);
    v("PlayButton", PlayButton);
    v("Buy2", Buy2);
    v("Buy3", Buy3);
    v("Tilt_Btn", Tilt_Btn);
    v("Arrow_Btn", Arrow_Btn);
    v("Steer_Btn", Steer_Btn);
    v("Accleration_Bdry", Accleration_Bdry);
    v("Speed_Bdry", Speed_Bdry);
    v("Brake_Bdry", Brake_Bdry);
    v("Customization_WheelApply", Customization_WheelApply);
    v("Customization_FlagApply", Customization_FlagApply);
    v("Buy_WheelOption", Buy_WheelOption);
    v("Buy_FlagOption", Buy_FlagOption);
    v("Wheel_Bar", Wheel_Bar);
    v("Flag_Bar", Flag_Bar);
    v("Suspension_Bar", Suspension_Bar);
    v("Levels", Levels);
    v("Wheel_Buttons", Wheel_Buttons);
    v("Flag_Buttons", Flag_Buttons);
    v("TotalCoin", TotalCoin);
    v("Click_Sound", Click_Sound);
    v("Sound_Source", Sound_Source);
    v("SpeedText", SpeedText);
    v("AccelerationText", AccelerationText);
    v("BrakeText", BrakeText);
    v("PriceText", PriceText);
    v("SoundSlider", SoundSlider);
    v("FrontSusp_Slider", FrontSusp_Slider);
    v("RearSusp_Slider", RearSusp_Slider);
    v("R_Num", R_Num);
    v("Wheel_Number", Wheel_Number);
    v("Flag_Number", Flag_Number);
    v("Vehicle1_Price", Vehicle1_Price);
    v("Vehicle2_Price", Vehicle2_Price);
    v("Vehicle3_Price", Vehicle3_Price);
    v("ins", ins);
    v("Vehicle", Vehicle);
    v("Vehicle_Stats", Vehicle_Stats);
}

void MianMenu::operations(engine::OperationVisitor& v) {
    v("Left_Drive", this, &MianMenu::Left_Drive);
    v("Right_Drive", this, &MianMenu::Right_Drive);
    v("SetFrameRate", this, &MianMenu::SetFrameRate);
    v("Steer", this, &MianMenu::Steer);
    v("Tilt", this, &MianMenu::Tilt);
    v("Arrow", this, &MianMenu::Arrow);
    v("SoundSet", this, &MianMenu::SoundSet);
    v("Update_CoinText", this, &MianMenu::Update_CoinText);
    v("UpdtaeCoinsTex", this, &MianMenu::UpdtaeCoinsTex);
    v("Play_Sound", this, &MianMenu::Play_Sound);
    v("Exit", this, &MianMenu::Exit);
    v("OpenExit_4m_Main", this, &MianMenu::OpenExit_4m_Main);
    v("OpenUrl", this, &MianMenu::OpenUrl);
    v("Show_Ads", this, &MianMenu::Show_Ads);
    v("Watch_RewardedAD", this, &MianMenu::Watch_RewardedAD);
    v("OpenSetting_4m_Main", this, &MianMenu::OpenSetting_4m_Main);
    v("OpenMain_4m_Setting", this, &MianMenu::OpenMain_4m_Setting);
    v("OpenLevel_4m_Main", this, &MianMenu::OpenLevel_4m_Main);
    v("BackMain_4m_Level", this, &MianMenu::BackMain_4m_Level);
    v("OpenMode_4m_Level", this, &MianMenu::OpenMode_4m_Level);
    v("OpenLevel_4m_TimePannel", this, &MianMenu::OpenLevel_4m_TimePannel);
    v("OpenTimePannel_4m_WeatherPannel", this, &MianMenu::OpenTimePannel_4m_WeatherPannel);
    v("OpenMode_4m_Garage", this, &MianMenu::OpenMode_4m_Garage);
    v("BackLevel_4m_Garage", this, &MianMenu::BackLevel_4m_Garage);
    v("Close_GaragePannel", this, &MianMenu::Close_GaragePannel);
    v("Select_Mode", this, &MianMenu::Select_Mode);
    v("Select_Level", this, &MianMenu::Select_Level);
    v("SelectTime", this, &MianMenu::SelectTime);
    v("SelectWeather", this, &MianMenu::SelectWeather);
    v("PlayGame", this, &MianMenu::PlayGame);
    v("OpenGarage_4m_Main", this, &MianMenu::OpenGarage_4m_Main);
    v("OpenGarage_4m_Mode", this, &MianMenu::OpenGarage_4m_Mode);
    v("Next_Vehicle", this, &MianMenu::Next_Vehicle);
    v("Back_Vehicle", this, &MianMenu::Back_Vehicle);
    v("Buy_Vehicle", this, &MianMenu::Buy_Vehicle);
    v("OpenMain_4m_Garage", this, &MianMenu::OpenMain_4m_Garage);
    v("Open_CustomizationPannel", this, &MianMenu::Open_CustomizationPannel);
    v("Open_VehiclePannel", this, &MianMenu::Open_VehiclePannel);
    v("Open_Option_FWS", this, &MianMenu::Open_Option_FWS);
    v("Change_Wheel", this, &MianMenu::Change_Wheel);
    v("Change_Flag", this, &MianMenu::Change_Flag);
    v("Check_WheelUnlock", this, &MianMenu::Check_WheelUnlock);
    v("Check_FlagUnlock", this, &MianMenu::Check_FlagUnlock);
    v("Apply_WheelChange", this, &MianMenu::Apply_WheelChange);
    v("Apply_FlagChange", this, &MianMenu::Apply_FlagChange);
    v("Buy_Wheels", this, &MianMenu::Buy_Wheels);
    v("Buy_Flag", this, &MianMenu::Buy_Flag);
    v("WatchVideo_BuyWheels", this, &MianMenu::WatchVideo_BuyWheels);
    v("WatchVideo_BuyFlag", this, &MianMenu::WatchVideo_BuyFlag);
    v("Unlock_Video_Wheels", this, &MianMenu::Unlock_Video_Wheels);
    v("Unlock_Video_Flag", this, &MianMenu::Unlock_Video_Flag);
    v("SetFrontSuspensionDistancesBySlider", this, &MianMenu::SetFrontSuspensionDistancesBySlider);
    v("SetRearSuspensionDistancesBySlider", this, &MianMenu::SetRearSuspensionDistancesBySlider);
}
