#pragma once
// A headless engine with the ad service kept from a splash-like scene 0 and a
// small level scene 1 built to order: one level root with its start point, a
// "CheckPoints" container of two rings, "P1", an end point, the vehicle with a
// rigid body, collider and the controller under test, and the panels and
// texts the controllers are wired to. The log is captured.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_script.h"
#include "core/keys.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/ui/widgets.h"
#include "missions/game_play.h"
#include "missions/game_play1.h"

namespace missions_test {

struct Level {
    bool checkPoints = true;  // the "CheckPoints" container
    bool p1 = true;
    int cargoPieces = 7;
    int timeLimit = 30;
};

class MissionFixture : public ::testing::Test {
  protected:
    MissionFixture() {
        logSink_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
            (level == engine::LogLevel::Error ? errors : infos).emplace_back(line);
        });
        engine::Prefs::close();  // an empty in-memory store: a fresh install
        e = std::make_unique<engine::Engine>();
        e->registerScene(0, "Splash", [](engine::Scene& s) {
            s.create("AdsManager")->addComponent<AdsScript>();
        });
        e->loadSceneNow(0);
    }
    ~MissionFixture() override {
        e.reset();
        engine::Prefs::close();
        engine::Log::removeSink(logSink_);
    }

    /// Loads the level scene with a controller of class C on the vehicle;
    /// `extra` adds more to the vehicle before the scene wakes.
    template <class C>
    C& load(Level level, std::function<void(engine::GameObject&)> extra = {}) {
        e->registerScene(1, "Mini", [this, level, extra](engine::Scene& s) {
            build<C>(s, level);
            if (extra) extra(*vehicle);
        });
        e->loadSceneNow(1);
        frames(1);  // Start
        return *vehicle->getComponent<C>();
    }

    engine::GameObject* find(const std::string& name) { return e->find(name); }
    bool shown(engine::GameObject* o) { return o && o->activeInHierarchy(); }

    void frames(int n) {
        for (int k = 0; k < n; ++k) e->frame(1.0 / 60.0);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    /// The vehicle touches the first active object named `name`, at the next physics step.
    void touch(const std::string& name) {
        engine::GameObject* other = find(name);
        ASSERT_NE(other, nullptr) << name;
        auto& scripted = engine::Physics::current().scripted();
        scripted.touch(*vehicle->getComponent<engine::Collider>(),
                       *other->getComponent<engine::Collider>());
        while (scripted.pending() > 0) frames(1);
    }

    std::unique_ptr<engine::Engine> e;
    engine::GameObject* vehicle = nullptr;
    engine::GameObject* levelRoot = nullptr;
    engine::GameObject *completePanel = nullptr, *failPanel = nullptr, *nextBtn = nullptr,
                       *instructionPanel = nullptr;
    engine::Text *timer = nullptr, *checks = nullptr, *instruction = nullptr;
    std::vector<std::string> infos, errors;

  private:
    engine::GameObject* volume(engine::Scene& s, const std::string& name, const std::string& tag,
                               engine::GameObject* parent) {
        auto* o = s.create(name, parent);
        o->tag = tag;
        o->addComponent<engine::Collider>()->isTrigger = true;
        return o;
    }

    template <class C>
    void build(engine::Scene& s, const Level& level) {
        auto* root = levelRoot = s.create("Level0");
        root->setActive(false);
        auto* start = s.create("Start", root);
        start->transform().setPosition({5, 0, 7});
        if (level.checkPoints) {
            auto* cps = s.create("CheckPoints", root);
            volume(s, "Ring0", "CheckPoints", cps);
            volume(s, "Ring1", "CheckPoints", cps)->setActive(false);
        }
        if (level.p1) s.create("P1", root)->transform().setPosition({0, 0, 50});
        volume(s, "End", "EndPoint", root);
        volume(s, "Finish", "CubeFinish", root);
        volume(s, "Goal", "comleting", root);

        auto panel = [&s](const char* name) {
            auto* o = s.create(name);
            o->setActive(false);
            return o;
        };
        completePanel = panel("CompletePanel");
        failPanel = panel("FailPanel");
        instructionPanel = panel("InstructionPanel");
        nextBtn = s.create("NextBtn", completePanel);
        timer = s.create("Timer")->addComponent<engine::Text>();
        checks = s.create("Checks")->addComponent<engine::Text>();
        instruction = s.create("InsText")->addComponent<engine::Text>();
        instruction->text = "scene text";

        vehicle = s.create("Truck");
        vehicle->tag = "Player";
        vehicle->addComponent<engine::Rigidbody>();
        vehicle->addComponent<engine::Collider>();
        auto* arrow = s.create("Arrow", vehicle);
        auto* c = vehicle->addComponent<C>();
        c->Level = {root};
        c->PlayerStartingPoint = {&start->transform()};
        c->SetLevelTime = {level.timeLimit};
        c->LevelCompletePanel = completePanel;
        c->NextBtn = nextBtn;
        c->TimerText = timer;
        c->CheckText = checks;
        c->Arrow = arrow;
        if constexpr (std::is_same_v<C, GamePlay>) {
            c->GameOverPanel = failPanel;
            c->InstructionPanel = instructionPanel;
            c->InsText = instruction;
        } else {
            c->LevelFailPanel = failPanel;
            for (int k = 0; k < level.cargoPieces; ++k) {
                auto* piece = s.create("Cargo" + std::to_string(k), vehicle);
                piece->tag = "Cargo";
                piece->addComponent<engine::Collider>();
                piece->setActive(false);
                c->Cargo.push_back(piece);
            }
        }
    }

    int logSink_ = 0;
};

}  // namespace missions_test
