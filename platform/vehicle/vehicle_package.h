#pragma once
// The vehicle-physics package as the game sees it: the mobile control scheme,
// the package's active player vehicle, and its customisation operations that
// set a vehicle's front and rear suspension distance. Every call is journalled
// ("vehicle.control wheel|tilt|buttons", "vehicle.suspension front|rear VALUE").
//
// The local package records the values on the vehicle's VehicleController; a
// physics implementation installs itself with setVehiclePackage and drives
// the same controllers.
#include <string>

#include "engine/engine.h"

namespace platform::vehicle {

/// How the player steers on a phone: on-screen steering wheel, tilt, or
/// on-screen touch buttons.
enum class ControlScheme { SteeringWheel, Tilt, Buttons };

/// The journal word of a scheme: "wheel", "tilt" or "buttons".
std::string schemeName(ControlScheme scheme);

/// The package's controller on a drivable vehicle. The one most recently
/// shown becomes the package's active player vehicle; hiding it gives the
/// role up.
class VehicleController : public engine::Component {
    TRACTOR_COMPONENT(VehicleController)
  public:
    /// Whether showing this vehicle makes it the active player vehicle.
    bool playerVehicle = true;
    /// Suspension distances as last set through the package (scene default 0).
    float frontSuspensionDistance = 0;
    float rearSuspensionDistance = 0;

    void OnEnable() override;
    void OnDisable() override;
    void fields(engine::FieldVisitor& v) override;
};

class VehiclePackage {
  public:
    virtual ~VehiclePackage() = default;

    /// Sets the control scheme every vehicle uses from now on.
    virtual void setControlScheme(ControlScheme scheme) = 0;
    virtual ControlScheme controlScheme() const = 0;

    /// The package's active player vehicle, or nullptr when none is shown.
    virtual VehicleController* activePlayerVehicle() const = 0;
    /// Makes `vehicle` the active player vehicle (nullptr: none).
    virtual void setActivePlayerVehicle(VehicleController* vehicle) = 0;

    /// Sets the distance (metres of travel) of the vehicle's front wheels'
    /// suspension. A null vehicle is journalled and otherwise ignored.
    virtual void setFrontSuspensionDistance(VehicleController* vehicle, float distance) = 0;
    /// The same for the rear wheels.
    virtual void setRearSuspensionDistance(VehicleController* vehicle, float distance) = 0;
};

/// The package the game talks to: the local one unless another was installed.
VehiclePackage& vehiclePackage();
/// Installs another package (nullptr: back to the local one). Not owned.
void setVehiclePackage(VehiclePackage* package);

}  // namespace platform::vehicle
