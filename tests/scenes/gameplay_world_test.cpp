// The gameplay scene's world as the player sees it: built by the real
// builders from the shipped level files, through the splash as the game runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/lamp.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/services/prefs.h"
#include "engine/ui/layout.h"
#include "missions/game_play.h"
#include "platform/vehicle/bullet_vehicle_package.h"
#include "scenes/bay_light.h"
#include "scenes/gameplay_build.h"
#include "scenes/scenes.h"

namespace {

using engine::GameObject;
using engine::Prefs;

// Runs the real gameplay scene in an engine without a window and measures what the player would
// see: camera framing, the guiding arrow, rings, parking bays, ground surfaces, crops and night
// lighting. The fixture gets past the splash, then play() stores the level and time of day in
// Prefs and loads the gameplay scene, which is why settings have to be written before the load.
// One load holds the objects of all fourteen levels under "Levels", so some tests walk every level
// after a single play(). Measurements are made by projecting points through a camera or by
// transforming mesh vertices into the world, and objects are looked up again after each load.
constexpr int kLevels = 14;

// Looks at direct children only and returns the first match, or null when there is none. A null
// parent also gives null, so a failed lookup can be passed on to the next one.
GameObject* childNamed(GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (auto* t : parent->transform().children())
        if (t->gameObject().name == name) return &t->gameObject();
    return nullptr;
}

// Visits the object itself first, then its children depth first. Inactive objects are visited too,
// which lets the tests inspect levels that are not being played.
void eachBelow(GameObject* o, const std::function<void(GameObject&)>& f) {
    f(*o);
    for (auto* t : o->transform().children()) eachBelow(&t->gameObject(), f);
}

glm::vec2 ground(glm::vec3 p) {
    return {p.x, p.z};
}

// Each test gets a fresh fixture and so its own engine, but Prefs is shared by the whole process.
// It is therefore closed both before and after a test, so that a level or drive side stored by one
// does not reach the next.
class GameplayWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::close();                               // a fresh install
        platform::vehicle::installBulletVehicles(e);  // the physics the game runs on
        scenes::registerAll(e);
        e.loadSceneNow(0);
        // 186 frames of 1/60 second are 3.1 seconds of game time.
        frames(186);  // the splash hands over to the menu
    }
    void TearDown() override { Prefs::close(); }
    void frames(int n) {
        // The step is fixed rather than taken from a clock, so a test sees the same game time
        // however slowly it runs.
        for (int k = 0; k < n; ++k) e.frame(1.0 / 60.0);
    }
    /// Level `level` at the stored time of day `time`, its first frames run.
    GamePlay& play(int level, int time = 1) {
        Prefs::setInt("Level", level);
        Prefs::setInt("MissionCheck", kLevels - 1);
        Prefs::setInt("Time", time);
        e.loadSceneNow(2);
        frames(2);
        GamePlay* gp = e.findLive<GamePlay>();
        EXPECT_NE(gp, nullptr) << "level " << level << " runs on the checkpoint controller";
        return *gp;
    }
    // The child's index is the level's number, so the order of the children under "Levels"
    // matters.
    GameObject* levelRoot(int level) { return e.find("Levels")->child(level); }
    engine::Camera& chase(GamePlay& gp) { return *gp.DriveCamera->getComponent<engine::Camera>(); }

    engine::Engine e;
};

// Where a world point lands on the screen of a 16:9 picture from `cam`, in
// units of the screen's height (x to the right, y up, the middle at 0);
// `ahead` is false for a point behind the camera.
struct OnScreen {
    glm::vec2 at;
    bool ahead;
};
constexpr float kAspect = 16.0f / 9.0f;
// After the division by w, x and y run from -1 to 1. Halving makes the top edge 0.5, and the
// aspect factor puts the right edge at 16/9 * 0.5 = 0.89. Both axes then share one unit, so
// lengths and angles measured between projected points are those seen on the screen. For a point
// behind the camera w is not positive and the division mirrors it, so callers check `ahead` before
// they use `at`.
OnScreen project(const engine::Camera& cam, glm::vec3 world) {
    const glm::vec4 c = cam.projection(kAspect) * cam.view() * glm::vec4(world, 1);
    return {glm::vec2(c.x / c.w * kAspect, c.y / c.w) * 0.5f, c.w > 0};
}

