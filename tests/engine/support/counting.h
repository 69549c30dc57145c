/*
 * Lets tests check the order of lifecycle calls across several objects, by having each component
 * append its id and the call's name, such as c.Awake, to one shared list.
 */
#pragma once
// A component that records every lifecycle call, for checking dispatch order.
#include <string>
#include <vector>

#include "engine/engine.h"

namespace testing_support {

// One list for the whole process that nothing here empties, so entries from an earlier test remain
// until a caller clears them.
inline std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

class Counting : public engine::Component {
    TRACTOR_COMPONENT(Counting)
  public:
    std::string id = "c";
    int value = 0;
    int updates = 0;
    void Awake() override { calls().push_back(id + ".Awake"); }
    void OnEnable() override { calls().push_back(id + ".OnEnable"); }
    void Start() override { calls().push_back(id + ".Start"); }
    // Counted and not listed, so that frames do not flood the list.
    void Update() override { ++updates; }
    void OnDisable() override { calls().push_back(id + ".OnDisable"); }
    void OnDestroy() override { calls().push_back(id + ".OnDestroy"); }
    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, id, value); }
};

/// Runs n frames of 1/60 s.
inline void frames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.frame(1.0 / 60.0);
}

}  // namespace testing_support
