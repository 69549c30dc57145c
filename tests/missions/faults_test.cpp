// What the game does where the level data has a fault the controllers would
// otherwise crash on: one error line, and the level stays playable or ends
// cleanly through its own panels.
#include "missions/level_fail.h"
#include "missions/mission_fixture.h"

namespace missions_test {
namespace {

using engine::Prefs;

class Faults : public MissionFixture {};

TEST_F(Faults, AMissingCheckPointsContainerOrP1IsReportedAndTheLevelStillEnds) {
    struct Case {
        Level level;
        const char* error;
        const char* display;
    } cases[] = {
        {{.checkPoints = false}, "GamePlay: level 0 has no object named CheckPoints", "0 / 0"},
        {{.p1 = false}, "GamePlay: level 0 has no object named P1", "0 / 2"},
    };
    for (const Case& c : cases) {
        errors.clear();
        GamePlay& gp = load<GamePlay>(c.level);
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
        EXPECT_EQ(checks->text, c.display);
        gp.InstExit();
        frames(120);  // the arrow turns every frame with or without a target
        touch("End");
        seconds(1.6 + 3.1);
        EXPECT_TRUE(shown(completePanel)) << c.error;
        EXPECT_EQ(errors.size(), 1u) << "one line, not one a frame";
    }
}

TEST_F(Faults, AStoredLevelOutsideTheSceneEndsTheLevelAtTheFirstTick) {
    for (int level : {14, -1}) {
        errors.clear();
        Prefs::setInt(keys::Level, level);
        GamePlay& gp = load<GamePlay>({});
        const std::string expected =
            "GamePlay: level " + std::to_string(level) + " is not in this scene";
        EXPECT_EQ(errors, std::vector<std::string>{expected});
        EXPECT_EQ(instruction->text, "scene text");
        EXPECT_TRUE(shown(instructionPanel));
        EXPECT_EQ(checks->text, "0 / 0");
        gp.InstExit();
        seconds(2.6);
        EXPECT_TRUE(shown(failPanel)) << "the game-over panel leads back to the menu";
        EXPECT_EQ(errors.size(), 1u);
    }
    // The cargo controller ends such a level the same way, at once.
    errors.clear();
    load<GamePlay1>({});
    EXPECT_EQ(errors, std::vector<std::string>{"GamePlay1: level -1 is not in this scene"});
    seconds(1.6);
    EXPECT_TRUE(shown(failPanel));
}

TEST_F(Faults, ACargoListShorterThanSevenIsReportedWhenTheDrawMissesIt) {
    load<GamePlay1>({.cargoPieces = 0});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("GamePlay1: no cargo piece ", 0), 0u) << errors[0];
    EXPECT_TRUE(shown(find("Goal"))) << "the level is still on";
    touch("Goal");
    seconds(3.6);
    EXPECT_TRUE(shown(completePanel));
}

TEST_F(Faults, ACargoDropWithNoCargoControllerIsReportedOnce) {
    load<GamePlay>({});
    GamePlay1::CargoFail = true;  // armed by an earlier cargo level
    auto* ground = e->create("Ground");
    ground->addComponent<engine::Collider>();
    ground->addComponent<LevelFail>();
    auto* crate = e->create("Crate");
    crate->tag = "Cargo";
    auto& scripted = engine::Physics::current().scripted();
    scripted.touch(*ground->getComponent<engine::Collider>(),
                   *crate->addComponent<engine::Collider>());
    scripted.touch(*ground->getComponent<engine::Collider>(),
                   *crate->getComponent<engine::Collider>());
    frames(3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "LevelFail: cargo dropped on Ground but no cargo controller runs this level");
    EXPECT_FALSE(GamePlay1::CargoFail);
    EXPECT_FALSE(shown(failPanel));
}

}  // namespace
}  // namespace missions_test