// Compares the tree vertex nearest to the world's origin with the farthest object that has a
// renderer in any level. Both distances are taken along the ground.
TEST_F(GameplayWorld, TheSkylineTreesStandBeyondEveryLevel) {
    play(1);
    GameObject* line = e.find("TreeLine");
    ASSERT_NE(line, nullptr);
    auto* look = line->getComponent<engine::Renderer>();
    ASSERT_NE(look, nullptr);
    auto mesh = engine::buildMesh(look->mesh);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->cutout);
    EXPECT_GT(mesh->triangleCount(), 1000u);
    ASSERT_EQ(mesh->parts.size(), look->materials.size()) << "a billboard for every part";
    float nearest = 1e9f;
    for (const auto& v : mesh->vertices)
        nearest = std::min(nearest, glm::length(ground(v.position)));
    // Nothing of any level (its ground, road, props, people) reaches them.
    float farthest = 0;
    for (int level = 0; level < kLevels; ++level)
        eachBelow(levelRoot(level), [&](GameObject& o) {
            // This is the distance of an object's origin, not of its outermost vertex; the 20
            // metres asked for below leave room for the object's own size.
            if (o.getComponent<engine::Renderer>())
                farthest = std::max(farthest, glm::length(ground(o.transform().position())));
        });
    // `farthest` starts at 0, so a walk that found nothing would make the next check easy to pass;
    // this one rules that out.
    EXPECT_GT(farthest, 50);
    EXPECT_GT(nearest, farthest + 20) << "a skyline tree stands inside a level";
}

