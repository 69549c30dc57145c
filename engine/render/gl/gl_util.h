#pragma once
// Small OpenGL ES 3.0 helpers for the window build: shader programs and
// textures made from pictures. Only files under engine/render/gl and
// engine/window include GL.
#include <GLES3/gl3.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/sprite.h"

namespace engine::gl {

/// Compiles and links a program; throws std::runtime_error with the driver's log.
GLuint program(const char* vertexSource, const char* fragmentSource);

/// Feeds vertex attribute `index` from the bound array buffer: `size` values
/// of `type` at `offset` bytes into each vertex of `stride` bytes.
void vertexAttribute(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                     std::size_t offset);

/// GL textures for pictures, made on first use and dropped once the picture is gone.
class TextureCache {
  public:
    ~TextureCache();
    /// The texture of `picture` (uploaded with v = 0 at its bottom row, mipmapped, repeating),
    /// its colours sRGB, so a shader samples them as linear light.
    /// A lazy picture's pixels are drawn here if nothing has drawn them yet.
    GLuint get(const LazyPicture& picture);
    /// The same, for a picture of values rather than colours (normal and
    /// metallic-roughness maps): sampled as stored.
    GLuint getData(const LazyPicture& picture);
    /// A texture of the same picture, clamped at its edges (widget pictures),
    /// sampled as stored: the widgets are drawn in the screen's own colours.
    GLuint getClamped(const LazyPicture& picture);
    /// Frees the textures of pictures that no longer exist.
    void collect();

  private:
    struct Entry {
        std::weak_ptr<const Picture> picture;
        GLuint id = 0;
    };
    enum class Kind { Colour, Data, Widget };
    GLuint fetch(const std::shared_ptr<const Picture>& picture, Kind kind);
    std::unordered_map<const Picture*, Entry> colour_, data_, widget_;
};

}  // namespace engine::gl
