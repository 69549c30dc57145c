/*
 * Tests how the physics delivers contacts and moves rigidbodies, by running whole engine frames.
 * Each test makes colliders in an empty scene, queues contacts on the physics' scripted source or
 * installs a source of its own, then runs frames until enough physics steps have passed. What each
 * object heard is read back from its ContactLog as lines such as "enter Ring", in order of
 * delivery. Contacts arrive in a step and not when they are queued, so a test has to step before
 * it looks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/support/contact_log.h"
#include "engine/support/counting.h"

using engine::Collider;
using engine::Engine;
using engine::GameObject;
using engine::Physics;
using testing_support::ContactLog;
using testing_support::frames;

namespace {

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e.registerScene(0, "Yard", [](engine::Scene&) {});
        e.loadSceneNow(0);
    }
    /// An object with a collider (and a contact log) in the running scene.
    Collider* body(const std::string& name, bool trigger, GameObject* parent = nullptr) {
        GameObject* o = e.create(name, parent);
        o->addComponent<ContactLog>();
        auto* c = o->addComponent<Collider>();
        c->isTrigger = trigger;
        return c;
    }
    // Returned by reference so that a test can clear the log between phases. The object must carry
    // a ContactLog, as those from body() do: the pointer is not checked.
    static std::vector<std::string>& heard(Collider* c) {
        return c->gameObject().getComponent<ContactLog>()->lines;
    }
    /// Runs frames until the physics has stepped n more times.
    void steps(int n) {
        // Counts steps, not frames: a frame of 1/60 s is shorter than the 0.02 s step, so some
        // frames run no step at all.
        const auto target = Physics::current().steps() + n;
        while (Physics::current().steps() < target) e.frame(1.0 / 60.0);
    }
    Engine e;
};

TEST_F(PhysicsTest, EntryAndCollisionReachBothSidesAtTheNextStep) {
    Collider* truck = body("Truck", false);
    Collider* ring = body("Ring", true);
    Collider* wall = body("Wall", false);
    auto& scripted = Physics::current().scripted();

    scripted.touch(*truck, *ring);  // a trigger volume on one side: trigger entry
    scripted.touch(*truck, *wall);  // two solids: collision entry
    EXPECT_TRUE(heard(truck).empty()) << "contacts wait for a physics step";
    steps(1);
    // The truck's lines follow the order of the two touch calls.
    EXPECT_EQ(heard(truck), (std::vector<std::string>{"enter Ring", "hit Wall"}));
    EXPECT_EQ(heard(ring), (std::vector<std::string>{"enter Truck"}));
    EXPECT_EQ(heard(wall), (std::vector<std::string>{"hit Truck"}));
    EXPECT_EQ(scripted.pending(), 0u);
    steps(3);
    EXPECT_EQ(heard(truck).size(), 2u) << "an entry is delivered once";
}

TEST_F(PhysicsTest, StayComesEveryStepWithTheStepTimeUntilReleasedOrGone) {
    Collider* truck = body("Truck", false);
    Collider* bay = body("Bay", true);
    auto& scripted = Physics::current().scripted();
    const int hold = scripted.hold(*truck, *bay);
    steps(5);
    // A hold gives one "stay" line for each of the five steps, and no "enter" line before them.
    EXPECT_EQ(heard(truck), std::vector<std::string>(5, "stay Bay"));
    for (float dt : truck->gameObject().getComponent<ContactLog>()->stayDt)
        EXPECT_FLOAT_EQ(dt, 0.02f);
    // At a time scale of 0.5 a second of real time holds 25 steps.
    engine::Time::setTimeScale(0.5f);
    heard(truck).clear();
    frames(e, 60);
    // Half a second of scaled time over 0.02 s is 25 steps; the tolerance of one allows for where
    // the step boundaries fall.
    EXPECT_NEAR(static_cast<double>(heard(truck).size()), 25.0, 1.0);
    // The scale is set through a static call, so it stays in force until it is put back.
    engine::Time::setTimeScale(1);

    scripted.release(hold);
    heard(truck).clear();
    steps(3);
    EXPECT_TRUE(heard(truck).empty());

    // A hold ends by itself when a side is destroyed.
    scripted.hold(*truck, *bay);
    // One step with the hold alive, so that the silence further down comes from the destruction.
    steps(1);
    e.destroy(&bay->gameObject());
    heard(truck).clear();
    steps(3);
    EXPECT_TRUE(heard(truck).empty());
    // The hold itself is dropped from the source, not merely passed over at delivery.
    EXPECT_EQ(scripted.holding(), 0u);
}

TEST_F(PhysicsTest, HiddenDisabledOrDestroyedSidesGetNothing) {
    Collider* truck = body("Truck", false);
    Collider* hidden = body("Hidden", true);
    Collider* off = body("Off", true);
    Collider* doomed = body("Doomed", true);
    hidden->gameObject().setActive(false);
    off->setEnabled(false);
    e.destroy(&doomed->gameObject());  // still there until the end of the frame
    auto& scripted = Physics::current().scripted();
    for (Collider* c : {hidden, off, doomed}) scripted.touch(*truck, *c);
    steps(1);
    EXPECT_TRUE(heard(truck).empty());
}

TEST_F(PhysicsTest, OnceBegunBothSidesHearAContactEvenIfOneDestroysTheOther) {
    Collider* truck = body("Truck", false);
    Collider* ring = body("Ring", true);
    truck->gameObject().getComponent<ContactLog>()->destroyOtherOnEnter = true;
    Physics::current().scripted().touch(*truck, *ring);
    // Two steps in one frame: the second must not see the destroyed ring again.
    Physics::current().scripted().touch(*truck, *ring);
    // 0.04 s holds two steps of 0.02 s. Destroyed objects stay until the end of the frame, so the
    // ring still exists while the second step runs.
    e.frame(0.04);
    EXPECT_EQ(heard(truck), (std::vector<std::string>{"enter Ring"}));
}

TEST_F(PhysicsTest, AColliderOnAChildReportsToItsBodysObjectToo) {
    Collider* truck = body("Truck", false);
    // Only the truck has a rigidbody; the bumper is a child with a collider of its own.
    truck->gameObject().addComponent<engine::Rigidbody>();
    Collider* bumper = body("Bumper", false, &truck->gameObject());
    Collider* post = body("Post", false);
    Physics::current().scripted().touch(*bumper, *post);
    steps(1);
    EXPECT_EQ(heard(bumper), (std::vector<std::string>{"hit Post"}));
    // The truck's own collider touched nothing: it hears of the post through the body that the
    // bumper is attached to.
    EXPECT_EQ(heard(truck), (std::vector<std::string>{"hit Post"}));
    EXPECT_EQ(bumper->attachedRigidbody(), truck->gameObject().getComponent<engine::Rigidbody>());
}

TEST_F(PhysicsTest, KinematicAndFrozenBodiesDoNotMove) {
    using C = engine::RigidbodyConstraints;
    struct Case {
        bool kinematic;
        C constraints;
        glm::vec3 expected;  // after one second at velocity (1, 2, 3)
    } cases[] = {
        {false, C::None, {1, 2, 3}},
        {true, C::None, {0, 0, 0}},
        {false, C::FreezePositionY, {1, 0, 3}},
        {false, C::FreezePositionX | C::FreezePositionZ, {0, 2, 0}},
        {false, C::FreezeAll, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        GameObject* o = e.create("Box");
        auto* rb = o->addComponent<engine::Rigidbody>();
        rb->isKinematic = c.kinematic;
        rb->constraints = c.constraints;
        rb->velocity = {1, 2, 3};
        // 50 steps of 0.02 s make one second, so a free box ends at its velocity, (1, 2, 3). A y
        // of exactly 2 also shows that no gravity is added.
        steps(50);
        const glm::vec3 p = o->transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3) << static_cast<int>(c.constraints);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3) << static_cast<int>(c.constraints);
        EXPECT_NEAR(p.z, c.expected.z, 1e-3) << static_cast<int>(c.constraints);
        e.destroy(o);
        // Destruction takes effect at the end of a frame, so one more frame clears the box before
        // the next case.
        frames(e, 1);
    }
}

TEST_F(PhysicsTest, ThePhysicsIsMadeOnceAndAnInstalledSourceIsAsked) {
    struct Source : engine::ContactSource {
        Collider *a = nullptr, *b = nullptr;
        int asked = 0;
        // Called once a step with the step's length. It reports its contact on the first call
        // only, so the second step has nothing to add.
        void collect(double dt, std::vector<engine::Contact>& out) override {
            EXPECT_DOUBLE_EQ(dt, 0.02);
            if (asked++ == 0) {
                engine::Contact c;
                c.kind = engine::ContactKind::TriggerExit;
                c.a = a;
                c.b = b;
                out.push_back(c);
            }
        }
    } source;
    body("Truck", false);
    EXPECT_EQ(&Physics::current(), &Engine::current().system<Physics>());
    source.a = body("Truck2", false);
    source.b = body("Zone", true);
    Physics::current().addSource(source);
    Physics::current().addSource(source);  // once only
    steps(2);
    // Two steps, one question each; a source registered twice would have been asked four times.
    EXPECT_EQ(source.asked, 2);
    EXPECT_EQ(heard(source.b), (std::vector<std::string>{"exit Truck2"}));
    // The source is a local that dies before the fixture's engine, so it must be taken out before
    // the test returns.
    Physics::current().removeSource(source);
}

}  // namespace
