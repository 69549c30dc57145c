#pragma once
// PNG files written byte by byte, for what an encoder will not make: a zlib
// stream that goes on long past the image (a small file that inflates to a
// gigabyte), or a file cut off inside it. The image tests and the
// promotion benchmark feed these to the decoder.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

/// Appends a PNG chunk with its length and checksum.
inline void appendPngChunk(std::vector<std::uint8_t>& png, const char* type,
                           const std::vector<std::uint8_t>& data) {
    auto be = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(v >> s));
    };
    be(static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    be(static_cast<std::uint32_t>(
        crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

/// A w x h RGBA PNG of one colour (200, 30, 30; Adam7-interlaced if asked)
/// whose zlib stream goes on past the image with `tailMiB` MiB of zeros
/// (1,000 MiB of them fit in a file under 1 MiB); with `cut` the file stops
/// inside that tail, before the stream's end and IEND.
inline std::vector<std::uint8_t> pngWithTail(int w, int h, bool interlaced, int tailMiB, bool cut) {
    // Adam7's passes (first column, first row, column step, row step), or
    // one pass over every pixel.
    const int adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const int whole[1][4] = {{0, 0, 1, 1}};
    std::vector<std::uint8_t> raw;
    for (int p = 0; p < (interlaced ? 7 : 1); ++p) {
        const int* q = interlaced ? adam7[p] : whole[0];
        const int x0 = q[0], y0 = q[1], dx = q[2], dy = q[3];
        const int cols = w > x0 ? (w - x0 + dx - 1) / dx : 0;
        for (int y = y0; y < h && cols > 0; y += dy) {
            raw.push_back(0);  // no filter
            for (int c = 0; c < cols; ++c) raw.insert(raw.end(), {200, 30, 30, 255});
        }
    }
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<std::uint8_t> packed(1 << 20);
    std::vector<std::uint8_t> idat;
    auto pump = [&](const std::uint8_t* in, std::size_t n, int flush) {
        z.next_in = const_cast<Bytef*>(in);
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = packed.data();
            z.avail_out = static_cast<uInt>(packed.size());
            deflate(&z, flush);
            idat.insert(idat.end(), packed.data(), packed.data() + (packed.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    pump(raw.data(), raw.size(), Z_NO_FLUSH);
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    for (int i = 0; i < tailMiB; ++i) pump(zeros.data(), zeros.size(), Z_NO_FLUSH);
    pump(nullptr, 0, cut ? Z_SYNC_FLUSH : Z_FINISH);
    deflateEnd(&z);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    for (std::uint32_t v : {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<std::uint8_t>(v >> s));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    appendPngChunk(png, "IHDR", ihdr);
    appendPngChunk(png, "IDAT", idat);
    if (!cut) appendPngChunk(png, "IEND", {});
    return png;
}

}  // namespace test_support
