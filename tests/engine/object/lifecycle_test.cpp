/*
 * Checks when components get their callbacks and when objects appear and vanish as scenes load and
 * objects are hidden, shown, destroyed or kept. Counting components write "id.Callback" lines to
 * one list, which the tests compare with the expected order. Loads and destroys asked for during
 * play are deferred, so a test runs a frame before it looks at their result. The closing tests
 * cover the global state a new Engine resets and the angle arithmetic of Transform.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/input/drive_controls.h"
#include "engine/services/system.h"
#include "engine/support/counting.h"
#include "engine/ui/layout.h"

using namespace testing_support;
using engine::Engine;
using engine::GameObject;

namespace {

class Lifecycle : public ::testing::Test {
  protected:
    // The call list is shared by the whole binary, so lines left by an earlier test would break
    // the exact comparisons.
    void SetUp() override { calls().clear(); }
    Engine e;
};

TEST_F(Lifecycle, SceneLoadRunsAwakeThenOnEnableThenStartBeforeUpdate) {
    e.registerScene(0, "A", [](engine::Scene& s) {
        s.create("a")->addComponent<Counting>()->id = "a";
        s.create("b")->addComponent<Counting>()->id = "b";
        auto* hidden = s.create("h");
        hidden->addComponent<Counting>()->id = "h";
        // Hidden while the scene is still being built, so the load gives it neither Awake nor
        // OnEnable.
        hidden->setActive(false);
    });
    e.loadSceneNow(0);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
    frames(e, 1);
    // Update is counted in a field and not logged, which leaves Start as the last line even though
    // Update has run in the same frame.
    EXPECT_EQ(calls().back(), "b.Start");
    EXPECT_EQ(e.find("a")->getComponent<Counting>()->updates, 1);

    // A hidden object wakes when first shown, and OnEnable comes again each time.
    calls().clear();
    // find skips hidden objects, so this one is taken by creation order: a is 0, b is 1, h is 2.
    GameObject* h = e.objects()[2];
    h->setActive(true);
    h->setActive(false);
    h->setActive(true);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"h.Awake", "h.OnEnable", "h.OnDisable", "h.OnEnable"}));
    // Showing the object does not run Start by itself; that comes with the next frame.
    frames(e, 1);
    EXPECT_EQ(calls().back(), "h.Start");
}

TEST_F(Lifecycle, FindSeesActiveObjectsOnlyAndDestroyWaitsForTheEndOfTheFrame) {
    e.registerScene(0, "A", [](engine::Scene& s) {
        auto* parent = s.create("parent");
        s.create("child", parent)->addComponent<Counting>()->id = "child";
        // The hidden twin is made first, so a search that took the first matching name would
        // return the wrong one.
        s.create("twin")->setActive(false);
        s.create("twin");
    });
    e.loadSceneNow(0);
    EXPECT_NE(e.find("child"), nullptr);
    GameObject* parent = e.find("parent");
    parent->setActive(false);
    EXPECT_EQ(e.find("child"), nullptr) << "a child of a hidden parent is not found";
    EXPECT_TRUE(e.find("twin")->activeSelf()) << "the active one of two same-named objects";
    parent->setActive(true);

    // A Ref turns false once its object is gone, where a plain pointer would be left dangling.
    engine::Ref<GameObject> child(e.find("child"));
    e.destroy(parent);
    EXPECT_TRUE(child) << "destroy is deferred";
    frames(e, 1);
    EXPECT_FALSE(child);
    EXPECT_EQ(e.find("parent"), nullptr);
    // Destroying the parent takes the child with it. The parent has no logging component, so the
    // child's line is the last.
    EXPECT_EQ(calls().back(), "child.OnDestroy");
}

// Marks its own object as kept as soon as it wakes. The instance field shows that the same
// component survived a load, the static one that loading leaves class-wide values alone.
struct Keeper : engine::Component {
    TRACTOR_COMPONENT(Keeper)
    static int shared;
    int own = 0;
    void Awake() override { e().keepAcrossLoads(&gameObject()); }
    static Engine& e() { return Engine::current(); }
};
int Keeper::shared = 0;

TEST_F(Lifecycle, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsMarkedObjects) {
    e.registerScene(0, "Zero", [](engine::Scene& s) {
        s.create("keeper")->addComponent<Keeper>();
        s.create("zero-only");
    });
    e.registerScene(1, "One", [](engine::Scene& s) { s.create("one-only"); });
    e.loadSceneNow(0);
    e.find("keeper")->getComponent<Keeper>()->own = 42;
    Keeper::shared = 7;

    e.loadScene("One");
    EXPECT_EQ(e.sceneIndex(), 0) << "the load waits for the end of the frame";
    frames(e, 1);
    EXPECT_EQ(e.sceneIndex(), 1);
    EXPECT_EQ(e.find("zero-only"), nullptr);
    ASSERT_NE(e.find("one-only"), nullptr);
    ASSERT_NE(e.find("keeper"), nullptr);
    EXPECT_EQ(e.find("keeper")->getComponent<Keeper>()->own, 42);
    EXPECT_EQ(Keeper::shared, 7);
    // Scene 0 builds its keeper afresh, while the one kept from the first load is still there,
    // hence two.
    e.loadScene(0);
    frames(e, 1);
    EXPECT_EQ(e.all<Keeper>().size(), 2u)
        << "a new splash makes a second keeper, the first lives on";
}

TEST_F(Lifecycle, PresetsReachComponentsBeforeAwake) {
    e.registerScene(0, "A", [](engine::Scene& s) { s.create("a")->addComponent<Counting>(); });
    // Given as component type, field name and value, before the load, because Awake already logs
    // the id.
    e.preset("Counting", "id", std::string("preset"));
    e.loadSceneNow(0);
    EXPECT_EQ(calls().front(), "preset.Awake");
}

TEST(EngineRun, ANewEngineStartsWithNothingTheLastOneLeftBehind) {
    using engine::DriveControls;
    {
        // The inner scope ends this engine before the second one is made; the values set here are
        // global and would otherwise carry over.
        Engine first;
        engine::Time::setTimeScale(0.0001f);
        DriveControls::set(DriveControls::Source::Keyboard, {0.5f, 1, 0});
        engine::ui::setSafeInsets({0, 0, 40, 0});
        engine::App::quit();
        EXPECT_TRUE(first.firstWarning("mesh barn"));
        EXPECT_FALSE(first.firstWarning("mesh barn")) << "told once a run";
    }
    Engine second;
    EXPECT_TRUE(second.firstWarning("mesh barn")) << "a new run tells it again";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(DriveControls::steer(), 0);
    EXPECT_FLOAT_EQ(DriveControls::throttle(), 0);
    EXPECT_FLOAT_EQ(engine::ui::safeInsets().top, 0);
    EXPECT_FALSE(engine::App::quitRequested());
}

TEST(Transform, EulerAnglesReadBackInRangeAndRotateAroundAPoint) {
    engine::GameObject o("o", nullptr);
    // Angles read back within one turn: -10 + 360 = 350, 370 - 360 = 10, -400 + 720 = 320.
    o.transform().setEulerAngles({-10, 370, -400});
    glm::vec3 e = o.transform().eulerAngles();
    EXPECT_NEAR(e.x, 350, 1e-3);
    EXPECT_NEAR(e.y, 10, 1e-3);
    EXPECT_NEAR(e.z, 320, 1e-3);
    // A quarter turn about y takes forward to right (y up, z forward, left-handed).
    o.transform().setEulerAngles({0, 90, 0});
    EXPECT_NEAR(o.transform().forward().x, 1, 1e-5);
    o.transform().setEulerAngles({0, 0, 0});
    o.transform().setPosition({1, 0, 0});
    // The same quarter turn that takes forward (0, 0, 1) to right takes (1, 0, 0) to (0, 0, -1).
    // The object turns along with its position, so its yaw becomes 90.
    o.transform().rotateAround({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_NEAR(o.transform().position().z, -1, 1e-5);
    EXPECT_NEAR(o.transform().eulerAngles().y, 90, 1e-3);
}

}  // namespace
