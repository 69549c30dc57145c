// A seeded random player: taps whatever control is on screen, drags sliders
// past their ends, puts fingers down and drags them anywhere (the steering
// wheel, the orbit camera), tilts the phone, watches and skips ads, waits,
// and now and then starts a scene itself, in every scene of the game. After
// every step the coins are not below 0 and every stored value is in its
// range; after every scene start the time runs at scale 1.
//
// TRACTOR_MONKEY_STEPS sets the steps (default 10000; the full run is
// 100000); TRACTOR_MONKEY_SEED replays one run.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/ui/pointer.h"
#include "engine/ui/widgets.h"
#include "platform/ads/local_ads.h"
#include "scenes/scenes.h"
#include "tests/reliability/support/game_process.h"

namespace {

namespace fs = std::filesystem;

// Seeds one generator and lets it choose a player action at a time, then reads back the whole
// preference store and compares it with a table of limits. Monkey::run loads scene 0 and then
// alternates step, which acts and passes game time, with check, which judges the store. Game time
// moves only through Monkey::frames, which also notices scene changes and tests the time scale.
// The first finding sets a shared failure flag that ends the run. The test owns the temporary
// folder and must outlive the Monkey, whose store lies in it.
struct Range {
    double low, high;
};

// What each stored key may hold; a key not listed here is a finding too.
std::optional<Range> rangeOf(const std::string& key) {
    static const std::map<std::string, Range> exact = {
        {"First", {0, 1}},        {"Sound", {0, 1}},
        {"DriveSide", {0, 1}},    {"Control", {0, 2}},
        {"TotalCoins", {0, 2e9}}, {"Mode", {0, 2}},
        {"Level", {0, 13}},       {"MissionCheck", {0, 15}},
        {"MissionPark", {0, 15}}, {"MissionStunt", {0, 15}},
        {"Time", {0, 3}},         {"Weather", {0, 3}},
        {"Vehicle", {0, 3}},      {"R2_Buy", {0, 1}},
        {"R3_Buy", {0, 1}},       {"R4_Buy", {0, 1}},
        {"S1", {0, 1}},           {"CarNo", {0, 2}},
        {"FrameRate", {30, 60}},
    };
    // Single keys are looked up first; the numbered and suffixed families below are built by name,
    // so "PIckUp2RearSusp" ends at 0..1 and "Wheel5" falls through to nullopt.
    if (auto it = exact.find(key); it != exact.end()) return it->second;
    for (int i = 0; i <= 4; ++i)
        if (key == "Wheel" + std::to_string(i)) return Range{0, 1};
    for (int i = 0; i <= 5; ++i)
        if (key == "Flag" + std::to_string(i)) return Range{0, 1};
    for (const char* v : {"PIckUp1", "PIckUp2", "PIckUp3"}) {
        const std::string name = v;
        if (key == name) return Range{0, 4};
        if (key == name + "Flag") return Range{0, 5};
        if (key == name + "FrontSusp" || key == name + "RearSusp") return Range{0, 1};
    }
    return std::nullopt;
}

class Monkey {
  public:
    Monkey(unsigned seed, const std::string& store) : rng_(seed) {
        platform::ads::resetLocalAds();
        engine::Prefs::open(store);
        scenes::registerAll(engine_);
        input_ = &engine::Input::of(engine_);
    }
    // The body runs before the members are destroyed, so the store is closed while engine_ still
    // exists.
    ~Monkey() { engine::Prefs::close(); }

    void run(long steps) {
        engine_.loadSceneNow(0);
        // This load happens outside frames, which would otherwise do the counting and set the
        // flag, so both are done by hand.
        ++scenesVisited[0];
        pendingStart_ = true;
        for (long s = 0; s < steps && !failed_; ++s) {
            step();
            check(s);
        }
    }

    std::map<int, long> scenesVisited;
    std::map<std::string, long> actions;
    long sceneStarts = 0;

  private:
    // Gives 0 to n - 1, so n must be at least 1; callers check for an empty list first.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

