#pragma once
// The main menu (scene 1): its panels, the settings, the level flow, and the
// garage with its vehicles, wheel sets, flags and suspension. Its public
// operations are bound to the menu's controls in the scene.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/reward_receiver.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"

class MianMenu : public engine::Component, public RewardReceiver {
    TRACTOR_COMPONENT(MianMenu)
  public:
    /// What the garage shows for one vehicle: texts are the numbers, bars the
    /// numbers divided by 100.
    struct VehicleStats {
        int Speed = 0, Acceleration = 0, Brake = 0;
        void fields(engine::FieldVisitor& v) { TRACTOR_FIELDS(v, Speed, Acceleration, Brake); }
    };

    // Scene-set fields, in the order the scene lists them ---------------------
    engine::GameObject* Main_Pannel = nullptr;
    engine::GameObject* Mode_Pannel = nullptr;
    engine::GameObject* Weather_Pannel = nullptr;
    engine::GameObject* Time_Pannel = nullptr;
    engine::GameObject* Setting_Pannel = nullptr;
    engine::GameObject* LevelSelection_Pannel = nullptr;
    engine::GameObject* Level_Img = nullptr;  ///< child k: title image of mode k
    engine::GameObject* Garage_Pannel = nullptr;
    engine::GameObject* Vehicle_Pannel = nullptr;
    engine::GameObject* Customize_Pannel = nullptr;
    engine::GameObject* Loading_Pannel = nullptr;
    engine::GameObject* LeftDrive = nullptr;  ///< with a Button
    engine::GameObject* RightDrive = nullptr;
    engine::GameObject* FullFrameRate = nullptr;   ///< 60 frames a second, with a Button
    engine::GameObject* SaverFrameRate = nullptr;  ///< 30, to save battery
    engine::GameObject* Vehicle1 = nullptr;        ///< garage models of vehicles 0, 1, 2
    engine::GameObject* Vehicle2 = nullptr;
    engine::GameObject* Vehicle3 = nullptr;
    engine::GameObject* PlayButton = nullptr;  ///< child 0 shown only while usable
    engine::GameObject* Buy2 = nullptr;
    engine::GameObject* Buy3 = nullptr;
    engine::GameObject* Tilt_Btn = nullptr;
    engine::GameObject* Arrow_Btn = nullptr;
    engine::GameObject* Steer_Btn = nullptr;
    engine::GameObject* Accleration_Bdry = nullptr;  ///< with a fillable Image
    engine::GameObject* Speed_Bdry = nullptr;
    engine::GameObject* Brake_Bdry = nullptr;
    engine::GameObject* Customization_WheelApply = nullptr;  ///< with a Button; child 0
    engine::GameObject* Customization_FlagApply = nullptr;
    engine::GameObject* Buy_WheelOption = nullptr;
    engine::GameObject* Buy_FlagOption = nullptr;
    engine::GameObject* Wheel_Bar = nullptr;
    engine::GameObject* Flag_Bar = nullptr;
    engine::GameObject* Suspension_Bar = nullptr;
    /// Level buttons: child 0 current-level marker, child 2 lock overlay.
    std::vector<engine::GameObject*> Levels;
    /// Item buttons: child 0 selection mark, child 1 lock overlay.
    std::vector<engine::GameObject*> Wheel_Buttons;
    std::vector<engine::GameObject*> Flag_Buttons;
    std::vector<engine::Text*> TotalCoin;
    std::shared_ptr<const engine::AudioClip> Click_Sound;
    engine::AudioSource* Sound_Source = nullptr;
    engine::Text* SpeedText = nullptr;
    engine::Text* AccelerationText = nullptr;
    engine::Text* BrakeText = nullptr;
    engine::Text* PriceText = nullptr;
    engine::Slider* SoundSlider = nullptr;
    engine::Slider* FrontSusp_Slider = nullptr;
    engine::Slider* RearSusp_Slider = nullptr;

  private:
    int R_Num = 0;         // vehicle on show in the garage, 0..2
    int Wheel_Number = 0;  // wheel set last shown, 0..4
    int Flag_Number = 0;   // flag last shown, 0..5

