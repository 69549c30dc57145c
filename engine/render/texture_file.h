#pragma once
// Textures shipped as PNG files under assets/textures/. The size comes from
// the file's header at once; the pixels are decoded at the first look, like
// the code-made ones (a headless game never decodes them).
#include <optional>
#include <string>

#include "engine/render/lazy_picture.h"

namespace engine {

/// The picture `name` from the bytes of assets/<file> (nullopt: it could not
/// be read). A file that is missing or not a PNG writes one error line
/// naming it and gives `fallback` (the old look, or nothing for flat colour);
/// one whose pixels turn out broken at the first look writes one error line
/// and is drawn mid grey, at the size its header promised.
LazyPicture textureFile(const std::optional<std::string>& bytes, const std::string& file,
                        std::string name, LazyPicture fallback);

}  // namespace engine
