// Decoding pictures and making sprites.
#include "engine/render/image.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <png.h>

#include <vector>

#include "support/png_data.h"

namespace {

using test_support::pngWithTail;

// Makes an opaque w x h PNG whose red value is the pixel's index modulo 256, with green and blue
// at 0, so that a test can tell the pixels apart.
std::vector<std::uint8_t> encodePng(int w, int h) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    for (int i = 0; i < w * h; ++i) {
        rgba[static_cast<std::size_t>(i * 4)] = static_cast<std::uint8_t>(i % 256);
        rgba[static_cast<std::size_t>(i * 4 + 3)] = 255;
    }
    int len = 0;
    // The encoder returns a heap block that the caller owns; it is copied into the vector before
    // STBIW_FREE releases it.
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), w * 4, w, h, 4, &len);
    std::vector<std::uint8_t> out(png, png + len);
    STBIW_FREE(png);
    return out;
}

TEST(ImageTest, DecodesAPngIntoRgbaPixels) {
    auto png = encodePng(3, 2);
    std::string why;
    auto picture = engine::decodeImage(png, &why);
    ASSERT_TRUE(picture) << why;
    EXPECT_EQ(picture->width, 3);
    EXPECT_EQ(picture->height, 2);
    // 3 x 2 pixels of 4 bytes each; index 23 below is the last pixel's alpha.
    ASSERT_EQ(picture->rgba.size(), 24u);
    EXPECT_EQ(picture->rgba[4], 1);  // second pixel's red
    EXPECT_EQ(picture->rgba[23], 255);
}

// Write callback for the stb encoders, with the output vector as context. A file can arrive in
// several pieces, so each call appends.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

TEST(ImageTest, PicturesOtherThanPngAreRefused) {
    std::vector<std::uint8_t> rgb(4 * 4 * 3, 200);
    std::vector<std::uint8_t> jpeg, bmp, tga;
    stbi_write_jpg_to_func(appendBytes, &jpeg, 4, 4, 3, rgb.data(), 90);
    stbi_write_bmp_to_func(appendBytes, &bmp, 4, 4, 3, rgb.data());
    stbi_write_tga_to_func(appendBytes, &tga, 4, 4, 3, rgb.data());
    // A PPM is simple enough to write by hand: a text header, then 4 x 4 x 3 = 48 raw bytes of 200
    // (0xc8).
    const std::string ppmText = "P6\n4 4\n255\n" + std::string(48, '\xc8');
    std::vector<std::uint8_t> ppm(ppmText.begin(), ppmText.end());
    for (const auto& other : {jpeg, bmp, tga, ppm}) {
        // An encoder that wrote nothing would leave empty bytes, which are refused anyway and
        // would prove nothing about the format.
        ASSERT_FALSE(other.empty());
        std::string why;
        EXPECT_EQ(engine::decodeImage(other, &why), nullptr);
        EXPECT_FALSE(why.empty());
    }
}

