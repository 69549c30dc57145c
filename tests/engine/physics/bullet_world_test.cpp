/*
 * Runs small scenes through the engine with Bullet installed and checks where bodies end up, which
 * contacts they report and what the Bullet world holds. The fixture loads an empty scene, installs
 * the physics and offers builders for ground, boxes and trigger volumes, whose ContactLog
 * components record contacts as text. A test builds objects, lets time pass with seconds() and
 * then reads transforms, logs or world counts. Physics advances in fixed steps of 0.02 s while
 * frames last 1/60 s, so the two do not line up one to one. The final test compares two complete
 * runs number by number.
 */
#include <gtest/gtest.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/bullet/bullet_physics.h"
#include "engine/physics/bullet/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/material.h"
#include "engine/support/contact_log.h"

using engine::Collider;
using engine::Engine;
using engine::GameObject;
using engine::Rigidbody;
using engine::bullet::BulletPhysics;
using testing_support::ContactLog;

namespace {

class BulletWorldTest : public ::testing::Test {
  protected:
    // The engine needs a loaded scene to create objects in; physics stays null until the install
    // on the last line, so world() must not be used before that.
    void SetUp() override {
        e.registerScene(0, "Yard", [](engine::Scene&) {});
        e.loadSceneNow(0);
        physics = &BulletPhysics::install(e);
    }
    engine::bullet::World& world() { return *physics->world(); }
    // Rounds to whole frames: 3 s is 180 frames, 0.1 s is 6, and 0.02 s is a single frame, which
    // is shorter than one physics step.
    void seconds(double s) {
        for (long k = 0; k < std::lround(s * 60); ++k) e.frame(1.0 / 60.0);
    }
    /// Flat scenery: a box whose top face is at y = 0.
    GameObject* ground(const std::string& name = "Ground") {
        GameObject* g = e.create(name);
        g->addComponent<ContactLog>();
        auto* c = g->addComponent<Collider>();
        c->size = {100, 1, 100};
        // Half the height of 1 below the origin puts the top face at -0.5 + 0.5 = 0, so a resting
        // box has its centre at half its own height.
        c->center = {0, -0.5f, 0};
        return g;
    }
    // A dynamic body with its collider centred on the object; at is therefore the centre of the
    // box and not its underside.
    GameObject* box(const std::string& name, glm::vec3 at, glm::vec3 size = glm::vec3(1),
                    float mass = 1) {
        GameObject* o = e.create(name);
        o->transform().setPosition(at);
        o->addComponent<ContactLog>();
        o->addComponent<Rigidbody>()->mass = mass;
        o->addComponent<Collider>()->size = size;
        return o;
    }
    // Has no Rigidbody, so it stays where it is put and is counted as a trigger, apart from bodies
    // and scenery.
    GameObject* volume(const std::string& name, glm::vec3 at, glm::vec3 size) {
        GameObject* o = e.create(name);
        o->transform().setPosition(at);
        o->addComponent<ContactLog>();
        auto* c = o->addComponent<Collider>();
        c->isTrigger = true;
        c->size = size;
        return o;
    }
    // Dereferences the log without a check: only pass objects that carry a ContactLog, as those
    // from ground(), box() and volume() do.
    static ContactLog& heard(GameObject* o) { return *o->getComponent<ContactLog>(); }

    Engine e;
    BulletPhysics* physics = nullptr;
};

TEST_F(BulletWorldTest, ABodyFallsOntoScenerySettlesAndHitsItOnce) {
    GameObject* g = ground();
    GameObject* b = box("Crate", {0, 5, 0});
    seconds(3);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(b->getComponent<Rigidbody>()->velocity), 0, 0.05f);
    // Comparing the whole list also rules out a second hit from bouncing or from contact that
    // merely persists.
    EXPECT_EQ(heard(b).lines, std::vector<std::string>{"hit Ground"});
    EXPECT_EQ(heard(g).lines, std::vector<std::string>{"hit Crate"});
    EXPECT_EQ(world().staticCount(), 1);
    EXPECT_EQ(world().bodyCount(), 1);
}

TEST_F(BulletWorldTest, ATriggerVolumeHearsEntryStayAndExitOfABodyFallingThrough) {
    ground();
    // The gate spans y 5.5 to 6.5 and the crate starts well above it, so entry, passage and exit
    // all happen during the fall.
    GameObject* v = volume("Gate", {0, 6, 0}, {3, 1, 3});
    GameObject* b = box("Crate", {0, 9, 0}, glm::vec3(0.5f));
    seconds(3);
    const auto& lines = heard(v).lines;
    // Stops the test early if there is nothing between first and last line, since the checks below
    // need an entry, a stay and an exit.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "enter Crate");
    EXPECT_EQ(lines.back(), "exit Crate");
    for (std::size_t k = 1; k + 1 < lines.size(); ++k) EXPECT_EQ(lines[k], "stay Crate");
    // Stays arrive once per physics step, so the time they see is the step's 0.02 s and not the
    // frame's 1/60 s.
    for (float dt : heard(v).stayDt) EXPECT_FLOAT_EQ(dt, 0.02f);
    // The volume neither stopped the crate nor met the ground.
    EXPECT_NEAR(b->transform().position().y, 0.25f, 0.03f);
    EXPECT_EQ(heard(b).count("enter Gate"), 1);
    EXPECT_EQ(heard(v).count("enter Ground"), 0);
}

