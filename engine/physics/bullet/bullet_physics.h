#pragma once
// The Bullet physics of the running game: a World for each loaded scene,
// stepped by the physics system's fixed step as one of its contact sources
// (the scripted contacts of the runner and tests keep coming first). With it
// installed the physics system no longer moves bodies by their velocities:
// Bullet does.
//
// A frame runs at most `maxStepsPerFrame` steps; steps beyond that (a frame
// that took far too long) are skipped, so the game slows down instead of
// spiralling. Headless frames of 1/60 s never reach the cap.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace engine::bullet {

class World;
class StepListener;

class BulletPhysics : public System, public ContactSource {
  public:
    static constexpr int maxStepsPerFrame = 6;

    /// Makes the engine's Bullet physics, hooks it to its physics system and
    /// returns it (again: the same one).
    static BulletPhysics& install(Engine& engine);
    /// The running engine's Bullet physics, or nullptr when none is installed.
    static BulletPhysics* current();

    /// The running scene's world (nullptr between scenes).
    World* world() { return world_.get(); }
    /// Listeners join every world, the present one and those of later scenes.
    void addListener(StepListener& l);
    void removeListener(StepListener& l);

    /// Steps taken so far, and steps skipped by the cap.
    std::int64_t steps() const { return steps_; }
    std::int64_t skipped() const { return skipped_; }

    void beforeFrame() override { stepsThisFrame_ = 0; }
    void sceneUnloading(Scene& scene) override;
    void sceneLoaded(Scene& scene) override;
    void collect(double dt, std::vector<Contact>& out) override;

    BulletPhysics();
    ~BulletPhysics() override;

  private:
    void newWorld();
    std::unique_ptr<World> world_;
    std::vector<StepListener*> listeners_;
    int stepsThisFrame_ = 0;
    std::int64_t steps_ = 0, skipped_ = 0;
};

}  // namespace engine::bullet
