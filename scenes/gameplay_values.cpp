// Reading and checking the gameplay scene's values: assets/gameplay/scene.json
// and the level files it lists. Everything is read before an object is made,
// so a bad file gives one clear error instead of half a scene. A level file
// that cannot be used takes only its own level out of the scene.
#include <stdexcept>

#include "engine/render/meshes.h"
#include "engine/render/textures.h"
#include "engine/services/log.h"
#include "engine/services/value_file.h"
#include "scenes/gameplay_build.h"

namespace scenes::gameplay {
namespace {

using engine::FieldRef;
using engine::FieldVisitor;
using engine::readWith;
using engine::ValueNode;

// Relative to the asset folder: readValues() opens it as it stands, and text() puts "assets/"
// before it in its message.
constexpr const char* kSceneFile = "gameplay/scene.json";

/// A ground position: [x, z] on the ground or [x, y, z].
glm::vec3 groundPointOf(const ValueNode& n) {
    // The count of numbers decides: [4, 9] becomes (4, 0, 9), at height 0, and a list of another
    // length goes to the vec3 read.
    const auto xz = n.as<std::vector<float>>();
    return xz.size() == 2 ? glm::vec3(xz[0], 0, xz[1]) : n.as<glm::vec3>();
}

// The reader holds a reference to point, so the target must outlive the visit. The fields()
// methods below pass members of the object being read.
FieldRef groundPoint(glm::vec3& point) {
    return readWith([&point](const ValueNode& n) { point = groundPointOf(n); });
}

/// One number for every axis, or three.
FieldRef scaleOf(glm::vec3& scale) {
    // A bare 2 becomes (2, 2, 2). The JSON type is asked first because the two forms need
    // different reads.
    return readWith([&scale](const ValueNode& n) {
        scale = n.json().is_number() ? glm::vec3(n.as<float>()) : n.as<glm::vec3>();
    });
}

// An empty name passes, as it stands for no mesh at all. The caller's node comes along only so
// that the fault can point at the place in the file.
void checkMesh(const ValueNode& n, const std::string& mesh) {
    if (!mesh.empty() && !engine::meshes::known(mesh)) n.fault("names an unknown mesh " + mesh);
}

void checkTexture(const ValueNode& n, const std::string& name) {
    if (!name.empty() && !engine::textures::get(name)) n.fault("names an unknown texture " + name);
}

FieldRef meshName(std::string& mesh) {
    return readWith([&mesh](const ValueNode& n) {
        mesh = n.as<std::string>();
        checkMesh(n, mesh);
    });
}

FieldRef textureName(std::string& texture) {
    return readWith([&texture](const ValueNode& n) {
        texture = n.as<std::string>();
        checkTexture(n, texture);
    });
}

// The node is the whole list, so it is the name in the fault's message that tells which entry is
// wrong.
FieldRef meshNames(std::vector<std::string>& meshes) {
    return readWith([&meshes](const ValueNode& n) {
        meshes = n.as<std::vector<std::string>>();
        for (const auto& m : meshes) checkMesh(n, m);
    });
}

FieldRef textureNames(std::vector<std::string>& textures) {
    return readWith([&textures](const ValueNode& n) {
        textures = n.as<std::vector<std::string>>();
        for (const auto& t : textures) checkTexture(n, t);
    });
}

/// A word of a few the file may write, each standing for one of T.
template <class T>
FieldRef oneOf(T& target, std::vector<std::pair<const char*, T>> words, const char* what) {
    // The word list is moved into the reader, which runs after oneOf() has returned. The what text
    // is kept as a bare pointer, so it has to be a string literal or live as long. With "solid or
    // trigger" and the word "soft" the fault reads "is solid or trigger, not soft", and the target
    // keeps its value.
    return readWith([&target, words = std::move(words), what](const ValueNode& n) {
        const std::string w = n.as<std::string>();
        for (const auto& [word, value] : words)
            if (w == word) {
                target = value;
                return;
            }
        n.fault(std::string("is ") + what + ", not " + w);
    });
}

// Reads one level and then applies the rules that span several of its fields. A fault here travels
// up to readValues(), which drops this level alone.
Level levelOf(const std::string& file) {
    const engine::ValueFile values(file);
    const ValueNode j = values.root();
    Level l = j.read<Level>();
    // Level::fields() does not visit the file name, so it is set by hand.
    l.file = file;
    // Level::fields() reads the road as plain text, so its texture is looked up here, and a
    // default name is looked up too. Without a "road" key there is no node to blame, and the fault
    // falls on the root.
    checkTexture(j.has("road") ? j.at("road") : j, l.road);
    // Zero passes. It is also the time wireShared() fills in for a level that was left out.
    if (l.time < 0) j.at("time").fault("is a time limit, which is not negative");
    if (l.route.empty()) j.at("route").fault("needs a stop");
    bool parks = false;
    // A single parking stop is enough to make truckSetPos required. The field itself is read as
    // optional, because its reader cannot see the route.
    for (const auto& p : l.route) parks = parks || p.kind == RoutePoint::Kind::Parking;
    if (parks && !l.truckSetPos) j.fault("has parking bays, so it needs truckSetPos");
    return l;
}

/// What the values read cannot say each on its own: how many there are, and
/// how they stand to one another.
void check(const ValueNode& j, const Values& v) {
    if (v.levelFiles.size() != kLevelCount)
        j.at("levels").fault("lists the " + std::to_string(kLevelCount) + " level files");
    // buildVehicles() indexes this list from 0 to kVehicleCount - 1 with no test of its own, so a
    // list of another length has to stop here.
    if (v.vehicles.size() != kVehicleCount) j.at("vehicles").fault("lists the four vehicles");
    if (v.wheelSets.empty()) j.at("wheels").at("sets").fault("needs a wheel set");
    // wireGamePlay() looks these cameras up by name and buildArrows() needs DriveCamera for its
    // tow levels. A renamed camera must change there as well as here and in the file.
    const char* needed[] = {"DriveCamera", "Camera1", "Camera2", "CameraView"};
    for (const char* name : needed) {
        bool seen = false;
        for (const CameraSpec& c : v.cameras) seen = seen || c.name == name;
        if (!seen) j.at("cameras").fault(std::string("needs ") + name);
    }
    const ValueNode tow = j.at("towCars");
    // buildTowCars() takes paint k for car k without a range test, so the count must match
    // exactly.
    if (v.towPaints.size() != kTowCars) tow.at("paints").fault("lists seven cars");
    // Both ends are shut out: 0 and 90 fault, 89.5 passes. Asking for the good range and negating
    // it also turns away a value that is not a number.
    if (!(v.towSwingLimit > 0 && v.towSwingLimit < 90))
        tow.at("swingLimit").fault("is between 0 and 90 degrees");
    // This is a lower bound: further pieces are welcome, and buildCargo() makes one object for
    // each entry.
    if (v.cargo.size() < kCargoChoices) j.at("cargo").fault("needs at least seven pieces");
    if (!(v.cargoGrip > 0 && v.cargoGrip <= 1)) j.at("cargoGrip").fault("is above 0, at most 1");
    if (!(v.cargoMass > 0)) j.at("cargoMass").fault("is above 0");
    // noon is an index into the looks, read from "otherwise": with four looks it may be 0 to 3.
    // The test for a negative comes before the size is compared as an int.
    if (v.timesOfDay.empty() || v.noon < 0 || v.noon >= static_cast<int>(v.timesOfDay.size()))
        j.at("timesOfDay").fault("needs its looks and an otherwise among them");
    const TreeLine& t = v.treeLine;
    // The rules hold only when the file has the key, so defaults are not judged. No trees is
    // allowed, but from must be strictly below to. The height is a low and high pair that may be
    // equal, so (3, 3) passes and (5, 3) faults.
    if (j.has("treeLine") && (t.trees < 0 || !(t.from < t.to) || !(t.height.x > 0) ||
                              t.height.x > t.height.y || t.textures.empty()))
        j.at("treeLine")
            .fault("needs a count, a ring (from below to), heights above 0 and its billboards");
    // Here crossRows may be 0 while rows, across and stretch may not. The two heights may be
    // equal, which gives a kind a single height.
    for (const CropKind& k : v.crops.kinds)
        if (!(k.rows > 0 && k.across > 0 && k.stretch > 0 && k.crossRows >= 0 && k.height.x > 0 &&
              k.height.x <= k.height.y))
            j.at("crops").fault(
                "needs each kind's rows, across and stretch above 0 and heights above 0 (" + k.name +
                " has not)");
}

/// The range the garage's sliders give the saved suspension; the menu's file
/// owns it. Without it the vehicles keep the shipped range.
void garageSuspension(Values& v) {
    // The fault is caught here so that trouble in the menu's file does not stop the gameplay scene
    // from loading.
    try {
        const engine::ValueFile menu("menu/main_menu.json");
        const ValueNode s = menu.root().at("suspension");
        const auto range = s.read<kit::Range>();
        if (!(range.min <= range.max)) s.fault("has its min above its max");
        // Assigned last, after the range has passed, so a fault on the way leaves v.suspension as
        // it was.
        v.suspension = range;
    } catch (const engine::ValueFault& e) {
        engine::Log::error(std::string(e.what()) +
                           "; the vehicles keep the suspension range 0 to 0.4");
    }
}

}  // namespace

void Placement::fields(FieldVisitor& v) {
    v.visit("at", groundPoint(position));
    v.optional("rotation", rotation);
    // A short form that sets the y angle alone. It comes after rotation, so with both given
    // heading wins on y: rotation [10, 20, 0] and heading 90 make (10, 90, 0).
    v.optional("heading", readWith([this](const ValueNode& n) { rotation.y = n.as<float>(); }));
}

void Thing::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, name);
    v.optional("mesh", meshName(mesh));
    v.optional("tag", tag);
    v.optional("texture", textureName(texture));
    // Called directly rather than visited under a key, so at, rotation and heading stand beside
    // name in the file, not in an object of their own.
    at.fields(v);
    v.optional("scale", scaleOf(scale));
    v.optional("rgb", engine::rgb255(color));
    v.optional("collider", oneOf(collider, {{"solid", Body::Solid}, {"trigger", Body::Trigger}},
                                 "solid or trigger"));
    v.optional("size", size);
    v.optional("center", center);
    v.optional("active", active);
    // The names are compared letter for letter, "Passanger" as spelled here included. A new
    // component has to be added to this test before a file may use it.
    v.optional("components", readWith([this](const ValueNode& n) {
                   components = n.as<std::vector<std::string>>();
                   for (const auto& c : components)
                       if (c != "LevelFail" && c != "Passanger") n.fault("has an unknown " + c);
               }));
    v.optional("pess", pess);
}

