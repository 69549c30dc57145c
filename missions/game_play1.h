#pragma once
// The cargo mission controller. It sits on the player vehicle: at level start
// it shows the stored level, puts the vehicle on its start point, starts the
// countdown at once, loads a random piece of cargo and shows rain for rainy
// weather. The level is won at a "comleting" volume and lost when the time is
// up, at a "Failed" volume or when the cargo is dropped (LevelFail). Winning
// pays 100 coins x (level + 1). Level events go to analytics while online.
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "missions/mission_controller.h"

class GamePlay1 : public MissionController {
    TRACTOR_COMPONENT(GamePlay1)
  public:
    bool isTest = false;  ///< store LevelNumber as the level at start
    int LevelNumber = 0;
    engine::GameObject* LevelFailPanel = nullptr;
    engine::GameObject* LoadADs = nullptr;  ///< overlay while the end-of-level ads come up
    engine::GameObject* Rain = nullptr;
    std::vector<engine::GameObject*> Cargo;  ///< at least 7; one of 0..6 is loaded
    bool fail = true;  ///< guards every failure path and the "comleting" volume

    /// The cargo controller of the current scene (process-wide).
    static engine::Ref<GamePlay1> ins;
    /// Set: the countdown is stopped every frame (process-wide).
    static bool StopCo;
    /// Armed at level start; the first cargo drop clears it (process-wide).
    static bool CargoFail;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    /// Loses the level, once: starts "Failed" while `fail` is set (the time is up).
    void OnGameOver() override;
    /// The same, for a dropped piece of cargo (LevelFail).
    void OnCargoDropped();
    /// Wins the level from outside: stops the countdown, starts "Complete".
    void OnLevelComplete();
    /// The same as OnLevelComplete.
    void OnGameComplete();

    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override;

  private:
    void lose(const std::string& reason);
    void loadCargo();
    engine::Sequence Complete();
    engine::Sequence Failed();
    /// Shows an end panel with the bottom-left banner, then an interstitial
    /// a second later; the loading cover is up meanwhile.
    engine::Sequence showPanelWithAds(engine::GameObject* panel);
    /// Tells the analytics how the level ended (when online): `event`, then
    /// `level` and `game` with the next level's number.
    void logLevelEnd(std::string_view event, std::string_view level, std::string_view game);
};