// Every kind of PNG an icon may come as is read as the same 8-bit RGBA.
TEST(ImageTest, GreyPaletteRgbAndRgbaPngsAllComeOutAsRgba) {
    const int w = 3, h = 2;
    // Two colours a palette can hold, with one see-through pixel.
    const std::uint8_t pixels[w * h][4] = {{200, 30, 30, 255}, {30, 200, 30, 255},
                                           {200, 30, 30, 255}, {30, 200, 30, 0},
                                           {200, 30, 30, 255}, {30, 200, 30, 255}};
    struct Case {
        const char* name;
        png_uint_32 format;
        bool grey;
    };
    for (const Case& c :
         {Case{"rgba", PNG_FORMAT_RGBA, false}, Case{"rgb", PNG_FORMAT_RGB, false},
          Case{"grey", PNG_FORMAT_GRAY, true}, Case{"palette", PNG_FORMAT_RGBA_COLORMAP, false}}) {
        SCOPED_TRACE(c.name);
        // libpng's simplified interface wants the struct zeroed and its version set before any
        // call.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = w;
        image.height = h;
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> source(&pixels[0][0], &pixels[0][0] + sizeof pixels);
        std::vector<std::uint8_t> colormap;
        if (c.format != PNG_FORMAT_RGBA) {
            // Convert the source to the format being written.
            image.format = c.format;
            std::vector<std::uint8_t> converted;
            for (const auto& p : pixels) {
                if (c.grey) {
                    // Grey keeps the red value alone, 200 or 30, which is why the check below
                    // expects green to equal the source's red.
                    converted.push_back(p[0]);
                } else if (c.format == PNG_FORMAT_RGB) {
                    converted.insert(converted.end(), p, p + 3);
                } else {
                    // Turns a colour into its palette index: red is 0, opaque green 1 and
                    // see-through green 2. The fourth pixel, (30, 200, 30, 0), becomes 2.
                    converted.push_back(p[1] == 200 ? (p[3] ? 1 : 2) : 0);
                }
            }
            source = converted;
            if (c.format == PNG_FORMAT_RGBA_COLORMAP) {
                // Three RGBA entries, in the order of the indices chosen above; changing one
                // without the other would swap the colours.
                colormap = {200, 30, 30, 255, 30, 200, 30, 255, 30, 200, 30, 0};
                image.colormap_entries = 3;
            }
        }
        png_alloc_size_t size = 0;
        // The first pass only works out the size. This is a macro that takes image and size
        // themselves, not their addresses. A row stride of 0 means tightly packed rows.
        ASSERT_TRUE(png_image_write_get_memory_size(image, size, 0, source.data(), 0,
                                                    colormap.empty() ? nullptr : colormap.data()));
        std::vector<std::uint8_t> file(size);
        ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, source.data(), 0,
                                              colormap.empty() ? nullptr : colormap.data()));
        // The second pass sets size to the number of bytes written, so the buffer is trimmed to
        // it.
        file.resize(size);

        std::string why;
        auto picture = engine::decodeImage(file, &why);
        ASSERT_TRUE(picture) << why;
        ASSERT_EQ(picture->width, w);
        ASSERT_EQ(picture->rgba.size(), static_cast<std::size_t>(w * h * 4));
        for (int i = 0; i < w * h; ++i) {
            const std::uint8_t* got = &picture->rgba[static_cast<std::size_t>(i * 4)];
            const std::uint8_t* want = pixels[i];
            // RGB and grey files carry no alpha, so even the fourth pixel, see-through in the
            // source, must come out as 255.
            const bool opaqueOnly = c.format == PNG_FORMAT_RGB || c.grey;
            EXPECT_EQ(got[0], want[0]) << "pixel " << i;
            EXPECT_EQ(got[1], c.grey ? want[0] : want[1]) << "pixel " << i;
            EXPECT_EQ(got[3], opaqueOnly ? 255 : want[3]) << "pixel " << i;
        }
    }
}

TEST(ImageTest, BytesThatAreNoPictureOrTooLargeAreRefused) {
    std::vector<std::uint8_t> text{'<', 'h', 't', 'm', 'l', '>'};
    // A PNG whose header claims 5000 x 5000 pixels.
    auto huge = encodePng(1, 1);
    // Width and height are big-endian 32-bit numbers at bytes 16 and 20, after the 8-byte
    // signature and the header chunk's length and type. 0x1388 is 5000.
    huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = 0x88;
    huge[20] = 0, huge[21] = 0, huge[22] = 0x13, huge[23] = 0x88;
    auto truncated = encodePng(16, 16);
    truncated.resize(truncated.size() / 2);
    // The empty vector at the end covers input with no bytes at all.
    for (const auto& bytes : {text, huge, truncated, std::vector<std::uint8_t>{}}) {
        std::string why;
        EXPECT_EQ(engine::decodeImage(bytes, &why), nullptr);
        EXPECT_FALSE(why.empty());
    }
}