void Fitting::fields(FieldVisitor& v) {
    at.fields(v);
    v.optional("scale", scaleOf(scale));
    v.optional("rgb", engine::rgb255(color));
}

void RoutePoint::fields(FieldVisitor& v) {
    v.visit("kind", oneOf(kind,
                          {{"checkpoint", Kind::Checkpoint},
                           {"checkpoint2", Kind::Checkpoint2},
                           {"parking", Kind::Parking},
                           {"end", Kind::End},
                           {"completing", Kind::Completing}},
                          "a route stop (checkpoint, checkpoint2, parking, end or completing)"));
    v.visit("at", groundPoint(position));
    // Kept as an optional so that a stop with no heading differs from one that faces 0.
    v.optional("heading", engine::readOptional(heading));
}

void OnSite::fields(FieldVisitor& v) {
    v.visit("cylinder", groundPoint(cylinder));
    v.visit("check", groundPoint(check));
    // Unlike cylinder and check, the block is an object with its point under "at".
    v.visit("block", engine::group([this](FieldVisitor& b) { b.visit("at", groundPoint(block)); }));
    TRACTOR_FIELDS(v, camera, lift);
}

void Level::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, title);
    // cargoLevel() compares this word with "GamePlay1" and treats anything else as the checkpoint
    // controller, so a misspelling would quietly build the wrong kind of level if it got past
    // here.
    v.visit("controller", readWith([this](const ValueNode& n) {
                controller = n.as<std::string>();
                if (controller != "GamePlay" && controller != "GamePlay1")
                    n.fault("is GamePlay or GamePlay1, not " + controller);
            }));
    v.optional("road", road);
    TRACTOR_FIELDS(v, time, start);
    v.optional("p1", readWith([this](const ValueNode& n) { p1 = groundPointOf(n); }));
    TRACTOR_FIELDS(v, route);
    v.optional("truckSetPos", engine::readOptional(truckSetPos));
    // For finish and onSite, presence alone matters later: wireLevelExtras() adds LevelComplete
    // for the first, and ThirdScript with the guide arrow shown for the second.
    v.optional("finish", engine::readOptional(finish));
    v.optional("onSite", engine::readOptional(onSite));
    v.optional("objects", objects);
    v.optional("crops", crops);
}

