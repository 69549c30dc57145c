#pragma once
// On the rain object: while it is shown the sky is overcast.
#include "engine/engine.h"

class RainSky : public engine::Component {
    TRACTOR_COMPONENT(RainSky)
  public:
    void OnEnable() override;
};
