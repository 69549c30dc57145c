/*
 * Runs one driving level from its setup to a win or a loss. Start reads the stored level, places
 * the vehicle and gathers the checkpoints, and closing the instruction panel starts the timer.
 * Trigger and collision callbacks then count checkpoints, park the vehicle or end the level. Both
 * endings, Complete and Failed, are timed sequences that mute the sound and set StopCo, which
 * Update uses to stop the timer.
 */
#include "missions/game_play.h"

#include "core/constants.h"
#include "core/counts.h"
#include "core/keys.h"
#include "core/tags.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "missions/level_end.h"

using engine::GameObject;
using engine::Log;
using engine::Prefs;

// Static, so it outlives any single GamePlay object; Start must clear it or the next level's timer
// would be stopped at once.
bool GamePlay::StopCo = false;

void GamePlay::Start() {
    // Both endings set the volume to 0 and Failed finishes by freezing time, so a new level has to
    // restore the two.
    engine::Time::setTimeScale(1);
    engine::Audio::setVolume(Prefs::getFloat(keys::Sound));
    StopCo = false;
    ArrowOn = true;

    LevelCheck = storedLevel();
    const int L = LevelCheck;
    if (L >= 0) hideLevelsUpTo(L);
    if (InstructionPanel) InstructionPanel->setActive(true);
    SetLevel();

    // This check must come before the lines below, which index the starting points, levels and
    // times without testing the range again.
    if (!levelInScene(storedLevel())) {
        // Nothing to drive: closing the instruction panel ends the level at
        // once through the game-over panel, whose buttons lead on.
        LevelTime = 0;
        CheckPoint.clear();
        TotalCheckPoints = count = 0;
        writeCheckText();
        return;
    }
    placeVehicle(*PlayerStartingPoint[storedLevel()]);
    Level[L]->setActive(true);
    LevelTime = SetLevelTime[L];
    findFirstTarget();
    GetAllCheckpoints();
    writeCheckText();
}

// Even levels are plain drives and need only the text. Odd levels are towing levels, which also
// swap the join objects and bring out a car.
void GamePlay::SetLevel() {
    if (LevelCheck < 0 || LevelCheck > kLastLevel) return;
    if (LevelCheck % 2 == 0) {
        if (InsText) InsText->text = "GO TO LOCATION\nFOLLOW CHECKPOINT ";
        return;
    }
    if (InsText) InsText->text = "PULL THE CAR\nFOLLOW CHECKPOINT \nGO TO FINAL POINT ";
    if (join1) join1->setActive(false);
    if (join2) join2->setActive(true);
    // Maps odd levels to consecutive cars: level 1 gives car 0, level 3 car 1 and level 5 car 2.
    const std::size_t car = static_cast<std::size_t>((LevelCheck - 1) / 2);
    if (car < JoinCars.size() && JoinCars[car])
        JoinCars[car]->setActive(true);
    else
        Log::error("GamePlay: no car to tow in level " + std::to_string(LevelCheck));
}

void GamePlay::Update() {
    if (ArrowOn) turnArrow();
    if (StopCo) stop("TimerCo");
}

// The timer starts only here, so reading the instructions costs no level time.
void GamePlay::InstExit() {
    if (InstructionPanel) InstructionPanel->setActive(false);
    start("TimerCo", &GamePlay::TimerCo);
}

void GamePlay::OnTriggerEnter(engine::Collider& other) {
    GameObject& o = other.gameObject();
    if (other.compareTag(tags::CheckPoints)) {
        collectCheckPoint(o);
    } else if (other.compareTag(tags::CheckPoint2)) {
        // Cleared so that Update stops turning the arrow that is hidden just below.
        ArrowOn = false;
        countCheckPoint();
        engine::Engine::current().destroy(&o);
        if (Arrow) Arrow->setActive(false);
        i += 1;
        showNextCheckPoint();
    } else if (other.compareTag(tags::EndPoint)) {
        countCheckPoint();
        engine::Engine::current().destroy(&o);
        const int level = Prefs::getInt(keys::Level);
        // Progress moves only when the newest level is finished: ending level 3 with a stored 4
        // makes it 5, while replaying level 1 leaves the 4 alone. The saturating sums keep an
        // extreme stored level from overflowing.
        if (Prefs::getInt(keys::MissionCheck) == saturatingAdd(level, 1))
            Prefs::setInt(keys::MissionCheck, saturatingAdd(level, 2));
        start("Complete", &GamePlay::Complete);
    } else if (other.compareTag(tags::Water)) {
        enterWater();
    }
}

void GamePlay::OnCollisionEnter(engine::Collision& collision) {
    if (collision.collider->compareTag(tags::Water)) enterWater();
}

// Water can report as a trigger or as a collision, and more than once. Clearing fail on the first
// contact lets only that one give the reason and start Failed.
void GamePlay::enterWater() {
    if (!fail) return;
    fail = false;
    tellReason(WaterReason);
    start("Failed", &GamePlay::Failed);
}

