// The main menu beyond what one scenario run can show: a restart of the app
// on the same data folder (two runs of the real binary), taps on locked
// levels in the real scene, and a broken values file.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/services/prefs.h"
#include "engine/ui/widgets.h"
#include "menu/mian_menu.h"
#include "scenes/main_menu_builder.h"
#include "scenes/scenes.h"
#include "support/assets_from.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

struct Outcome {
    int code = -1;
    std::string out;
};

/// Plays a script with the real binary on the data folder `data`.
Outcome play(const std::string& text, const fs::path& data) {
    const fs::path file = data.parent_path() / (data.filename().string() + ".scn");
    std::ofstream(file) << text;
    const std::string cmd = std::string(TRACTOR_BINARY) + " script " + file.string() + " --data " +
                            data.string() + " 2>&1";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    fs::remove(file);
    return r;
}

TEST(MainMenuRestart, SettingsAndTheGarageChoiceSurviveARestart) {
    const test_support::TempFolder folder("tractor-menu");
    const fs::path data = folder.path();
    // First run: a fresh install, settings changed through the panel, a wheel
    // set bought and applied, a suspension set.
    const Outcome first = play(R"(boot
wait 3.1
expect prefs First int 1
tap Button@SettingsButton
slide MianMenu.SoundSlider 0.25
tap MianMenu.RightDrive
tap MianMenu.Tilt_Btn
call MianMenu.OpenMain_4m_Setting
set prefs TotalCoins int 700
tap Button@PlayButton
tap Button@CustomizeButton
tap Button@WheelsOption
tap MianMenu.Wheel_Buttons[2]
tap MianMenu.Buy_WheelOption/0
tap MianMenu.Customization_WheelApply
tap Button@SuspensionOption
slide MianMenu.FrontSusp_Slider 0.35
expect prefs PIckUp1 int 2
)",
                               data);
    ASSERT_EQ(first.code, 0) << first.out;

    // Second run: no first-run set-up; everything comes back.
    const Outcome second = play(R"(boot
wait 3.1
expect volume 0.25
expect value MianMenu.SoundSlider.value 0.25
expect interactable MianMenu.RightDrive no
expect interactable MianMenu.LeftDrive yes
expect interactable MianMenu.Tilt_Btn no
expect interactable MianMenu.Steer_Btn yes
expect text MianMenu.TotalCoin[0] 200
expect active ChangeWheels@PIckUp1.Fl_Wheels[2] yes
wait 0.5
expect sdk vehicle.suspension front 0.35
expect value MianMenu.FrontSusp_Slider.value 0.35
tap Button@PlayButton
tap Button@CustomizeButton
tap Button@WheelsOption
expect active MianMenu.Wheel_Buttons[2]/1 no
expect active MianMenu.Wheel_Buttons[2]/0 yes
expect self MianMenu.Customization_WheelApply no
)",
                                data);
    EXPECT_EQ(second.code, 0) << second.out;
}

class MainMenuScene : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::close();  // an empty in-memory store: a fresh install
        scenes::registerAll(e);
        // Through the splash, so the ad service the menu calls is alive.
        e.loadSceneNow(0);
        frames(186);
    }
    void TearDown() override { Prefs::close(); }
    void frames(int n) {
        for (int k = 0; k < n; ++k) e.frame(1.0 / 60.0);
    }
    MianMenu& menu() { return *MianMenu::ins.get(); }
    engine::Engine e;
};

TEST_F(MainMenuScene, ATapOnALockedLevelDoesNothing) {
    ASSERT_EQ(e.sceneIndex(), 1);
    Prefs::setInt("MissionCheck", 2);
    menu().Select_Mode(0);
    Prefs::setInt("Level", 9);
    for (int k : {3, 7, 13}) {
        engine::GameObject* b = menu().Levels[static_cast<std::size_t>(k)];
        EXPECT_FALSE(b->getComponent<engine::Button>()->click()) << k;
    }
    EXPECT_EQ(Prefs::getInt("Level"), 9);
    EXPECT_TRUE(menu().LevelSelection_Pannel->activeSelf());
    EXPECT_FALSE(menu().Loading_Pannel->activeSelf());
    EXPECT_FALSE(menu().isRunning("Load_AD"));

    // The open ones do start the level.
    EXPECT_TRUE(menu().Levels[2]->getComponent<engine::Button>()->click());
    EXPECT_EQ(Prefs::getInt("Level"), 2);
    EXPECT_TRUE(menu().isRunning("Load_AD"));
}

TEST_F(MainMenuScene, BuyingNeverTakesTheBalanceBelowZero) {
    struct Case {
        const char* what;
        int coins;
        void (MianMenu::*buy)();
        int after;
    };
    // Prices: 500 for an item; too little leaves the balance as it is.
    for (Case c : {Case{"wheels, enough", 500, &MianMenu::Buy_Wheels, 0},
                   Case{"wheels, short", 499, &MianMenu::Buy_Wheels, 499},
                   Case{"flag, enough", 501, &MianMenu::Buy_Flag, 1},
                   Case{"flag, none", 0, &MianMenu::Buy_Flag, 0}}) {
        Prefs::close();
        Prefs::setInt("TotalCoins", c.coins);
        (menu().*c.buy)();
        EXPECT_EQ(Prefs::getInt("TotalCoins"), c.after) << c.what;
    }
    for (int coins : {0, 1499, 1500, 3001}) {
        Prefs::close();
        Prefs::setInt("TotalCoins", coins);
        for (int v : {1, 2, 3}) menu().Buy_Vehicle(v);
        EXPECT_GE(Prefs::getInt("TotalCoins"), 0) << coins;
        EXPECT_EQ(Prefs::getInt("TotalCoins"), coins % 1500) << coins;
    }
}

TEST(MainMenuValues, ABrokenValuesFileNamesItself) {
    const test_support::TempFolder folder("tractor-menu");
    const fs::path dir = folder.path();
    fs::create_directories(dir / "menu");
    std::ofstream(dir / "menu" / "main_menu.json") << R"({"title": "x"})";
    const test_support::AssetsFrom assets(dir);
    try {
        scenes::main_menu::readValues();
        ADD_FAILURE() << "a file without the menu's values was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("assets/menu/main_menu.json"), std::string::npos)
            << e.what();
    }
}

}  // namespace
