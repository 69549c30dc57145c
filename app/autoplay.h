#pragma once
// The autopilot at work in a level: the runner's `drive TAG|level [S]` and
// `tractor --autoplay`. A LevelPilot is asked once before every frame; it
// picks where to go (an object tagged TAG, the arrow's target, or the level's
// route: its checkpoints in order, parking in the bays, then its finish) and
// drives there with the autopilot, through the physics only.
#include <string>

#include "engine/engine.h"

namespace runner {
class Runner;
}

namespace app {

/// `tractor --autoplay`: boots the game, loads `level` and lets the autopilot
/// play it on the virtual clock, printing how it went; with `picture` set,
/// writes a picture of the end of the level there. Returns 0 when the level
/// was completed, 1 when it was not, 2 when the run could not be made.
int runAutoplay(runner::Runner& r, int level, const std::string& picture);

class LevelPilot {
  public:
    /// Towards the first active object tagged `tag` ("arrow": the mission's
    /// arrow target), or through the whole level when `tag` is "level".
    explicit LevelPilot(std::string tag);
    ~LevelPilot();
    LevelPilot(const LevelPilot&) = delete;
    LevelPilot& operator=(const LevelPilot&) = delete;

    /// Sets the controls for the next frame; false once done (arrived, the
    /// level ended, or nothing is left to drive to).
    bool tick();
    /// How it ended, in words ("arrived", "level complete", ...); empty while running.
    const std::string& outcome() const { return outcome_; }
    /// Takes the autopilot off the controls.
    void release();

  private:
    bool finish(std::string outcome);
    bool levelMode() const { return tag_ == "level"; }
    engine::GameObject* nextGoal(bool& stop);

    std::string tag_;
    std::string outcome_;
    engine::Ref<engine::GameObject> target_;
    engine::Ref<engine::GameObject> vehicle_;
    bool started_ = false, moved_ = false;
    // The stop flags are process-wide and a cargo win sets the checkpoint
    // controller's; only a flag raised during this drive ends it.
    bool flagsRead_ = false, stopWas_ = false, stop1Was_ = false;
    int stuckFrames_ = 0;
};

/// What an ended level shows: "complete", "failed" or "" while it runs.
std::string levelResult();

}  // namespace app
