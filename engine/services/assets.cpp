#include "engine/services/assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

std::string assetsDir() {
    if (const char* env = std::getenv("TRACTOR_ASSETS"); env && *env) return env;
#ifdef TRACTOR_ASSETS_DIR
    return TRACTOR_ASSETS_DIR;
#else
    return "assets";
#endif
}

std::optional<std::string> readAsset(const std::string& relative) {
    // Asset names come from our own code and data, never from players or the
    // network; still, refuse anything that climbs out of the folder.
    if (relative.find("..") != std::string::npos || (!relative.empty() && relative[0] == '/'))
        return std::nullopt;
    std::ifstream in(assetsDir() + "/" + relative, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace engine
