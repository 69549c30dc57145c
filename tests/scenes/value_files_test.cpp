// The shipped value files with a value of the wrong type, through the real
// scene builders: one error line that names the file and the key, the default
// where there is one, and a scene the player can always leave.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/services/system.h"
#include "engine/ui/focus.h"
#include "engine/ui/widgets.h"
#include "scenes/scenes.h"
#include "support/assets_from.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Damages a private copy of the shipped value files and checks what the real scene builders then
// log and show. SetUp() copies the assets, turns the game to the copy and collects error lines in
// `errors`; edit() and write() change one file there. The next loadSceneNow() meets the damaged
// file, and takeErrors() hands over the lines logged since the last call. Tests therefore empty
// `errors` just before the load they judge, or lines from earlier scenes would be counted too.
// TearDown() undoes the sink and the folder, since both reach beyond one test.
class ValueFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        dir = fs::temp_directory_path() / ("value-files-" + std::to_string(::getpid()));
        // A folder left by an earlier run with the same id must go first: fs::copy below has no
        // overwrite option and would throw on files that already exist.
        fs::remove_all(dir);
        // Must be asked before `assets` redirects the game, because this is the undamaged source
        // from which the table tests restore a file between cases.
        shipped = engine::assetsDir();
        fs::copy(shipped, dir, fs::copy_options::recursive);
        // Held in an optional so that the redirection starts only once the copy is complete and
        // can be ended by hand in TearDown().
        assets.emplace(dir);
        // The promotion's downloads fail offline at moments of the network's
        // choosing; they are not what these tests judge.
        sink = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
            // Only lines that begin with these prefixes are dropped. An error about the
            // promotion's value file begins with "assets/promo/promo.json: " and is still
            // collected.
            const bool promotion = line.starts_with("NativeAds: ") ||
                                   line.starts_with("SelfCrossPromo: ") ||
                                   line.starts_with("MoreAppsPage: ");
            if (level == engine::LogLevel::Error && !promotion) errors.emplace_back(line);
        });
        engine::Prefs::close();  // an empty in-memory store
        // Tests load scenes by index: 0 is the splash, 1 the main menu, 2 the gameplay scene and 3
        // the level menu.
        scenes::registerAll(e);
    }
    void TearDown() override {
        engine::Prefs::close();
        // The sink's lambda holds `this`, so it must be gone before the fixture is destroyed.
        engine::Log::removeSink(sink);
        // Ends the redirection before the folder is deleted, so the game is not left pointing at a
        // path that no longer exists.
        assets.reset();
        fs::remove_all(dir);
    }

    /// Writes the shipped file back with `change` made to its values.
    void edit(const std::string& file, const std::function<void(json&)>& change) {
        std::ifstream in(dir / file);
        // Throws if the file is not valid JSON, so edit() needs an intact file; text that is
        // broken on purpose goes through write().
        json j = json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        change(j);
        // The temporary stream closes at the end of this statement, so the change is on disk
        // before the caller loads a scene.
        std::ofstream(dir / file, std::ios::trunc) << j.dump(2);
    }
    void write(const std::string& file, const std::string& text) {
        std::ofstream(dir / file, std::ios::trunc) << text;
    }
    void frames(int n) { test_support::runFrames(e, n); }
    // Null when no object has that name, so a missing object can fail an assertion instead of
    // crashing the test.
    static engine::Text* textOf(const char* name) {
        engine::GameObject* o = engine::find(name);
        return o ? o->getComponent<engine::Text>() : nullptr;
    }
    // False for a missing object, otherwise what click() returns. The button itself is not checked
    // for null, so `name` must belong to an object that has one.
    static bool tap(const char* name) {
        engine::GameObject* o = engine::find(name);
        return o && o->getComponent<engine::Button>()->click();
    }
    /// The errors that came since the last call.
    std::vector<std::string> takeErrors() { return std::exchange(errors, {}); }

    /// Through the splash, so the ad service the other scenes call is alive.
    void boot() {
        // 186 frames at 1/60 s are 3.1 s, long enough for the splash to move on to scene 1.
        e.loadSceneNow(0);
        frames(186);
        // A failure here returns from boot() alone; the calling test goes on.
        ASSERT_EQ(e.sceneIndex(), 1);
        // Drops whatever the splash and the main menu logged, so the test starts with an empty
        // list.
        takeErrors();
    }

    fs::path dir;
    std::string shipped;
    std::optional<test_support::AssetsFrom> assets;
    int sink = 0;
    std::vector<std::string> errors;
    // Declared last and so destroyed first, while the fixture's other members still exist.
    engine::Engine e;
};

