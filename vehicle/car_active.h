#pragma once
// Shows the chosen vehicle of a scene's vehicle objects when the scene loads.
#include <vector>

#include "engine/engine.h"

class CarActive : public engine::Component {
    TRACTOR_COMPONENT(CarActive)
  public:
    /// Vehicle objects by vehicle index (at least three).
    std::vector<engine::GameObject*> Car;

    /// Hides the first three and shows the one stored under "Vehicle".
    void Awake() override;
    void fields(engine::FieldVisitor& v) override;
};
