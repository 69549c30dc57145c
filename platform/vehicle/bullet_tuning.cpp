// Each vehicle's tuning: the shared values of assets/vehicle/driving.json,
// shaped by the garage stats of the vehicle (the main menu's values, by the
// vehicle's name) so that a vehicle with a longer speed bar is faster.
#include <map>
#include <mutex>
#include <optional>

#include "engine/services/log.h"
#include "engine/services/value_file.h"
#include "platform/vehicle/bullet_vehicle_package.h"

namespace platform::vehicle {
namespace {

using engine::FieldVisitor;
using engine::group;
using engine::ValueNode;
constexpr const char* kFile = "vehicle/driving.json";

struct Stats {
    float speed = 35, acceleration = 35, brake = 35;
    void fields(FieldVisitor& v) { TRACTOR_FIELDS(v, speed, acceleration, brake); }
};

// The initial values matter: read() returns a bare Table when driving.json faults, and with no
// stats in it every vehicle takes fallback. Its 35 points give a top speed of 4 + 0.3 * 35 = 14.5,
// a pull of 2.45 and a braking of 4.8.
struct Table {
    Tuning shared;
    float speedBase = 4, speedPerPoint = 0.3f, pullPerPoint = 0.07f, brakeBase = 2,
          brakePerPoint = 0.08f;
    std::string statsFile;  // the garage's values, which hold each vehicle's stats
    Stats fallback;
    std::map<std::string, Stats> stats;  // by vehicle name

    void fields(FieldVisitor& v) {
        Tuning& u = shared;
        v.visit("stats", group([this](FieldVisitor& s) {
                    s("file", statsFile);
                    TRACTOR_FIELDS(s, fallback);
                }));
        v.visit("topSpeed", group([this](FieldVisitor& g) {
                    g("base", speedBase);
                    g("perPoint", speedPerPoint);
                }));
        v.visit("pull", group([this](FieldVisitor& g) { g("perPoint", pullPerPoint); }));
        v.visit("braking", group([this](FieldVisitor& g) {
                    g("base", brakeBase);
                    g("perPoint", brakePerPoint);
                }));
        v.visit("reverse", group([&u](FieldVisitor& g) {
                    g("topSpeed", u.reverseSpeed);
                    g("pullShare", u.reverseShare);
                }));
        v.visit("coast", group([&u](FieldVisitor& g) {
                    g("braking", u.coastBraking);
                    g("holdBelow", u.holdBelow);
                    g("holdBraking", u.holdBraking);
                }));
        v.visit("steering", group([&u](FieldVisitor& g) {
                    g("lock", u.lock);
                    g("lockAtTopSpeed", u.lockAtTopSpeed);
                    g("narrowsUntil", u.narrowUntil);
                    g("degreesPerSecond", u.steerRate);
                    g("keysLeanPerSecond", u.keysIn);
                    g("keysReturnPerSecond", u.keysOut);
                }));
        // The file holds a word where Tuning holds a bool, so it is converted by hand, and an
        // unknown word is a fault rather than a silent rear drive.
        v.visit("drive", engine::readWith([&u](const ValueNode& n) {
                    const auto drive = n.as<std::string>();
                    if (drive != "rear" && drive != "all") n.fault("is rear or all, not " + drive);
                    u.allWheelDrive = drive == "all";
                }));
        v.visit("wheels", group([&u](FieldVisitor& g) {
                    g("stiffness", u.stiffness);
                    g("compressionDamping", u.compressionDamping);
                    g("relaxationDamping", u.relaxationDamping);
                    g("frictionSlip", u.frictionSlip);
                    g("rollInfluence", u.rollInfluence);
                }));
        v.visit("suspension", group([&u](FieldVisitor& g) {
                    g("base", u.restBase);
                    g("perMetre", u.restPerMetre);
                    g("travelShare", u.travelShare);
                }));
    }
};

/// Each vehicle's garage stats, by name, from the garage's own values.
void readStats(Table& t) {
    try {
        const engine::ValueFile menu(t.statsFile);
        for (const ValueNode& vehicle : menu.root().at("vehicles").list())
            t.stats[vehicle.get<std::string>("name")] = vehicle.at("stats").read<Stats>();
    } catch (const engine::ValueFault& e) {
        // Vehicles read before the fault are dropped too, so that all share the fallback stats
        // instead of some keeping their own. The shared tuning stays.
        t.stats.clear();
        engine::Log::error(std::string(e.what()) + "; every vehicle drives alike");
    }
}

// Failure has two levels: a fault in driving.json gives up the whole table for the built-in one,
// while a fault in the garage's file is handled inside readStats and costs only the per-vehicle
// stats.
Table read() {
    try {
        const engine::ValueFile file(kFile);
        Table t = file.root().read<Table>();
        const Tuning& u = t.shared;
        // Later arithmetic leans on these: drive divides by stiffness and narrowUntil, easeKeys
        // divides by keysOut, and with keysIn at 0 a held key would never lean the steering.
        if (u.stiffness <= 0 || u.restBase <= 0 || u.lock <= 0 || u.keysIn <= 0 || u.keysOut <= 0 ||
            u.narrowUntil <= 0)
            file.root().fault(
                "needs stiffness, suspension base, lock, narrowing and the keys' lean and return "
                "above 0");
        readStats(t);
        return t;
    } catch (const engine::ValueFault& e) {
        engine::Log::error(std::string(e.what()) + "; the vehicles drive with the built-in tuning");
        return Table{};
    }
}

// The files are read on the first call and kept, so a later edit shows only in the next run. Other
// threads wait in call_once until that read is done.
const Table& table() {
    static std::once_flag once;
    static Table t;
    std::call_once(once, [] { t = read(); });
    return t;
}

}  // namespace

// A distance of 0 gives restBase, which drive takes as the modelled stance. The 2 cm floor keeps a
// strongly negative distance from yielding a spring of no length.
float Tuning::restLength(float distance) const {
    return std::max(0.02f, restBase + restPerMetre * distance);
}

Tuning tuningFor(const std::string& name) {
    const Table& t = table();
    auto it = t.stats.find(name);
    const Stats s = it == t.stats.end() ? t.fallback : it->second;
    Tuning u = t.shared;
    // The floors hold even for zero or negative stats: drive divides by topSpeed, and without pull
    // or braking a vehicle could not start or stop.
    u.topSpeed = std::max(1.0f, t.speedBase + t.speedPerPoint * s.speed);
    u.pull = std::max(0.1f, t.pullPerPoint * s.acceleration);
    u.braking = std::max(0.1f, t.brakeBase + t.brakePerPoint * s.brake);
    return u;
}

}  // namespace platform::vehicle
