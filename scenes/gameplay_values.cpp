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

using engine::ValueNode;

constexpr const char* kSceneFile = "gameplay/scene.json";

glm::vec3 vec3(const ValueNode& a) {
    const auto n = a.as<std::vector<float>>();
    if (n.size() != 3) a.fault("needs three numbers (" + a.json().dump() + ")");
    return {n[0], n[1], n[2]};
}

/// A ground position: [x, z] on the ground or [x, y, z].
glm::vec3 groundPoint(const ValueNode& a) {
    const auto n = a.as<std::vector<float>>();
    if (n.size() == 2) return {n[0], 0, n[1]};
    return vec3(a);
}

glm::vec3 rgb(const ValueNode& a) {
    return vec3(a) / 255.0f;
}

glm::vec3 scaleOf(const ValueNode& j) {
    if (!j.has("scale")) return glm::vec3(1);
    const ValueNode s = j.at("scale");
    return s.json().is_number() ? glm::vec3(s.as<float>()) : vec3(s);
}

/// {"at": ..., "heading": yaw} or {"at": ..., "rotation": [x, y, z]}.
Placement placement(const ValueNode& j) {
    Placement p;
    p.position = groundPoint(j.at("at"));
    if (j.has("rotation")) p.rotation = vec3(j.at("rotation"));
    if (j.has("heading")) p.rotation.y = j.get<float>("heading");
    return p;
}

void checkMesh(const ValueNode& j, const std::string& mesh) {
    if (!mesh.empty() && !engine::meshes::known(mesh)) j.fault("names an unknown mesh " + mesh);
}

void checkTexture(const ValueNode& j, const std::string& name) {
    if (!name.empty() && !engine::textures::get(name)) j.fault("names an unknown texture " + name);
}

Thing thingOf(const ValueNode& j) {
    Thing t;
    t.name = j.get<std::string>("name");
    t.mesh = j.get("mesh", std::string());
    checkMesh(j, t.mesh);
    t.tag = j.get("tag", std::string("Untagged"));
    t.texture = j.get("texture", std::string());
    checkTexture(j, t.texture);
    t.at = placement(j);
    t.scale = scaleOf(j);
    if (j.has("rgb")) t.color = rgb(j.at("rgb"));
    const std::string body = j.get("collider", std::string());
    if (body == "solid")
        t.collider = Thing::Body::Solid;
    else if (body == "trigger")
        t.collider = Thing::Body::Trigger;
    else if (!body.empty())
        j.at("collider").fault("is solid or trigger, not " + body);
    if (j.has("size")) t.size = vec3(j.at("size"));
    if (j.has("center")) t.center = vec3(j.at("center"));
    t.active = j.get("active", true);
    t.components = j.get("components", std::vector<std::string>{});
    for (const auto& c : t.components)
        if (c != "LevelFail" && c != "Passanger") j.at("components").fault("has an unknown " + c);
    t.pess = j.get("pess", 0.0f);
    return t;
}

RoutePoint::Kind kindOf(const ValueNode& j) {
    const std::string k = j.as<std::string>();
    if (k == "checkpoint") return RoutePoint::Kind::Checkpoint;
    if (k == "checkpoint2") return RoutePoint::Kind::Checkpoint2;
    if (k == "parking") return RoutePoint::Kind::Parking;
    if (k == "end") return RoutePoint::Kind::End;
    if (k == "completing") return RoutePoint::Kind::Completing;
    j.fault("is an unknown route stop " + k);
}

Level levelOf(const std::string& file) {
    const engine::ValueFile values(file);
    const ValueNode j = values.root();
    Level l;
    l.file = file;
    l.title = j.get<std::string>("title");
    l.controller = j.get<std::string>("controller");
    if (l.controller != "GamePlay" && l.controller != "GamePlay1")
        j.at("controller").fault("is GamePlay or GamePlay1, not " + l.controller);
    l.road = j.get("road", std::string("dirt"));
    checkTexture(j.has("road") ? j.at("road") : j, l.road);
    l.time = j.get<int>("time");
    if (l.time < 0) j.at("time").fault("is a time limit, which is not negative");
    l.start = placement(j.at("start"));
    if (j.has("p1")) l.p1 = groundPoint(j.at("p1"));
    for (const ValueNode& r : j.at("route").list()) {
        RoutePoint p;
        p.kind = kindOf(r.at("kind"));
        p.position = groundPoint(r.at("at"));
        if (r.has("heading")) p.heading = r.get<float>("heading");
        l.route.push_back(p);
    }
    if (l.route.empty()) j.at("route").fault("needs a stop");
    if (j.has("truckSetPos")) l.truckSetPos = placement(j.at("truckSetPos"));
    if (j.has("finish")) l.finish = placement(j.at("finish"));
    if (j.has("onSite")) {
        const ValueNode s = j.at("onSite");
        OnSite o;
        o.cylinder = groundPoint(s.at("cylinder"));
        o.check = groundPoint(s.at("check"));
        o.block = groundPoint(s.at("block").at("at"));
        o.camera = placement(s.at("camera"));
        o.lift = placement(s.at("lift"));
        l.onSite = o;
    }
    for (const ValueNode& o : j.listOr("objects")) l.objects.push_back(thingOf(o));

    bool parks = false;
    for (const auto& p : l.route) parks = parks || p.kind == RoutePoint::Kind::Parking;
    if (parks && !l.truckSetPos) j.fault("has parking bays, so it needs truckSetPos");
    return l;
}

