#pragma once
// Every object tag the game's components look for, once. Level and scene
// files under assets/ write the same texts, so a changed name here has to be
// changed there too; the odd spellings ("comleting", "droping") are the
// files' own.

namespace tags {

inline constexpr const char* Untagged = "Untagged";
inline constexpr const char* Player = "Player";
inline constexpr const char* CheckPoints = "CheckPoints";
inline constexpr const char* CheckPoint2 = "CheckPoint2";
inline constexpr const char* EndPoint = "EndPoint";
inline constexpr const char* Bus_Park = "Bus_Park";
inline constexpr const char* Water = "Water";
inline constexpr const char* CubeFinish = "CubeFinish";
inline constexpr const char* ThirdCheck = "ThirdCheck";
inline constexpr const char* Failed = "Failed";
inline constexpr const char* comleting = "comleting";
inline constexpr const char* Cargo = "Cargo";
inline constexpr const char* droping = "droping";

}  // namespace tags