// Puts a marker of its own at known bearings and distances around the vehicle, makes it the
// controller's target and compares, on the screen, the arrow's direction with the direction to the
// marker. All three cameras are measured directly, without pressing the camera button.
TEST_F(GameplayWorld, FromEveryCameraTheArrowPointsAtTheTargetWithAReadableLength) {
    // A plain level and one with a car in tow, whose chase camera stands farther back.
    for (int level : {2, 1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GamePlay& gp = play(level);
        ASSERT_NE(gp.Arrow, nullptr);
        GameObject* marker = e.create("Goal");
        const engine::Transform& car = gp.transform();
        struct Case {
            const char* what;
            float bearing, distance;  // degrees right of the vehicle's heading, metres
        };
        const Case cases[] = {{"straight ahead", 0, 40}, {"far ahead", 0, 150},
                              {"half right", 45, 40},    {"right", 90, 30},
                              {"left", -70, 35},         {"close ahead", 0, 12},
                              {"slightly left", -15, 60}};
        // The camera button's cycle: the chase camera, the close one over the cab, the one above.
        for (GameObject* view : {gp.DriveCamera, gp.Camera1, gp.Camera2}) {
            SCOPED_TRACE(view->name);
            const engine::Camera& cam = *view->getComponent<engine::Camera>();
            for (const Case& c : cases) {
                SCOPED_TRACE(c.what);
                const float b = glm::radians(c.bearing);
                // In the vehicle's frame z is forward and x is right: bearing 0 gives (0, 0, 1),
                // 90 gives (1, 0, 0) and -70 gives about (-0.94, 0, 0.34). The rotation then turns
                // that into a world direction.
                const glm::vec3 offset = car.rotation() * glm::vec3(std::sin(b), 0, std::cos(b));
                glm::vec3 at = car.position() + offset * c.distance;
                at.y = scenes::gameplay::kRingSight;  // where a ring's middle is
                marker->transform().setPosition(at);
                gp.target = marker;
                // The controller needs a frame to turn the arrow to the new target; measuring
                // before it would read the arrow of the previous case.
                frames(1);
                const engine::Transform& arrow = gp.Arrow->transform();
                // The arrow is measured along its own z axis, from -0.5 at the tail to 0.5 at the
                // tip, with its transform supplying the real length.
                const OnScreen tail = project(cam, arrow.transformPoint({0, 0, -0.5f}));
                const OnScreen tip = project(cam, arrow.transformPoint({0, 0, 0.5f}));
                const OnScreen goal = project(cam, at);
                ASSERT_TRUE(tail.ahead && tip.ahead && goal.ahead);
                const glm::vec2 points = tip.at - tail.at;
                const glm::vec2 toward = goal.at - 0.5f * (tip.at + tail.at);
                EXPECT_GE(glm::length(points), 0.05f) << "shorter than a twentieth of the screen";
                // Rounding can push the dot product of two unit vectors slightly past 1, where
                // acos gives NaN, so it is clamped first.
                const float off = glm::degrees(std::acos(glm::clamp(
                    glm::dot(glm::normalize(points), glm::normalize(toward)), -1.0f, 1.0f)));
                EXPECT_LT(off, 20) << "degrees between where it points and where the target is";
                EXPECT_LT(std::abs(0.5f * (tip.at.y + tail.at.y)), 0.45f) << "on the screen";
                // The camera from above is left out: only the two views from behind need the arrow
                // higher on the screen than the vehicle.
                if (view != gp.Camera2) {
                    // Above the vehicle on the screen, not hidden behind it.
                    EXPECT_GT(0.5f * (tip.at.y + tail.at.y),
                              project(cam, car.position()).at.y + 0.1f);
                }
            }
        }
    }
}

// Screens of every shape the game is laid out for, each with the top
// banner the gameplay shows (insets in pixels, as the layout takes them).
struct Shape {
    const char* name;
    glm::vec2 screen;
    engine::ui::Insets insets;
};
const Shape kShapes[] = {
    {"4:3", {960, 720}, {0, 0, 88, 0}},
    {"16:9", {1280, 720}, {0, 0, 88, 0}},
    {"2340x1080 with a notch", {2340, 1080}, {96, 40, 132, 0}},
    {"21:9 with notches", {2520, 1080}, {110, 110, 0, 64}},
};

/// The rectangle of the screen (pixels, y up) in which a picture from `cam`
/// shows the meshes of `objects` and of everything shown under them (their
/// vertices in sight, a little grown); `leaveOut` and what is under it are
/// not counted.
engine::ui::Rect shownOnScreen(const engine::Camera& cam, glm::vec2 screen,
                               const std::vector<GameObject*>& objects,
                               const GameObject* leaveOut = nullptr) {
    const glm::mat4 viewProj = cam.projection(screen.x / screen.y) * cam.view();
    // The rectangle starts inside out, so the first vertex in sight sets both corners. If none is
    // in sight it stays inside out and overlaps nothing, which is why the caller also checks its
    // width.
    engine::ui::Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    // The lambda calls itself for the children, which needs a named std::function; an auto
    // variable could not be used in its own initializer.
    std::function<void(GameObject&)> add = [&](GameObject& o) {
        // Returning here skips the whole subtree, not just this object.
        if (&o == leaveOut || !o.activeInHierarchy()) return;
        auto* look = o.getComponent<engine::Renderer>();
        if (auto mesh = look ? engine::buildMesh(look->mesh) : nullptr) {
            const glm::mat4 m = viewProj * o.transform().localToWorld();
            for (const auto& v : mesh->vertices) {
                const glm::vec4 c = m * glm::vec4(v.position, 1);
                // A vertex is in sight when x, y and z all lie between -w and w. Others are
                // dropped rather than moved to the screen's edge, and this has to happen before
                // the division, which means nothing for w of 0 or less.
                if (c.w <= 0 || std::abs(c.x) > c.w || std::abs(c.y) > c.w || std::abs(c.z) > c.w)
                    continue;
                // Maps -1..1 to 0..1 and then to pixels: x = 0.5 on a screen 1280 wide becomes
                // 0.75 * 1280 = 960.
                const glm::vec2 at = (glm::vec2(c) / c.w * 0.5f + 0.5f) * screen;
                r.min = glm::min(r.min, at);
                r.max = glm::max(r.max, at);
            }
        }
        for (auto* t : o.transform().children()) add(t->gameObject());
    };
    for (GameObject* o : objects) add(*o);
    const glm::vec2 grow(0.01f * screen.y);  // the triangles between the vertices
    return {r.min - grow, r.max + grow};
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: for 0..10 and
// 10..20 the test is 10 > 10, which is false.
bool overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return std::min(a.max.x, b.max.x) > std::max(a.min.x, b.min.x) &&
           std::min(a.max.y, b.max.y) > std::max(a.min.y, b.min.y);
}

// Compares two pixel rectangles for every mix of drive side, level, camera and screen shape: the
// one the vehicle and its towed cars fill, and the one the layout gives the readout.
TEST_F(GameplayWorld, NoCameraShowsTheVehicleOrItsCarInTowUnderTheSpeedReadout) {
    // A plain level, a tow level and the loading bay with its lift lever;
    // either drive side (the pedals, and the readout by them, change corner).
    for (int side : {0, 1})
        for (int level : {2, 1, 8}) {
            // The drive side is stored before play() loads the scene, so that the scene is built
            // with it.
            Prefs::setInt("DriveSide", side);
            GamePlay& gp = play(level);
            std::vector<GameObject*> shown{&gp.gameObject()};
            for (GameObject* car : gp.JoinCars)
                if (car->activeInHierarchy()) shown.push_back(car);
            GameObject* readout = e.find("SpeedReadout");
            ASSERT_NE(readout, nullptr);
            // The camera button's cycle: behind, close over the cab, from above.
            for (GameObject* view : {gp.DriveCamera, gp.Camera1, gp.Camera2}) {
                const engine::Camera& cam = *view->getComponent<engine::Camera>();
                for (const Shape& sh : kShapes) {
                    SCOPED_TRACE("level " + std::to_string(level) + ", drive side " +
                                 std::to_string(side) + ", " + view->name + ", " + sh.name);
                    // The insets are global and screenRect works with them, so they are set before
                    // the readout is placed and put back to none after the loops.
                    engine::ui::setSafeInsets(sh.insets);
                    const auto vehicle = shownOnScreen(cam, sh.screen, shown, gp.Arrow);
                    const auto plate = engine::ui::screenRect(*readout, sh.screen);
                    // Without this a vehicle out of view would pass the overlap check, since its
                    // rectangle is then inside out.
                    EXPECT_GT(vehicle.size().x, 0.1f * sh.screen.y) << "the vehicle is in sight";
                    EXPECT_FALSE(overlap(vehicle, plate))
                        << "vehicle (" << vehicle.min.x << "," << vehicle.min.y << ")-("
                        << vehicle.max.x << "," << vehicle.max.y << "), readout (" << plate.min.x
                        << "," << plate.min.y << ")-(" << plate.max.x << "," << plate.max.y << ")";
                }
            }
        }
    engine::ui::setSafeInsets({});
}

// Projects the eight corners of the towed car's bounding box; if all of them are within the
// limits, so is the car.
TEST_F(GameplayWorld, WithACarInTowTheCamerasShowAllOfIt) {
    // The chase camera, and the one from above that orbits the vehicle
    // (the third of the camera button's cycle).
    for (int view : {0, 2})
        for (int level : {1, 7, 13}) {
            SCOPED_TRACE("level " + std::to_string(level) + (view ? ", from above" : ", chase"));
            GamePlay& gp = play(level);
            // Each call moves one step through the camera cycle: none stays on the chase camera,
            // two reach the one from above.
            for (int k = 0; k < view; ++k) gp.CameraChange();
            frames(1);
            GameObject* shown = view ? gp.Camera2 : gp.DriveCamera;
            ASSERT_TRUE(shown->activeInHierarchy());
            const engine::Camera& cam = *shown->getComponent<engine::Camera>();
            // The levels with a car in tow used here are odd, and each has its own entry: level 1
            // takes index 0, level 7 index 3 and level 13 index 6.
            GameObject* tow = gp.JoinCars[static_cast<std::size_t>((level - 1) / 2)];
            ASSERT_TRUE(tow->activeInHierarchy());
            auto mesh = engine::buildMesh(tow->getComponent<engine::Renderer>()->mesh);
            for (int corner = 0; corner < 8; ++corner) {
                // Each bit of `corner` picks the low or high bound of one axis: corner 5, binary
                // 101, is high x, low y and high z.
                const glm::vec3 local{corner & 1 ? mesh->boundsMax.x : mesh->boundsMin.x,
                                      corner & 2 ? mesh->boundsMax.y : mesh->boundsMin.y,
                                      corner & 4 ? mesh->boundsMax.z : mesh->boundsMin.z};
                const OnScreen p = project(cam, tow->transform().transformPoint(local));
                ASSERT_TRUE(p.ahead);
                // Whole above the bottom strip, where the driving controls stand.
                EXPECT_GT(p.at.y, -0.4f) << "corner " << corner << " low in the picture";
                // The screen's sides are at about 0.89 either way, so 0.25 keeps the car well
                // inside the middle third.
                EXPECT_LT(std::abs(p.at.x), 0.25f) << "corner " << corner << " off the middle";
            }
        }
}

// Compares heights on the screen, where 0 is the middle and 0.5 the top edge. The roof has to come
// lowest, with the road ahead and the first target above it.
TEST_F(GameplayWorld, TheChaseCameraShowsTheRoadAheadOverTheVehicle) {
    for (int level : {1, 2, 4}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GamePlay& gp = play(level);
        engine::Camera& cam = chase(gp);
        ASSERT_TRUE(gp.DriveCamera->activeInHierarchy());
        const engine::Transform& car = gp.transform();
        // The top of the cab, the highest point of the vehicle.
        GameObject* body = childNamed(&gp.gameObject(), "Body");
        auto mesh = engine::buildMesh(body->getComponent<engine::Renderer>()->mesh);
        const glm::vec3 roof = body->transform().transformPoint(
            {0, mesh->boundsMax.y, 0.5f * (mesh->boundsMin.z + mesh->boundsMax.z)});
        const float roofOnScreen = project(cam, roof).at.y;
        EXPECT_LT(roofOnScreen, -0.02f) << "the vehicle keeps to the lower half";
        // The road 15 m ahead of the bonnet already shows above the cab, and
        // the first target stands in the middle of the screen, clear of it.
        const glm::vec3 road = car.position() + car.forward() * 17.0f;
        // The point is 17 metres from the vehicle's origin. Being higher on the screen than the
        // roof means that the cab does not hide it.
        EXPECT_GT(project(cam, road).at.y, roofOnScreen);
        const OnScreen first = project(cam, gp.target->transform().position());
        ASSERT_TRUE(first.ahead);
        EXPECT_GT(first.at.y, roofOnScreen + 0.05f);
        EXPECT_LT(std::abs(first.at.x), 0.35f) << "not out by the buttons on the right";
        EXPECT_LT(first.at.y, 0.35f) << "below the top bar";
    }
}

// Measures the bar's extent along the vehicle's axes rather than its own. A bar turned upright
// would carry its length into y and fail the height limit, even though its mesh is unchanged.
TEST_F(GameplayWorld, TheTowBarLiesLowAlongTheVehicleInsteadOfStandingUpBehindIt) {
    GamePlay& gp = play(1);
    ASSERT_TRUE(gp.join2->activeInHierarchy());
    auto mesh = engine::buildMesh(gp.join2->getComponent<engine::Renderer>()->mesh);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : mesh->vertices) {
        // In the vehicle's own frame: x across, y up, z along.
        const glm::vec3 p =
            gp.transform().inverseTransformPoint(gp.join2->transform().transformPoint(v.position));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    EXPECT_GT(hi.z - lo.z, 1.5f);
    EXPECT_LT(hi.y - lo.y, 0.4f);
    EXPECT_LT(hi.x - lo.x, 0.4f);
}

// Follows each level's stops in order and compares each ring's forward direction with the straight
// line from the stop before it.
TEST_F(GameplayWorld, EveryRingFacesTheRoadIntoItAndHasABeaconSeenFromAfar) {
    play(2);
    int rings = 0;
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameObject* root = levelRoot(level);
        // The first stretch of road begins where the player starts; after that `from` moves on at
        // every stop, with or without a ring, because the road runs through all of them.
        glm::vec2 from = ground(childNamed(root, "PlayerStartingPoint")->transform().position());
        GameObject* stops = childNamed(root, "CheckPoints");
        ASSERT_NE(stops, nullptr);
        for (int k = 0; k < stops->transform().childCount(); ++k) {
            GameObject* stop = stops->child(k);
            const glm::vec2 at = ground(stop->transform().position());
            if (stop->tag == "CheckPoints" || stop->tag == "CheckPoint2") {
                SCOPED_TRACE(stop->name);
                ++rings;
                const glm::vec2 road = glm::normalize(at - from);
                const glm::vec2 facing = glm::normalize(ground(stop->transform().forward()));
                // The absolute value accepts a ring turned either way round, as it looks the same
                // from both sides. cos(10 degrees) is about 0.985, so a ring 5 degrees off (0.996)
                // passes and one 15 degrees off (0.966) fails.
                EXPECT_GT(std::abs(glm::dot(road, facing)), std::cos(glm::radians(10.0f)));
                GameObject* beacon = childNamed(stop, "Beacon");
                ASSERT_NE(beacon, nullptr);
                EXPECT_GE(beacon->transform().localScale().y, 20);
                EXPECT_GE(beacon->transform().localScale().x, 2);
            }
            from = at;
        }
    }
    // Guards against passing because no stop carried a ring's tag.
    EXPECT_GT(rings, 30);
}

