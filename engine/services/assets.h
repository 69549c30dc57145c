#pragma once
// The game's shipped data: scene values, levels, configuration.
#include <optional>
#include <string>

namespace engine {

/// The assets folder: $TRACTOR_ASSETS if set, else the one the build points at.
std::string assetsDir();
/// The whole text of assets/<relative>, or nullopt if it cannot be read.
std::optional<std::string> readAsset(const std::string& relative);

}  // namespace engine
