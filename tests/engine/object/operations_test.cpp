#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace {

// A control or the runner calls an operation with Values; the text an
// operation is handed must stay readable until it returns, whatever type it
// takes it as. Texts here are longer than a string keeps inline, so a view of
// a freed buffer would read the allocator's bookkeeping instead.
class Texts : public engine::Component {
    TRACTOR_COMPONENT(Texts)
  public:
    std::vector<std::string> seen;
    void View(std::string_view s) { seen.emplace_back(s); }
    void ConstRef(const std::string& s) { seen.push_back(s); }
    void Copy(std::string s) { seen.push_back(std::move(s)); }
    void Mixed(std::string_view a, int n, std::string_view b) {
        seen.push_back(std::string(a) + " | " + std::to_string(n) + " | " + std::string(b));
    }
    int Length(std::string_view s) { return static_cast<int>(s.size()); }
    void operations(engine::OperationVisitor& v) override {
        TRACTOR_OPERATIONS(v, Texts, View, ConstRef, Copy, Mixed, Length);
    }
};

TEST(BoundOperations, TextArgumentsLiveForTheWholeCall) {
    engine::Engine e;
    e.registerScene(0, "A", [](engine::Scene& s) { s.create("t")->addComponent<Texts>(); });
    e.loadSceneNow(0);
    Texts& t = *e.find("t")->getComponent<Texts>();
    const std::string report = "Harvest report: 42 bales, 7 of them still in the far field";
    const std::string other = "Second line of the same length as the first, near enough";

    struct Case {
        const char* op;
        std::vector<engine::Value> args;
        std::string seen;
    };
    const std::vector<Case> cases = {
        {"View", {report}, report},
        {"ConstRef", {report}, report},
        {"Copy", {report}, report},
        {"Mixed", {report, 3, other}, report + " | 3 | " + other},
        // A number where text is wanted is its text.
        {"View", {12345}, "12345"},
    };
    for (const Case& c : cases) {
        t.seen.clear();
        engine::Operation op = engine::findOperation(t, c.op);
        ASSERT_TRUE(op) << c.op;
        op(c.args);
        ASSERT_EQ(t.seen.size(), 1u) << c.op;
        EXPECT_EQ(t.seen[0], c.seen) << c.op;
    }
    EXPECT_EQ(std::get<int>(engine::findOperation(t, "Length")({report})),
              static_cast<int>(report.size()));
}

}  // namespace
