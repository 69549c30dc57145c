// The fit-out components on their own, in a small scene without the main
// menu: what the gameplay scene relies on.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "platform/vehicle/vehicle_package.h"
#include "tests/vehicle/support/small_scene.h"
#include "vehicle/anim_control.h"
#include "vehicle/car_active.h"
#include "vehicle/change_wheels.h"
#include "vehicle/check.h"

namespace {

using engine::GameObject;
using engine::Prefs;
using platform::vehicle::VehicleController;

// Checks how saved choices in Prefs become the wheels, flag and suspension of a vehicle, and how
// AnimControl and check swap materials and terrain layers. vehicle() builds a hidden model;
// activating its root makes ChangeWheels read the keys for its name. Wheels and flag change at
// once, the suspension distances about half a second later, so tests of those must run frames
// first. The Activation fixture further down does the same for CarActive, which picks the car to
// show while its scene loads. Each test starts and ends with a closed, empty store.
class FitOut : public vehicle_testing::SmallScene {
  protected:
    void SetUp() override { Prefs::close(); }
    void TearDown() override { Prefs::close(); }

    /// A vehicle with three wheel sets and a flag, built hidden so the test
    /// can store keys first; show() activates it.
    ChangeWheels* vehicle(const std::string& name) {
        root = make("Vehicle");
        // Hidden before ChangeWheels is added, so nothing is read or applied until the test has
        // set its keys and ranges.
        root->setActive(false);
        controller = root->addComponent<VehicleController>();
        // 9 is a marker that no test expects to be applied, so a distance still at 9 shows that
        // the suspension step has not run.
        controller->frontSuspensionDistance = controller->rearSuspensionDistance = 9;
        auto* fit = root->addComponent<ChangeWheels>();
        fit->Vehicle = name;
        // Three sets for four corners make twelve wheels; index k in each of the four lists
        // belongs to set k.
        for (int set = 0; set < 3; ++set)
            for (auto* list : {&fit->Fl_Wheels, &fit->Fr_Wheels, &fit->Rl_Wheels, &fit->Rr_Wheels})
                list->push_back(make("Wheel", {}, root));
        fit->Flag = make("Flag", {}, root);
        fit->Flag_Material = std::make_shared<engine::Material>();
        return fit;
    }
    /// Which wheel set is shown on every corner (-1 if the corners disagree
    /// or none or several sets show).
    static int shownSet(const ChangeWheels& fit) {
        // Goes set by set and takes the front left wheel as the reference. With only index 1 on in
        // all four lists the result is 1; if one rear wheel of that set were off, it would be -1.
        // The lists must be equally long.
        int shown = -1;
        for (std::size_t k = 0; k < fit.Fl_Wheels.size(); ++k) {
            const bool on = fit.Fl_Wheels[k]->activeSelf();
            for (auto* list : {&fit.Fr_Wheels, &fit.Rl_Wheels, &fit.Rr_Wheels})
                if ((*list)[k]->activeSelf() != on) return -1;
            // A second visible set makes the answer ambiguous.
            if (on && shown != -1) return -1;
            if (on) shown = static_cast<int>(k);
        }
        return shown;
    }