void TreeLine::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, trees, from, to, height);
    v.visit("textures", textureNames(textures));
}

void TimeOfDay::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, sunDirection);
    v.visit("sunRgb", engine::rgb255(sunColor));
    TRACTOR_FIELDS(v, sunIntensity);
    v.visit("ambientRgb", engine::rgb255(ambient));
    v.visit("skyRgb", engine::rgb255(sky));
    v.visit("horizonRgb", engine::rgb255(horizon));
    v.visit("fogRgb", engine::rgb255(fog));
    // Distances, not the colour, which is fogRgb: [40, 200] sets fogStart to 40 and fogEnd to 200.
    // The count is tested before the two are indexed.
    v.visit("fog", readWith([this](const ValueNode& n) {
                const auto range = n.as<std::vector<float>>();
                if (range.size() != 2) n.fault("needs its start and end");
                fogStart = range[0];
                fogEnd = range[1];
            }));
    v.optional("stars", stars);
    v.optional("lights", lights);
}

void VehicleModel::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, name);
    v.visit("mesh", meshName(mesh));
    v.visit("paint", textureName(paint));
    // One number for the whole vehicle. The builder also multiplies the collider's size and centre
    // and the cargo's positions by it, so at 1.5 a piece at x 2 lands at x 3.
    v.optional("scale", scale);
}

