#pragma once
// Textures and icons: ground, road and wall photos shipped under
// assets/textures/ (a missing file logs one error line and falls back to a
// look made in code), the rest made in code. Each call with the same name returns the same shared
// object, so materials that hold it share it. A texture's name and size are known at once; its
// pixels are drawn at the first look at them (see LazyPicture).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace engine::textures {

// The flag strip: a horizontal strip of six flag pictures. A flag material
// shows one of them through a window FlagWidth wide: set the material's
// mainTextureScale to (FlagWidth, 1) and its offset to the flag's left edge.
inline constexpr std::string_view FlagStrip = "flag_strip";
inline constexpr float FlagWidth = 0.045f;
/// Left edges of the six flags in the strip (0 is the one shown before any is chosen).
inline constexpr float FlagOffsets[6] = {0.0f, 0.665f, 0.332f, 0.38f, 0.0475f, 0.522f};

// Ground and terrain layers (tileable).
inline constexpr std::string_view Grass = "grass";
inline constexpr std::string_view Dirt = "dirt";
inline constexpr std::string_view Field = "field";  ///< ploughed rows
inline constexpr std::string_view Sand = "sand";
inline constexpr std::string_view Mud = "mud";
inline constexpr std::string_view Gravel = "gravel";
inline constexpr std::string_view Asphalt = "asphalt";  ///< road surface with a centre line along v
inline constexpr std::string_view RockFace = "rock_face";
inline constexpr std::string_view Snow = "snow";
inline constexpr std::string_view WaterSurface = "water";

// Billboards (alpha cut out): crops and trees seen from the side, the plant
// standing on the picture's bottom edge. No code-made look: a missing file
// leaves them flat colour.
inline constexpr std::string_view Wheat = "wheat";
inline constexpr std::string_view Corn = "corn";
inline constexpr std::string_view GrassTuft = "grass_tuft";
inline constexpr std::string_view Spruce = "spruce";
inline constexpr std::string_view Birch = "birch";

// Surfaces of things.
inline constexpr std::string_view Wood = "wood";
inline constexpr std::string_view Crate = "crate";
inline constexpr std::string_view Metal = "metal";
inline constexpr std::string_view Brick = "brick";
inline constexpr std::string_view Roof = "roof";
inline constexpr std::string_view Hay = "hay";
inline constexpr std::string_view Checker = "checker";  ///< chequered finish pattern
inline constexpr std::string_view Stripes = "stripes";  ///< yellow and black warning stripes

// Paint jobs for vehicle bodies (camouflage-free, tileable).
inline constexpr std::string_view PaintRed = "paint_red";
inline constexpr std::string_view PaintGreen = "paint_green";
inline constexpr std::string_view PaintBlue = "paint_blue";
inline constexpr std::string_view PaintYellow = "paint_yellow";
inline constexpr std::string_view PaintOrange = "paint_orange";
inline constexpr std::string_view PaintFlames = "paint_flames";

/// The texture of that name (its pixels drawn at the first look); null for an unknown name.
std::shared_ptr<const Texture> get(std::string_view name);
/// Every texture name get() knows.
const std::vector<std::string_view>& names();

// Icons for widgets (white on transparent unless said; tint them with the
// image's colour): coin (gold), lock, tick, pause, play, home, retry, next,
// back, close, settings, sound_on, sound_off, video, steering_wheel, left,
// right, gas, brake, camera, star, cart, tilt, buttons, flag, suspension,
// trophy, timer, checkpoint, info, up, down, wheel, tractor, gift, more, rate,
// privacy, circle, rounded (a filled rounded square for button faces).
/// The icon of that name as a sprite (its pixels drawn at the first look); null for an unknown
/// name.
std::shared_ptr<const Sprite> icon(std::string_view name);
/// Every icon name icon() knows.
const std::vector<std::string_view>& iconNames();

}  // namespace engine::textures
