// Each vehicle's tuning: the shared values of assets/vehicle/driving.json,
// shaped by the garage stats of the vehicle (the main menu's values, by the
// vehicle's name) so that a vehicle with a longer speed bar is faster.
#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <optional>

#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "platform/vehicle/bullet_vehicle_package.h"

namespace platform::vehicle {
namespace {

using json = nlohmann::json;
constexpr const char* kFile = "vehicle/driving.json";

struct Stats {
    float speed = 35, acceleration = 35, brake = 35;
};

struct Table {
    Tuning shared;
    float speedBase = 4, speedPerPoint = 0.3f, pullPerPoint = 0.07f, brakeBase = 2,
          brakePerPoint = 0.08f;
    Stats fallback;
    std::map<std::string, Stats> stats;  // by vehicle name
};

float num(const json& j, const char* key) {
    return j.at(key).get<float>();
}

Table read() {
    Table t;
    auto text = engine::readAsset(kFile);
    try {
        if (!text) throw std::runtime_error("cannot be read");
        const json j = json::parse(*text);
        const json& s = j.at("stats");
        t.fallback = {num(s.at("fallback"), "speed"), num(s.at("fallback"), "acceleration"),
                      num(s.at("fallback"), "brake")};
        t.speedBase = num(j.at("topSpeed"), "base");
        t.speedPerPoint = num(j.at("topSpeed"), "perPoint");
        t.pullPerPoint = num(j.at("pull"), "perPoint");
        t.brakeBase = num(j.at("braking"), "base");
        t.brakePerPoint = num(j.at("braking"), "perPoint");
        Tuning& u = t.shared;
        u.reverseSpeed = num(j.at("reverse"), "topSpeed");
        u.reverseShare = num(j.at("reverse"), "pullShare");
        u.coastBraking = num(j.at("coast"), "braking");
        u.holdBelow = num(j.at("coast"), "holdBelow");
        u.holdBraking = num(j.at("coast"), "holdBraking");
        u.lock = num(j.at("steering"), "lock");
        u.lockAtTopSpeed = num(j.at("steering"), "lockAtTopSpeed");
        u.steerRate = num(j.at("steering"), "degreesPerSecond");
        u.narrowUntil = num(j.at("steering"), "narrowsUntil");
        u.keysIn = num(j.at("steering"), "keysLeanPerSecond");
        u.keysOut = num(j.at("steering"), "keysReturnPerSecond");
        const std::string drive = j.at("drive").get<std::string>();
        if (drive != "rear" && drive != "all") throw std::runtime_error("drive is rear or all");
        u.allWheelDrive = drive == "all";
        const json& w = j.at("wheels");
        u.stiffness = num(w, "stiffness");
        u.compressionDamping = num(w, "compressionDamping");
        u.relaxationDamping = num(w, "relaxationDamping");
        u.frictionSlip = num(w, "frictionSlip");
        u.rollInfluence = num(w, "rollInfluence");
        const json& susp = j.at("suspension");
        u.restBase = num(susp, "base");
        u.restPerMetre = num(susp, "perMetre");
        u.travelShare = num(susp, "travelShare");
        if (u.stiffness <= 0 || u.restBase <= 0 || u.lock <= 0 || u.keysIn <= 0 || u.keysOut <= 0 ||
            u.narrowUntil <= 0)
            throw std::runtime_error(
                "stiffness, suspension base, lock, narrowing and the keys' lean and return are "
                "above 0");

        const std::string statsFile = s.at("file").get<std::string>();
        if (auto menu = engine::readAsset(statsFile)) {
            const json m = json::parse(*menu);
            for (const auto& v : m.at("vehicles")) {
                const json& st = v.at("stats");
                t.stats[v.at("name").get<std::string>()] = {
                    num(st, "speed"), num(st, "acceleration"), num(st, "brake")};
            }
        } else {
            engine::Log::error("assets/" + std::string(kFile) + ": the garage stats in assets/" +
                               statsFile + " cannot be read; every vehicle drives alike");
        }
    } catch (const std::exception& e) {
        engine::Log::error("assets/" + std::string(kFile) + ": " + e.what() +
                           "; the vehicles drive with the built-in tuning");
    }
    return t;
}

const Table& table() {
    static std::once_flag once;
    static Table t;
    std::call_once(once, [] { t = read(); });
    return t;
}

}  // namespace

float Tuning::restLength(float distance) const {
    return std::max(0.02f, restBase + restPerMetre * distance);
}

Tuning tuningFor(const std::string& name) {
    const Table& t = table();
    auto it = t.stats.find(name);
    const Stats s = it == t.stats.end() ? t.fallback : it->second;
    Tuning u = t.shared;
    u.topSpeed = std::max(1.0f, t.speedBase + t.speedPerPoint * s.speed);
    u.pull = std::max(0.1f, t.pullPerPoint * s.acceleration);
    u.braking = std::max(0.1f, t.brakeBase + t.brakePerPoint * s.brake);
    return u;
}

}  // namespace platform::vehicle
