/*
 * Builds shader programs and keeps pictures as GL textures. A texture request passes through
 * fetch, which returns the stored texture while its picture lives and otherwise uploads a new one.
 * The three maps are keyed by picture address, one map for each use, and watch the pictures
 * without keeping them alive. The calls need the GL context current, including the destructor's.
 */
#include "engine/render/gl/gl_util.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/render/mipmap.h"

namespace engine::gl {

namespace {

// Shaders and programs report a failure alike: a status flag, then the driver's log.
template <class Status, class InfoLog, class Delete>
void throwUnless(GLuint object, GLenum flag, Status status, InfoLog infoLog, Delete remove,
                 const char* what) {
    GLint ok = 0;
    status(object, flag, &ok);
    if (ok) return;
    char log[2048] = {};
    // The log has to be read before the object is deleted, since deletion may discard it.
    infoLog(object, sizeof log, nullptr, log);
    remove(object);
    throw std::runtime_error(std::string(what) + ": " + log);
}

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    throwUnless(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader,
                "shader does not compile");
    return s;
}

}  // namespace

GLuint program(const char* vs, const char* fs) {
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader still attached is only marked for deletion; GL frees it when the program goes, so
    // on success or a failed link nothing more has to be released.
    glDeleteShader(v);
    glDeleteShader(f);
    throwUnless(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram,
                "shader program does not link");
    return p;
}

void vertexAttribute(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                     std::size_t offset) {
    glEnableVertexAttribArray(index);
    // With a buffer bound to GL_ARRAY_BUFFER, GL takes this pointer argument as a byte offset into
    // that buffer.
    glVertexAttribPointer(index, size, type, normalized, stride,
                          reinterpret_cast<const void*>(offset));
}

TextureCache::~TextureCache() {
    for (auto* m : {&colour_, &data_, &widget_})
        for (auto& [k, e] : *m) glDeleteTextures(1, &e.id);
}

GLuint TextureCache::get(const LazyPicture& picture) {
    return picture ? fetch(picture.share(), Kind::Colour) : 0;
}
GLuint TextureCache::getData(const LazyPicture& picture) {
    return picture ? fetch(picture.share(), Kind::Data) : 0;
}
GLuint TextureCache::getClamped(const LazyPicture& picture) {
    return picture ? fetch(picture.share(), Kind::Widget) : 0;
}

GLuint TextureCache::fetch(const std::shared_ptr<const Picture>& pic, Kind kind) {
    // Too few bytes for width x height RGBA texels would make the row copy below read past the
    // end; 0 is GL's "no texture".
    if (!pic || pic->width <= 0 || pic->height <= 0 ||
        pic->rgba.size() < static_cast<std::size_t>(pic->width) * pic->height * 4)
        return 0;
    const bool clamp = kind == Kind::Widget;
    // GL ES 3 (and WebGL 2) decode sRGB texels to linear before filtering.
    const GLint format = kind == Kind::Colour ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    // Format and wrapping are fixed at upload, so a picture used in two ways gets two textures.
    auto& map = kind == Kind::Colour ? colour_ : kind == Kind::Data ? data_ : widget_;
    auto it = map.find(pic.get());
    if (it != map.end()) {
        // The address alone does not prove a match: once the old picture is gone, another may be
        // allocated in its place.
        if (!it->second.picture.expired()) return it->second.id;
        glDeleteTextures(1, &it->second.id);  // a new picture at a reused address
        map.erase(it);
    }
    // Pictures keep row 0 at the top; GL's v = 0 is the first row uploaded.
    const std::size_t row = static_cast<std::size_t>(pic->width) * 4;
    std::vector<std::uint8_t> flipped(pic->rgba.size());
    for (int y = 0; y < pic->height; ++y)
        std::copy_n(pic->rgba.data() + row * (pic->height - 1 - y), row, flipped.data() + row * y);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, pic->width, pic->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Widget textures have only level 0. GL's default minifying filter expects mipmaps and would
    // leave such a texture incomplete, so plain linear filtering is set.
    if (clamp) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    } else {
        // The smaller levels are averaged here rather than by glGenerateMipmap:
        // a software GL draws each level with a shader (a few milliseconds a
        // texture, and tens more to compile that shader the first time).
        int w = pic->width, h = pic->height;
        // The pixels can be moved from because glTexImage2D has already copied them.
        std::vector<std::uint8_t> level = std::move(flipped), next;
        // Runs down to 1x1, as a complete mipmap chain requires: 8x2 gives 4x1, 2x1 and 1x1, with
        // max holding the shorter side at 1.
        for (int k = 1; w > 1 || h > 1; ++k) {
            // Here w and h are still the size of the source level; they are halved only
            // afterwards, for the upload.
            halvePixels(level, w, h, next);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, k, format, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
            level.swap(next);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    map[pic.get()] = Entry{pic, id};
    return id;
}

void TextureCache::collect() {
    for (auto* m : {&colour_, &data_, &widget_})
        for (auto it = m->begin(); it != m->end();) {
            // Frees textures whose pictures are gone; without this they stay until the same
            // address is requested again or the cache is destroyed.
            if (it->second.picture.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = m->erase(it);
            } else {
                ++it;
            }
        }
}

}  // namespace engine::gl
