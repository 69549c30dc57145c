// Reading and checking the gameplay scene's values: assets/gameplay/scene.json
// and the level files it lists. Everything is read before an object is made,
// so a bad file gives one clear error instead of half a scene.
#include <nlohmann/json.hpp>

#include <stdexcept>

#include "engine/render/meshes.h"
#include "engine/render/textures.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "scenes/gameplay_build.h"

namespace scenes::gameplay {
namespace {

using json = nlohmann::json;

constexpr const char* kSceneFile = "gameplay/scene.json";

struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

glm::vec3 vec3(const json& a) {
    if (!a.is_array() || a.size() != 3) throw BadValue("expected three numbers, got " + a.dump());
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

/// A ground position: [x, z] on the ground or [x, y, z].
glm::vec3 groundPoint(const json& a) {
    if (a.is_array() && a.size() == 2) return {a[0].get<float>(), 0, a[1].get<float>()};
    return vec3(a);
}

glm::vec3 rgb(const json& a) {
    return vec3(a) / 255.0f;
}

glm::vec3 scaleOf(const json& j) {
    if (!j.contains("scale")) return glm::vec3(1);
    const json& s = j.at("scale");
    return s.is_number() ? glm::vec3(s.get<float>()) : vec3(s);
}

/// {"at": ..., "heading": yaw} or {"at": ..., "rotation": [x, y, z]}.
Placement placement(const json& j) {
    Placement p;
    p.position = groundPoint(j.at("at"));
    if (j.contains("rotation")) p.rotation = vec3(j.at("rotation"));
    if (j.contains("heading")) p.rotation.y = j.at("heading").get<float>();
    return p;
}

void checkMesh(const std::string& mesh) {
    if (!mesh.empty() && !engine::meshes::known(mesh)) throw BadValue("unknown mesh " + mesh);
}

void checkTexture(const std::string& name) {
    if (!name.empty() && !engine::textures::get(name)) throw BadValue("unknown texture " + name);
}

Thing thingOf(const json& j) {
    Thing t;
    t.name = j.at("name").get<std::string>();
    t.mesh = j.value("mesh", std::string());
    checkMesh(t.mesh);
    t.tag = j.value("tag", std::string("Untagged"));
    t.texture = j.value("texture", std::string());
    checkTexture(t.texture);
    t.at = placement(j);
    t.scale = scaleOf(j);
    if (j.contains("rgb")) t.color = rgb(j.at("rgb"));
    const std::string body = j.value("collider", std::string());
    if (body == "solid")
        t.collider = Thing::Body::Solid;
    else if (body == "trigger")
        t.collider = Thing::Body::Trigger;
    else if (!body.empty())
        throw BadValue(t.name + ": collider is solid or trigger, not " + body);
    if (j.contains("size")) t.size = vec3(j.at("size"));
    if (j.contains("center")) t.center = vec3(j.at("center"));
    t.active = j.value("active", true);
    t.components = j.value("components", std::vector<std::string>{});
    for (const auto& c : t.components)
        if (c != "LevelFail" && c != "Passanger")
            throw BadValue(t.name + ": unknown component " + c);
    t.pess = j.value("pess", 0.0f);
    return t;
}

RoutePoint::Kind kindOf(const std::string& k) {
    if (k == "checkpoint") return RoutePoint::Kind::Checkpoint;
    if (k == "checkpoint2") return RoutePoint::Kind::Checkpoint2;
    if (k == "parking") return RoutePoint::Kind::Parking;
    if (k == "end") return RoutePoint::Kind::End;
    if (k == "completing") return RoutePoint::Kind::Completing;
    throw BadValue("unknown route stop " + k);
}

Level levelOf(const std::string& file) {
    auto text = engine::readAsset(file);
    if (!text) throw std::runtime_error("cannot read assets/" + file);
    try {
        const json j = json::parse(*text);
        Level l;
        l.file = file;
        l.title = j.at("title").get<std::string>();
        l.controller = j.at("controller").get<std::string>();
        if (l.controller != "GamePlay" && l.controller != "GamePlay1")
            throw BadValue("controller is GamePlay or GamePlay1, not " + l.controller);
        l.road = j.value("road", std::string("dirt"));
        checkTexture(l.road);
        l.time = j.at("time").get<int>();
        if (l.time < 0) throw BadValue("a time limit is not negative");
        l.start = placement(j.at("start"));
        if (j.contains("p1")) l.p1 = groundPoint(j.at("p1"));
        for (const auto& r : j.at("route")) {
            RoutePoint p;
            p.kind = kindOf(r.at("kind").get<std::string>());
            p.position = groundPoint(r.at("at"));
            if (r.contains("heading")) p.heading = r.at("heading").get<float>();
            l.route.push_back(p);
        }
        if (l.route.empty()) throw BadValue("a level needs a route");
        if (j.contains("truckSetPos")) l.truckSetPos = placement(j.at("truckSetPos"));
        if (j.contains("finish")) l.finish = placement(j.at("finish"));
        if (j.contains("onSite")) {
            const json& s = j.at("onSite");
            OnSite o;
            o.cylinder = groundPoint(s.at("cylinder"));
            o.check = groundPoint(s.at("check"));
            o.block = groundPoint(s.at("block").at("at"));
            o.camera = placement(s.at("camera"));
            o.lift = placement(s.at("lift"));
            l.onSite = o;
        }
        for (const auto& o : j.value("objects", json::array())) l.objects.push_back(thingOf(o));

        bool parks = false;
        for (const auto& p : l.route) parks = parks || p.kind == RoutePoint::Kind::Parking;
        if (parks && !l.truckSetPos) throw BadValue("a level with parking bays needs truckSetPos");
        return l;
    } catch (const json::exception& e) {
        throw std::runtime_error("assets/" + file + ": " + e.what());
    } catch (const BadValue& e) {
        throw std::runtime_error("assets/" + file + ": " + e.what());
    }
}

// The range the garage's sliders give the saved suspension; the menu's file
// owns it. Without it the vehicles keep the shipped range.
void garageSuspension(Values& v) {
    constexpr const char* kMenuFile = "menu/main_menu.json";
    try {
        const json j = json::parse(engine::readAsset(kMenuFile).value_or(""));
        const float lo = j.at("suspension").at("min").get<float>();
        const float hi = j.at("suspension").at("max").get<float>();
        if (!(lo <= hi)) throw BadValue("suspension: min is above max");
        v.suspensionMin = lo;
        v.suspensionMax = hi;
    } catch (const std::exception& e) {
        engine::Log::error(std::string("assets/") + kMenuFile + ": " + e.what() +
                           "; the vehicles keep the suspension range 0 to 0.4");
    }
}

}  // namespace

const std::string& Values::text(const std::string& key) const {
    auto it = texts.find(key);
    if (it == texts.end()) throw std::runtime_error("assets/gameplay/scene.json: no text " + key);
    return it->second;
}

Values readValues() {
    auto text = engine::readAsset(kSceneFile);
    if (!text) throw std::runtime_error(std::string("cannot read assets/") + kSceneFile);
    Values v;
    std::vector<std::string> levelFiles;
    try {
        const json j = json::parse(*text);
        levelFiles = j.at("levels").get<std::vector<std::string>>();
        if (levelFiles.size() != kLevelCount) throw BadValue("levels lists the 14 level files");

        for (const auto& m : j.at("vehicles")) {
            VehicleModel vm{m.at("name").get<std::string>(), m.at("mesh").get<std::string>(),
                            m.at("paint").get<std::string>(), m.value("scale", 1.0f)};
            checkMesh(vm.mesh);
            checkTexture(vm.paint);
            v.vehicles.push_back(vm);
        }
        if (v.vehicles.size() != kVehicleCount) throw BadValue("vehicles lists the four vehicles");

        const json& body = j.at("body");
        v.mass = body.at("mass").get<float>();
        v.colliderSize = vec3(body.at("colliderSize"));
        v.colliderCenter = vec3(body.at("colliderCenter"));

        const json& wheels = j.at("wheels");
        const json& corners = wheels.at("corners");
        if (corners.size() != 4) throw BadValue("wheels.corners lists the four corners");
        for (std::size_t k = 0; k < 4; ++k) v.corners[k] = vec3(corners[k]);
        v.frontWheelScale = wheels.at("frontScale").get<float>();
        v.rearWheelScale = wheels.at("rearScale").get<float>();
        for (const auto& set : wheels.at("sets")) v.wheelColors.push_back(rgb(set.at("rgb")));
        if (v.wheelColors.empty()) throw BadValue("wheels.sets needs a wheel set");

        auto part = [&j](const char* key, const char* mesh) {
            json p = j.at(key);
            p["name"] = key;
            if (!p.contains("mesh")) p["mesh"] = mesh;
            return thingOf(p);
        };
        v.flag = part("flag", "flag");
        v.arrow = part("arrow", "arrow");
        v.guideArrow = part("guideArrow", "arrow");
        const json& hitch = j.at("hitch");
        json join1 = hitch.at("join1"), join2 = hitch.at("join2");
        join1["name"] = "join1";
        join1["mesh"] = "box";
        join2["name"] = "join2";
        join2["mesh"] = "cylinder";
        v.join1 = thingOf(join1);
        v.join2 = thingOf(join2);
        v.hitchSeconds = hitch.at("hitchSeconds").get<float>();

        bool seen[4] = {false, false, false, false};
        const char* needed[4] = {"DriveCamera", "Camera1", "Camera2", "CameraView"};
        for (const auto& c : j.at("cameras")) {
            CameraSpec view{c.at("name").get<std::string>(), placement(c), c.value("depth", 0.0f),
                            c.value("active", false)};
            for (int k = 0; k < 4; ++k) seen[k] = seen[k] || view.name == needed[k];
            v.cameras.push_back(view);
        }
        for (int k = 0; k < 4; ++k)
            if (!seen[k]) throw BadValue(std::string("cameras needs ") + needed[k]);

        const json& tow = j.at("towCars");
        v.towAt = vec3(tow.at("at"));
        v.towPaints = tow.at("paints").get<std::vector<std::string>>();
        if (v.towPaints.size() != kTowCars) throw BadValue("towCars.paints lists seven cars");
        for (const auto& p : v.towPaints) checkTexture(p);
        const json& towBody = tow.at("body");
        v.towMass = towBody.at("mass").get<float>();
        v.towSize = vec3(towBody.at("size"));
        v.towCenter = vec3(towBody.at("center"));
        for (const auto& w : tow.at("wheels")) v.towWheels.push_back(vec3(w));
        v.towWheelRadius = tow.at("wheelRadius").get<float>();
        v.towHitch = vec3(tow.at("hitch"));
        v.obstacles = j.value("obstacles", std::vector<std::string>{});
        for (const auto& m : v.obstacles) checkMesh(m);

        for (const auto& c : j.at("cargo")) {
            json piece = c;
            piece["collider"] = "solid";
            v.cargo.push_back(thingOf(piece));
        }
        if (v.cargo.size() < kCargoChoices) throw BadValue("cargo needs at least seven pieces");

        const json& terrain = j.at("terrain");
        v.terrainSize = {terrain.at("size")[0].get<float>(), terrain.at("size")[1].get<float>()};
        v.terrainLayers = terrain.at("layers").get<std::vector<std::string>>();
        for (const auto& t : v.terrainLayers) checkTexture(t);
        v.roadWidth = j.at("road").at("width").get<float>();
        v.rainParticles = j.at("rain").at("maxParticles").get<int>();
        const json& times = j.at("timesOfDay");
        for (const auto& t : times.at("looks")) {
            TimeOfDay d;
            d.sunDirection = vec3(t.at("sunDirection"));
            d.sunColor = rgb(t.at("sunRgb"));
            d.sunIntensity = t.at("sunIntensity").get<float>();
            d.ambient = rgb(t.at("ambientRgb"));
            d.sky = rgb(t.at("skyRgb"));
            d.horizon = rgb(t.at("horizonRgb"));
            d.fog = rgb(t.at("fogRgb"));
            d.fogStart = t.at("fog")[0].get<float>();
            d.fogEnd = t.at("fog")[1].get<float>();
            d.stars = t.value("stars", 0.0f);
            d.lights = t.value("lights", false);
            v.timesOfDay.push_back(d);
        }
        v.noon = times.at("otherwise").get<int>();
        if (v.timesOfDay.empty() || v.noon < 0 || v.noon >= static_cast<int>(v.timesOfDay.size()))
            throw BadValue("timesOfDay needs its looks and an otherwise among them");
        v.bayTargetDim = rgb(j.at("bayTarget").at("dimRgb"));
        v.bayTargetLit = rgb(j.at("bayTarget").at("litRgb"));
        v.clipName = j.at("checkpointSound").at("name").get<std::string>();
        v.clipSeconds = j.at("checkpointSound").at("seconds").get<float>();
        v.texts = j.at("texts").get<std::map<std::string, std::string>>();
        v.rateLink = j.at("links").at("rate").get<std::string>();
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("assets/") + kSceneFile + ": " + e.what());
    } catch (const BadValue& e) {
        throw std::runtime_error(std::string("assets/") + kSceneFile + ": " + e.what());
    }
    for (const auto& f : levelFiles) v.levels.push_back(levelOf(f));
    garageSuspension(v);
    return v;
}

}  // namespace scenes::gameplay
