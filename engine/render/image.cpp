#include "engine/render/image.h"

// Pictures come from the network (promotion icons, served as PNG), so only
// PNG is read, by libpng, a hardened decoder. (The packaged stb_image's PNM
// and JPEG readers were caught by fuzzing overflowing and writing out of
// bounds.)
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

struct Source {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    char why[160] = {};
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    if (n > src->size - src->at) png_error(png, "the file ends early");
    std::memcpy(out, src->data + src->at, n);
    src->at += n;
}

void onError(png_structp png, png_const_charp message) {
    auto* src = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(src->why, sizeof src->why, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp back into this function, so it holds no
// object with a destructor: the pixels go into the caller's vector.
bool readPng(Source& src, std::vector<std::uint8_t>& rgba, png_uint_32& width,
             png_uint_32& height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, onError, onWarning);
    if (!png) {
        std::snprintf(src.why, sizeof src.why, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        if (!src.why[0]) std::snprintf(src.why, sizeof src.why, "out of memory");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, readBytes);
    // The download came over TLS and every length is bounds-checked anyway;
    // the checksums cost a tenth of the decode, so (like stb_image before)
    // they are not verified.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // Every kind of PNG comes out as 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4)
        png_error(png, "unexpected row layout");
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, rgba.data() + static_cast<std::size_t>(y) * width * 4, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

std::shared_ptr<Picture> decodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<Picture> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (bytes.empty()) return fail("no bytes");
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return fail("not a picture: not a PNG file");
    auto picture = std::make_shared<Picture>();
    Source src{bytes.data(), bytes.size()};
    png_uint_32 w = 0, h = 0;
    if (!readPng(src, picture->rgba, w, h)) {
        if (std::strstr(src.why, "exceeds user limit") || std::strstr(src.why, "too large"))
            return fail("picture is too large: " + std::string(src.why));
        return fail(std::string("not a picture: ") + src.why);
    }
    picture->width = static_cast<int>(w);
    picture->height = static_cast<int>(h);
    return picture;
}

std::shared_ptr<Picture> copyPicture(const Picture& from) {
    auto to = std::make_shared<Picture>();
    to->width = from.width;
    to->height = from.height;
    to->rgba = from.rgba;
    to->name = from.name;
    return to;
}

std::shared_ptr<Sprite> makeSprite(std::shared_ptr<const Picture> picture, glm::vec4 rect,
                                   glm::vec2 pivot, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    if (picture) s->name = picture->name;
    s->picture = std::move(picture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

}  // namespace engine