TEST_F(ValueFiles, TheSplashShowsItsDefaultsForWrongValuesAndStillMovesOn) {
    // Log lines name a file under "assets/" wherever the folder really is, while edit() and
    // write() take the path inside the folder.
    const std::string file = "assets/looks/splash.json";
    const struct {
        const char* name;
        std::function<void()> damage;
        // Empty when the line ends in the JSON parser's own words; then only its beginning is
        // compared.
        std::string error;
    } cases[] = {
        {"a number for a text",
         [&] { edit("looks/splash.json", [](json& j) { j["loadingText"] = 5; }); },
         file + ": loadingText is not a text (5); the default is used"},
        {"a text for a number",
         [&] { edit("looks/splash.json", [](json& j) { j["barSeconds"] = "2"; }); },
         file + ": barSeconds is not a number (\"2\"); the default is used"},
        {"a colour with a text in it",
         [&] { edit("looks/splash.json", [](json& j) {
                   // One wrong element spoils the whole colour: the line names it by its
                   // zero-based index, here 1, and the default colour replaces all three numbers.
                   j["background"] = {1, "x", 0};
               }); },
         file + ": background[1] is not a number (\"x\"); the default is used"},
        {"a colour too short",
         [&] { edit("looks/splash.json", [](json& j) {
                   j["barColor"] = {1, 0};
               }); },
         file + ": barColor needs 3 numbers ([1,0]); the default is used"},
        {"a key it does not know",
         [&] { edit("looks/splash.json", [](json& j) { j["loadngText"] = "x"; }); },
         file + ": loadngText is not a value this file can set; it is left out"},
        {"not JSON", [&] { write("looks/splash.json", "{\"title\": "); }, ""},
        {"a list", [&] { write("looks/splash.json", "[1, 2]"); },
         file + " is not a JSON object (a list); the defaults are used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the shipped file, so damage from the case before does not add up
        // and produce a second line.
        fs::copy_file(shipped + "/looks/splash.json", dir / "looks/splash.json",
                      fs::copy_options::overwrite_existing);
        c.damage();
        // The case before ended in the main menu, and anything logged on the way there must not
        // count here.
        takeErrors();
        e.loadSceneNow(0);
        // Read without running a frame: loading the scene has to report the problem by itself.
        const auto seen = takeErrors();
        // ASSERT rather than EXPECT, because seen[0] is read next.
        ASSERT_EQ(seen.size(), 1u);
        if (c.error.empty()) {
            EXPECT_TRUE(seen[0].starts_with(file + " is not JSON (")) << seen[0];
        } else {
            EXPECT_EQ(seen[0], c.error);
        }
        ASSERT_NE(textOf("SplashLoading"), nullptr);
        // `name` is a char pointer; wrapping the literal in std::string compares the characters,
        // not the addresses.
        if (c.name == std::string("a number for a text")) {
            EXPECT_EQ(textOf("SplashLoading")->text, "Loading...");
        }
        frames(186);
        EXPECT_EQ(e.sceneIndex(), 1) << "the splash did not move on";
    }
}

TEST_F(ValueFiles, AFieldOfACropTheSceneDoesNotKnowIsLeftBareAndTheLevelPlays) {
    boot();
    // "barley" has the right type, so this is a failed lookup among the crops of
    // gameplay/scene.json, not a type error.
    edit("levels/level00.json", [](json& j) { j["crops"][0]["crop"] = "barley"; });
    // The gameplay scene takes its level from this key, so it is set before the load.
    engine::Prefs::setInt("Level", 0);
    e.loadSceneNow(2);
    frames(2);
    EXPECT_EQ(takeErrors(), std::vector<std::string>{
                                "assets/levels/level00.json: crops[0] is barley, which is no crop "
                                "of gameplay/scene.json; that field is left bare"});
    // The bare field leaves a gap in the numbering: the second field is still Crops1 and does not
    // move up to Crops0.
    EXPECT_EQ(engine::find("Crops0"), nullptr);
    EXPECT_NE(engine::find("Crops1"), nullptr) << "the other fields grow";
    EXPECT_NE(engine::find("PlayerStartingPoint"), nullptr);
}

TEST_F(ValueFiles, ALevelFileWithAWrongValueLeavesOutThatLevelOnly) {
    boot();
    // Text that looks like a number is not converted; "100" is refused just as a word would be.
    edit("levels/level03.json", [](json& j) { j["time"] = "100"; });
    const std::string error =
        "assets/levels/level03.json: time is not a whole number in range (\"100\"); level 3 is "
        "left out";

    // Every other level plays.
    engine::Prefs::setInt("Level", 0);
    e.loadSceneNow(2);
    frames(2);
    // Level 3's file is reported although level 0 is being played.
    EXPECT_EQ(takeErrors(), std::vector<std::string>{error});
    ASSERT_NE(engine::find("Level00"), nullptr);
    EXPECT_NE(engine::find("PlayerStartingPoint"), nullptr);

    // The level left out ends at once through a panel that leads home.
    engine::Prefs::setInt("Level", 3);
    e.loadSceneNow(2);
    frames(2);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    // The second line appears only now, because this time the missing level is the one asked for.
    EXPECT_EQ(takeErrors(),
              (std::vector<std::string>{error, "GamePlay: level 3 is not in this scene"}));
    ASSERT_TRUE(tap("InstructionOk"));
    // 200 frames are about 3.3 s, enough for the panel with GameOverHome to be there to tap.
    frames(200);
    ASSERT_TRUE(tap("GameOverHome"));
    frames(2);
    EXPECT_EQ(e.sceneIndex(), 1);
}

TEST_F(ValueFiles, ASceneFileWithAWrongValueGivesAScreenThatLeadsHome) {
    boot();
    // Unlike a level, which can be left out alone, a wrong value in this file stops the whole
    // gameplay scene.
    edit("gameplay/scene.json", [](json& j) { j["body"]["mass"] = "heavy"; });
    // Both ways out are tried, each from a fresh load. The same single line is expected again in
    // the second round.
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Esc" : "a tap");
        e.loadSceneNow(2);
        EXPECT_EQ(takeErrors(),
                  std::vector<std::string>{"assets/gameplay/scene.json: body.mass is not a number "
                                           "(\"heavy\"); the gameplay scene cannot be built"});
        frames(1);
        const bool pressed =
            byKey ? engine::ui::KeyboardFocus::escape({1280, 720}) : tap("LeaveButton");
        EXPECT_TRUE(pressed);
        frames(2);
        EXPECT_EQ(e.sceneIndex(), 1);
    }
}

