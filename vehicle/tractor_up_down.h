#pragma once
#include "engine/engine.h"
#include "engine/ui/widgets.h"

/// Makes the lift slider spring back to its rest value 0 once the player lets
/// go of it, in steps of 5 every 0.1 s. The scene binds `Down` to the
/// slider's press and `DecIncSlider` to its release.
class TractorUpDown : public engine::Component {
    TRACTOR_COMPONENT(TractorUpDown)
  public:
    engine::Slider* SliderGame = nullptr;

    /// The finger is back on the slider: every spring-back stops where it is.
    void Down();
    /// The finger lets go: starts the spring-back toward 0 (none at exactly 0).
    void DecIncSlider();

    /// Lowers the value by 5 every 0.1 s until it is at or below 0.
    engine::Sequence DecreseSlider(engine::Ref<engine::Slider> slider);
    /// Raises the value by 5 every 0.1 s until it is at or above 0.
    engine::Sequence IncreseSlider(engine::Ref<engine::Slider> slider);

    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, SliderGame); }
    void operations(engine::OperationVisitor& v) override {
        TRACTOR_OPERATIONS(v, TractorUpDown, Down, DecIncSlider);
    }
};
