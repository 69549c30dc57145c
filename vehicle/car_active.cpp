#include "vehicle/car_active.h"

#include "core/keys.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"

void CarActive::Awake() {
    for (std::size_t k = 0; k < 3 && k < Car.size(); ++k)
        if (Car[k]) Car[k]->setActive(false);
    int chosen = engine::Prefs::getInt(keys::Vehicle);
    // A stored index the garage could not have set (the store changed by
    // hand, or by another build) would leave the level without a vehicle.
    if (chosen < 0 || chosen >= static_cast<int>(Car.size()) || !Car[chosen]) {
        engine::Log::error("CarActive: the saved vehicle " + std::to_string(chosen) +
                           " is not one of the " + std::to_string(Car.size()) +
                           " vehicles here; vehicle 0 is used");
        chosen = 0;
    }
    if (chosen < static_cast<int>(Car.size()) && Car[chosen]) Car[chosen]->setActive(true);
}

void CarActive::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, Car);
}
