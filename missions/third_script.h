#pragma once
// The on-site control switch, on the player vehicle: an arrow guides the
// player to the object named "Cylinder"; reaching a "ThirdCheck" volume holds
// the vehicle still and swaps the driving controls for the on-site ones.
#include "engine/engine.h"

class ThirdScript : public engine::Component {
    TRACTOR_COMPONENT(ThirdScript)
  public:
    engine::GameObject* Buton1 = nullptr;
    engine::GameObject* Buton2 = nullptr;
    engine::GameObject* arrow = nullptr;
    engine::GameObject* CameraOn = nullptr;
    engine::GameObject* JoyStick = nullptr;
    engine::GameObject* ButonHand = nullptr;
    engine::Ref<engine::GameObject> target;  ///< the "Cylinder" found at start
    bool flag = true;                        ///< while set, the arrow faces the target

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void fields(engine::FieldVisitor& v) override;
};