// Moves the vehicle into the bay and out again by setting its position, and checks that the light
// follows both ways.
TEST_F(GameplayWorld, AParkingBayIsPaintedAndItsTargetLightsOnlyWhileTheVehicleIsInIt) {
    GamePlay& gp = play(1);
    GameObject* bay = nullptr;
    GameObject* stops = childNamed(levelRoot(1), "CheckPoints");
    for (int k = 0; k < stops->transform().childCount(); ++k)
        if (stops->child(k)->tag == "Bus_Park") bay = stops->child(k);
    ASSERT_NE(bay, nullptr);
    ASSERT_NE(childNamed(bay, "Lines"), nullptr);
    GameObject* target = childNamed(bay, "Target");
    ASSERT_NE(target, nullptr);
    auto* light = bay->getComponent<BayLight>();
    ASSERT_NE(light, nullptr);
    // Reads the colour from the material at every call, so each check sees its present value and
    // not one kept from before.
    auto colour = [&] { return target->getComponent<engine::Renderer>()->material()->color; };

    bay->setActive(true);  // as when the checkpoints before it are collected
    frames(3);
    EXPECT_FALSE(light->lit());
    EXPECT_EQ(colour(), light->Dim);
    // The vehicle drives into the bay...
    engine::Transform& car = gp.transform();
    const glm::vec3 outside = car.position();
    glm::vec3 inBay = bay->transform().position();
    // Keeps the vehicle's own height, since the bay's origin need not be at the height where the
    // vehicle rides.
    inBay.y = outside.y;
    car.setPosition(inBay);
    // Ten frames are about 0.17 seconds: long enough for the stay to be noticed and `time` to
    // start, yet too short for the parking to count, as the last check confirms.
    frames(10);
    EXPECT_GT(gp.time, 0) << "the controller counts the stay";
    EXPECT_TRUE(light->lit());
    EXPECT_EQ(colour(), light->Lit);
    // ...and leaves it before it counts as parked.
    car.setPosition(outside);
    frames(10);
    EXPECT_FALSE(light->lit());
    EXPECT_EQ(colour(), light->Dim);
    EXPECT_EQ(gp.counter, 0);
}

