/*
 * Provides the level setup, checkpoint route and countdown that the mission controllers build on.
 * At start a controller checks the stored level, shows it and gathers its checkpoints; while
 * driving, collectCheckPoint moves the index `i`, the counter text and the arrow's target forward
 * together. TimerCo runs beside this and reports its end through the virtual OnGameOver, so each
 * controller decides what losing means.
 */
#include "missions/mission_controller.h"

#include "core/keys.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"

using engine::GameObject;
using engine::Log;

int MissionController::storedLevel() {
    return engine::Prefs::getInt(keys::Level);
}

bool MissionController::levelInScene(int L) const {
    auto fits = [L](std::size_t n) { return L >= 0 && static_cast<std::size_t>(L) < n; };
    // The size tests come first so that Level[L] is in range. With ten roots but eight time
    // limits, level 8 is refused.
    if (fits(Level.size()) && fits(PlayerStartingPoint.size()) && fits(SetLevelTime.size()) &&
        Level[L] && PlayerStartingPoint[L])
        return true;
    Log::error(std::string(className()) + ": level " + std::to_string(L) + " is not in this scene");
    return false;
}

// Roots above L keep their state; a negative L hides nothing, and an L past the list stops at its
// end.
void MissionController::hideLevelsUpTo(int L) {
    for (int k = 0; k <= L && k < static_cast<int>(Level.size()); ++k)
        if (Level[k]) Level[k]->setActive(false);
}

void MissionController::placeVehicle(const engine::Transform& placement) {
    transform().setPosition(placement.position());
    transform().setRotation(placement.rotation());
}

void MissionController::findFirstTarget() {
    GameObject* p1 = engine::find("P1");
    if (!p1) {
        Log::error(std::string(className()) + ": level " + std::to_string(LevelCheck) +
                   " has no object named P1");
        return;
    }
    target = p1;
}

void MissionController::GetAllCheckpoints() {
    GameObject* container = engine::find("CheckPoints");
    // Emptied before the search, so a level without a container ends up with no checkpoints, a "0
    // / 0" display and a collectCheckPoint that does nothing.
    CheckPoint.clear();
    if (!container) {
        Log::error(std::string(className()) + ": level " + std::to_string(LevelCheck) +
                   " has no object named CheckPoints");
        CPs = nullptr;
        TotalCheckPoints = count = 0;
        return;
    }
    CPs = &container->transform();
    TotalCheckPoints = count = CPs->childCount();
    Log::info("chechpointCount " + std::to_string(TotalCheckPoints));
    // The child order in the scene is the driving order. References are kept because checkpoints
    // are destroyed along the way.
    for (auto* child : CPs->children()) CheckPoint.emplace_back(&child->gameObject());
}

void MissionController::writeCheckText() {
    if (CheckText) CheckText->text = std::to_string(counter) + " / " + std::to_string(count);
}

void MissionController::countCheckPoint() {
    counter += 1;
    writeCheckText();
}

void MissionController::showNextCheckPoint() {
    if (i < TotalCheckPoints) {
        if (GameObject* next = checkPointAt(i)) next->setActive(true);
    } else {
        Log::info("AllCollected");
    }
}

GameObject* MissionController::checkPointAt(int k) const {
    return k >= 0 && k < static_cast<int>(CheckPoint.size()) ? CheckPoint[k].get() : nullptr;
}

void MissionController::collectCheckPoint(GameObject& entered) {
    // Ignores volumes touched once the route is done, and keeps CheckPoint[i] below in range.
    if (i >= static_cast<int>(CheckPoint.size())) return;
    if (Source) Source->PlayOneShot(CpSound);
    engine::Engine::current().destroy(&entered);
    countCheckPoint();
    // Uses the old `i`, so it must run before the increment. With three checkpoints, the first one
    // collected shows "1 / 3", sets `i` to 1 and points the arrow at CheckPoint[1].
    engine::Engine::current().destroy(CheckPoint[i].get());
    i += 1;
    if (i < TotalCheckPoints) {
        target = checkPointAt(i);
        if (GameObject* next = checkPointAt(i)) next->setActive(true);
    } else {
        Log::info("AllCollected");
    }
}

void MissionController::freezeVehicle() {
    auto* body = gameObject().getComponent<engine::Rigidbody>();
    // Without a body only an error is logged, and the end sequence that called this goes on.
    if (!body) {
        Log::error(std::string(className()) + ": the vehicle " + gameObject().name +
                   " has no rigid body to stop");
        return;
    }
    body->isKinematic = true;
    body->constraints = engine::RigidbodyConstraints::FreezeAll;
}

void MissionController::turnArrow() {
    if (Arrow && target) Arrow->transform().lookAt(target->transform().position());
}

// The text is written after each wait and before the decrement: a LevelTime of 3 shows 3, 2 and 1
// after one, two and three seconds, and OnGameOver follows the 1 directly, so 0 is not shown.
engine::Sequence MissionController::TimerCo() {
    while (LevelTime > 0) {
        co_await engine::wait(1.0);
        if (TimerText) TimerText->text = std::to_string(LevelTime);
        LevelTime -= 1;
    }
    OnGameOver();
}

void MissionController::tellReason(const std::string& reason) {
    if (reasonTold_) return;
    // Set even when there is no ReasonText to write to.
    reasonTold_ = true;
    if (ReasonText) ReasonText->text = reason;
}

void MissionController::reasonFields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, ReasonText, TimeUpReason, CargoLostReason, WaterReason, FailedVolumeReason);
}

void MissionController::routeFields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, Level, LevelTime, SetLevelTime, LevelCheck, PlayerStartingPoint, CheckPoint,
                   i, TotalCheckPoints, CPs, counter, count, target, Arrow);
}
