/*
 * Turns an asset's bytes into mono floats at SampleRate. loadSound() reads the file and
 * decodeSound() picks a decoder by the leading bytes; both decoders average the channels into a
 * Pcm at the file's own rate, which toMixerRate() then resamples. A failure on the way logs one
 * error and gives an empty vector, which the mixer plays as silence.
 */
#include "engine/audio/sound_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/services/assets.h"
#include "engine/services/log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine::audio {

namespace {

struct Pcm {
    std::vector<float> mono;
    int rate = 0;
};

// Reads up to four bytes, lowest first, whatever the machine's byte order: 44 AC 00 00 (hex) gives
// 44100. It checks no bounds, so callers make sure at + bytes fits.
std::uint32_t le(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

std::optional<Pcm> decodeVorbis(std::string_view b) {
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (b.size() > 0x7fffffff) return std::nullopt;
    int channels = 0, rate = 0;
    short* out = nullptr;
    const int frames =
        stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(b.data()),
                                 static_cast<int>(b.size()), &channels, &rate, &out);
    if (frames <= 0 || channels <= 0 || rate <= 0) {
        // The decoder allocates the buffer with malloc and leaves it to the caller, so both ways
        // out free it; freeing null does nothing.
        std::free(out);
        return std::nullopt;
    }
    Pcm p;
    p.rate = rate;
    p.mono.resize(static_cast<std::size_t>(frames));
    for (std::size_t f = 0; f < p.mono.size(); ++f) {
        float s = 0;
        for (int c = 0; c < channels; ++c) s += out[f * static_cast<std::size_t>(channels) + c];
        // Averages the channels and scales to -1..1 in one division: stereo 16384 and 0 give 16384
        // / 65536 = 0.25.
        p.mono[f] = s / (32768.0f * static_cast<float>(channels));
    }
    std::free(out);
    return p;
}

// RIFF WAVE with 8- or 16-bit integer or 32-bit float samples, any channels.
std::optional<Pcm> decodeWav(std::string_view b) {
    int format = 0, channels = 0, bits = 0, rate = 0;
    std::string_view data;
    // Chunks start after the 12-byte RIFF/WAVE header, each with a 4-byte id and a 4-byte size.
    // They are walked rather than assumed in place, so unknown ones are stepped over.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const std::size_t size = le(b, at + 4, 4);
        // The loop condition keeps at + 8 within the file, so this subtraction cannot wrap.
        // Passing it also keeps the reads of the chunk's body in bounds.
        if (size > b.size() - at - 8) return std::nullopt;  // a chunk runs past the end
        if (id == "fmt " && size >= 16) {
            format = static_cast<int>(le(b, at + 8, 2));
            channels = static_cast<int>(le(b, at + 10, 2));
            rate = static_cast<int>(le(b, at + 12, 4));
            bits = static_cast<int>(le(b, at + 22, 2));
        } else if (id == "data") {
            data = b.substr(at + 8, size);
        }
        // Chunks are padded to an even length that their size leaves out: a 5-byte body moves on 8
        // + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16), flt = format == 3 && bits == 32;
    if (!(pcm || flt) || channels <= 0 || rate <= 0 || rate > 384000 || data.empty())
        return std::nullopt;
    const std::size_t step = static_cast<std::size_t>(bits / 8),
                      frameBytes = step * static_cast<std::size_t>(channels);
    Pcm p;
    p.rate = rate;
    // Rounds down, dropping a cut-off last frame: 10 bytes of 16-bit stereo make 2 frames.
    p.mono.resize(data.size() / frameBytes);
    for (std::size_t f = 0; f < p.mono.size(); ++f) {
        float s = 0;
        for (int c = 0; c < channels; ++c) {
            const std::size_t at = f * frameBytes + static_cast<std::size_t>(c) * step;
            if (bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128, so 192 becomes 0.5.
                s += (static_cast<float>(static_cast<unsigned char>(data[at])) - 128) / 128.0f;
            } else if (bits == 16) {
                // The cast through int16_t restores the sign: 0xC000 is -16384, so -0.5.
                s += static_cast<float>(static_cast<std::int16_t>(le(data, at, 2))) / 32768.0f;
            } else {
                const std::uint32_t u = le(data, at, 4);
                float v;
                std::memcpy(&v, &u, sizeof v);
                s += v;
            }
        }
        p.mono[f] = s / static_cast<float>(channels);
    }
    return p;
}

// Resamples by straight lines between neighbours. From 22050 Hz the step is 0.5, so the output is
// twice as long and sample 3 lies at 1.5, halfway between inputs 1 and 2.
std::vector<float> toMixerRate(const Pcm& p) {
    if (p.rate == SampleRate) return p.mono;
    const double step = static_cast<double>(p.rate) / SampleRate;
    const auto n = static_cast<std::size_t>(static_cast<double>(p.mono.size()) / step);
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) * step;
        const auto a = static_cast<std::size_t>(x);
        // The last input sample has no right neighbour and stands in for it. The input must not be
        // empty, or size() - 1 would wrap; decodeSound() turns empty sounds away first.
        const std::size_t b = std::min(a + 1, p.mono.size() - 1);
        const auto t = static_cast<float>(x - static_cast<double>(a));
        out[i] = p.mono[a] + (p.mono[b] - p.mono[a]) * t;
    }
    return out;
}

}  // namespace

std::vector<float> decodeSound(std::string_view bytes, const std::string& name) {
    std::optional<Pcm> p;
    if (bytes.substr(0, 4) == "OggS") {
        p = decodeVorbis(bytes);
    } else if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" &&
               bytes.substr(8, 4) == "WAVE") {
        p = decodeWav(bytes);
    }
    if (!p || p->mono.empty()) {
        Log::error("Sound " + name + " does not decode (OGG Vorbis or WAV)");
        return {};
    }
    return toMixerRate(*p);
}

std::vector<float> loadSound(const std::string& relative) {
    const auto bytes = readAsset(relative);
    if (!bytes) {
        Log::error("Sound " + relative + " could not be read");
        return {};
    }
    return decodeSound(*bytes, relative);
}

}  // namespace engine::audio