// Only the colour is read. fitOut() picks the mesh by the set's place in the list, so reordering
// the sets gives each colour another wheel shape.
void WheelSet::fields(FieldVisitor& v) {
    v.visit("rgb", engine::rgb255(color));
}

void CameraSpec::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, name);
    at.fields(v);
    v.optional("depth", depth);
    v.optional("active", active);
    // On a tow level buildCameras() uses this placement instead of the usual one. A camera without
    // it stays where it is.
    v.optional("towing", engine::readOptional(towing));
}

// The groups follow the nesting of the file, but their values land in flat members of Values,
// which is why each lambda captures this.
void Values::fields(FieldVisitor& v) {
    using engine::group;
    // Only the file names are read here. The levels themselves are filled in by readValues()
    // afterwards.
    v("levels", levelFiles);
    TRACTOR_FIELDS(v, vehicles);
    v.visit("body", group([this](FieldVisitor& b) {
                TRACTOR_FIELDS(b, mass, colliderSize, colliderCenter);
            }));
    v.visit("wheels", group([this](FieldVisitor& w) {
                // The order is front left, front right, rear left, rear right: fitOut() names the
                // wheels by index and gives the first two frontScale. The count must be right
                // before the copy, which writes as many entries as the file lists.
                w.visit("corners", readWith([this](const ValueNode& n) {
                            const auto four = n.as<std::vector<glm::vec3>>();
                            if (four.size() != corners.size()) n.fault("lists the four corners");
                            std::copy(four.begin(), four.end(), corners.begin());
                        }));
                w("frontScale", frontWheelScale);
                w("rearScale", rearWheelScale);
                w("sets", wheelSets);
            }));
    TRACTOR_FIELDS(v, flag);
    v.visit("arrow", group([this](FieldVisitor& a) {
                arrow.fields(a);
                a.optional("towingScale", towingArrowScale);
            }));
    TRACTOR_FIELDS(v, guideArrow, cameras);
    v.visit("hitch", group([this](FieldVisitor& h) {
                TRACTOR_FIELDS(h, join1, join2, hook, hitchSeconds);
            }));
    v.visit("towCars", group([this](FieldVisitor& t) {
                t("at", towAt);
                t.visit("paints", textureNames(towPaints));
                t.visit("body", group([this](FieldVisitor& b) {
                            b("mass", towMass);
                            b("size", towSize);
                            b("center", towCenter);
                        }));
                t("wheels", towWheels);
                t("wheelRadius", towWheelRadius);
                t("hitch", towHitch);
                t("swingLimit", towSwingLimit);
                t("twistLimit", towTwistLimit);
            }));
    v.optional("obstacles", meshNames(obstacles));
    TRACTOR_FIELDS(v, cargo, cargoGrip, cargoMass);
    v.visit("terrain", group([this](FieldVisitor& t) {
                t("size", terrainSize);
                t.visit("layers", textureNames(terrainLayers));
            }));
    v.visit("road", group([this](FieldVisitor& r) { r("width", roadWidth); }));
    v.visit("rain", group([this](FieldVisitor& r) {
                r("maxParticles", rainParticles);
                r("overcast", rainLook);
            }));
    v.optional("treeLine", treeLine);
    v.optional("crops", crops);
    v.visit("timesOfDay", group([this](FieldVisitor& t) {
                t("looks", timesOfDay);
                t("otherwise", noon);
            }));
    v.visit("bayTarget", group([this](FieldVisitor& b) {
                b.visit("dimRgb", engine::rgb255(bayTargetDim));
                b.visit("litRgb", engine::rgb255(bayTargetLit));
            }));
    v.visit("checkpointSound", kit::clip(checkpointSound));
    v.visit("texts", engine::readAs(texts));
    v.visit("links", group([this](FieldVisitor& l) { l("rate", rateLink); }));
}

