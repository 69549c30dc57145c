/*
 * Keeps one list of the mesh names and answers membership and wheel set lookups, so a name missing
 * from the list is unknown to known().
 */
#include "engine/render/meshes.h"

#include <algorithm>

namespace engine::meshes {

const std::vector<std::string_view>& names() {
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const std::vector<std::string_view> all = {
        Box,       Cylinder,       Sphere,       Ring,       Plane,     Quad,      Cone,
        Pickup,    Tractor,        TowCar,       Wheel,      WheelSet1, WheelSet2, WheelSet3,
        WheelSet4, SteeringWheel,  Flag,         Lift,       Trailer,   CargoBox,  CargoBarrel,
        CargoSack, HayBale,        Tree,         Pine,       Bush,      Rock,      Fence,
        Garage,    House,          Barn,         Silo,       Ramp,      Wheelbarrow, Pallet,
        Horse,     Hen,            Person,       TrafficCone,
        Podium,    CheckpointRing, FinishMarker, ParkingBay, BayTarget, Beacon,    Arrow,
        Ground,    Road,           Water};
    return all;
}

bool known(std::string_view name) {
    const auto& all = names();
    return std::find(all.begin(), all.end(), name) != all.end();
}

// Index 4 gives WheelSet4; 5 and above give Wheel.
std::string_view wheelSet(std::size_t k) {
    static constexpr std::string_view sets[] = {Wheel, WheelSet1, WheelSet2, WheelSet3, WheelSet4};
    return k < std::size(sets) ? sets[k] : Wheel;
}

}  // namespace engine::meshes
