#pragma once
// The tow hitch's animation end, on the hitch object that the parking stop
// animates last (the first child of GamePlay's `join1`). A parking stop
// leaves the vehicle frozen; once the hitch has played for HitchSeconds, the
// level moves on: the last bay of the level completes it (GamePlay's
// OnLevelComplete), an earlier bay lets the vehicle drive on to the next.
#include "engine/engine.h"

class GamePlay;

class ParkingHitch : public engine::Component {
    TRACTOR_COMPONENT(ParkingHitch)
  public:
    float HitchSeconds = 1.0f;  ///< how long the hitch animation plays, game seconds

    void Update() override;
    void OnDisable() override { playing_ = false; }
    void fields(engine::FieldVisitor& v) override;

  private:
    engine::Sequence Hitch();
    GamePlay* controller() const;
    bool playing_ = false;
};
