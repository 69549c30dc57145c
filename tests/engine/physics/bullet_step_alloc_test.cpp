// The physics step allocates nothing once a scene has settled: a frame of
// the game runs it up to six times, and a heap allocation there is a stall
// on a phone. The count comes from the allocation counter this test binary
// links (it replaces the global operator new), read for this thread only.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/engine.h"
#include "engine/physics/bullet/bullet_physics.h"
#include "engine/physics/bullet/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "tools/alloc_count.h"

namespace {

/// Counts the heap allocations this thread makes while it lives.
class AllocationCount {
  public:
    std::uint64_t made() const { return alloc_count::thisThread() - start_; }

  private:
    std::uint64_t start_ = alloc_count::thisThread();
};

}  // namespace

namespace {

using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;

/// Hears every contact without allocating.
class Tally : public engine::Component {
    TRACTOR_COMPONENT(Tally)
  public:
    int enters = 0, stays = 0, exits = 0, hits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
    void OnCollisionEnter(engine::Collision&) override { ++hits; }
};

/// Asks for the rigs before each step, as the vehicle package does.
class RigReader : public engine::bullet::StepListener {
  public:
    int seen = 0;
    void beforeStep(engine::bullet::World& world, double) override {
        seen = static_cast<int>(world.rigs().size());
    }
};

TEST(BulletStepAllocations, ASettledSceneStepsWithoutTouchingTheHeap) {
    engine::Engine e;
    e.registerScene(0, "Yard", [](engine::Scene&) {});
    e.loadSceneNow(0);
    auto& physics = engine::bullet::BulletPhysics::install(e);
    RigReader reader;
    physics.addListener(reader);

    GameObject* ground = e.create("Ground");
    ground->addComponent<Tally>();
    auto* floor = ground->addComponent<Collider>();
    floor->size = {100, 1, 100};
    floor->center = {0, -0.5f, 0};

    // A crate of two colliders resting inside a trigger volume: a trigger
    // stay every step, delivered to the collider's object and its body's.
    GameObject* crate = e.create("Crate");
    crate->transform().setPosition({0, 0.5f, 0});
    auto* crateTally = crate->addComponent<Tally>();
    crate->addComponent<Rigidbody>()->mass = 5;
    crate->addComponent<Collider>();
    GameObject* lid = e.create("Lid", crate);
    lid->transform().setLocalPosition({0, 0.6f, 0});
    lid->addComponent<Collider>()->size = {1, 0.2f, 1};
    GameObject* gate = e.create("Gate");
    gate->transform().setPosition({0, 1, 0});
    auto* gateTally = gate->addComponent<Tally>();
    auto* volume = gate->addComponent<Collider>();
    volume->isTrigger = true;
    volume->size = {3, 3, 3};

    // A post that code slides along every frame: scenery that follows.
    GameObject* post = e.create("Post");
    post->addComponent<Collider>()->size = {0.2f, 2, 0.2f};

    // A cart on four wheels, and a bob hanging from a joint.
    GameObject* cart = e.create("Cart");
    cart->transform().setPosition({10, 0.05f, 0});
    cart->addComponent<Rigidbody>()->mass = 800;
    auto* hull = cart->addComponent<Collider>();
    hull->size = {1.8f, 0.5f, 3.5f};
    hull->center = {0, 0.8f, 0};
    for (glm::vec3 at : {glm::vec3(-0.9f, 0.4f, 1.2f), glm::vec3(0.9f, 0.4f, 1.2f),
                         glm::vec3(-0.9f, 0.4f, -1.2f), glm::vec3(0.9f, 0.4f, -1.2f)}) {
        GameObject* w = e.create("Wheel", cart);
        w->transform().setLocalPosition(at);
        w->addComponent<engine::WheelCollider>()->steerAngle = 5;
    }
    GameObject* bob = e.create("Bob");
    bob->transform().setPosition({-10, 5, 0});
    bob->addComponent<Rigidbody>();
    bob->addComponent<Collider>()->size = glm::vec3(0.5f);
    bob->addComponent<engine::Joint>()->anchor = {0, 1, 0};

    auto frame = [&](int k) {
        post->transform().setPosition({20 + 0.01f * static_cast<float>(k % 100), 1, 0});
        e.frame(1.0 / 60.0);
    };
    for (int k = 0; k < 180; ++k) frame(k);  // settle
    auto& world = *physics.world();
    ASSERT_EQ(world.bodyCount(), 3);
    ASSERT_EQ(world.jointCount(), 1);
    ASSERT_EQ(reader.seen, 1);
    const int stays = gateTally->stays;
    const std::int64_t steps = physics.steps();

    std::uint64_t made = 0;
    {
        AllocationCount count;
        for (int k = 180; k < 300; ++k) frame(k);
        made = count.made();
    }
    const std::int64_t stepped = physics.steps() - steps;
    EXPECT_EQ(made, 0u) << "heap allocations over " << stepped << " steps";
    // What was counted was real work: steps with contacts delivered.
    EXPECT_GE(stepped, 90);
    EXPECT_EQ(gateTally->stays - stays, 2 * stepped) << "both colliders of the crate stay";
    EXPECT_GE(crateTally->stays, gateTally->stays);
    EXPECT_EQ(gateTally->exits, 0);
    physics.removeListener(reader);
}

}  // namespace