// A const call can still add to texts. The missing key is stored as its own text, so the error is
// logged on the first request only, and later ones find the entry. The reference returned points
// into texts and must not outlive this object.
const std::string& Values::text(const std::string& key) const {
    auto it = texts.find(key);
    if (it == texts.end()) {
        // Found missing halfway through building the scene: a word on screen
        // beats a scene left half made.
        engine::Log::error(std::string("assets/") + kSceneFile + ": texts." + key +
                           " is missing; the key is shown instead");
        it = texts.emplace(key, key).first;
    }
    return it->second;
}

Values readValues() {
    const engine::ValueFile file(kSceneFile);
    const ValueNode j = file.root();
    // A fault in this read or in check() is not caught here, so it reaches the caller and no
    // Values come back.
    Values v = j.read<Values>();
    check(j, v);
    // Every piece has its own body on the bed, whatever the file says.
    for (Thing& piece : v.cargo) piece.collider = Thing::Body::Solid;

    // A level file that cannot be used takes out its own level only: the
    // controller finds that level missing, says so and ends it cleanly.
    for (std::size_t n = 0; n < v.levelFiles.size(); ++n) {
        try {
            v.levels.push_back(levelOf(v.levelFiles[n]));
        } catch (const engine::ValueFault& e) {
            engine::Log::error(std::string(e.what()) + "; level " + std::to_string(n) +
                               " is left out");
            // The empty entry keeps the numbering: if level 3 fails, level 4 is still at index 4.
            // currentLevel() looks levels up by that index, and towLevel() goes by whether it is
            // odd.
            v.levels.push_back(std::nullopt);
        }
    }
    garageSuspension(v);
    return v;
}

}  // namespace scenes::gameplay
