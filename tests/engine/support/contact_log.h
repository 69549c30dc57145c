#pragma once
// A component that writes down every trigger and collision its object hears,
// for checking which contacts the physics delivers and in what order.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider.h"

namespace testing_support {

class ContactLog : public engine::Component {
    TRACTOR_COMPONENT(ContactLog)
  public:
    /// "enter X", "stay X", "exit X" or "hit X", X the other side's name.
    std::vector<std::string> lines;
    /// The frame's delta time at each stay.
    std::vector<float> stayDt;
    /// Destroys the other side's object when it enters (a pickup taken).
    bool destroyOtherOnEnter = false;

    void OnTriggerEnter(engine::Collider& other) override {
        lines.push_back("enter " + other.gameObject().name);
        if (destroyOtherOnEnter) engine::Engine::current().destroy(&other.gameObject());
    }
    void OnTriggerStay(engine::Collider& other) override {
        lines.push_back("stay " + other.gameObject().name);
        stayDt.push_back(engine::Time::deltaTime());
    }
    void OnTriggerExit(engine::Collider& other) override {
        lines.push_back("exit " + other.gameObject().name);
    }
    void OnCollisionEnter(engine::Collision& c) override {
        lines.push_back("hit " + c.gameObject().name);
    }
    /// How many times `line` was written down.
    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

}  // namespace testing_support