TEST_F(ValueFiles, AMenuFileWithAWrongValueGivesAScreenThatQuits) {
    // Damaged before the splash runs and without boot(), which would clear the error this test is
    // looking for.
    edit("menu/main_menu.json", [](json& j) { j["vehiclePrice"] = "1500"; });
    e.loadSceneNow(0);
    frames(186);
    // The screen that replaces the menu is still scene 1.
    ASSERT_EQ(e.sceneIndex(), 1);
    EXPECT_EQ(takeErrors(), std::vector<std::string>{
                                "assets/menu/main_menu.json: vehiclePrice is not a whole number "
                                "in range (\"1500\"); the main menu cannot be built"});
    // Checked before the press too, so that it is Escape, not the failed load, that is shown to
    // ask for the quit.
    EXPECT_FALSE(engine::App::quitRequested());
    EXPECT_TRUE(engine::ui::KeyboardFocus::escape({1280, 720}));
    EXPECT_TRUE(engine::App::quitRequested());
}

TEST_F(ValueFiles, AMissingSceneTextShowsItsKeyAndTheLevelPlays) {
    boot();
    edit("gameplay/scene.json", [](json& j) { j["texts"].erase("timer"); });
    e.loadSceneNow(2);
    frames(2);
    EXPECT_EQ(takeErrors(),
              std::vector<std::string>{
                  "assets/gameplay/scene.json: texts.timer is missing; the key is shown instead"});
    ASSERT_NE(engine::find("Level00"), nullptr);
    ASSERT_NE(textOf("CheckText"), nullptr);
    // 70 frames are about 1.17 s, so a countdown in whole seconds has changed its text at least
    // once and replaced the key "timer".
    frames(70);
    EXPECT_NE(textOf("TimerText")->text, "timer") << "the countdown does not run";
}

