#pragma once
// The game's scenes, once: the index a component loads by and the name the
// scene is registered under. scenes::registerAll builds this table.

namespace scene {

struct Entry {
    int index;
    const char* name;
};

inline constexpr Entry Splash{0, "Splash"};
inline constexpr Entry MainMenu{1, "MainMenu"};
inline constexpr Entry Gameplay{2, "Gameplay"};
inline constexpr Entry LevelSelect{3, "LevelSelect"};

}  // namespace scene