void GamePlay::OnTriggerStay(engine::Collider& other) {
    if (!other.compareTag(tags::Bus_Park)) return;
    // Adds up the time spent in the parking zone frame by frame; parking takes effect once the
    // total exceeds 2 seconds.
    time += engine::Time::deltaTime();
    if (!(time > 2.0f)) return;

    const int L = Prefs::getInt(keys::Level);
    if (L >= 0 && static_cast<std::size_t>(L) < TruckSetPos.size() && TruckSetPos[L])
        placeVehicle(*TruckSetPos[L]);
    else
        Log::error("GamePlay: no parking placement for level " + std::to_string(L));
    // Comes after the placement, so the vehicle is held at its set position; without one it is
    // held where it stopped.
    freezeVehicle();
    countCheckPoint();
    // The zone is removed so that it cannot go on triggering and park the vehicle again.
    engine::Engine::current().destroy(&other.gameObject());
    if (Arrow) Arrow->setActive(false);
    i += 1;
    showNextCheckPoint();
    start("PlayerWait", &GamePlay::PlayerWait);
}

namespace {
void enableAnimation(GameObject* o) {
    if (!o) return;
    if (auto* anim = o->getComponent<engine::Animator>()) anim->setEnabled(true);
}
}  // namespace

// Plays the joining scene in steps: join1 and its camera view appear after 2 seconds, and the
// animation of join1's first child starts at 3.5.
engine::Sequence GamePlay::PlayerWait() {
    co_await engine::wait(2.0);
    if (join1) join1->setActive(true);
    if (CameraView) CameraView->setActive(true);
    enableAnimation(join1);
    co_await engine::wait(1.5);
    enableAnimation(join1 ? join1->child(0) : nullptr);
    co_await engine::wait(1.0);
}

void GamePlay::CameraChange() {
    // The switch uses the old value while cam already holds the next. The cycle runs 0, 1, 2, and
    // case 2 puts cam back to 0 in place of 3.
    const int before = cam++;
    auto show = [](GameObject* o, bool on) {
        if (o) o->setActive(on);
    };
    switch (before) {
        case 0:
            show(DriveCamera, false);
            show(Camera1, true);
            break;
        case 1:
            show(Camera1, false);
            show(Camera2, true);
            break;
        case 2:
            show(DriveCamera, true);
            show(Camera2, false);
            cam = 0;
            break;
        default:
            break;  // a value set from outside the cycle changes nothing
    }
}

// Steer and Tilt mirror each other, so after either call just one of the two objects is active, if
// both are set.
void GamePlay::Steer() {
    if (ster) ster->setActive(false);
    if (tillt) tillt->setActive(true);
}

void GamePlay::Tilt() {
    if (ster) ster->setActive(true);
    if (tillt) tillt->setActive(false);
}

void GamePlay::OnLevelComplete() {
    stop("TimerCo");
    start("Complete", &GamePlay::Complete);
}

// Ends the level in the same way as water does; only the reason shown differs.
void GamePlay::OnGameOver() {
    tellReason(TimeUpReason);
    start("Failed", &GamePlay::Failed);
}

engine::Sequence GamePlay::Complete() {
    engine::Audio::setVolume(0);
    freezeVehicle();
    if (Arrow) Arrow->setActive(false);
    if (CameraView) CameraView->setActive(true);
    StopCo = true;
    stop("TimerCo");
    co_await engine::wait(1.5);
    co_await level_end::showWon(NextBtn, LevelCompletePanel);
}

// The panel appears 2.5 seconds after the failure, and time is frozen one second later, as the
// last step.
engine::Sequence GamePlay::Failed() {
    engine::Audio::setVolume(0);
    StopCo = true;
    co_await engine::wait(0.5);
    freezeVehicle();
    co_await engine::wait(2.0);
    if (GameOverPanel) GameOverPanel->setActive(true);
    co_await engine::wait(1.0);
    engine::Audio::setVolume(0);
    level_end::freezeTime();
}

void GamePlay::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, LevelCompletePanel, GameOverPanel, NextBtn, InstructionPanel, TimerText,
                   CheckText, InsText, JoinCars);
    routeFields(v);
    // Running state such as cam, time and fail is visited along with the scene references, so it
    // may start from values set outside this code; CameraChange allows for that in its default
    // case.
    TRACTOR_FIELDS(v, ster, tillt, DriveCamera, Camera1, Camera2, cam, time, TruckSetPos, join1,
                   join2, CameraView, CpSound, Source, ArrowOn, fail, StopCo);
    reasonFields(v);
}

void GamePlay::operations(engine::OperationVisitor& v) {
    TRACTOR_OPERATIONS(v, GamePlay, InstExit, CameraChange, Steer, Tilt, OnLevelComplete,
                       OnGameOver);
}