  public:
    int Vehicle1_Price = 0;
    int Vehicle2_Price = 0;
    int Vehicle3_Price = 0;
    /// The main menu of the current scene (process-wide; check it still exists).
    static engine::Ref<MianMenu> ins;
    /// Vehicle name that prefixes the per-vehicle keys ("PIckUp1", ...).
    std::string Vehicle;
    /// Stats of vehicles 0, 1 and 2.
    std::vector<VehicleStats> Vehicle_Stats{{28, 35, 20}, {45, 32, 40}, {40, 50, 55}};

    static constexpr int WheelCount = 5;
    static constexpr int FlagCount = 6;
    static constexpr int ItemPrice = 500;

    // Lifecycle ----------------------------------------------------------------
    /// Makes this the shared instance.
    void Awake() override;
    // What a watched rewarded ad pays, through the ad service's seam.
    void payRewardCoins(int coins) override { UpdtaeCoinsTex(coins); }
    void unlockRewardWheels() override { Unlock_Video_Wheels(); }
    void unlockRewardFlag() override { Unlock_Video_Flag(); }
    /// Restores the settings (first run: the defaults), coins and the banner.
    void Start() override;

    // Shell and settings -------------------------------------------------------
    /// Left-hand drive selected; stores "DriveSide" 0.
    void Left_Drive();
    /// Right-hand drive selected; stores "DriveSide" 1.
    void Right_Drive();
    /// Stores the window's frame rate: 30, or 60 for anything else.
    void SetFrameRate(int fps);
    /// Steering-wheel scheme selected; stores "Control" 0.
    void Steer();
    /// Tilt scheme selected; stores "Control" 1.
    void Tilt();
    /// Touch-arrows scheme selected; stores "Control" 2.
    void Arrow();
    /// Stores the volume (0..1) and applies the stored value.
    void SoundSet(float volume);
    /// Shows the coin balance on every coin label.
    void Update_CoinText();
    /// Adds `amount` coins to the balance and refreshes the labels.
    void UpdtaeCoinsTex(int amount);
    /// The click sound.
    void Play_Sound();
    /// Click, then quit.
    void Exit();
    /// Hides the main panel, quits, clicks.
    void OpenExit_4m_Main();
    /// Opens `link` outside the app, then clicks.
    void OpenUrl(std::string link);
    /// Loading cover with the bottom-left banner and a pause-time ad (3.5 s).
    void Show_Ads();
    /// A rewarded video that pays 150 coins.
    void Watch_RewardedAD();

    // Panel graph: a switch hides the panel it leaves, shows the one it opens,
    // then clicks; the rest of the graph is with the flow it belongs to --------
    void OpenSetting_4m_Main() { switchPanel(Main_Pannel, Setting_Pannel); }
    void OpenMain_4m_Setting() { switchPanel(Setting_Pannel, Main_Pannel); }
    /// A switch from the main panel to the level panel, then the top banner.
    void OpenLevel_4m_Main();
    void BackMain_4m_Level() { switchPanel(LevelSelection_Pannel, Main_Pannel); }
    void OpenMode_4m_Level() { switchPanel(LevelSelection_Pannel, Mode_Pannel); }
    void OpenLevel_4m_TimePannel() { switchPanel(Time_Pannel, LevelSelection_Pannel); }
    void OpenTimePannel_4m_WeatherPannel() { switchPanel(Weather_Pannel, Time_Pannel); }
    void OpenMode_4m_Garage() { switchPanel(Garage_Pannel, Mode_Pannel); }
    void BackLevel_4m_Garage() { switchPanel(Garage_Pannel, LevelSelection_Pannel); }
    /// Hides the garage and its three models, shows the settings, clicks.
    void Close_GaragePannel();

    // Level flow ---------------------------------------------------------------
    /// Stores the mode and opens the level panel with that mode's locks.
    void Select_Mode(int mode);
    /// Stores the level; the time panel follows a 3.5 s loading cover.
    void Select_Level(int level);
    /// Stores the time of day; shows the weather panel.
    void SelectTime(int time);
    /// Stores the weather (1 = rain) and starts the level.
    void SelectWeather(int weather);
    /// Loading cover, interstitial, and the gameplay scene after 3 s.
    void PlayGame();