TEST_F(BulletWorldTest, KinematicBodiesAndFrozenAxesStayWhereCodePutsThem) {
    ground();
    GameObject* held = box("Held", {0, 4, 0});
    held->getComponent<Rigidbody>()->isKinematic = true;
    GameObject* pinned = box("Pinned", {3, 4, 0});
    pinned->getComponent<Rigidbody>()->constraints = engine::RigidbodyConstraints::FreezePositionY;
    seconds(1);
    EXPECT_FLOAT_EQ(held->transform().position().y, 4);
    EXPECT_NEAR(pinned->transform().position().y, 4, 1e-4f);

    // Code moves the kinematic body: Bullet's body goes along.
    held->transform().setPosition({0, 7, 0});
    // Bullet's own body is read here, not the transform, which would show 7 even if the move had
    // never reached the physics.
    seconds(0.1);
    EXPECT_NEAR(
        world().bodyOf(*held->getComponent<Rigidbody>())->getWorldTransform().getOrigin().y(), 7,
        1e-4f);
    // Let go, both fall.
    held->getComponent<Rigidbody>()->isKinematic = false;
    pinned->getComponent<Rigidbody>()->constraints = engine::RigidbodyConstraints::None;
    seconds(3);
    EXPECT_NEAR(held->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(pinned->transform().position().y, 0.5f, 0.03f);
}

TEST_F(BulletWorldTest, ABodyFrozenWhileMovingStopsWhereItIs) {
    using C = engine::RigidbodyConstraints;
    // There is no ground in this test, so a sled falls unless its y axis is frozen; axes marked 0
    // are not required to stand still.
    struct Case {
        C constraints;
        glm::vec3 still;  // 1 on the axes that must not move once frozen
    } cases[] = {
        {C::FreezeAll, {1, 1, 1}},
        {C::FreezePosition, {1, 1, 1}},
        {C::FreezePositionX, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.constraints));
        GameObject* b = box("Sled", {0, 6, 0});
        auto* rb = b->getComponent<Rigidbody>();
        rb->velocity = {8, 0, 3};
        seconds(0.2);
        rb->constraints = c.constraints;
        seconds(0.02);
        // The reference point is read one frame after the freeze, so travel before that does not
        // count as movement.
        const glm::vec3 at = b->transform().position();
        seconds(1);
        const glm::vec3 moved = b->transform().position() - at;
        for (int k = 0; k < 3; ++k) {
            if (c.still[k] == 1) {
                EXPECT_NEAR(moved[k], 0, 1e-3f) << "axis " << k;
            }
        }
        // With only x frozen, the sled keeps its 3 m/s along z and covers about 3 m in the second,
        // clear of the 2 m limit.
        if (c.still.z == 0) {
            EXPECT_GT(moved.z, 2.0f) << "a free axis keeps its motion";
        }
        // Destroying waits for the end of the frame, so one frame runs before the next case puts
        // its sled in the same place.
        e.destroy(b);
        seconds(0.02);
    }
}

TEST_F(BulletWorldTest, ABodyMovedByCodeJumpsThereAndKeepsFalling) {
    ground();
    GameObject* b = box("Crate", {0, 0.5f, 0});
    seconds(1);
    // The crate has been lying on the ground until now. It must still drop from 3 to 0.5
    // afterwards, so the move may not leave it hanging as a resting body.
    b->transform().setPosition({20, 3, -5});
    seconds(2);
    // (A box landing flat on the ground's triangles may skid a little.)
    EXPECT_NEAR(b->transform().position().x, 20, 0.5f);
    EXPECT_NEAR(b->transform().position().z, -5, 0.5f);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);
}

TEST_F(BulletWorldTest, ACompoundBodyReportsTheChildColliderThatTouched) {
    GameObject* g = ground();
    GameObject* b = box("Cart", {0, 3, 0}, {2, 0.4f, 2});
    GameObject* skid = e.create("Skid", b);
    // The skid has no Rigidbody and so becomes part of the cart's body. Its underside lies 1 + 0.2
    // = 1.2 below the cart's origin, which is the height the cart comes to rest at.
    skid->transform().setLocalPosition({0, -1, 0});
    skid->addComponent<ContactLog>();
    skid->addComponent<Collider>()->size = {2, 0.4f, 2};
    seconds(3);
    EXPECT_EQ(heard(skid).count("hit Ground"), 1);
    EXPECT_EQ(heard(b).count("hit Ground"), 1) << "the body's object hears its colliders' contacts";
    // The other side is told which collider touched it, so the ground names the skid and not the
    // cart that owns the body.
    EXPECT_EQ(heard(g).lines, std::vector<std::string>{"hit Skid"});
    EXPECT_NEAR(b->transform().position().y, 1.2f, 0.03f) << "it stands on its skid";
    EXPECT_EQ(world().bodyCount(), 1);
}