    // Both point at the vehicle built last and are replaced by the next vehicle() call; after
    // e.destroy(root) they must not be used.
    GameObject* root = nullptr;
    VehicleController* controller = nullptr;
};

TEST_F(FitOut, NeverWrittenKeysGiveSetZeroNoFlagAndNoSuspensionHalfASecondLater) {
    ChangeWheels* fit = vehicle("PIckUp1");
    root->setActive(true);
    EXPECT_EQ(shownSet(*fit), 0);
    EXPECT_FALSE(fit->Flag->activeSelf());
    // Activation also registers the vehicle: its ChangeWheels becomes the shared instance and its
    // controller the active player vehicle.
    EXPECT_EQ(ChangeWheels::instance.get(), fit);
    EXPECT_EQ(platform::vehicle::vehiclePackage().activePlayerVehicle(), controller);
    frames(29);  // 0.483 s
    EXPECT_EQ(controller->frontSuspensionDistance, 9);
    // 31 frames in all are 0.517 s, just past the half second; keys that were never written give
    // 0.
    frames(2);
    EXPECT_EQ(controller->frontSuspensionDistance, 0);
    EXPECT_EQ(controller->rearSuspensionDistance, 0);
}

TEST_F(FitOut, StoringChangesNothingOnScreenUntilTheVehicleShowsAgain) {
    ChangeWheels* fit = vehicle("PIckUp2");
    root->setActive(true);
    // The setters only write to the store, under the vehicle's name plus nothing, "Flag",
    // "FrontSusp" or "RearSusp". The visible model keeps set 0 and no flag until it is activated
    // again.
    fit->Set_Wheel_Pref(2);
    fit->Set_Flag_Pref(3);
    fit->Set_FrontSusp_Pref(0.3f);
    fit->Set_RearSusp_Pref(0.2f);
    EXPECT_EQ(Prefs::getInt("PIckUp2"), 2);
    EXPECT_EQ(Prefs::getInt("PIckUp2Flag"), 3);
    EXPECT_FLOAT_EQ(fit->Get_FrontSusp_Pref(), 0.3f);
    EXPECT_FLOAT_EQ(fit->Get_RearSusp_Pref(), 0.2f);
    EXPECT_EQ(shownSet(*fit), 0);
    EXPECT_FALSE(fit->Flag->activeSelf());
    // Lets the suspension step of the first activation pass, so it cannot be confused with the one
    // started by showing the vehicle again.
    frames(31);
    root->setActive(false);
    root->setActive(true);
    EXPECT_EQ(shownSet(*fit), 2);
    EXPECT_TRUE(fit->Flag->activeSelf());
    EXPECT_FLOAT_EQ(fit->Flag_Material->mainTextureOffset.x, 0.38f);
    frames(31);
    EXPECT_FLOAT_EQ(controller->frontSuspensionDistance, 0.3f);
    EXPECT_FLOAT_EQ(controller->rearSuspensionDistance, 0.2f);
}

// Hidden after 10 frames (0.167 s), the vehicle is followed for 40 more, to 0.833 s. The saved
// 0.25 would have arrived by then if the step had survived the hiding.
TEST_F(FitOut, HidingBeforeTheDelayDropsThatSuspensionStep) {
    vehicle("PIckUp1");
    Prefs::setFloat("PIckUp1FrontSusp", 0.25f);
    root->setActive(true);
    frames(10);
    root->setActive(false);
    frames(40);
    EXPECT_EQ(controller->frontSuspensionDistance, 9);
}

TEST_F(FitOut, FlagNumbersSelectTheirStripOffset) {
    ChangeWheels* fit = vehicle("PIckUp1");
    root->setActive(true);
    // Indexed by flag number; entry 0 is filler, because 0 means no flag and the loop starts at 1.
    const float offsets[] = {0, 0.665f, 0.332f, 0.38f, 0.0475f, 0.522f};
    for (int n = 1; n <= 5; ++n) {
        fit->Change_Flag(n);
        EXPECT_TRUE(fit->Flag->activeSelf()) << n;
        EXPECT_FLOAT_EQ(fit->Flag_Material->mainTextureOffset.x, offsets[n]) << n;
        EXPECT_EQ(fit->Flag_Material->mainTextureOffset.y, 0) << n;
    }
    fit->Change_Flag(4);
    // Taking the flag off hides the object but leaves the material's offset as flag 4 set it.
    fit->Change_Flag(0);
    EXPECT_FALSE(fit->Flag->activeSelf());
    EXPECT_FLOAT_EQ(fit->Flag_Material->mainTextureOffset.x, 0.0475f);
    // Numbers outside 0 to 5 act like 0: nothing is shown and the last offset stays.
    for (int n : {6, -1, 100}) {
        fit->Change_Flag(n);
        EXPECT_FALSE(fit->Flag->activeSelf()) << n;
        EXPECT_FLOAT_EQ(fit->Flag_Material->mainTextureOffset.x, 0.0475f) << n;
    }
}

TEST_F(FitOut, KeysAreTheExactNamePlusSuffix) {
    Prefs::setInt("PIckUp1", 2);
    // A bare "Flag" must not leak into PIckUp1, whose own key would be "PIckUp1Flag"; that one is
    // unwritten, so its flag stays hidden.
    Prefs::setInt("Flag", 1);
    struct Case {
        const char* name;
        int set;
        bool flag;
    };
    // A lower-case i is another vehicle; an empty name reads the bare suffixes.
    for (Case c : {Case{"PIckUp1", 2, false}, Case{"Pickup1", 0, false}, Case{"", 0, true}}) {
        ChangeWheels* fit = vehicle(c.name);
        root->setActive(true);
        EXPECT_EQ(shownSet(*fit), c.set) << c.name;
        EXPECT_EQ(fit->Flag->activeSelf(), c.flag) << c.name;
        // The old vehicle is destroyed and a frame run before vehicle() builds the next one.
        e.destroy(root);
        frames(1);
    }
}

TEST_F(FitOut, AWheelSetTheModelLacksHidesEveryWheel) {
    ChangeWheels* fit = vehicle("PIckUp1");
    root->setActive(true);
    fit->Change_Wheel(7);
    // Looks at the wheels themselves, since shownSet() also gives -1 when the corners disagree. A
    // set asked for directly hides everything, whereas a bad saved set falls back to set 0.
    for (auto* w : fit->Fl_Wheels) EXPECT_FALSE(w->activeSelf());
    fit->Change_Wheel(1);
    EXPECT_EQ(shownSet(*fit), 1);
}

// Values no garage control can store: each reaches the model and the vehicle
// as the nearest one the garage could have set, and the log names it.
TEST_F(FitOut, SavedValuesOutsideTheGaragesRangesAreBroughtInsideWithOneErrorLine) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::string> errors;
    const int sink = engine::Log::addSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    const struct {
        float saved, applied;
        // The table holds both infinities, huge values, a near miss on each side and both limits.
        // NaN needs its own row: it compares false with everything, so an ordinary clamp could let
        // it through, and here it must become 0.
        const char* shown;  // as the error line writes it; none when in range
    } cases[] = {{inf, 0.4f, "inf"},     {-inf, 0, "-inf"},
                 {1e30f, 0.4f, "1e+30"}, {-1e30f, 0, "-1e+30"},
                 {nan, 0, "nan"},        {0.41f, 0.4f, "0.41"},
                 {-0.01f, 0, "-0.01"},   {0.25f, 0.25f, ""},
                 {0.4f, 0.4f, ""},       {0, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        Prefs::setFloat("PIckUp1FrontSusp", c.saved);
        Prefs::setFloat("PIckUp1RearSusp", c.saved);
        ChangeWheels* fit = vehicle("PIckUp1");
        // The range is set while the vehicle is still hidden, because activation starts the
        // reading of the saved values.
        fit->SuspensionMin = 0;
        fit->SuspensionMax = 0.4f;
        errors.clear();
        root->setActive(true);
        frames(31);
        // An exact comparison is meant: a value in range, such as 0.25, must pass through
        // unchanged, and one outside must land exactly on the limit.
        EXPECT_EQ(controller->frontSuspensionDistance, c.applied);
        EXPECT_EQ(controller->rearSuspensionDistance, c.applied);
        std::vector<std::string> expected;
        // Values in range have an empty `shown`, so `expected` stays empty and no line at all may
        // be logged.
        if (*c.shown) {
            const std::string used = c.applied > 0 ? "0.4" : "0";
            // The rear line is expected before the front one; comparing whole vectors checks that
            // order too.
            for (const char* side : {"Rear", "Front"})
                expected.push_back(std::string("ChangeWheels: the saved PIckUp1") + side + "Susp " +
                                   c.shown + " is outside the garage's 0 to 0.4; " + used +
                                   " is used");
        }
        EXPECT_EQ(errors, expected);
        e.destroy(root);
        frames(1);
    }

    // A wheel set the model lacks would leave it without wheels.
    for (int stored : {3, 99, -1}) {
        Prefs::setInt("PIckUp2", stored);
        ChangeWheels* fit = vehicle("PIckUp2");
        errors.clear();
        root->setActive(true);
        EXPECT_EQ(shownSet(*fit), 0) << stored;
        EXPECT_EQ(errors, std::vector<std::string>{"ChangeWheels: the saved wheel set " +
                                                   std::to_string(stored) +
                                                   " of PIckUp2 is not one of its 3; wheel set 0 "
                                                   "is used"});
        e.destroy(root);
        frames(1);
    }
    // The lambda refers to the local `errors`, so it must be removed before this function returns.
    engine::Log::removeSink(sink);
}

// Sets up CarActive in a scene of its own, because it chooses the car while the scene is loading.
// The "Vehicle" key must therefore be stored before load() is called.
class Activation : public vehicle_testing::SmallScene {
  protected:
    void SetUp() override { Prefs::close(); }
    void TearDown() override { Prefs::close(); }
    /// Loads a scene whose CarActive holds `count` cars, all built visible.
    std::vector<GameObject*> load(int count) {
        // Static so that the scene builder can use them without capturing anything; they outlive
        // the call, unlike ordinary locals.
        static std::vector<GameObject*> cars;
        static int n = 0;
        // The pointers belong to the scene of the previous load and must not mix with the new
        // cars. The returned copy is likewise good only until the next load.
        cars.clear();
        n = count;
        e.registerScene(5, "Cars", [](engine::Scene& s) {
            auto* holder = s.create("Cars")->addComponent<CarActive>();
            for (int k = 0; k < n; ++k) {
                cars.push_back(s.create("Car" + std::to_string(k)));
                holder->Car.push_back(cars.back());
            }
        });
        e.loadSceneNow(5);
        return cars;
    }
};

TEST_F(Activation, ShowsTheStoredVehicleAmongTheFirstThree) {
    Prefs::setInt("Vehicle", 1);
    auto cars = load(4);
    EXPECT_FALSE(cars[0]->activeSelf());
    EXPECT_TRUE(cars[1]->activeSelf());
    EXPECT_FALSE(cars[2]->activeSelf());
    EXPECT_TRUE(cars[3]->activeSelf());  // beyond the third: as the scene made it

    // 3 is a valid choice with four cars. Car 3 would be visible anyway, so it is the hidden car 0
    // that shows the choice was not replaced by vehicle 0.
    Prefs::setInt("Vehicle", 3);
    cars = load(4);
    EXPECT_FALSE(cars[0]->activeSelf());
    EXPECT_TRUE(cars[3]->activeSelf());

    // Empties the store: with no saved vehicle, car 0 is shown.
    Prefs::close();
    cars = load(3);
    EXPECT_TRUE(cars[0]->activeSelf());
    EXPECT_FALSE(cars[1]->activeSelf());
}

// Only a store changed outside the garage holds such an index; the level
// must still have a vehicle to drive, and the log says why it is vehicle 0.
TEST_F(Activation, AnIndexTheGarageCannotSetShowsVehicleZeroWithOneErrorLine) {
    std::vector<std::string> errors;
    const int sink = engine::Log::addSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    const struct {
        // The limit follows the number of cars: 3 is fine with four cars but not with three, and 4
        // is the first index past four. The smallest int covers the far negative end.
        int stored, cars;
    } cases[] = {{99, 4}, {-1, 4}, {4, 4}, {3, 3}, {std::numeric_limits<int>::min(), 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Prefs::setInt("Vehicle", c.stored);
        errors.clear();
        auto cars = load(c.cars);
        EXPECT_TRUE(cars[0]->activeSelf());
        // Stops at the third car, since a fourth stays visible as the scene made it. Every case
        // therefore needs at least three cars.
        for (std::size_t k = 1; k < 3; ++k) EXPECT_FALSE(cars[k]->activeSelf());
        EXPECT_EQ(errors, std::vector<std::string>{"CarActive: the saved vehicle " +
                                                   std::to_string(c.stored) +
                                                   " is not one of the " + std::to_string(c.cars) +
                                                   " vehicles here; vehicle 0 is used"});
    }
    engine::Log::removeSink(sink);
}

TEST_F(FitOut, LiftUpPutsTheOldMaterialInTheThirdSlotOnce) {
    auto* lift = make("Lift");
    auto* renderer = lift->addComponent<engine::Renderer>();
    std::vector<std::shared_ptr<engine::Material>> slots;
    // Three separate materials, so the checks on slots 0 and 1 can tell that neither was replaced
    // or moved.
    for (int k = 0; k < 3; ++k) slots.push_back(std::make_shared<engine::Material>());
    renderer->materials = slots;
    auto* anim = make("Anim")->addComponent<AnimControl>();
    anim->Lift = lift;
    anim->Block = make("Block");
    anim->OMaterial = std::make_shared<engine::Material>();
    anim->NMaterial = std::make_shared<engine::Material>();

    anim->ChangeNewMaterial();
    EXPECT_EQ(renderer->materials[2], anim->NMaterial);
    EXPECT_TRUE(anim->Block->activeSelf());
    anim->LiftUp();
    // The second call must change nothing more: still three slots, with OMaterial in the third and
    // Block hidden.
    anim->LiftUp();
    ASSERT_EQ(renderer->materials.size(), 3u);
    EXPECT_EQ(renderer->materials[0], slots[0]);
    EXPECT_EQ(renderer->materials[1], slots[1]);
    EXPECT_EQ(renderer->materials[2], anim->OMaterial);
    EXPECT_FALSE(anim->Block->activeSelf());

    // A lift with too few slots is left as it is.
    renderer->materials.resize(2);
    // With two slots there is no index 2 to write to; the call must neither write past the end nor
    // add a slot.
    anim->ChangeNewMaterial();
    EXPECT_EQ(renderer->materials.size(), 2u);
}

TEST_F(FitOut, CheckReplacesTheTerrainLayersWhenTheSceneStarts) {
    auto* terrain = make("Terrain")->addComponent<engine::Terrain>();
    auto old = std::make_shared<engine::Texture>(engine::Texture{"old", nullptr});
    engine::Terrain::Layer first;
    first.diffuse = old;
    // Differs from a new layer's tile size, so the last check can tell that the layers were built
    // afresh and not just given new textures.
    first.tileSize = {3, 3};
    terrain->layers = {first, first};
    auto* c = make("Check")->addComponent<check>();
    c->Terrainn = terrain;
    for (const char* name : {"grass", "dirt", "mud"})
        c->tex2.push_back(std::make_shared<engine::Texture>(engine::Texture{name, nullptr}));
    // Adding the component changes nothing yet; the swap comes with the first frame.
    EXPECT_EQ(terrain->layers.size(), 2u);
    frames(1);
    // The count follows tex2, not the old terrain: two layers become three.
    ASSERT_EQ(terrain->layers.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(terrain->layers[k].diffuse, c->tex2[k]);
        EXPECT_EQ(terrain->layers[k].tileSize, engine::Terrain::Layer{}.tileSize);
    }
}

}  // namespace
