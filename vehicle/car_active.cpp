#include "vehicle/car_active.h"

#include "core/keys.h"
#include "engine/services/prefs.h"

void CarActive::Awake() {
    for (std::size_t k = 0; k < 3 && k < Car.size(); ++k)
        if (Car[k]) Car[k]->setActive(false);
    const int chosen = engine::Prefs::getInt(keys::Vehicle);
    // A stored index the scene has no vehicle for shows none rather than crash.
    if (chosen >= 0 && chosen < static_cast<int>(Car.size()) && Car[chosen])
        Car[chosen]->setActive(true);
}

void CarActive::fields(engine::FieldVisitor& v) {
    v("Car", Car);
}