TEST_F(ValueFiles, AnUnknownOrAWrongKeyIsNamedWithItsFileInEveryValueFile) {
    boot();
    // Makes level 3 the chosen level for the gameplay cases, two of which damage its file.
    engine::Prefs::setInt("Level", 3);
    const std::string scene = "assets/gameplay/scene.json: ";
    const std::string level = "assets/levels/level03.json: ";
    const std::string menu = "assets/menu/main_menu.json: ";
    const std::string quick = "assets/level_select/scene.json: ";
    const std::string parts = "assets/vehicle/moving_parts.json: ";
    const std::string promo = "assets/promo/promo.json: ";
    const struct {
        const char* file;
        std::function<void(json&)> damage;
        int scene;
        std::string error;
        bool builds;  // the scene is built, not a screen that leads out
    } cases[] = {
        {"gameplay/scene.json", [](json& j) { j["hitch"]["hok"] = 1; }, 2,
         scene + "hitch.hok is not a value this file can set; it is left out", true},
        {"gameplay/scene.json", [](json& j) { j["cargoMass"] = "heavy"; }, 2,
         scene + "cargoMass is not a number (\"heavy\"); the gameplay scene cannot be built",
         false},
        {"gameplay/scene.json",
         [](json& j) {
             // JSON's true is not taken as 1; the line names the element by index and the scene is
             // not built.
             j["hitch"]["hook"]["scale"] = {1, true, 1};
         },
         2,
         scene + "hitch.hook.scale[1] is not a number (true); the gameplay scene cannot be built",
         false},
        {"levels/level03.json", [](json& j) { j["route"][0]["hedding"] = 90; }, 2,
         level + "route[0].hedding is not a value this file can set; it is left out", true},
        {"levels/level03.json", [](json& j) { j["route"][0]["heading"] = "north"; }, 2,
         level + "route[0].heading is not a number (\"north\"); level 3 is left out", true},
        {"menu/main_menu.json", [](json& j) { j["showroom"]["camera"]["fov"] = 60; }, 1,
         menu + "showroom.camera.fov is not a value this file can set; it is left out", true},
        {"menu/main_menu.json", [](json& j) { j["flags"][2]["rgb"] = "red"; }, 1,
         menu + "flags[2].rgb is not a list (a text); the main menu cannot be built", false},
        {"level_select/scene.json", [](json& j) { j["locks"]["tractor3"] = "x"; }, 3,
         quick + "locks.tractor3 is not a value this file can set; it is left out", true},
        {"level_select/scene.json", [](json& j) { j["tractors"][1]["scale"] = "big"; }, 3,
         quick + "tractors[1].scale is not a number (\"big\"); the level menu cannot be built",
         false},
        {"vehicle/moving_parts.json", [](json& j) { j["gameplay"]["lift"]["sped"] = 1; }, 2,
         parts + "gameplay.lift.sped is not a value this file can set; it is left out", true},
        {"vehicle/moving_parts.json", [](json& j) { j["gameplay"]["lift"]["speed"] = "fast"; }, 2,
         parts + "gameplay.lift.speed is not a number (\"fast\"); no moving parts", true},
        {"promo/promo.json", [](json& j) { j["moreApps"]["staticItems"][0]["AppIcn"] = "x"; }, 1,
         promo + "moreApps.staticItems[0].AppIcn is not a value this file can set; it is left out",
         true},
        {"promo/promo.json", [](json& j) { j["nativeAds"]["logOn"] = "no"; }, 1,
         promo + "nativeAds.logOn is not true or false (\"no\"); the default is used", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const fs::path file = dir / c.file;
        fs::copy_file(shipped + "/" + c.file, file, fs::copy_options::overwrite_existing);
        edit(c.file, c.damage);
        takeErrors();
        e.loadSceneNow(c.scene);
        frames(2);
        const auto seen = takeErrors();
        // More than one line is allowed: with level 3 left out, GamePlay also reports that it is
        // not in the scene. The value file's line has to come first.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0], c.error);
        // LeaveButton stands for the screen that replaces a scene. A left-out level or missing
        // moving parts still count as built, so those cases expect no button.
        EXPECT_EQ(engine::find("LeaveButton") == nullptr, c.builds);
        // The next case may damage another file. Without this, the bad gameplay/scene.json would
        // still log its line first when the level03.json cases run.
        fs::copy_file(shipped + "/" + c.file, file, fs::copy_options::overwrite_existing);
    }
}

}  // namespace
