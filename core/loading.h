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

/// Splash with the app-open ad: asks for it after 1.5 seconds, whether or not
/// one is ready, and shows the main menu 1.5 seconds later.
class LoadingGame : public engine::Component {
    TRACTOR_COMPONENT(LoadingGame)
  public:
    void Start() override;
    engine::Sequence LoadGame();
};

/// Keeps its object alive across every later scene load.
class DontDes : public engine::Component {
    TRACTOR_COMPONENT(DontDes)
  public:
    void Awake() override;
};
