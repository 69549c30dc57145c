// The alternate menu in its real scene (scene 3), built from the shipped
// assets, for what scenario scripts cannot reach: the time scale at load and
// at start, the lock state being fixed at start, the material the paint
// buttons share with the model, and a broken values file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "core/constants.h"
#include "core/keys.h"
#include "engine/engine.h"
#include "engine/render/material.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/ui/widgets.h"
#include "menu/level_selection.h"
#include "scenes/scenes.h"
#include "support/assets_from.h"

namespace {

namespace fs = std::filesystem;
using engine::Engine;
using engine::Prefs;
using engine::Time;
using json = nlohmann::json;

class LevelSelection : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::close();  // an empty in-memory store: a fresh install
        scenes::registerAll(e);
        sink = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::Log::removeSink(sink);
        Prefs::close();
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) e.frame(1.0 / 60.0);
    }
    levelSelection& menu() {
        auto* m = e.findLive<levelSelection>();
        if (!m) throw std::runtime_error("no live levelSelection");
        return *m;
    }
    static bool usable(engine::GameObject* levelButton) {
        return levelButton->getComponent<engine::Button>()->enabled();
    }

    Engine e;
    int sink = 0;
    std::vector<std::string> errors;
};

TEST_F(LevelSelection, TimeRunsAtFullSpeedWhenLoadedAndAgainWhenTheSceneStarts) {
    Time::setTimeScale(kPausedTimeScale);  // arriving from a paused level
    e.loadSceneNow(3);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "set when the menu is loaded";
    Time::setTimeScale(kPausedTimeScale);
    frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "set again when the scene starts";

    // So the launch waits its full 3 seconds of game time, not 30000.
    menu().PlayGame();
    frames(179);
    EXPECT_EQ(e.sceneIndex(), 3);
    frames(1);
    EXPECT_EQ(e.sceneIndex(), 2);
}

TEST_F(LevelSelection, LevelLocksAreSetOnceWhenTheSceneStarts) {
    Prefs::setInt(keys::MissionCheck, 3);
    e.loadSceneNow(3);
    auto& b = menu().b;
    ASSERT_EQ(b.size(), 14u);
    // Loaded but not started: every button after the first waits for the start.
    EXPECT_TRUE(usable(b[0]));
    for (std::size_t k = 1; k < b.size(); ++k) EXPECT_FALSE(usable(b[k])) << k;

    frames(1);
    for (std::size_t k = 0; k < b.size(); ++k) {
        EXPECT_EQ(usable(b[k]), k <= 3) << k;
        EXPECT_EQ(b[k]->child(0)->activeSelf(), k > 3) << "lock of " << k;
    }

    // Progress made while the menu is open shows on the next visit only.
    Prefs::setInt(keys::MissionCheck, 6);
    frames(5);
    EXPECT_FALSE(usable(b[4]));
    e.loadScene(3);
    frames(2);
    EXPECT_TRUE(usable(menu().b[6]));
    EXPECT_FALSE(menu().b[6]->child(0)->activeSelf());
    EXPECT_FALSE(usable(menu().b[7]));
}

TEST_F(LevelSelection, PaintButtonsRepaintTheFirstTractorsModel) {
    e.loadSceneNow(3);
    frames(1);
    levelSelection& m = menu();
    auto* renderer = m.Tractor1->getComponent<engine::Renderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->material(), m.Tractor1_M.get())
        << "the model draws with the menu's material";
    ASSERT_GE(m.Tractor1_T.size(), 2u);

    m.setlevel(0);
    for (std::size_t k = 0; k < m.Tractor1_T.size(); ++k) {
        auto* paint = engine::find("Paint" + std::to_string(k));
        ASSERT_NE(paint, nullptr) << k;
        ASSERT_TRUE(paint->getComponent<engine::Button>()->click());
        EXPECT_EQ(renderer->material()->mainTexture, m.Tractor1_T[k]) << k;
    }

    // A binding to a texture the scene lacks keeps the paint and says so.
    const auto before = m.Tractor1_M->mainTexture;
    for (int bad : {-1, static_cast<int>(m.Tractor1_T.size())}) {
        errors.clear();
        m.SetTractorTexture(bad);
        EXPECT_EQ(m.Tractor1_M->mainTexture, before);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "levelSelection: no tractor texture " + std::to_string(bad));
    }
}

// Broken values files: one clear error naming the file and the key, and a
// screen that leads home, rather than half a menu, an empty scene or a crash.
TEST_F(LevelSelection, ABrokenValuesFileGivesAScreenThatLeadsHomeAndSaysWhy) {
    const fs::path dir =
        fs::temp_directory_path() / ("level-select-assets-" + std::to_string(getpid()));
    const json good = json::parse(*engine::readAsset("level_select/scene.json"));
    auto edited = [&](const std::function<void(json&)>& change) {
        json j = good;
        change(j);
        return j.dump();
    };
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        const char* says;
    };
    const std::vector<Case> cases = {
        {"missing", "", "assets/level_select/scene.json is missing"},
        {"not json", "{ \"title\": ", "parse_error"},
        {"two pages", edited([](json& j) {
             j["levelPages"] = {7, 7};
         }),
         "levelPages needs three pages"},
        {"no paints", edited([](json& j) { j["paints"] = json::array(); }),
         "paints needs at least one texture"},
        {"unknown paint", edited([](json& j) { j["paints"][1] = "paint_plaid"; }),
         "paints[1] names no texture (paint_plaid)"},
        {"unknown mesh", edited([](json& j) { j["tractors"][2]["mesh"] = "hovercraft"; }),
         "tractors[2].mesh names no mesh (hovercraft)"},
        {"a number for a text", edited([](json& j) { j["locks"]["tractor1"] = 5; }),
         "locks.tractor1 is not a text (5)"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir / "level_select");
        if (!c.text.empty()) std::ofstream(dir / "level_select" / "scene.json") << c.text;
        {
            const test_support::AssetsFrom assets(dir);
            errors.clear();
            e.loadSceneNow(3);
            frames(1);
        }
        EXPECT_EQ(e.findLive<levelSelection>(), nullptr) << c.what;
        engine::GameObject* leave = engine::find("LeaveButton");
        ASSERT_NE(leave, nullptr) << c.what;
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find("level_select/scene.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        EXPECT_TRUE(leave->getComponent<engine::Button>()->click());
        frames(1);
        EXPECT_EQ(e.sceneIndex(), 1) << c.what;
    }
    fs::remove_all(dir);

    // The shipped file builds the menu again.
    e.loadSceneNow(3);
    EXPECT_NE(e.findLive<levelSelection>(), nullptr);
}

}  // namespace
