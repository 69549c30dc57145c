#pragma once
// On the rain object: while it is shown the sky is overcast.
#include "engine/engine.h"
#include "engine/render/environment.h"

class RainSky : public engine::Component {
    TRACTOR_COMPONENT(RainSky)
  public:
    engine::Overcast look;  ///< set in the scene (assets/gameplay/scene.json: rain)

    void OnEnable() override;
    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, look); }
};
