#pragma once
// The checkpoint and tow mission controller. It sits on the player vehicle:
// at level start it shows the stored level, puts the vehicle on its start
// point and shows the instruction panel; closing the panel starts the
// countdown. Even levels are checkpoint runs, odd levels tow a car. The level
// is won at the end point (or through the finish trigger or OnLevelComplete)
// and lost when the time is up or the vehicle touches water.
#include <vector>

#include "missions/mission_controller.h"

class GamePlay : public MissionController {
    TRACTOR_COMPONENT(GamePlay)
  public:
    engine::GameObject* GameOverPanel = nullptr;
    engine::GameObject* InstructionPanel = nullptr;
    engine::Text* InsText = nullptr;
    /// The seven cars to tow: entry 0 for level 1, ..., entry 6 for level 13.
    std::vector<engine::GameObject*> JoinCars;
    engine::GameObject* ster = nullptr;
    engine::GameObject* tillt = nullptr;
    engine::GameObject* DriveCamera = nullptr;
    engine::GameObject* Camera1 = nullptr;
    engine::GameObject* Camera2 = nullptr;
    int cam = 0;     ///< camera cycle position 0, 1 or 2
    float time = 0;  ///< seconds spent in parking volumes; never reset in a level
    std::vector<engine::Transform*> TruckSetPos;  ///< where the vehicle parks, per level
    engine::GameObject* join1 = nullptr;
    engine::GameObject* join2 = nullptr;
    engine::GameObject* CameraView = nullptr;
    bool fail = true;  ///< water fails the level only once

    /// Set: the countdown is stopped every frame (process-wide).
    static bool StopCo;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnCollisionEnter(engine::Collision& collision) override;

    /// Closes the instruction panel and starts the countdown.
    void InstExit();
    /// The next camera of the cycle DriveCamera, Camera1, Camera2.
    void CameraChange();
    /// Hides `ster` and shows `tillt`.
    void Steer();
    /// Shows `ster` and hides `tillt`.
    void Tilt();
    /// Wins the level from outside: stops the countdown, starts "Complete".
    void OnLevelComplete();
    /// Loses the level: starts "Failed".
    void OnGameOver() override;

    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override;

  private:
    void SetLevel();
    void enterWater();
    engine::Sequence PlayerWait();
    engine::Sequence Complete();
    engine::Sequence Failed();
};
