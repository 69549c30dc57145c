/*
 * Restores a vehicle model's wheels and flag from the preferences as it is enabled, and its
 * suspension after a delay. Previewing and storing are separate paths: the Change_ methods touch
 * only the model and the _Pref setters only the store, so a choice that should show now and also
 * last needs both calls. The keys are built from Vehicle, which must therefore be set before
 * OnEnable runs. Stored wheel sets and distances are range-checked when read, not when written.
 */
#include "vehicle/change_wheels.h"

#include "core/keys.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "menu/mian_menu.h"
#include "platform/vehicle/vehicle_package.h"

using engine::Prefs;

engine::Ref<ChangeWheels> ChangeWheels::instance;

void ChangeWheels::OnEnable() {
    Default_Wheels();
    Default_Flag();
    instance = this;
    invoke("SetFront_RearSuspensionDistances", 0.5f);
}

void ChangeWheels::Change_Wheel(int num) {
    // Everything is hidden before anything is shown, so an object listed in two sets still ends up
    // visible when one of them is chosen.
    for (auto* list : {&Fl_Wheels, &Fr_Wheels, &Rl_Wheels, &Rr_Wheels})
        for (auto* w : *list)
            if (w) w->setActive(false);
    // Each list is checked against its own length: with num 2 and a list of only two entries, that
    // corner stays hidden while the others show. A num of -1 hides every wheel.
    for (auto* list : {&Fl_Wheels, &Fr_Wheels, &Rl_Wheels, &Rr_Wheels})
        if (num >= 0 && num < static_cast<int>(list->size()) && (*list)[num])
            (*list)[num]->setActive(true);
    engine::Log::info("name is " + gameObject().name);
}

void ChangeWheels::Set_Wheel_Pref(int num) {
    Prefs::setInt(keys::vehicleWheel(Vehicle), num);
}

void ChangeWheels::Default_Wheels() {
    int set = Prefs::getInt(keys::vehicleWheel(Vehicle));
    // A wheel set the garage could not have stored would leave the model
    // without wheels.
    const int sets = static_cast<int>(Fl_Wheels.size());
    // The front left list alone gives the number of sets. With 4 sets, a saved 4 or -1 becomes 0,
    // but the stored value is not rewritten, so the error is logged again at the next load.
    if (sets > 0 && (set < 0 || set >= sets)) {
        engine::Log::error("ChangeWheels: the saved wheel set " + std::to_string(set) + " of " +
                           Vehicle + " is not one of its " + std::to_string(sets) +
                           "; wheel set 0 is used");
        set = 0;
    }
    Change_Wheel(set);
}

float ChangeWheels::flagOffset(int num) {
    // Where each flag sits in the strip; the pictures are not evenly spaced.
    switch (num) {
        case 1:
            return 0.665f;
        case 2:
            return 0.332f;
        case 3:
            return 0.38f;
        case 4:
            return 0.0475f;
        case 5:
            return 0.522f;
        default:
            return 0.0f;
    }
}

void ChangeWheels::Change_Flag(int num) {
    // Hiding leaves the texture offset as it was; the next flag from 1 to 5 sets it anew.
    if (num == 0) {
        if (Flag) Flag->setActive(false);
        return;
    }
    if (num < 1 || num > 5) return;
    if (Flag) Flag->setActive(true);
    // The offset belongs to the material, so whatever else shares that material shifts too. Flag 3
    // gives {0.38, 0}.
    if (Flag_Material) Flag_Material->mainTextureOffset = {flagOffset(num), 0.0f};
}

void ChangeWheels::Set_Flag_Pref(int num) {
    Prefs::setInt(keys::vehicleFlag(Vehicle), num);
}

void ChangeWheels::Default_Flag() {
    Change_Flag(Prefs::getInt(keys::vehicleFlag(Vehicle)));
}

void ChangeWheels::Set_FrontSusp_Pref(float distance) {
    Prefs::setFloat(keys::vehicleFrontSusp(Vehicle), distance);
}

void ChangeWheels::Set_RearSusp_Pref(float distance) {
    Prefs::setFloat(keys::vehicleRearSusp(Vehicle), distance);
}

float ChangeWheels::Get_FrontSusp_Pref() {
    return Prefs::getFloat(keys::vehicleFrontSusp(Vehicle));
}

float ChangeWheels::Get_RearSusp_Pref() {
    return Prefs::getFloat(keys::vehicleRearSusp(Vehicle));
}

float ChangeWheels::savedSuspension(const std::string& key) const {
    const float saved = Prefs::getFloat(key);
    // Written as a test for acceptance because NaN fails both comparisons and so falls through; a
    // test for "below or above" would let it pass. With the default limits, 0.25 is returned as it
    // is and 0.9 becomes 0.4.
    if (saved >= SuspensionMin && saved <= SuspensionMax) return saved;
    // Only a changed store holds one (the sliders cannot set it); an infinite
    // or huge distance throws the vehicle off the ground, and NaN poisons the
    // physics. NaN has no nearer end and takes the lower one.
    const float used = saved > SuspensionMax ? SuspensionMax : SuspensionMin;
    engine::Log::error("ChangeWheels: the saved " + key + " " + engine::floatText(saved) +
                       " is outside the garage's " + engine::floatText(SuspensionMin) + " to " +
                       engine::floatText(SuspensionMax) + "; " + engine::floatText(used) +
                       " is used");
    return used;
}

void ChangeWheels::SetFront_RearSuspensionDistances() {
    auto& package = platform::vehicle::vehiclePackage();
    // The keys name this component's Vehicle, but the distance goes to the package's active player
    // vehicle, so both must mean the same one when the delayed call runs.
    const float rear = savedSuspension(keys::vehicleRearSusp(Vehicle));
    package.setRearSuspensionDistance(package.activePlayerVehicle(), rear);
    const float front = savedSuspension(keys::vehicleFrontSusp(Vehicle));
    package.setFrontSuspensionDistance(package.activePlayerVehicle(), front);
    // The sliders receive the limited values, matching what the vehicle got rather than what was
    // stored.
    if (MianMenu* menu = MianMenu::ins.get()) {
        if (menu->FrontSusp_Slider) menu->FrontSusp_Slider->setValue(front);
        if (menu->RearSusp_Slider) menu->RearSusp_Slider->setValue(rear);
    }
}

void ChangeWheels::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, Fl_Wheels, Fr_Wheels, Rl_Wheels, Rr_Wheels, instance, Vehicle, Flag,
                   Flag_Material, SuspensionMin, SuspensionMax);
}

void ChangeWheels::operations(engine::OperationVisitor& v) {
    TRACTOR_OPERATIONS(v, ChangeWheels, Change_Wheel, Set_Wheel_Pref, Default_Wheels, Change_Flag,
                       Set_Flag_Pref, Default_Flag, Set_FrontSusp_Pref, Set_RearSusp_Pref,
                       Get_FrontSusp_Pref, Get_RearSusp_Pref, SetFront_RearSuspensionDistances);
}