    // Collects the objects a player could use now. The list is rebuilt for each action because the
    // frames in between can destroy or disable what it points to.
    template <class W>
    std::vector<engine::GameObject*> live() {
        std::vector<engine::GameObject*> out;
        for (auto* o : engine_.objects()) {
            if (o->destroyed() || !o->activeInHierarchy()) continue;
            auto* w = o->getComponent<W>();
            if (w && w->enabled() && w->interactable) out.push_back(o);
        }
        return out;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            const int before = engine_.sceneIndex();
            engine_.frame(1.0 / 60.0);
            // Tested before the scene comparison below, so a change seen in one frame is judged in
            // the next. The flag is a member because that next frame may belong to a later call.
            if (pendingStart_) {
                // The frame after a load ran the new scene's starts.
                pendingStart_ = false;
                ++sceneStarts;
                if (std::fabs(engine::Time::timeScale() - 1.0f) > 1e-6f) {
                    ADD_FAILURE() << "time scale " << engine::Time::timeScale() << " after scene "
                                  << engine_.sceneIndex() << " started";
                    failed_ = true;
                }
            }
            // Only a different index counts as a change. The visit is counted here but the start
            // one frame later, so sceneStarts can end one behind the visits.
            if (engine_.sceneIndex() != before) {
                pendingStart_ = true;
                ++scenesVisited[engine_.sceneIndex()];
            }
        }
    }

    void step() {
        // The thresholds are cumulative: of 100 rolls, 40 tap, 12 slide, 15 drag, 8 tilt, 10
        // handle ads, 13 wait and 2 start a scene.
        const int roll = pick(100);
        if (roll < 40) {
            auto buttons = live<engine::Button>();
            // With no live button the step still passes its frames but counts no tap, so the
            // action totals can add up to less than the steps.
            if (!buttons.empty()) {
                engine::GameObject& o =
                    *buttons[static_cast<std::size_t>(pick(static_cast<int>(buttons.size())))];
                engine::ui::pointerDown(o);
                engine::ui::pointerUp(o);
                o.getComponent<engine::Button>()->click();
                ++actions["tap"];
            }
            frames(1 + pick(4));
        } else if (roll < 52) {
            auto sliders = live<engine::Slider>();
            if (!sliders.empty()) {
                auto* s = sliders[static_cast<std::size_t>(pick(static_cast<int>(sliders.size())))]
                              ->getComponent<engine::Slider>();
                const float span = s->maxValue - s->minValue;
                // A slider from 0 to 1 gets values from -0.3 to 1.3, which tries the handling of
                // values beyond both ends.
                s->setValue(real(s->minValue - 0.3f * span, s->maxValue + 0.3f * span));
                ++actions["slide"];
            }
            frames(1 + pick(3));
        } else if (roll < 67) {
            // A finger drags somewhere (the wheel, the camera) for a while.
            const int finger = pick(3);
            engine::Touch t;
            t.fingerId = finger;
            // Braces evaluate their items left to right, so the draws keep their order and a seed
            // replays the same touch.
            t.position = {real(0, 1280), real(0, 720)};
            t.overWidget = pick(2) == 0;
            t.phase = engine::TouchPhase::Began;
            input_->hold(t);
            // Each phase gets at least one frame before the next replaces it, or the game would
            // not see it. The finger is lifted before the step ends, so drags never overlap.
            frames(1);
            t.phase = engine::TouchPhase::Moved;
            t.deltaPosition = {real(-60, 60), real(-60, 60)};
            input_->hold(t);
            frames(1 + pick(20));
            // One drag in four is cancelled, as when the system takes the touch away.
            t.phase = pick(4) == 0 ? engine::TouchPhase::Canceled : engine::TouchPhase::Ended;
            input_->hold(t);
            frames(1);
            input_->lift(finger);
            ++actions["drag"];
        } else if (roll < 75) {
            input_->setAcceleration({real(-1.5f, 1.5f), real(-1.5f, 1.5f), real(-1.5f, 1.5f)});
            frames(1 + pick(10));
            ++actions["tilt"];
        } else if (roll < 85) {
            // Whatever ad is on screen: the player watches it out, or not.
            auto& ads = platform::ads::localMobileAds();
            // The grant must come before the close to count as a watched ad. Nothing asks whether
            // an ad is showing, so both calls also arrive when none is.
            if (pick(2) == 0) ads.grantReward();
            ads.closeFullScreen();
            if (pick(3) == 0)
                platform::ads::localAltAds().completeShow(
                    "Interstitial_Android", platform::alt::ShowCompletionState::Completed);
            frames(1 + pick(3));
            ++actions["ad"];
        } else if (roll < 98) {
            frames(1 + pick(90));
            ++actions["wait"];
        } else {
            // Now and then a scene of the player's own choosing, as the menus
            // and the alternate menu start them.
            engine_.loadScene(1 + pick(3));
            frames(1);
            ++actions["scene"];
        }
    }

