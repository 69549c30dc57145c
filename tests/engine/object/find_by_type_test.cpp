// The engine's searches by type (all<T>, findLive<T>) keep their lists
// between changes; every way an object or component comes, goes or moves
// between the scene and the kept objects must show in the next search.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/support/counting.h"

using namespace testing_support;
using engine::Engine;
using engine::GameObject;

namespace {

class Special : public Counting {
    TRACTOR_COMPONENT(Special)
};

std::vector<std::string> ids(const std::vector<Counting*>& list) {
    std::vector<std::string> out;
    for (auto* c : list) out.push_back(c->id);
    return out;
}

using Ids = std::vector<std::string>;

TEST(FindByType, EverySearchSeesTheObjectsAndComponentsThereAreNow) {
    Engine e;
    e.registerScene(0, "A", [](engine::Scene& s) {
        s.create("a")->addComponent<Counting>()->id = "a";
        s.create("b")->addComponent<Special>()->id = "b";
    });
    e.registerScene(1, "B",
                    [](engine::Scene& s) { s.create("c")->addComponent<Counting>()->id = "c"; });
    e.loadSceneNow(0);
    EXPECT_EQ(ids(e.all<Counting>()), (Ids{"a", "b"}));
    EXPECT_EQ(e.all<Special>().size(), 1u) << "a base type and a derived one are kept apart";

    // Added at run time, to an object and as a new object.
    GameObject* a = e.find("a");
    a->addComponent<Special>()->id = "a2";
    GameObject* d = e.create("d");
    d->addComponent<Counting>()->id = "d";
    EXPECT_EQ(ids(e.all<Counting>()), (Ids{"a", "a2", "b", "d"}));
    EXPECT_EQ(e.all<Special>().size(), 2u);

    // findLive skips hidden objects, and sees them again when shown.
    a->setActive(false);
    EXPECT_EQ(e.findLive<Counting>()->id, "b");
    a->setActive(true);
    EXPECT_EQ(e.findLive<Counting>()->id, "a");

    // Destroyed: still there until the end of the frame, gone after it.
    e.destroy(a->getComponent<Special>());
    e.destroy(e.find("b"));
    EXPECT_EQ(ids(e.all<Counting>()), (Ids{"a", "a2", "b", "d"}));
    frames(e, 1);
    EXPECT_EQ(ids(e.all<Counting>()), (Ids{"a", "d"}));
    EXPECT_TRUE(e.all<Special>().empty());

    // A load: the old scene goes, a kept object moves to the front.
    e.keepAcrossLoads(d);
    e.loadScene(1);
    frames(e, 1);
    EXPECT_EQ(ids(e.all<Counting>()), (Ids{"d", "c"}));
    EXPECT_EQ(e.findLive<Special>(), nullptr);
}

}  // namespace
