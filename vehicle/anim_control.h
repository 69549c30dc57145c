#pragma once
// Swaps the lift model's third material and hides what blocks it; called
// from animation events or buttons in the scene.
#include <memory>

#include "engine/engine.h"
#include "engine/render/material.h"

class AnimControl : public engine::Component {
    TRACTOR_COMPONENT(AnimControl)
  public:
    engine::GameObject* Lift = nullptr;   ///< its renderer has three material slots or more
    engine::GameObject* Block = nullptr;  ///< hidden when the lift goes up
    std::shared_ptr<engine::Material> OMaterial;
    std::shared_ptr<engine::Material> NMaterial;

    /// Puts OMaterial into the lift's third slot and hides Block.
    void LiftUp();
    /// Puts NMaterial into the lift's third slot.
    void ChangeNewMaterial();

    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override;

  private:
    void setThirdSlot(const std::shared_ptr<engine::Material>& m);
};
