#pragma once
// The splash scene's loaders and the keep-alive component.
#include "engine/engine.h"

/// Short splash: the main menu after 2 seconds.
class Loading : public engine::Component {
    TRACTOR_COMPONENT(Loading)
  public:
    void Start() override;
    engine::Sequence Loadding1();
};

/// Keeps its object alive across every later scene load.
class DontDes : public engine::Component {
    TRACTOR_COMPONENT(DontDes)
  public:
    void Awake() override;
};
