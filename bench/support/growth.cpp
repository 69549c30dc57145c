#include "bench/support/growth.h"

#include <stdexcept>
#include <string>

#include "engine/object/clone.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"

namespace bench {

namespace {

using engine::GameObject;

constexpr float kUnitSpacing = 260;  // metres between units, beyond the level's 160 m ground

/// The first object of that name, shown or hidden (the cargo pieces and tow
/// cars wait hidden on every vehicle).
GameObject* need(engine::Engine& e, std::string_view name) {
    GameObject* o = nullptr;
    for (GameObject* c : e.objects())
        if (c->name == name) {
            o = c;
            break;
        }
    if (!o) throw std::runtime_error("growth benchmark: no " + std::string(name));
    return o;
}

/// The inactive level root that carries fences (a level the game builds hidden).
GameObject* fenceRow(engine::Engine& e) {
    for (GameObject* o : e.objects())
        if (o->name == "Levels")
            for (auto* level : o->transform().children())
                for (auto* ch : level->children())
                    if (ch->gameObject().name.rfind("Fence", 0) == 0) return &level->gameObject();
    throw std::runtime_error("growth benchmark: no level with fences");
}

/// Gives `copy` (made by instantiate from `original`, so its tree has the
/// same shape) the original's look: instantiate copies widgets only, and a
/// unit without its meshes would cost the renderer nothing.
void copyLook(const GameObject& original, GameObject& copy) {
    if (auto* from = original.getComponent<engine::Renderer>()) {
        auto* to = copy.addComponent<engine::Renderer>();
        to->mesh = from->mesh;
        to->materials = from->materials;
        to->setEnabled(from->enabled());
    }
    if (auto* from = original.getComponent<engine::Terrain>()) {
        auto* to = copy.addComponent<engine::Terrain>();
        to->layers = from->layers;
        to->size = from->size;
        to->setEnabled(from->enabled());
    }
    const auto& a = original.transform().children();
    const auto& b = copy.transform().children();
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
        copyLook(a[k]->gameObject(), b[k]->gameObject());
}

/// A copy of `original` at world position `at`, shown, parented to nothing.
GameObject* copyAt(const GameObject& original, glm::vec3 at) {
    GameObject* c = engine::instantiate(original, nullptr);
    copyLook(original, *c);
    c->transform().setPosition(at);
    c->setActive(true);
    return c;
}

}  // namespace

void growWorld(engine::Engine& e, int units) {
    GameObject* level = need(e, "Level" + std::to_string(kGrowthLevel));
    GameObject* fences = fenceRow(e);
    GameObject* cargo = need(e, "Crate");
    GameObject* towCar = need(e, "TowCar0");

    for (int k = 0; k < units; ++k) {
        const glm::vec3 origin{
            kUnitSpacing * static_cast<float>(k + 1) * (k % 2 == 0 ? 1.0f : -1.0f) * 0.5f, 0, 0};
        if (k > 0) {
            // Only the scenery: a second route would be a second level.
            GameObject* scenery = copyAt(*level, origin);
            for (auto* ch : scenery->transform().children())
                if (ch->gameObject().name == "CheckPoints") ch->gameObject().setActive(false);
            copyAt(*fences, origin);
        }
        // Loose pieces resting on the ground, away from the road: a crate and
        // a car with no hitch to pull it.
        GameObject* piece = copyAt(*cargo, origin + glm::vec3(-60, 0.6f, -90));
        if (auto* rb = piece->getComponent<engine::Rigidbody>()) rb->isKinematic = false;
        GameObject* car = copyAt(*towCar, origin + glm::vec3(-65, 0.8f, -70));
        if (auto* rb = car->getComponent<engine::Rigidbody>()) rb->isKinematic = false;
    }
}

}  // namespace bench
