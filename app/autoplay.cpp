#include "app/autoplay.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "app/runner.h"

#include "core/keys.h"
#include "core/tags.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "missions/game_play.h"
#include "missions/game_play1.h"
#include "missions/mission_controller.h"
#include "missions/third_script.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/bullet_vehicle_package.h"
#include "platform/vehicle/vehicle_package.h"

namespace app {
namespace {

using engine::GameObject;
using platform::vehicle::Autopilot;

// A loaded tractor keeps its load at this speed and with soft pedals; a
// towing one goes steadily; an empty one runs near its top speed.
constexpr float kCargoCruise = 6.0f;
constexpr float kTowCruise = 8.0f;
constexpr float kTopSpeedShare = 0.9f;
// Stuck: this slow for this many frames after having moved.
constexpr float kStuckSpeed = 0.3f;
constexpr int kStuckFrames = 45;
constexpr float kBlockedReach = 12.0f;  // metres: a solid target this near that stops us is reached

bool live(const GameObject* o) {
    return o && !o->destroyed() && o->activeInHierarchy();
}

GameObject* firstTagged(const std::string& tag) {
    for (GameObject* o : engine::Engine::current().objects())
        if (o->tag == tag && live(o)) return o;
    return nullptr;
}

/// Where to drive for an object: the middle of its collider, else its origin.
glm::vec3 aimOf(GameObject& o) {
    if (auto* c = o.getComponent<engine::Collider>())
        return o.transform().transformPoint(c->center);
    return o.transform().position();
}

bool isSolid(GameObject& o) {
    auto* c = o.getComponent<engine::Collider>();
    return c && !c->isTrigger;
}

bool anyRunning(GameObject& o, std::string_view sequence) {
    return std::any_of(o.components().begin(), o.components().end(),
                       [sequence](auto& c) { return c->isRunning(sequence); });
}

GameObject* playerVehicle() {
    if (auto* mc = engine::Engine::current().findLive<MissionController>())
        return &mc->gameObject();
    if (auto* v = platform::vehicle::vehiclePackage().activePlayerVehicle())
        return &v->gameObject();
    return nullptr;
}

bool towing(const MissionController& mc) {
    const auto* gp = dynamic_cast<const GamePlay*>(&mc);
    return gp && std::any_of(gp->JoinCars.begin(), gp->JoinCars.end(),
                             [](GameObject* car) { return live(car); });
}

}  // namespace

std::string levelResult() {
    auto* mc = engine::Engine::current().findLive<MissionController>();
    if (!mc) return {};
    if (live(mc->LevelCompletePanel)) return "complete";
    if (auto* gp = dynamic_cast<GamePlay*>(mc); gp && live(gp->GameOverPanel)) return "failed";
    if (auto* gp1 = dynamic_cast<GamePlay1*>(mc); gp1 && live(gp1->LevelFailPanel)) return "failed";
    return {};
}

LevelPilot::LevelPilot(std::string tag) : tag_(std::move(tag)) {}

LevelPilot::~LevelPilot() {
    release();
}

void LevelPilot::release() {
    Autopilot::release();
}

bool LevelPilot::finish(std::string outcome) {
    outcome_ = std::move(outcome);
    release();
    return false;
}

GameObject* LevelPilot::nextGoal(bool& stop) {
    stop = false;
    auto* mc = engine::Engine::current().findLive<MissionController>();
    if (!levelMode()) {
        if (tag_ == "arrow") return mc && live(mc->target.get()) ? mc->target.get() : nullptr;
        if (!started_) target_ = firstTagged(tag_);
        GameObject* t = target_.get();
        if (t) stop = t->tag == tags::Bus_Park;
        return live(t) ? t : nullptr;
    }
    if (mc && mc->i >= 0 && mc->i < static_cast<int>(mc->CheckPoint.size())) {
        GameObject* cp = mc->CheckPoint[static_cast<std::size_t>(mc->i)].get();
        if (live(cp)) {
            stop = cp->tag == tags::Bus_Park;
            return cp;
        }
    }
    for (const char* tag : {"CubeFinish", "ThirdCheck"})
        if (GameObject* o = firstTagged(tag)) return o;
    return nullptr;
}

bool LevelPilot::tick() {
    if (!outcome_.empty()) return false;
    GameObject* car = playerVehicle();
    if (!car) return finish("no player vehicle");
    if (vehicle_.get() != car) vehicle_ = car;
    if (!flagsRead_) {
        flagsRead_ = true;
        stopWas_ = GamePlay::StopCo;
        stop1Was_ = GamePlay1::StopCo;
    }
    stopWas_ = stopWas_ && GamePlay::StopCo;  // a flag cleared by a level start counts again
    stop1Was_ = stop1Was_ && GamePlay1::StopCo;
    const bool ended = (GamePlay::StopCo && !stopWas_) || (GamePlay1::StopCo && !stop1Was_) ||
                       !levelResult().empty();
    if (ended) {
        if (anyRunning(*car, "Failed") || levelResult() == "failed") return finish("level failed");
        return finish("level complete");
    }
    auto* mc = engine::Engine::current().findLive<MissionController>();
    if (auto* gp = dynamic_cast<GamePlay*>(mc); levelMode() && gp && live(gp->InstructionPanel))
        gp->InstExit();  // a player closes the instruction panel first

    auto* body = car->getComponent<engine::Rigidbody>();
    const bool held = body && body->isKinematic;
    bool stop = false;
    GameObject* goal = nextGoal(stop);
    const bool hadTarget = started_;
    started_ = true;
    if (!goal) {
        if (!levelMode() && hadTarget) return finish("arrived");
        if (held && levelMode()) {  // parked: the level goes on by itself
            release();
            return true;
        }
        return finish(levelMode() ? "route done" : "nothing tagged " + tag_);
    }
    if (held) {
        release();
        return true;
    }

    Autopilot::Goal g;
    g.point = aimOf(*goal);
    g.stop = stop;
    // Through a level it drives as a careful player would; at a tagged
    // object it goes flat out, whatever it carries.
    const bool cargo = levelMode() && dynamic_cast<GamePlay1*>(mc) != nullptr;
    g.gentle = cargo;
    const float flatOut = kTopSpeedShare * platform::vehicle::tuningFor(car->name).topSpeed;
    g.cruise = cargo ? kCargoCruise : levelMode() && mc && towing(*mc) ? kTowCruise : flatOut;
    const glm::vec3 velocity = body ? body->velocity : glm::vec3(0);
    Autopilot pilot;
    pilot.steer(car->transform(), velocity, g);

    // Against a wall: a solid target that stops us is reached.
    const float speed = glm::length(velocity);
    if (speed > 2 * kStuckSpeed) moved_ = true;
    stuckFrames_ = moved_ && speed < kStuckSpeed ? stuckFrames_ + 1 : 0;
    if (stuckFrames_ >= kStuckFrames && !stop && isSolid(*goal) &&
        Autopilot::distance(car->transform(), g.point) < kBlockedReach)
        return finish("arrived");
    return true;
}

namespace {

/// Frames until the end-of-level sequence has run out (it freezes game time
/// last, after the panel, the banner and the interstitial), at most `limit`.
void settleEnd(runner::Runner& r, long limit) {
    for (long n = 0; n < limit && engine::Time::timeScale() > 0.001f; ++n) r.frames(1);
}

/// Whether the vehicle is held at an on-site switch with its controls up:
/// the level goes on through them, not through driving.
bool onSiteControlsUp() {
    auto* site = engine::Engine::current().findLive<ThirdScript>();
    return site && !site->flag && live(site->ButonHand);
}

/// The on-site work of the loading bay, done as a player does it with the
/// controls on screen: the loading lift up (the block before it goes), the
/// tractor's front lift raised on the lever and let go, the load on, and
/// the hand-over, whose button ends the level. Returns the runner's code.
int workOnSite(runner::Runner& r) {
    return r.runText(
        "tap ThirdScript.Buton1\n"
        "wait 1\n"
        "press TractorUpDown\n"
        "slide TractorUpDown 20\n"
        "wait 1.5\n"
        "release TractorUpDown\n"
        "wait 1\n"
        "tap ThirdScript.Buton2\n"
        "wait 1\n"
        "tap ThirdScript.ButonHand\n",
        false);
}

/// Frames until the level shows how it ended, at most `limit`.
void awaitEnd(runner::Runner& r, long limit) {
    for (long n = 0; n < limit && levelResult().empty(); ++n) r.frames(1);
}

std::string seconds(double s) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(1) << s << " s";
    return o.str();
}

}  // namespace