    void check(long step) {
        for (const auto& [key, text] : engine::Prefs::dump()) {
            const auto blank = text.find(' ');
            // Reads the number after the first blank, so "int 150" gives 150; text without a
            // number there gives 0.
            const double v = std::strtod(text.c_str() + blank + 1, nullptr);
            const auto range = rangeOf(key);
            if (!range) {
                ADD_FAILURE() << "step " << step << ": unknown key " << key << " = " << text;
                failed_ = true;
            } else if (!(v >= range->low && v <= range->high)) {
                ADD_FAILURE() << "step " << step << ": " << key << " = " << text << " is outside "
                              << range->low << ".." << range->high;
                failed_ = true;
            }
        }
    }

    // All choices draw from this one sequence, so adding or moving a draw changes what an old seed
    // plays from there on.
    std::mt19937 rng_;
    engine::Engine engine_;
    // Points at the input of engine_ and is not owned.
    engine::Input* input_ = nullptr;
    bool pendingStart_ = false;
    // ADD_FAILURE lets the code carry on, so this flag is what stops run. The current check still
    // finishes and reports its other bad keys.
    bool failed_ = false;
};

TEST(MonkeyTest, ARandomPlayerBreaksNothing) {
    const long steps = reliability::envNumber("TRACTOR_MONKEY_STEPS", 10000);
    const unsigned seed = static_cast<unsigned>(
        reliability::envNumber("TRACTOR_MONKEY_SEED", static_cast<long>(std::random_device{}())));
    // Attaches the seed to each failure below, so the run can be repeated from the report.
    SCOPED_TRACE("TRACTOR_MONKEY_SEED=" + std::to_string(seed));
    const std::string dir = reliability::makeTempFolder("monkey");
    const int sink = engine::Log::addSink([](engine::LogLevel, std::string_view) {});
    // Lives outside the block because the Monkey is gone when it is tested.
    long visited = 0;
    {
        // The block destroys the Monkey, which closes the store, before the folder is removed.
        Monkey monkey(seed, dir + "/progress.db");
        monkey.run(steps);
        std::string what;
        for (auto& [name, n] : monkey.actions) what += " " + name + "=" + std::to_string(n);
        std::string where;
        for (auto& [scene, n] : monkey.scenesVisited) {
            where += " " + std::to_string(scene) + ":" + std::to_string(n);
            ++visited;
        }
        std::printf("monkey: %ld steps, seed %u;%s; scene starts %ld (by scene%s)\n", steps, seed,
                    what.c_str(), monkey.sceneStarts, where.c_str());
    }
    engine::Log::removeSink(sink);
    std::error_code ec;
    // With an error code the removal does not throw, so leftover files cannot fail the test.
    fs::remove_all(dir, ec);
    // Counts different scenes, not visits: indexes 0 to 3. The default 10000 steps make about 200
    // direct scene picks, but a very short run, or one stopped by a finding, can miss a scene and
    // fail here too.
    EXPECT_EQ(visited, 4) << "the player did not reach every scene";
}

}  // namespace