TEST_F(BulletWorldTest, HiddenAndDestroyedObjectsLeaveTheWorld) {
    ground();
    GameObject* a = box("A", {0, 0.5f, 0});
    GameObject* v = volume("V", {5, 1, 0}, glm::vec3(2));
    seconds(0.1);
    EXPECT_EQ(world().bodyCount(), 1);
    EXPECT_EQ(world().triggerCount(), 1);
    // Two ways out of the world are tried together: hiding, which can be undone below, and
    // destroying, which cannot.
    v->setActive(false);
    e.destroy(a);
    seconds(0.1);
    EXPECT_EQ(world().bodyCount(), 0);
    EXPECT_EQ(world().triggerCount(), 0);
    v->setActive(true);
    seconds(0.1);
    EXPECT_EQ(world().triggerCount(), 1);
}

TEST_F(BulletWorldTest, AFastBodyDoesNotPassThroughAThinWall) {
    ground();
    GameObject* wall = e.create("Wall");
    wall->transform().setPosition({0, 1, 10});
    wall->addComponent<Collider>()->size = {10, 2, 0.2f};
    GameObject* b = box("Bullet", {0, 1, 0}, glm::vec3(0.3f));
    // At 80 m/s a step covers 1.6 m, while wall and box together are only 0.5 m deep. Starting
    // from 0, the box would be at 9.6 after one step and 11.2 after the next, touching the wall at
    // neither, so checking end positions alone would miss it.
    b->getComponent<Rigidbody>()->velocity = {0, 0, 80};
    seconds(1);
    EXPECT_LT(b->transform().position().z, 10);
    EXPECT_EQ(heard(b).count("hit Wall"), 1);
}

