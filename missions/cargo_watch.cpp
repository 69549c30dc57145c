#include "missions/cargo_watch.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/widgets.h"
#include "missions/level_fail.h"

CargoWatch* CargoWatch::active() {
    return engine::Engine::exists() ? engine::Engine::current().findLive<CargoWatch>() : nullptr;
}

void CargoWatch::OnEnable() {
    seat_ = transform().localPosition();
    dropped_ = held_ = false;
}

float CargoWatch::slid() const {
    const glm::vec3 d = transform().localPosition() - seat_;
    return std::hypot(d.x, d.z);
}

bool CargoWatch::onBed() const {
    const engine::Transform* vehicle = transform().parent();
    if (!vehicle) return true;
    const auto* bed = vehicle->gameObject().getComponent<engine::Collider>();
    const glm::vec3 at = transform().localPosition();
    if (at.y < seat_.y - dropBelow) return false;
    if (!bed) return true;
    const glm::vec3 off = at - bed->center;
    return std::abs(off.x) <= 0.5f * bed->size.x && std::abs(off.z) <= 0.5f * bed->size.z;
}

void CargoWatch::FixedUpdate() {
    // A vehicle stopped dead at the end of a level keeps its load where it
    // is; left to itself the piece would fly on off the bed.
    const engine::Transform* vehicle = transform().parent();
    const auto* carrier =
        vehicle ? vehicle->gameObject().getComponent<engine::Rigidbody>() : nullptr;
    if (carrier && carrier->isKinematic && !dropped_) {
        if (auto* own = gameObject().getComponent<engine::Rigidbody>()) own->isKinematic = true;
        held_ = true;
        return;
    }
    // A piece that left the bed without touching anything solid (into a
    // ditch volume, water, off the map) is lost all the same.
    if (dropped_ || onBed()) return;
    dropped_ = true;
    LevelFail::cargoDropped(gameObject());
}

void CargoWatch::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, slipAt, dropBelow);
}

void CargoWarning::Update() {
    auto* text = gameObject().getComponent<engine::Text>();
    if (!text) return;
    const CargoWatch* watch = CargoWatch::active();
    const std::string& now = watch && watch->slipping() ? message : empty_;
    if (text->text != now) text->text = now;
}