// The range the garage's sliders give the saved suspension; the menu's file
// owns it. Without it the vehicles keep the shipped range.
void garageSuspension(Values& v) {
    try {
        const engine::ValueFile menu("menu/main_menu.json");
        const ValueNode s = menu.root().at("suspension");
        const float lo = s.get<float>("min");
        const float hi = s.get<float>("max");
        if (!(lo <= hi)) s.fault("has its min above its max");
        v.suspensionMin = lo;
        v.suspensionMax = hi;
    } catch (const engine::ValueFault& e) {
        engine::Log::error(std::string(e.what()) +
                           "; the vehicles keep the suspension range 0 to 0.4");
    }
}

}  // namespace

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
    Values v;
    const auto levelFiles = j.get<std::vector<std::string>>("levels");
    if (levelFiles.size() != kLevelCount)
        j.at("levels").fault("lists the " + std::to_string(kLevelCount) + " level files");

    for (const ValueNode& m : j.at("vehicles").list()) {
        VehicleModel vm{m.get<std::string>("name"), m.get<std::string>("mesh"),
                        m.get<std::string>("paint"), m.get("scale", 1.0f)};
        checkMesh(m, vm.mesh);
        checkTexture(m, vm.paint);
        v.vehicles.push_back(vm);
    }
    if (v.vehicles.size() != kVehicleCount) j.at("vehicles").fault("lists the four vehicles");

    const ValueNode body = j.at("body");
    v.mass = body.get<float>("mass");
    v.colliderSize = vec3(body.at("colliderSize"));
    v.colliderCenter = vec3(body.at("colliderCenter"));

    const ValueNode wheels = j.at("wheels");
    const auto corners = wheels.at("corners").list();
    if (corners.size() != 4) wheels.at("corners").fault("lists the four corners");
    for (std::size_t k = 0; k < 4; ++k) v.corners[k] = vec3(corners[k]);
    v.frontWheelScale = wheels.get<float>("frontScale");
    v.rearWheelScale = wheels.get<float>("rearScale");
    for (const ValueNode& set : wheels.at("sets").list())
        v.wheelColors.push_back(rgb(set.at("rgb")));
    if (v.wheelColors.empty()) wheels.at("sets").fault("needs a wheel set");

    // A part of the vehicle: its own values, with the name and mesh it always has.
    auto part = [&j](const char* key, const char* name, const char* mesh, bool meshFixed) {
        const ValueNode p = j.at(key);
        nlohmann::json values = p.json();
        if (!values.is_object()) p.fault("is not an object");
        values["name"] = name;
        if (meshFixed || !values.contains("mesh")) values["mesh"] = mesh;
        return thingOf(ValueNode(values, std::make_shared<const std::string>(p.where()), ""));
    };
    v.flag = part("flag", "flag", "flag", false);
    v.arrow = part("arrow", "arrow", "arrow", false);
    v.towingArrowScale = j.at("arrow").get("towingScale", 1.0f);
    v.guideArrow = part("guideArrow", "guideArrow", "arrow", false);
    const ValueNode hitch = j.at("hitch");
    auto joint = [&hitch](const char* key, const char* mesh) {
        const ValueNode p = hitch.at(key);
        nlohmann::json values = p.json();
        if (!values.is_object()) p.fault("is not an object");
        values["name"] = key;
        values["mesh"] = mesh;
        return thingOf(ValueNode(values, std::make_shared<const std::string>(p.where()), ""));
    };
    v.join1 = joint("join1", "box");
    v.join2 = joint("join2", "cylinder");
    v.hitchSeconds = hitch.get<float>("hitchSeconds");

    bool seen[4] = {false, false, false, false};
    const char* needed[4] = {"DriveCamera", "Camera1", "Camera2", "CameraView"};
    for (const ValueNode& c : j.at("cameras").list()) {
        CameraSpec view{c.get<std::string>("name"), placement(c), c.get("depth", 0.0f),
                        c.get("active", false)};
        if (c.has("towing")) view.towing = placement(c.at("towing"));
        for (int k = 0; k < 4; ++k) seen[k] = seen[k] || view.name == needed[k];
        v.cameras.push_back(view);
    }
    for (int k = 0; k < 4; ++k)
        if (!seen[k]) j.at("cameras").fault(std::string("needs ") + needed[k]);

    const ValueNode tow = j.at("towCars");
    v.towAt = vec3(tow.at("at"));
    v.towPaints = tow.get<std::vector<std::string>>("paints");
    if (v.towPaints.size() != kTowCars) tow.at("paints").fault("lists seven cars");
    for (const auto& p : v.towPaints) checkTexture(tow.at("paints"), p);
    const ValueNode towBody = tow.at("body");
    v.towMass = towBody.get<float>("mass");
    v.towSize = vec3(towBody.at("size"));
    v.towCenter = vec3(towBody.at("center"));
    for (const ValueNode& w : tow.at("wheels").list()) v.towWheels.push_back(vec3(w));
    v.towWheelRadius = tow.get<float>("wheelRadius");
    v.towHitch = vec3(tow.at("hitch"));
    v.towSwingLimit = tow.get<float>("swingLimit");
    v.towTwistLimit = tow.get<float>("twistLimit");
    if (!(v.towSwingLimit > 0 && v.towSwingLimit < 90))
        tow.at("swingLimit").fault("is between 0 and 90 degrees");
    v.obstacles = j.get("obstacles", std::vector<std::string>{});
    for (const auto& m : v.obstacles) checkMesh(j.at("obstacles"), m);

    for (const ValueNode& c : j.at("cargo").list()) {
        nlohmann::json piece = c.json();
        if (!piece.is_object()) c.fault("is not an object");
        piece["collider"] = "solid";
        v.cargo.push_back(
            thingOf(ValueNode(piece, std::make_shared<const std::string>(c.where()), "")));
    }
    if (v.cargo.size() < kCargoChoices) j.at("cargo").fault("needs at least seven pieces");
    v.cargoGrip = j.get<float>("cargoGrip");
    if (!(v.cargoGrip > 0 && v.cargoGrip <= 1)) j.at("cargoGrip").fault("is above 0, at most 1");

    const ValueNode terrain = j.at("terrain");
    const auto size = terrain.get<std::vector<float>>("size");
    if (size.size() != 2) terrain.at("size").fault("needs two numbers");
    v.terrainSize = {size[0], size[1]};
    v.terrainLayers = terrain.get<std::vector<std::string>>("layers");
    for (const auto& t : v.terrainLayers) checkTexture(terrain.at("layers"), t);
    v.roadWidth = j.at("road").get<float>("width");
    v.rainParticles = j.at("rain").get<int>("maxParticles");
    if (!j.at("rain").at("overcast").fill(v.rainLook))
        j.at("rain").at("overcast").fault("is not an overcast look");
    const ValueNode times = j.at("timesOfDay");
    for (const ValueNode& t : times.at("looks").list()) {
        TimeOfDay d;
        d.sunDirection = vec3(t.at("sunDirection"));
        d.sunColor = rgb(t.at("sunRgb"));
        d.sunIntensity = t.get<float>("sunIntensity");
        d.ambient = rgb(t.at("ambientRgb"));
        d.sky = rgb(t.at("skyRgb"));
        d.horizon = rgb(t.at("horizonRgb"));
        d.fog = rgb(t.at("fogRgb"));
        const auto fog = t.get<std::vector<float>>("fog");
        if (fog.size() != 2) t.at("fog").fault("needs its start and end");
        d.fogStart = fog[0];
        d.fogEnd = fog[1];
        d.stars = t.get("stars", 0.0f);
        d.lights = t.get("lights", false);
        v.timesOfDay.push_back(d);
    }
    v.noon = times.get<int>("otherwise");
    if (v.timesOfDay.empty() || v.noon < 0 || v.noon >= static_cast<int>(v.timesOfDay.size()))
        times.fault("needs its looks and an otherwise among them");
    v.bayTargetDim = rgb(j.at("bayTarget").at("dimRgb"));
    v.bayTargetLit = rgb(j.at("bayTarget").at("litRgb"));
    v.clipName = j.at("checkpointSound").get<std::string>("name");
    v.clipSeconds = j.at("checkpointSound").get<float>("seconds");
    v.texts = j.get<std::map<std::string, std::string>>("texts");
    v.rateLink = j.at("links").get<std::string>("rate");

    // A level file that cannot be used takes out its own level only: the
    // controller finds that level missing, says so and ends it cleanly.
    for (std::size_t n = 0; n < levelFiles.size(); ++n) {
        try {
            v.levels.push_back(levelOf(levelFiles[n]));
        } catch (const engine::ValueFault& e) {
            engine::Log::error(std::string(e.what()) + "; level " + std::to_string(n) +
                               " is left out");
            v.levels.push_back(std::nullopt);
        }
    }
    garageSuspension(v);
    return v;
}

}  // namespace scenes::gameplay
