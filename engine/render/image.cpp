#include "engine/render/image.h"

// Pictures come from the network (promotion icons, served as PNG), so only
// PNG is read, by libpng, a hardened decoder. (The packaged stb_image's PNM
// and JPEG readers were caught by fuzzing overflowing and writing out of
// bounds.)
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace engine {

namespace {

// What one decode needs in libpng's callbacks; they report errors by longjmp
// back into readPng, so nothing here has a destructor that must run.
struct Decode {
    const std::uint8_t* data;
    std::size_t size;
    std::vector<std::uint8_t>* rgba;
    png_uint_32 width = 0, height = 0;
    int lastPass = 0;       ///< 6 when interlaced, else 0
    bool complete = false;  ///< the image's last row has come
    char why[160] = {};
};

void onError(png_structp png, png_const_charp message) {
    auto* d = static_cast<Decode*>(png_get_error_ptr(png));
    std::snprintf(d->why, sizeof d->why, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onInfo(png_structp png, png_infop info) {
    auto* d = static_cast<Decode*>(png_get_progressive_ptr(png));
    d->width = png_get_image_width(png, info);
    d->height = png_get_image_height(png, info);
    // Every kind of PNG comes out as 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    d->lastPass = png_set_interlace_handling(png) > 1 ? 6 : 0;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(d->width) * 4)
        png_error(png, "unexpected row layout");
    d->rgba->assign(static_cast<std::size_t>(d->width) * d->height * 4, 0);
}

void onRow(png_structp png, png_bytep row, png_uint_32 y, int pass) {
    auto* d = static_cast<Decode*>(png_get_progressive_ptr(png));
    if (y >= d->height) return;
    if (row)
        png_progressive_combine_row(
            png, d->rgba->data() + static_cast<std::size_t>(y) * d->width * 4, row);
    if (pass == d->lastPass && y == d->height - 1) d->complete = true;
}

/// Width and height from the IHDR chunk that must follow the signature, or
/// nullopt if it is not there (libpng then says what is wrong).
std::optional<std::pair<std::uint32_t, std::uint32_t>> headerSize(
    std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    auto bigEndian = [](const std::uint8_t* p) {
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
               p[3];
    };
    return std::pair{bigEndian(bytes.data() + 16), bigEndian(bytes.data() + 20)};
}

// libpng's progressive reader, fed the whole file at once: unlike its
// sequential reader, which after the last row goes on inflating whatever
// data follows the image (a 1 MiB file can carry a gigabyte of it, seconds
// of work) only to find the end of the stream, it stops at the first byte
// past the image.
bool readPng(Decode& d, const ImageLimits& limits) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, onError, onWarning);
    if (!png) {
        std::snprintf(d.why, sizeof d.why, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        if (!d.why[0]) std::snprintf(d.why, sizeof d.why, "out of memory");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The download came over TLS and every length is bounds-checked anyway;
    // the checksums cost a tenth of the decode, so (like stb_image before)
    // they are not verified.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    const auto side = static_cast<png_uint_32>(std::max(1, limits.maxSide));
    png_set_user_limits(png, side, side);
    // Only what makes the pixels is read: every other chunk is skipped
    // unread, so text and colour-profile chunks (each inflating to megabytes)
    // cost nothing.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_progressive_read_fn(png, &d, onInfo, onRow, nullptr);
    png_process_data(png, info, const_cast<png_bytep>(d.data), d.size);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!d.complete) {
        std::snprintf(d.why, sizeof d.why, "the file ends early");
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<Picture> decodeImage(std::span<const std::uint8_t> bytes, std::string* error,
                                     ImageLimits limits) {
    auto fail = [&](std::string why) -> std::shared_ptr<Picture> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (bytes.empty()) return fail("no bytes");
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return fail("not a picture: not a PNG file");
    // The size is judged here, from the header, before libpng sees it: over
    // its limits libpng only says "Invalid IHDR data".
    if (auto size = headerSize(bytes)) {
        const auto [w, h] = *size;
        const std::string claimed = std::to_string(w) + " x " + std::to_string(h) + " pixels";
        if (w > static_cast<std::uint32_t>(limits.maxSide) ||
            h > static_cast<std::uint32_t>(limits.maxSide))
            return fail("picture is too large: " + claimed + " (at most " +
                        std::to_string(limits.maxSide) + " a side)");
        if (static_cast<std::int64_t>(w) * h > limits.maxPixels)
            return fail("picture is too large: " + claimed + " (at most " +
                        std::to_string(limits.maxPixels) + " pixels)");
    }
    auto picture = std::make_shared<Picture>();
    Decode d{bytes.data(), bytes.size(), &picture->rgba};
    if (!readPng(d, limits)) return fail(std::string("not a picture: ") + d.why);
    picture->width = static_cast<int>(d.width);
    picture->height = static_cast<int>(d.height);
    return picture;
}

std::optional<glm::ivec2> pictureSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
    const auto size = headerSize(bytes);
    if (!size) return std::nullopt;
    const auto [w, h] = *size;
    const auto most = static_cast<std::uint32_t>(kMaxImageSide);
    if (w == 0 || h == 0 || w > most || h > most) return std::nullopt;
    return glm::ivec2(static_cast<int>(w), static_cast<int>(h));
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
