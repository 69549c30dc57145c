#pragma once
// Every key of the saved progress store, once. The texts are stored on
// players' devices: never change one.
#include <string>
#include <string_view>

namespace keys {

inline constexpr const char* First = "First";
inline constexpr const char* Sound = "Sound";  // float
inline constexpr const char* DriveSide = "DriveSide";
inline constexpr const char* Control = "Control";
inline constexpr const char* TotalCoins = "TotalCoins";
inline constexpr const char* Mode = "Mode";
inline constexpr const char* Level = "Level";
inline constexpr const char* MissionCheck = "MissionCheck";
inline constexpr const char* MissionPark = "MissionPark";
inline constexpr const char* MissionStunt = "MissionStunt";
inline constexpr const char* Time = "Time";
inline constexpr const char* Weather = "Weather";
inline constexpr const char* Vehicle = "Vehicle";
inline constexpr const char* R2_Buy = "R2_Buy";
inline constexpr const char* R3_Buy = "R3_Buy";
inline constexpr const char* R4_Buy = "R4_Buy";
inline constexpr const char* S1 = "S1";
inline constexpr const char* CarNo = "CarNo";
/// Frames a second the window draws: 30 saves a phone's battery; anything
/// else (0, never set) is the full 60.
inline constexpr const char* FrameRate = "FrameRate";

/// "Wheel0" .. "Wheel4": wheel set k unlocked, for every vehicle.
inline std::string Wheel(int k) {
    return "Wheel" + std::to_string(k);
}
/// "Flag0" .. "Flag5": flag k unlocked, for every vehicle.
inline std::string Flag(int k) {
    return "Flag" + std::to_string(k);
}

/// The progress key of a mode: 0 "MissionCheck", 1 "MissionPark", 2 "MissionStunt".
inline const char* modeProgress(int mode) {
    switch (mode) {
        case 1:
            return MissionPark;
        case 2:
            return MissionStunt;
        default:
            return MissionCheck;
    }
}

/// Vehicle names the garage uses for indices 0..2 ("PIckUp1" with a capital I).
inline std::string vehicleName(int index) {
    return "PIckUp" + std::to_string(index + 1);
}

// Per-vehicle keys: the vehicle name followed directly by a suffix.
inline std::string vehicleWheel(std::string_view vehicle) {
    return std::string(vehicle);
}
inline std::string vehicleFlag(std::string_view vehicle) {
    return std::string(vehicle) + "Flag";
}
inline std::string vehicleFrontSusp(std::string_view vehicle) {
    return std::string(vehicle) + "FrontSusp";
}
inline std::string vehicleRearSusp(std::string_view vehicle) {
    return std::string(vehicle) + "RearSusp";
}

}  // namespace keys
