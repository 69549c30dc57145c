/*
 * Ties a simulation world to the scene's lifetime: sceneLoaded makes one, sceneUnloading drops it,
 * and collect advances it while it exists. Listeners are kept here as well as handed to the world,
 * so they carry over to the next one. They are held as raw pointers and must be removed before
 * they die.
 */
#include "engine/physics/bullet/bullet_physics.h"

#include <algorithm>

#include "engine/physics/bullet/bullet_world.h"

namespace engine::bullet {
namespace {
BulletPhysics*& installed() {
    static BulletPhysics* p = nullptr;
    return p;
}
}  // namespace

BulletPhysics::BulletPhysics() = default;

BulletPhysics::~BulletPhysics() {
    if (installed() == this) installed() = nullptr;
}

BulletPhysics& BulletPhysics::install(Engine& engine) {
    auto& self = engine.system<BulletPhysics>();
    auto& physics = engine.system<Physics>();
    physics.addSource(self);
    physics.setMovesBodies(false);
    installed() = &self;
    // A scene already loaded gets its world here; a repeated install keeps the existing one.
    if (engine.scene() && !self.world_) self.newWorld();
    return self;
}

BulletPhysics* BulletPhysics::current() {
    return installed();
}

void BulletPhysics::addListener(StepListener& l) {
    if (std::find(listeners_.begin(), listeners_.end(), &l) != listeners_.end()) return;
    listeners_.push_back(&l);
    if (world_) world_->addListener(l);
}

void BulletPhysics::removeListener(StepListener& l) {
    std::erase(listeners_, &l);
    if (world_) world_->removeListener(l);
}

void BulletPhysics::newWorld() {
    world_ = std::make_unique<World>();
    for (auto* l : listeners_) world_->addListener(*l);
}

void BulletPhysics::sceneUnloading(Scene& /*scene*/) {
    world_.reset();
}

void BulletPhysics::sceneLoaded(Scene& /*scene*/) {
    newWorld();
}

void BulletPhysics::collect(double dt, std::vector<Contact>& out) {
    if (!world_) return;
    // beforeFrame resets the count; a seventh call in one frame adds only to skipped_ and leaves
    // out untouched.
    if (stepsThisFrame_ >= maxStepsPerFrame) {
        ++skipped_;
        return;
    }
    ++stepsThisFrame_;
    ++steps_;
    world_->step(dt, out);
}

}  // namespace engine::bullet