TEST(ImageTest, APictureOverTheLimitsIsCalledTooLargeWithItsSize) {
    // The limits hold a longest side and a total pixel count, and each message names the one that
    // was broken. 40 x 40 fits a side of 64 but has 1600 pixels, over 1000; 65 x 2 has only 130
    // pixels but one side too long.
    struct Case {
        std::vector<std::uint8_t> png;
        engine::ImageLimits limits;
        std::string why;
    } cases[] = {
        {encodePng(4097, 1), {}, "picture is too large: 4097 x 1 pixels (at most 4096 a side)"},
        {encodePng(1, 4097), {}, "picture is too large: 1 x 4097 pixels (at most 4096 a side)"},
        {encodePng(40, 40),
         {64, 1000},
         "picture is too large: 40 x 40 pixels (at most 1000 pixels)"},
        {encodePng(65, 2), {64, 1000}, "picture is too large: 65 x 2 pixels (at most 64 a side)"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(engine::decodeImage(c.png, &why, c.limits), nullptr);
        EXPECT_EQ(why, c.why);
    }
    std::string why;
    // Both limits are inclusive: a side of exactly 4096 passes, and so do 25 x 40 = 1000 pixels.
    EXPECT_TRUE(engine::decodeImage(encodePng(4096, 1), &why)) << why;
    EXPECT_TRUE(engine::decodeImage(encodePng(25, 40), &why, {64, 1000})) << why;
}

// A 1 MiB file can carry a gigabyte of compressed data after the image's
// rows; the decoder stops at the last row instead of inflating all of it,
// so even a file cut off inside that data is a whole picture.
TEST(ImageTest, DataAfterTheLastRowIsNeverInflated) {
    // The interlaced sizes vary which of the seven passes hold pixels, and so where the last row
    // lies: 8 x 8 fills them all, 1 x 1 has only the first, and 5 x 3 leaves the third empty.
    struct Case {
        int w, h;
        bool interlaced;
    } cases[] = {{16, 16, false}, {9, 9, true}, {8, 8, true}, {1, 1, true}, {5, 3, true}};
    for (const auto& c : cases) {
        for (bool cut : {false, true}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) +
                         (c.interlaced ? " interlaced" : "") + (cut ? " cut" : ""));
            std::string why;
            auto picture = engine::decodeImage(pngWithTail(c.w, c.h, c.interlaced, 4, cut), &why);
            ASSERT_TRUE(picture) << why;
            ASSERT_EQ(picture->width, c.w);
            ASSERT_EQ(picture->height, c.h);
            // Folds red and green into one number, so a single comparison checks both: 200 and 30
            // give 200030.
            for (std::size_t i = 0; i < picture->rgba.size(); i += 4)
                ASSERT_EQ(picture->rgba[i] * 1000 + picture->rgba[i + 1], 200 * 1000 + 30) << i;
        }
    }
    // A file cut inside the image itself is still refused.
    auto halfRows = pngWithTail(64, 64, false, 0, false);
    halfRows.resize(halfRows.size() / 2);
    std::string why;
    EXPECT_EQ(engine::decodeImage(halfRows, &why), nullptr);
    // The exact text matters here: a file cut short gets a reason of its own.
    EXPECT_EQ(why, "not a picture: the file ends early");
}

TEST(ImageTest, ASpriteOf128PixelsAt40PerUnitIs3Point2UnitsWide) {
    auto picture = engine::decodeImage(encodePng(128, 128));
    ASSERT_TRUE(picture);
    auto copy = engine::copyPicture(*picture);
    // The copy has equal pixels in storage of its own.
    EXPECT_EQ(copy->rgba, picture->rgba);
    EXPECT_NE(copy.get(), picture.get());
    auto sprite = engine::makeSprite(copy, glm::vec4(0, 0, 128, 128), glm::vec2(0.5f), 40);
    // 128 pixels at 40 to the unit is 128 / 40 = 3.2 units.
    EXPECT_FLOAT_EQ(sprite->worldSize().x, 3.2f);
    EXPECT_FLOAT_EQ(sprite->worldSize().y, 3.2f);
    EXPECT_EQ(sprite->pivot, glm::vec2(0.5f));
    EXPECT_EQ(sprite->picture, copy);
}

}  // namespace