// Collects the ground rectangle and height of each thin mesh in a level, then compares all pairs.
// Two surfaces that overlap at the same height would flicker, as the depth test cannot settle
// which is in front.
TEST_F(GameplayWorld, NoTwoGroundSurfacesOfALevelLieInOnePlane) {
    play(2);
    GameObject* terrain = e.find("Terrain");
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getComponent<engine::Renderer>(), nullptr)
        << "the terrain draws the ground, once";
    struct Surface {
        std::string name;
        glm::vec2 min, max;
        float y;
    };
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::vector<Surface> flat;
        eachBelow(levelRoot(level), [&](GameObject& o) {
            auto* r = o.getComponent<engine::Renderer>();
            if (!r) return;
            auto mesh = engine::buildMesh(r->mesh);
            // Inside the lambda a failed ASSERT leaves only this call, so the walk goes on with
            // the next object.
            ASSERT_TRUE(mesh) << o.name;
            if (mesh->boundsMax.y - mesh->boundsMin.y > 0.05f) return;  // not lying flat
            const glm::mat4 m = o.transform().localToWorld();
            // The height starts at 0 and only grows, so a surface below ground level is recorded
            // as 0 and fails the 0.02 check instead of slipping through.
            Surface s{o.name, glm::vec2(1e9f), glm::vec2(-1e9f), 0};
            for (const auto& v : mesh->vertices) {
                const glm::vec3 w = glm::vec3(m * glm::vec4(v.position, 1));
                // The rectangle follows the world's axes, so for a turned surface it is larger
                // than the surface itself. The pair check can then be too strict, but does not
                // miss an overlap.
                s.min = glm::min(s.min, ground(w));
                s.max = glm::max(s.max, ground(w));
                s.y = std::max(s.y, w.y);
            }
            flat.push_back(s);
        });
        EXPECT_GE(flat.size(), 1u) << "at least its road";
        for (std::size_t a = 0; a < flat.size(); ++a) {
            EXPECT_GE(flat[a].y, 0.02f) << flat[a].name << " lies in the terrain's plane";
            for (std::size_t b = a + 1; b < flat.size(); ++b) {
                const Surface &p = flat[a], &q = flat[b];
                const bool overlap = p.min.x < q.max.x && q.min.x < p.max.x && p.min.y < q.max.y &&
                                     q.min.y < p.max.y;
                if (overlap) {
                    EXPECT_GE(std::abs(p.y - q.y), 0.02f) << p.name << " and " << q.name;
                }
            }
        }
    }
}