    // Garage: vehicles ---------------------------------------------------------
    void OpenGarage_4m_Main();
    void OpenGarage_4m_Mode();
    /// Forward arrow: the next vehicle (the last one again at the end).
    void Next_Vehicle();
    /// Back arrow: the previous vehicle (nothing at the first).
    void Back_Vehicle();
    /// Buys vehicle `index` (1..3) if the balance covers its price.
    void Buy_Vehicle(int index);

    // Garage: wheels, flags and suspension -------------------------------------
    void OpenMain_4m_Garage();
    void Open_CustomizationPannel();
    void Open_VehiclePannel();
    /// Opens one bar: 0 flags, 1 wheels, 2 suspension.
    void Open_Option_FWS(int option);
    /// Shows the state of wheel set `n` (0..4): apply control, marks, buy option.
    void Change_Wheel(int n) { showItem(wheels(), n); }
    /// Shows the state of flag `n` (0..5).
    void Change_Flag(int n) { showItem(flags(), n); }
    /// Hides the lock overlay of every unlocked wheel set.
    void Check_WheelUnlock() { showUnlocked(wheels()); }
    /// Hides the lock overlay of every unlocked flag.
    void Check_FlagUnlock() { showUnlocked(flags()); }
    void Apply_WheelChange();
    void Apply_FlagChange();
    /// Unlocks the wheel set on show for 500 coins.
    void Buy_Wheels() { buyShown(wheels()); }
    /// Unlocks the flag on show for 500 coins.
    void Buy_Flag() { buyShown(flags()); }
    /// A rewarded video that unlocks the wheel set on show.
    void WatchVideo_BuyWheels();
    /// A rewarded video that unlocks the flag on show.
    void WatchVideo_BuyFlag();
    /// The reward of WatchVideo_BuyWheels: unlocks the wheel set on show.
    void Unlock_Video_Wheels() { unlockShown(wheels()); }
    /// The reward of WatchVideo_BuyFlag: unlocks the flag on show.
    void Unlock_Video_Flag() { unlockShown(flags()); }
    /// Passes the slider's value to the active player vehicle's front suspension.
    void SetFrontSuspensionDistancesBySlider(engine::Slider* slider);
    /// Passes the slider's value to the active player vehicle's rear suspension.
    void SetRearSuspensionDistancesBySlider(engine::Slider* slider);

    /// Index of the vehicle on show in the garage.
    int shownVehicle() const { return R_Num; }
    int wheelNumber() const { return Wheel_Number; }
    int flagNumber() const { return Flag_Number; }

    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override;

  private:
    void switchPanel(engine::GameObject* from, engine::GameObject* to);
    engine::Sequence Load_PannelAD();
    engine::Sequence Load_AD(engine::GameObject* panel);
    engine::Sequence Load_Game();

    void resetGarage();
    /// The chosen frame rate's button shown as chosen.
    void showFrameRate(int fps);
    void showVehicle(int index);
    void setStats(int index);
    void setPlayUsable(bool usable);
    void refreshVehicleName();
    void resetCustomization();

    // The wheel sets and the flags are two catalogues shown through the same
    // kind of controls, so one set of steps serves both.
    struct Catalogue {
        int count;
        std::string (*unlockKey)(int n);                     ///< reads 1 once item n is owned
        std::string (*fittedKey)(std::string_view vehicle);  ///< the vehicle's fitted item
        engine::GameObject* apply;
        engine::GameObject* bar;
        engine::GameObject* buyOption;
        const std::vector<engine::GameObject*>& buttons;
        int& shown;  ///< the item last shown
    };
    Catalogue wheels();
    Catalogue flags();
    /// Opens the catalogue's bar on the vehicle's fitted item.
    void openBar(const Catalogue& c);
    /// Item n's apply control, selection marks and buy option; nothing when n
    /// is not in the catalogue.
    void showItem(const Catalogue& c, int n);
    /// Hides the lock overlay of every owned item.
    void showUnlocked(const Catalogue& c);
    /// Buys the item on show if the balance covers it and it is not owned yet.
    void buyShown(const Catalogue& c);
    /// Gives the item on show, as a watched video's reward.
    void unlockShown(const Catalogue& c);
};