int runAutoplay(runner::Runner& r, int level, const std::string& picture) {
    if (level < 0) {
        r.out() << "autoplay: there is no level " << level << "\n";
        return 2;
    }
    // The same steps a player takes: the splash, the menu, the level.
    int code = r.runText("boot\nwait 3.1\nads close\nset prefs Level int " + std::to_string(level) +
                             "\nload 2\nframes 1\n",
                         false);
    auto* mc = engine::Engine::current().findLive<MissionController>();
    if (code != 0 || !mc) {
        r.out() << "autoplay: level " << level << " did not start\n";
        return 2;
    }
    const int coinsBefore = engine::Prefs::getInt(keys::TotalCoins);
    const double start = engine::Time::time();
    const int limit = level < static_cast<int>(mc->SetLevelTime.size())
                          ? mc->SetLevelTime[static_cast<std::size_t>(level)]
                          : 0;
    // With a picture wanted, one on the way (next to it, "-driving" added).
    std::string drive;
    if (!picture.empty()) {
        std::filesystem::path on(picture);
        on.replace_filename(on.stem().string() + "-driving" + on.extension().string());
        drive = "drive level 12\nshot \"" + on.string() + "\"\n";
    }
    code = r.runText(drive + "drive level 600\n", false);
    const auto it = r.notes().find("drive.outcome");
    std::string drove = it == r.notes().end() ? "did not drive" : it->second;
    // Where the autopilot stopped on the level's own clock (it stands still
    // at the end of a level), not the real time of the run.
    double took = engine::Time::time() - start;
    // The route ends at the on-site switch where the level ends through work.
    if (code == 0 && drove == "route done" && onSiteControlsUp()) {
        code = workOnSite(r);
        took = engine::Time::time() - start;
        awaitEnd(r, 10 * 60);
        if (levelResult() == "complete") drove = "level complete";
        if (levelResult() == "failed") drove = "level failed";
    }
    // The end of the level as the player sees it: the panel with its banner,
    // once the interstitial in front of it is closed.
    const bool ended = drove == "level complete" || drove == "level failed";
    if (code == 0 && ended) {
        settleEnd(r, 10 * 60);
        if (!picture.empty())
            code = r.runText("ads close\nframes 2\nshot \"" + picture + "\"\n", false);
    }
    const std::string result = ended ? levelResult() : std::string();
    // As the level's counter shows them.
    const int taken = mc->counter, total = mc->count;
    const int coins = engine::Prefs::getInt(keys::TotalCoins) - coinsBefore;
    std::ostringstream line;
    line << "autoplay: level " << level << " ";
    if (result == "complete")
        line << "completed in " << seconds(took);
    else if (result == "failed")
        line << "failed after " << seconds(took);
    else
        line << "did not end: the autopilot stopped (" << drove << ") after " << seconds(took);
    if (limit > 0) line << " of its " << limit << " s";
    line << "; checkpoints " << taken << " of " << total << "; coins " << (coins >= 0 ? "+" : "")
         << coins << " (now " << engine::Prefs::getInt(keys::TotalCoins) << ")\n";
    r.out() << line.str();
    if (code == 2) return 2;
    return result == "complete" ? 0 : 1;
}

}  // namespace app