// Rebuilds the driven way from the level's data, gathers the ground rectangles of stops and water,
// and checks every crop vertex against both.
TEST_F(GameplayWorld, CropsGrowInTheFarmLevelsClearOfEveryWayTheLevelIsDriven) {
    const scenes::gameplay::Values values = scenes::gameplay::readValues();
    const float roadEdge = 0.5f * values.roadWidth;
    int farms = 0;
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto& data = *values.levels[static_cast<std::size_t>(level)];
        Prefs::setInt("Level", level);
        e.loadSceneNow(2);
        frames(2);
        GameObject* root = levelRoot(level);
        ASSERT_TRUE(root->activeInHierarchy());
        // The way the level is driven, from the start through every stop to its end.
        std::vector<glm::vec2> way{ground(data.start.position)};
        for (const auto& stop : data.route) way.push_back(ground(stop.position));
        if (data.finish) way.push_back(ground(data.finish->position));
        if (data.onSite) {
            way.push_back(ground(data.onSite->check));
            way.push_back(ground(data.onSite->cylinder));
        }
        auto fromTheWay = [&](glm::vec2 p) {
            float d = 1e9f;
            for (std::size_t k = 0; k + 1 < way.size(); ++k) {
                const glm::vec2 a = way[k], ab = way[k + 1] - a;
                // The clamp keeps the nearest point on the stretch itself. For a stretch from (0,
                // 0) to (0, 40) and p = (5, 50), t would be 1.25; held at 1, it gives the distance
                // to the end, about 11.2, instead of 5 to a line running on.
                const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                d = std::min(d, glm::length(p - (a + t * ab)));
            }
            return d;
        };
        // What the player drives into or must keep out of: stops, water, ditches, the finish.
        std::vector<std::pair<glm::vec2, glm::vec2>> volumes;
        eachBelow(root, [&](GameObject& o) {
            auto* c = o.getComponent<engine::Collider>();
            // Triggers count whatever their tag, solid colliders only when tagged as water; other
            // solid bodies are no concern of this check.
            if (!c || (!c->isTrigger && o.tag != "Water")) return;
            glm::vec2 lo(1e9f), hi(-1e9f);
            for (int k = 0; k < 8; ++k) {
                const glm::vec3 half = 0.5f * c->size;
                const glm::vec3 corner = c->center + glm::vec3(k & 1 ? half.x : -half.x,
                                                               k & 2 ? half.y : -half.y,
                                                               k & 4 ? half.z : -half.z);
                // The corners are transformed one by one because the object may be turned; the
                // rectangle around them then covers the whole collider.
                const glm::vec2 g = ground(o.transform().transformPoint(corner));
                lo = glm::min(lo, g);
                hi = glm::max(hi, g);
            }
            volumes.push_back({lo, hi});
        });
        int fields = 0;
        for (auto* t : root->transform().children()) {
            GameObject& field = t->gameObject();
            // rfind with position 0 can match only at the start, so this keeps names that begin
            // with "Crops".
            if (field.name.rfind("Crops", 0) != 0) continue;
            SCOPED_TRACE(field.name);
            ++fields;
            EXPECT_EQ(field.getComponent<engine::Collider>(), nullptr) << "decoration only";
            auto* look = field.getComponent<engine::Renderer>();
            ASSERT_NE(look, nullptr);
            EXPECT_FALSE(look->castShadows);
            auto mesh = engine::buildMesh(look->mesh);
            ASSERT_TRUE(mesh);
            EXPECT_TRUE(mesh->cutout);
            EXPECT_EQ(mesh->parts.size(), 1u) << "one draw a field";
            ASSERT_NE(look->material(), nullptr);
            EXPECT_NE(look->material()->mainTexture, nullptr);
            float nearest = 1e9f;
            int inVolumes = 0;
            for (const auto& v : mesh->vertices) {
                const glm::vec2 p = ground(field.transform().transformPoint(v.position));
                nearest = std::min(nearest, fromTheWay(p));
                // Vertices are counted and checked once after the loop, so a misplaced field gives
                // one failure and not one for every vertex.
                for (const auto& [lo, hi] : volumes)
                    inVolumes += p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y;
            }
            EXPECT_GT(nearest, roadEdge + 2) << "metres from the middle of the way";
            EXPECT_EQ(inVolumes, 0) << "corners of billboards in a stop, water or a ditch";
        }
        // The scenery models that stand about need no body: nothing drives into them.
        eachBelow(root, [&](GameObject& o) {
            auto* r = o.getComponent<engine::Renderer>();
            if (r && (r->mesh == "pickup" || r->mesh == "trailer" || r->mesh == "ramp" ||
                      r->mesh == "traffic_cone")) {
                EXPECT_EQ(o.getComponent<engine::Collider>(), nullptr) << o.name;
            }
        });
        // A single field is not enough for a level to count as a farm.
        if (fields >= 2) ++farms;
    }
    EXPECT_GE(farms, 5) << "levels with fields of crops";
}

