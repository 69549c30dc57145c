#pragma once
// The alternate menu: a shorter way to a level than the main menu. Main,
// mission and level panels (the level panel has three pages), a vehicle panel
// that browses three tractors, an on/off sound toggle, and the launch of the
// gameplay scene by its name. It reads only the first mode's progress
// ("MissionCheck") and asks for no ads.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/render/material.h"
#include "menu/menu_util.h"

class levelSelection : public engine::Component {
    TRACTOR_COMPONENT(levelSelection)
  public:
    // Panels, icons and models, set in the scene -----------------------------
    engine::GameObject* main = nullptr;
    engine::GameObject* mission = nullptr;
    engine::GameObject* levelsel = nullptr;
    engine::GameObject* SoundOn = nullptr;
    engine::GameObject* SoundOff = nullptr;
    engine::GameObject* loding = nullptr;
    engine::GameObject* Tractor1 = nullptr;  ///< tractor 0's model
    engine::GameObject* Tractor2 = nullptr;  ///< tractor 1's model
    engine::GameObject* Tractor3 = nullptr;  ///< tractor 2's model
    engine::GameObject* Tractor4 = nullptr;  ///< kept for the scene; no operation uses it
    engine::GameObject* Next = nullptr;
    engine::GameObject* Back = nullptr;
    engine::GameObject* VechilePannel = nullptr;
    engine::GameObject* LockedButton = nullptr;   ///< over tractor 1 while it is locked
    engine::GameObject* LockedButton2 = nullptr;  ///< over tractor 2 while it is locked
    engine::GameObject* LockedButton3 = nullptr;  ///< kept for the scene; unused
    engine::GameObject* Lnext1 = nullptr;
    engine::GameObject* Lnext2 = nullptr;
    engine::GameObject* Lback1 = nullptr;
    engine::GameObject* Lback2 = nullptr;
    engine::GameObject* one = nullptr;
    engine::GameObject* two = nullptr;
    engine::GameObject* three = nullptr;
    engine::GameObject* HN = nullptr;  ///< kept for the scene; unused
    engine::GameObject* HB = nullptr;  ///< kept for the scene; unused
    /// Level buttons; entry k is level k. Each has a Button and, as child 0,
    /// its lock overlay (visible in the scene for every entry but 0).
    std::vector<engine::GameObject*> b;
    engine::AudioSource* aud = nullptr;
    std::shared_ptr<const engine::AudioClip> clip;
    /// The first tractor's material (shared with its model's renderer).
    std::shared_ptr<engine::Material> Tractor1_M;
    /// Paint textures for Tractor1_M, by the index SetTractorTexture takes.
    std::vector<std::shared_ptr<const engine::Texture>> Tractor1_T;

    void Awake() override;
    void Start() override;
    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override;

    // Panel switches: each hides the panel it leaves and shows the one it opens
    void ActiveMissionFromMain() { menu_util::showInstead(main, mission); }
    void ActiveLevelFromMain() { menu_util::showInstead(main, levelsel); }
    void BackToMissionFromLevel() { menu_util::showInstead(levelsel, mission); }
    void BackMainFromMission() { menu_util::showInstead(mission, main); }
    void BackMainFromLevel() { menu_util::showInstead(levelsel, main); }
    /// Stores "Level" and opens the vehicle panel on the tractor on show.
    void setlevel(int level);
    /// Vehicle panel back to the level panel.
    void BackVechile();

    // Level pages ---------------------------------------------------------------
    /// Shows page one of the level panel.
    void Back1() { showPage(0); }
    /// Shows page two of the level panel.
    void Back2() { showPage(1); }
    /// Shows page three of the level panel.
    void next2() { showPage(2); }

    // Tractors -------------------------------------------------------------------
    /// Shows the next tractor (stays on the last) and stores "CarNo".
    void NextCar();
    /// Shows the previous tractor (stays on the first) and stores "CarNo".
    void BackCar();
    /// Paints the first tractor with texture `index` of Tractor1_T.
    void SetTractorTexture(int index);

    // Sound ------------------------------------------------------------------------
    /// Sets the global volume (0..1) and stores it under "Sound".
    void Sound(float volume);
    /// Toggles the volume between exactly 1 and exactly 0; any other volume stays.
    void SetSound();
    /// Plays the button sound once.
    void PlayAudio();

    // Leaving ------------------------------------------------------------------------
    /// Opens a link outside the game.
    void OpenUrl(std::string link);
    /// Quits the game.
    void Quit();
    /// Hides the vehicle panel and loads "Gameplay" 3 seconds later.
    void PlayGame();
    /// Shows the loading object for 1.5 seconds; asks for no ad.
    void AdShow();

  private:
    engine::Sequence Loadding();
    engine::Sequence LoaddingAD();
    engine::GameObject* tractorModel() const;
    void showPage(int page);

    int num = 0;
};
