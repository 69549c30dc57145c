#pragma once
// The names of the meshes the renderer draws. Every vehicle, building, prop
// and marker is an authored model, assets/models/<name>.glb (art/ builds
// them); only the primitives and the ground are built in code. The models
// seen most have a lighter form too, <name>_far.glb, drawn where they are
// small on screen (buildLighterMesh). A Renderer's `mesh` names one of
// them; an unknown name draws nothing (and is logged once by the window build). Meshes are unit-sized around
// their object's origin (y up, z forward); the object's scale sizes them.
//
// A mesh has one or more parts. Part k is drawn with the renderer's material
// k; a part with no material of its own keeps its built-in colours (tyres,
// glass, trim), so a vehicle's first material paints its body only. In a
// model, part k is its material "Paint" (k = 0) or "Paint<k>"; its other
// materials follow (model.h).
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine::meshes {

// Primitives: one part each, UVs 0..1 over each face.
inline constexpr std::string_view Box = "box";            ///< 1 x 1 x 1 cube
inline constexpr std::string_view Cylinder = "cylinder";  ///< radius 0.5, height 1, axis y
inline constexpr std::string_view Sphere = "sphere";      ///< radius 0.5
inline constexpr std::string_view Ring =
    "ring";  ///< torus, radius 0.5, tube 0.08, upright in the x-y plane
inline constexpr std::string_view Plane = "plane";  ///< 1 x 1 in x-z, facing up; UVs 0..1
inline constexpr std::string_view Quad =
    "quad";  ///< 1 x 1 in x-y, facing -z (toward a camera behind it); UVs 0..1
inline constexpr std::string_view Cone = "cone";  ///< radius 0.5, height 1, tip up

// Vehicles: about 2 m wide, 4.5 m long, wheels not included (the wheel
// models are objects of their own so wheel sets can be swapped).
inline constexpr std::string_view Pickup =
    "pickup";  ///< part 0 body; glass, lamps and trim in their own colours; wheel hubs as nodes
inline constexpr std::string_view Tractor =
    "tractor";  ///< part 0 paint; trim, glass, lamps in their own colours
inline constexpr std::string_view TowCar =
    "tow_car";  ///< part 0 paint; glass, trim and wheels in their own colours
inline constexpr std::string_view Wheel =
    "wheel";  ///< rim (part 0) and tyre, radius 0.5, width 0.35, axle along x
/// The other wheel sets' wheels, sized and painted like `wheel` (set 0).
inline constexpr std::string_view WheelSet1 = "wheel_set1";
inline constexpr std::string_view WheelSet2 = "wheel_set2";
inline constexpr std::string_view WheelSet3 = "wheel_set3";
inline constexpr std::string_view WheelSet4 = "wheel_set4";
inline constexpr std::string_view SteeringWheel =
    "steering_wheel";  ///< rim and spokes, radius 0.5, facing -z
inline constexpr std::string_view Flag =
    "flag";  ///< part 0 the cloth, 1 x 0.66 in x-y with UVs 0..1; part 1 the pole
inline constexpr std::string_view Lift =
    "lift";  ///< trolley lift: parts 0 frame, 1 fork, 2 platform
inline constexpr std::string_view Trailer =
    "trailer";  ///< open trolley, part 0 bed; wheels, chassis and hitch in their own colours

// Cargo pieces, each standing on y = 0.
inline constexpr std::string_view CargoBox = "cargo_box";        ///< wooden crate, 1 m cube
inline constexpr std::string_view CargoBarrel = "cargo_barrel";  ///< barrel, radius 0.35, height 1
inline constexpr std::string_view CargoSack = "cargo_sack";  ///< sack of grain, about 1 x 0.4 x 0.6
inline constexpr std::string_view HayBale =
    "hay_bale";  ///< round bale, radius 0.6, width 1.2, axis x

// Scenery.
inline constexpr std::string_view Tree = "tree";    ///< trunk (part 1) and crown (part 0), 5 m tall
inline constexpr std::string_view Pine = "pine";    ///< conifer, 7 m tall
inline constexpr std::string_view Bush = "bush";    ///< 1.2 m tall
inline constexpr std::string_view Rock = "rock";    ///< about 1 m across
inline constexpr std::string_view Fence = "fence";  ///< one 4 m section along x, 1.2 m tall
inline constexpr std::string_view Garage =
    "garage";  ///< open-fronted shed, 12 x 5 x 10, opening toward -z; part 0 walls and floor,
               ///< 1 roof, 2 its lamps
inline constexpr std::string_view House =
    "house";  ///< farmhouse, 8 x 7 x 8; part 0 walls, 1 roof, 2 its windows
inline constexpr std::string_view Barn =
    "barn";  ///< red barn, 12 x 9 x 16; part 0 walls, 1 roof, 2 its windows
inline constexpr std::string_view Silo = "silo";  ///< 4 m across, 12 m tall; part 0 drum, 1 cap
inline constexpr std::string_view Ramp = "ramp";    ///< wedge 1 x 1 x 1 rising toward +z
/// Farm props from the public domain (art/models/farm_props.py), each standing on y = 0.
inline constexpr std::string_view Wheelbarrow = "wheelbarrow";  ///< 1.66 long (along x), 0.57 tall
inline constexpr std::string_view Pallet = "pallet";            ///< 1.2 x 0.12 x 1.2
inline constexpr std::string_view Horse = "horse";  ///< 2 m tall, 2.6 long along z
inline constexpr std::string_view Hen = "hen";      ///< 0.46 m tall
inline constexpr std::string_view Person =
    "person";  ///< a passenger, 1.8 m tall, part 0 the shirt
inline constexpr std::string_view TrafficCone = "traffic_cone";  ///< 0.7 m tall
inline constexpr std::string_view Podium = "podium";  ///< garage turntable, radius 0.5, height 0.1

// Level markers.
inline constexpr std::string_view CheckpointRing =
    "checkpoint_ring";  ///< glowing upright hoop, 6 m across, its middle 3.4 m up, facing z
inline constexpr std::string_view FinishMarker = "finish_marker";  ///< chequered arch, 8 m wide
inline constexpr std::string_view ParkingBay =
    "parking_bay";  ///< painted lines of a 4 x 7 bay on the ground, opening toward -z
inline constexpr std::string_view BayTarget =
    "bay_target";  ///< painted target of rings, radius 0.5, flat on the ground
inline constexpr std::string_view Beacon =
    "beacon";  ///< column of light, radius 0.5, 1 m tall from its base, fading upward
inline constexpr std::string_view Arrow =
    "arrow";  ///< solid guide arrow pointing along +z, 1 m long, 0.9 wide, 0.24 thick

// Ground.
inline constexpr std::string_view Ground =
    "ground";  ///< 1 x 1 in x-z; its texture repeats every 8 world units, whatever the scale
inline constexpr std::string_view Road =
    "road";  ///< 1 x 1 strip in x-z with verges; UVs repeat along z
inline constexpr std::string_view Water =
    "water";  ///< 1 x 1 in x-z, drawn translucent with moving ripples

/// Every mesh name above, in this order.
const std::vector<std::string_view>& names();
/// Whether `name` is a mesh the renderer builds.
bool known(std::string_view name);
/// The wheel of wheel set k: `wheel` for 0, `wheel_set<k>` for 1 to 4; sets
/// past the modelled ones wear set 0's wheel.
std::string_view wheelSet(std::size_t k);

}  // namespace engine::meshes
