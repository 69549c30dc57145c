/*
 * Routes the game's vehicle calls to one current package for the whole process. vehiclePackage()
 * returns the installed package, or else a local one built on first use. Controllers report to
 * whichever package is current when they are enabled or disabled. Each package holds its own
 * active vehicle and scheme, so neither moves over when setVehiclePackage swaps the pointer.
 */
#include "platform/vehicle/vehicle_package.h"

#include "engine/services/log.h"

namespace platform::vehicle {
namespace {

/// Records what the game asks of the package; the driving code reads the
/// distances back from the controllers.
class LocalVehiclePackage : public VehiclePackage {
  public:
    void setControlScheme(ControlScheme scheme) override {
        engine::Journal::write("vehicle.control " + schemeName(scheme));
        scheme_ = scheme;
    }
    ControlScheme controlScheme() const override { return scheme_; }

    VehicleController* activePlayerVehicle() const override { return active_.get(); }
    void setActivePlayerVehicle(VehicleController* vehicle) override { active_ = vehicle; }

    void setFrontSuspensionDistance(VehicleController* vehicle, float distance) override {
        engine::Journal::write("vehicle.suspension front " + engine::floatText(distance));
        if (vehicle) vehicle->frontSuspensionDistance = distance;
    }
    void setRearSuspensionDistance(VehicleController* vehicle, float distance) override {
        engine::Journal::write("vehicle.suspension rear " + engine::floatText(distance));
        if (vehicle) vehicle->rearSuspensionDistance = distance;
    }

  private:
    ControlScheme scheme_ = ControlScheme::SteeringWheel;
    engine::Ref<VehicleController> active_;
};

LocalVehiclePackage& local() {
    static LocalVehiclePackage package;
    return package;
}

// Returns the static pointer by reference so that the getter and setVehiclePackage share one slot.
// Null selects the local package.
VehiclePackage*& installed() {
    static VehiclePackage* package = nullptr;
    return package;
}

}  // namespace

std::string schemeName(ControlScheme scheme) {
    switch (scheme) {
        case ControlScheme::Tilt:
            return "tilt";
        case ControlScheme::Buttons:
            return "buttons";
        // Leaves the switch for the final return, so a value outside the enum also reads as
        // "wheel".
        case ControlScheme::SteeringWheel:
            break;
    }
    return "wheel";
}

VehiclePackage& vehiclePackage() {
    return installed() ? *installed() : local();
}

void setVehiclePackage(VehiclePackage* package) {
    installed() = package;
}

void VehicleController::OnEnable() {
    if (playerVehicle) vehiclePackage().setActivePlayerVehicle(this);
}

void VehicleController::OnDisable() {
    // Only the vehicle still holding the role gives it up: if A is shown, then B, hiding A leaves
    // B active.
    if (vehiclePackage().activePlayerVehicle() == this)
        vehiclePackage().setActivePlayerVehicle(nullptr);
}

void VehicleController::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, playerVehicle, frontSuspensionDistance, rearSuspensionDistance);
}

}  // namespace platform::vehicle
