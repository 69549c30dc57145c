#pragma once
// Where the game keeps what must outlive a run (saved progress, cached
// promotion files): the per-user data folder of the desktop.
#include <string>

namespace engine {

/// The data folder for app: $XDG_DATA_HOME/app, else $HOME/.local/share/app.
std::string defaultDataFolder(const std::string& app);

/// Creates path and any missing parents; true if it is a folder afterwards.
bool ensureFolder(const std::string& path);

}  // namespace engine
