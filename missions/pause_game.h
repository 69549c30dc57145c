#pragma once
// The gameplay scene's in-level buttons: pause (resume, retry, home), the
// settings panel with the control scheme, and the retry, home and next
// buttons of the end-of-level panels. At scene start it applies the stored
// control scheme to the vehicle-physics package.
#include <string>

#include "engine/engine.h"
#include "engine/ui/widgets.h"

class PauseGame : public engine::Component {
    TRACTOR_COMPONENT(PauseGame)
  public:
    engine::GameObject* Paused = nullptr;
    engine::Button* tillt = nullptr;
    engine::Button* ster = nullptr;
    engine::Button* Both = nullptr;
    engine::GameObject* SettingPannel = nullptr;

    void Start() override;

    /// The on-screen steering wheel; stores "Control" = 0.
    void Steer();
    /// Tilting the device; stores "Control" = 1.
    void Tilt();
    /// The on-screen touch buttons; stores "Control" = 2.
    void BothWay();
    /// Shows the settings panel and holds time.
    void OpenSettingPannel();
    /// Hides the settings panel and lets time run.
    void CloseSettingPannel();
    /// Holds time, shows the pause panel and its banner, silences the game.
    void PauesGame();
    /// Hides the pause panel and banner, restores the volume from "Sound".
    void ResumeGame();
    /// Plays the same level again.
    void RetryGame();
    /// Back to the main menu.
    void Home();
    /// Plays the next level.
    void Next();
    /// Opens `url` in the browser or store.
    void OpenUrl(std::string url);

    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override;

  private:
    void choose(engine::Button* chosen);
};
