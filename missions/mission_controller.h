#pragma once
// What the checkpoint controller (GamePlay) and the cargo controller
// (GamePlay1) share: the level roots and start points, the checkpoints in
// driving order with the arrow that points at the next one, the counter
// display and the countdown. Both sit on the player vehicle's own object, so
// "the vehicle" below is the object they are on.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"

class MissionController : public engine::Component {
  public:
    // Scene-set fields both controllers have; each lists them in its own order.
    engine::GameObject* LevelCompletePanel = nullptr;
    engine::GameObject* NextBtn = nullptr;
    engine::Text* TimerText = nullptr;
    engine::Text* CheckText = nullptr;
    std::vector<engine::GameObject*> Level;  ///< one root per level, by level number
    int LevelTime = 0;                       ///< seconds left on the running countdown
    std::vector<int> SetLevelTime;           ///< time limit per level, whole seconds
    int LevelCheck = 0;                      ///< the level number read at start
    std::vector<engine::Transform*> PlayerStartingPoint;
    std::vector<engine::Ref<engine::GameObject>> CheckPoint;  ///< gathered at start
    int i = 0;                                                ///< the next checkpoint to collect
    int TotalCheckPoints = 0;
    engine::Transform* CPs = nullptr;  ///< the level's "CheckPoints" container
    int counter = 0;
    int count = 0;
    engine::Ref<engine::GameObject> target;  ///< what the arrow points at
    engine::GameObject* Arrow = nullptr;
    std::shared_ptr<const engine::AudioClip> CpSound;
    engine::AudioSource* Source = nullptr;
    bool ArrowOn = true;
    /// The failure panel's line that says why the level was lost, and what it
    /// says for each reason (scene-set).
    engine::Text* ReasonText = nullptr;
    std::string TimeUpReason = "TIME UP";
    std::string CargoLostReason = "CARGO LOST";
    std::string WaterReason = "IN THE WATER";
    std::string FailedVolumeReason = "OFF THE ROAD";

    /// The level is lost because the countdown ran out.
    virtual void OnGameOver() = 0;

  protected:
    /// Whether level L indexes the level roots, start points and time limits;
    /// if not, writes one error line (the caller then ends the level cleanly).
    bool levelInScene(int L) const;
    /// Hides Level[0] to Level[L] (those that exist).
    void hideLevelsUpTo(int L);
    /// Moves the vehicle to a placement's position and rotation.
    void placeVehicle(const engine::Transform& placement);
    /// `target` = the shown object named "P1" (an error line when there is none).
    void findFirstTarget();
    /// Gathers the shown "CheckPoints" container's children in order.
    void GetAllCheckpoints();
    /// Writes `counter` / `count` into CheckText.
    void writeCheckText();
    /// Counts a passed checkpoint in the display.
    void countCheckPoint();
    /// CheckPoint[k], or nullptr when k is outside the list or it is gone.
    engine::GameObject* checkPointAt(int k) const;
    /// Shows CheckPoint[i], or logs "AllCollected" when none is left.
    void showNextCheckPoint();
    /// The "CheckPoints" volume row: collect the current checkpoint.
    void collectCheckPoint(engine::GameObject& entered);
    /// Makes the vehicle's body kinematic and freezes all its axes.
    void freezeVehicle();
    /// Turns the arrow to face the target, if both are there.
    void turnArrow();
    /// The countdown: one tick per second of game time, OnGameOver at zero.
    engine::Sequence TimerCo();
    /// The stored level number.
    static int storedLevel();
    /// Writes why the level was lost into ReasonText; the first reason of a
    /// level stands (a countdown that ends after the water changes nothing).
    void tellReason(const std::string& reason);
    /// Lists the reason fields for fields(v).
    void reasonFields(engine::FieldVisitor& v);
    /// Lists the levels, the countdown and the checkpoint route for fields(v).
    void routeFields(engine::FieldVisitor& v);

  private:
    bool reasonTold_ = false;
};
