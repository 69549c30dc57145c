#include "engine/render/meshes.h"

#include <algorithm>

namespace engine::meshes {

const std::vector<std::string_view>& names() {
    static const std::vector<std::string_view> all = {
        Box,       Cylinder, Sphere,      Ring,      Plane,          Quad,         Cone,
        Pickup,    Tractor,  TowCar,      Wheel,     SteeringWheel,  Flag,         Lift,
        Trailer,   CargoBox, CargoBarrel, CargoSack, HayBale,        Tree,         Pine,
        Bush,      Rock,     Fence,       Garage,    House,          Barn,         Silo,
        Ramp,      Person,   TrafficCone, Podium,    CheckpointRing, FinishMarker, ParkingBay,
        BayTarget, Beacon,   Arrow,       Ground,    Road,           Water};
    return all;
}

bool known(std::string_view name) {
    const auto& all = names();
    return std::find(all.begin(), all.end(), name) != all.end();
}

}  // namespace engine::meshes
