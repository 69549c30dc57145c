#include <sstream>

#include "tests/reliability/support/game_process.h"

namespace reliability {

// Every step ends by storing its number and printing the store: once the
// printed "Step" line is out of the game, every write of that step and the
// ones before it has returned.
std::string playerScript(int cycles) {
    static const char* const kSchemes[] = {"Tilt_Btn", "Arrow_Btn", "Steer_Btn"};
    std::ostringstream s;
    int step = 0;
    auto done = [&] { s << "set prefs Step int " << step++ << "\nprint prefs\n"; };
    s << "boot\nwait 3.1\n";
    done();
    for (int c = 0; c < cycles; ++c) {
        // Settings: drive side, control scheme, volume.
        s << "tap Button@SettingsButton\n"
          << "tap MianMenu." << (c % 2 == 0 ? "RightDrive" : "LeftDrive") << "\n"
          << "tap MianMenu." << kSchemes[c % 3] << "\n"
          << "slide MianMenu.SoundSlider " << 0.1 + 0.08 * ((c * 37) % 10) << "\n"
          << "tap Button@SaveButton\nwait 3.6\n";
        done();
        // 150 coins for each watched video.
        for (int video = 0; video < 3; ++video) {
            s << "tap Button@MainFreeCoins\nads reward\nframes 1\nads close\nframes 2\n";
            done();
        }
        // A vehicle bought when the coins allow (opening the garage shows
        // vehicle 0 first, so this step writes "Vehicle" twice), then browsed
        // back.
        s << "tap Button@PlayButton\ntap Button@NextVehicle\ncall MianMenu.Buy_Vehicle 1\n";
        done();
        s << "tap Button@PrevVehicle\n";
        done();
        // The garage's suspension sliders.
        s << "tap Button@CustomizeButton\ntap Button@SuspensionOption\n"
          << "slide MianMenu.FrontSusp_Slider " << 0.05 * ((c * 3) % 8 + 1) << "\n"
          << "slide MianMenu.RearSusp_Slider " << 0.05 * ((c * 5) % 8) << "\n";
        done();
        // A wheel set, bought once the vehicle has been.
        s << "tap Button@WheelsOption\ncall MianMenu.Change_Wheel " << c % 5 << "\n"
          << (c >= 3 ? "call MianMenu.Buy_Wheels\n" : "") << "tap Button@CustomizeBack\n";
        done();
        // A level launched from the menu, completed, and home again.
        s << "tap MianMenu.PlayButton\ntap Button@Mode0\ntap MianMenu.Levels[0]\nwait 3.6\n"
          << "tap Button@Time1\ntap Button@Weather1\nwait 3.2\nframes 1\n";
        done();
        s << "set GamePlay1.CheckPoint[3].activeSelf yes\ntrigger comleting\nwait 4.6\n";
        done();
        s << "tap \"#CompleteHome\"\nwait 3.6\n";
        done();
    }
    return s.str();
}

}  // namespace reliability