// Loads the same level at different stored times and compares night with noon, so the limits are
// relative to the noon values and not fixed colours.
TEST_F(GameplayWorld, AtNightTheSkyIsDarkTheHeadlightsAreOnAndWindowsAreLit) {
    auto litWindows = [&] {
        int lit = 0;
        // Counts glowing material slots on active renderers, not windows: a renderer with two such
        // materials adds two, and an empty slot adds nothing.
        for (auto* r : e.all<engine::Renderer>())
            if (r->isActiveAndEnabled())
                for (const auto& m : r->materials) lit += m && glm::length(m->emission) > 0.1f;
        return lit;
    };
    auto lamps = [&] {
        int n = 0;
        for (auto* l : e.all<engine::Lamp>()) n += l->isActiveAndEnabled();
        return n;
    };
    play(2, 1);  // noon
    // Copied by value, because the later loads bring their own environment and these have to stay
    // the noon values.
    const glm::vec3 noonSky = engine::Environment::active()->skyColor;
    const float noonSun = engine::Environment::active()->sunIntensity;
    EXPECT_EQ(lamps(), 0);
    EXPECT_EQ(litWindows(), 0);
    EXPECT_EQ(engine::Environment::active()->stars, 0);

    play(2, 3);  // night
    const engine::Environment& night = *engine::Environment::active();
    EXPECT_LT(glm::length(night.skyColor), 0.3f * glm::length(noonSky));
    EXPECT_LT(night.sunIntensity, 0.5f * noonSun);
    EXPECT_GT(night.stars, 0);
    EXPECT_GE(lamps(), 1) << "the vehicle's headlights";
    EXPECT_GE(litWindows(), 2) << "the headlight lenses and the house's windows";

    play(2, 7);  // a time the menu never stores: noon
    // Exact equality is asked for: an unknown time has to give the very noon colour, not one close
    // to it.
    EXPECT_EQ(engine::Environment::active()->skyColor, noonSky);
    EXPECT_EQ(lamps(), 0);
}

}  // namespace