TEST_F(BulletWorldTest, ATerrainIsAHeightFieldAndAMeshColliderFollowsItsMesh) {
    GameObject* t = e.create("Terrain");
    t->addComponent<engine::Terrain>();
    auto* c = t->addComponent<Collider>();
    c->size = {200, 0.1f, 200};
    // The top lies at -0.05 + 0.05 = 0, so a 1 m crate rests with its centre at 0.5.
    c->center = {0, -0.05f, 0};
    // A crate's mesh (a 1 m cube standing on its origin) stretched into a platform.
    GameObject* deck = e.create("Deck");
    deck->transform().setPosition({10, 0, 0});
    // The stretched cube reaches from x = 8 to 12 and is still 1 m high, so a crate dropped at x =
    // 10 rests at 1 + 0.5 = 1.5.
    deck->transform().setLocalScale({4, 1, 4});
    deck->addComponent<engine::Renderer>()->mesh = "cargo_box";
    deck->addComponent<Collider>();
    deck->addComponent<engine::ColliderShape>()->kind = engine::ColliderShape::Kind::Mesh;
    GameObject* onGround = box("OnGround", {0, 3, 0});
    GameObject* onDeck = box("OnDeck", {10, 3, 0});
    seconds(3);
    EXPECT_NEAR(onGround->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(onDeck->transform().position().y, 1.5f, 0.03f);
    EXPECT_EQ(world().staticCount(), 2);
}

TEST_F(BulletWorldTest, AJointHoldsABodyToItsPivot) {
    GameObject* b = box("Bob", {2, 5, 0});
    auto* j = b->addComponent<engine::Joint>();
    // The anchor is an offset from the body: (2, 5, 0) + (-2, 0, 0). No second body is named, so
    // the pivot is fixed in the world.
    j->anchor = {-2, 0, 0};  // the world point (0, 5, 0)
    seconds(3);
    EXPECT_EQ(world().jointCount(), 1);
    EXPECT_NEAR(glm::length(b->transform().position() - glm::vec3(0, 5, 0)), 2, 0.05f)
        << "it swings on the pivot instead of falling";
    // The distance was 2 from the start and would also hold for a body that never moved; the lower
    // height shows that it really swings.
    EXPECT_LT(b->transform().position().y, 4.5f);
}

TEST_F(BulletWorldTest, WheelCollidersRideABodyAndAnswerTheirGroundContact) {
    ground();
    GameObject* cart = box("Cart", {0, 0.05f, 0}, {1.8f, 0.5f, 3.5f}, 800);
    // Lifts the hull to between 0.55 and 1.05 above the cart's origin. The wheels, centred at 0.4
    // with radius 0.4, reach down to 0, so the one ground hit expected below has to come from
    // them.
    cart->getComponent<Collider>()->center = {0, 0.8f, 0};
    std::vector<engine::WheelCollider*> wheels;
    for (glm::vec3 at : {glm::vec3(-0.9f, 0.4f, 1.2f), glm::vec3(0.9f, 0.4f, 1.2f),
                         glm::vec3(-0.9f, 0.4f, -1.2f), glm::vec3(0.9f, 0.4f, -1.2f)}) {
        GameObject* w = e.create("Wheel", cart);
        w->transform().setLocalPosition(at);
        wheels.push_back(w->addComponent<engine::WheelCollider>());
        wheels.back()->radius = 0.4f;
    }
    // Only the first wheel is steered; the angle is set in degrees and Bullet holds it in radians,
    // 20 becoming about 0.349.
    wheels[0]->steerAngle = 20;
    seconds(2);
    engine::bullet::VehicleRig* rig = world().rigOf(*cart->getComponent<Rigidbody>());
    ASSERT_NE(rig, nullptr);
    ASSERT_EQ(rig->vehicle->getNumWheels(), 4);
    // The rig lists wheels in the order they were created: index 0 sits at z = 1.2, ahead of the
    // origin, and index 2 at z = -1.2, behind it.
    EXPECT_TRUE(rig->wheels[0].front);
    EXPECT_FALSE(rig->wheels[2].front);
    for (auto* w : wheels) EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(rig->vehicle->getWheelInfo(0).m_steering, glm::radians(20.0f), 1e-5f);
    EXPECT_NEAR(cart->transform().position().y, 0.0f, 0.05f) << "the wheels sit where modelled";
    EXPECT_EQ(heard(cart).count("hit Ground"), 1) << "the wheels touch the ground";

    cart->transform().setPosition({0, 6, 0});
    // Three frames are long enough for two physics steps to notice the lost contact, and far too
    // short for the cart to fall back down.
    seconds(0.05);
    for (auto* w : wheels) EXPECT_FALSE(w->isGrounded());
}

TEST_F(BulletWorldTest, AFrameCapsItsStepsSoALongFrameSlowsTheGameInsteadOfStalling) {
    box("Crate", {0, 5, 0});
    const auto before = physics->steps();
    e.frame(1.0);  // capped at 0.333 s: 16 steps due, 6 taken
    EXPECT_EQ(physics->steps() - before, BulletPhysics::maxStepsPerFrame);
    // 0.333 / 0.02 is 16.65, so 16 whole steps are due; 6 run and 10 are dropped instead of being
    // made up later. skipped() is read as a plain total because no earlier frame in this test
    // could have added to it.
    EXPECT_EQ(physics->skipped(), 16 - BulletPhysics::maxStepsPerFrame);
}

/// The same scene and the same pushes, run twice, go the same way.
std::vector<float> tumble() {
    // Builds its own engine on each call, so the second run starts from the same state as the
    // first.
    Engine e;
    e.registerScene(0, "Yard", [](engine::Scene&) {});
    e.loadSceneNow(0);
    BulletPhysics::install(e);
    auto* g = e.create("Ground");
    g->addComponent<Collider>()->size = {100, 1, 100};
    g->getComponent<Collider>()->center = {0, -0.5f, 0};
    std::vector<GameObject*> boxes;
    for (int k = 0; k < 6; ++k) {
        auto* o = e.create("Box" + std::to_string(k));
        // Offset and tilted so the stack topples and the boxes knock into one another. Box 5, for
        // example, starts at (1.5, 6.5, 0.2), tilted 50 degrees, with mass 6.
        o->transform().setPosition({0.3f * static_cast<float>(k), 1 + 1.1f * static_cast<float>(k),
                                    0.2f * static_cast<float>(k % 2)});
        o->transform().setEulerAngles({10.0f * static_cast<float>(k), 0, 5});
        o->addComponent<Rigidbody>()->mass = 1 + static_cast<float>(k);
        o->addComponent<Collider>();
        boxes.push_back(o);
    }
    for (int f = 0; f < 240; ++f) e.frame(1.0 / 60.0);
    std::vector<float> out;
    for (auto* o : boxes) {
        const glm::vec3 p = o->transform().position();
        const glm::quat q = o->transform().rotation();
        // Seven numbers a box, in creation order, so both runs line up element by element: 42 in
        // all.
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST(BulletDeterminism, TheSameSceneRunTwiceGivesTheSameTrajectory) {
    const auto first = tumble();
    const auto second = tumble();
    // Exact equality on purpose: a difference in the last bit of one float fails the test.
    // Anything that changes the order of bodies or contacts between runs can show up here.
    EXPECT_EQ(first, second);
}

}  // namespace
