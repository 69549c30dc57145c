// The finish trigger in a cargo level: it completes the level but leaves the
// cargo countdown running until the time scale drops, so the countdown can
// still fail the level in that time.
#include <algorithm>

#include "missions/level_complete.h"
#include "missions/mission_fixture.h"

namespace missions_test {
namespace {

using engine::Prefs;

class CargoFinish : public MissionFixture {};

TEST_F(CargoFinish, TheCargoCountdownCanStillFailTheLevelAfterTheFinish) {
    Prefs::setInt(keys::MissionCheck, 0);  // level 0 is the highest open: a 3 s wait
    LevelComplete* finish = nullptr;
    GamePlay1& cargo = load<GamePlay1>(
        {.timeLimit = 2}, [&](engine::GameObject& v) { finish = v.addComponent<LevelComplete>(); });
    finish->CompletePanel = completePanel;
    finish->NextBtn = nextBtn;

    touch("Finish");
    EXPECT_TRUE(GamePlay::StopCo) << "the checkpoint controller's flag only";
    EXPECT_FALSE(GamePlay1::StopCo);
    EXPECT_EQ(Prefs::getInt(keys::MissionCheck), 1);
    EXPECT_TRUE(cargo.isRunning("TimerCo"));

    seconds(2.1);  // the 2 s countdown runs out before the panel comes
    EXPECT_FALSE(cargo.fail) << "the countdown failed the level";
    EXPECT_TRUE(cargo.isRunning("Failed"));
    seconds(1.5);  // the finish's panel at 3 s, the failure's 1.5 s after the failure
    EXPECT_TRUE(shown(completePanel));
    EXPECT_TRUE(shown(failPanel));
    EXPECT_EQ(Prefs::getInt(keys::TotalCoins), 0) << "the finish trigger pays nothing";
}

TEST_F(CargoFinish, WithoutANewLevelThePanelComesAtOnceAndTimeStopsASecondLater) {
    Prefs::setInt(keys::MissionCheck, 5);
    LevelComplete* finish = nullptr;
    GamePlay1& cargo = load<GamePlay1>(
        {.timeLimit = 2}, [&](engine::GameObject& v) { finish = v.addComponent<LevelComplete>(); });
    finish->CompletePanel = completePanel;
    touch("Finish");
    EXPECT_TRUE(shown(completePanel));
    EXPECT_EQ(Prefs::getInt(keys::MissionCheck), 5);
    seconds(1.05);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0001f);
    seconds(5);
    EXPECT_TRUE(cargo.fail) << "time held before the countdown ran out";
}

TEST_F(CargoFinish, FinishingTheLastLevelHidesTheNextButtonAndLogsEveryContact) {
    Prefs::setInt(keys::Level, 13);
    Prefs::setInt(keys::MissionCheck, 13);
    LevelComplete* finish = nullptr;
    load<GamePlay>({}, [&](engine::GameObject& v) { finish = v.addComponent<LevelComplete>(); });
    finish->CompletePanel = completePanel;
    finish->NextBtn = nextBtn;
    // Level 13 is not in this small scene; its one level stands in for it.
    levelRoot->setActive(true);
    errors.clear();
    infos.clear();
    touch("End");
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "in trigger check"), 1);
    touch("Finish");
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "in trigger check"), 2);
    EXPECT_FALSE(nextBtn->activeSelf());
    EXPECT_EQ(Prefs::getInt(keys::MissionCheck), 14);
    EXPECT_NE(std::find(infos.begin(), infos.end(), "14 is the next mission "), infos.end());
    EXPECT_FALSE(find("Finish")) << "the finish volume is used up";
}

}  // namespace
}  // namespace missions_test
