/*
 * Builds short sounds from arithmetic alone, with no files. synthesize() makes a sound's mono
 * samples at SampleRate: the chimes through tones(), the click and the rain from seeded noise. The
 * seeds are fixed, so each call gives the same samples. Engine comes back empty.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace engine::audio {

namespace {

constexpr float kTau = 6.2831853f;

bool has(const std::string& s, const char* word) {
    return s.find(word) != std::string::npos;
}

// Notes start noteSeconds apart, but each rings 0.2 s longer, over the start of the next. The
// buffer has that tail added once, so the last note ends exactly at its end: two notes of 0.12 s
// take 0.44 s.
std::vector<float> tones(const std::vector<std::pair<float, float>>& notes, float noteSeconds,
                         float decay) {
    const int per = static_cast<int>(noteSeconds * SampleRate);
    std::vector<float> out(static_cast<std::size_t>(per) * notes.size() + SampleRate / 5, 0.0f);
    for (std::size_t n = 0; n < notes.size(); ++n) {
        const auto [hz, gain] = notes[n];
        const int start = per * static_cast<int>(n);
        for (int i = 0; i < per + SampleRate / 5; ++i) {
            const float t = static_cast<float>(i) / SampleRate;
            // The gain climbs from zero over the first 2.5 ms (1/400 s), since a note starting at
            // full level would click; the exponential then lets it die away.
            const float env = std::exp(-t * decay) * std::min(1.0f, t * 400);
            const float v = std::sin(kTau * hz * t) * 0.7f + std::sin(kTau * hz * 2 * t) * 0.2f;
            auto& o = out[static_cast<std::size_t>(start + i)];
            // Adds rather than assigns, because the previous note's tail may still be sounding
            // here.
            o += v * env * gain;
        }
    }
    return out;
}

}  // namespace

// The first matching group wins, so "Coin_Click" is a Click, not Complete.
Sound soundFor(const std::string& name, float seconds) {
    std::string n = name;
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (has(n, "rain")) return Sound::Rain;
    if (has(n, "engine") || has(n, "motor")) return Sound::Engine;
    if (has(n, "click") || has(n, "button") || has(n, "tap")) return Sound::Click;
    if (has(n, "check") || has(n, "point") || has(n, "ring")) return Sound::Checkpoint;
    if (has(n, "coin") || has(n, "complete") || has(n, "win") || has(n, "success") ||
        has(n, "reward"))
        return Sound::Complete;
    if (has(n, "fail") || has(n, "lose") || has(n, "crash") || has(n, "over")) return Sound::Fail;
    return seconds < 0.3f ? Sound::Click : Sound::Checkpoint;
}

std::vector<float> synthesize(Sound s) {
    switch (s) {
        case Sound::Click: {
            std::vector<float> out(SampleRate * 45 / 1000);
            std::uint32_t seed = 1;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const float t = static_cast<float>(i) / SampleRate;
                seed = seed * 1664525u + 1013904223u;
                // The top 24 bits fit a float exactly and map to -1 up to just under 1: 4194304
                // gives -0.5.
                const float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
                out[i] =
                    (std::sin(kTau * 1500 * t) * 0.6f + noise * 0.25f) * std::exp(-t * 90) * 0.8f;
            }
            return out;
        }
        case Sound::Checkpoint:
            return tones({{880, 0.55f}, {1320, 0.6f}}, 0.12f, 9);
        case Sound::Complete:
            return tones({{523, 0.5f}, {659, 0.5f}, {784, 0.5f}, {1047, 0.6f}}, 0.13f, 6);
        case Sound::Fail:
            return tones({{440, 0.5f}, {370, 0.5f}, {311, 0.55f}}, 0.18f, 5);
        case Sound::Rain: {
            // Two seconds of filtered noise with scattered drop ticks; the ends
            // are cross-faded so the loop has no seam.
            const std::size_t n = SampleRate * 2, fade = SampleRate / 10;
            // The extra 0.1 s past the loop's end is what the cross-fade below blends into its
            // start.
            std::vector<float> raw(n + fade);
            std::uint32_t seed = 7;
            float lp = 0, lp2 = 0;
            for (auto& v : raw) {
                seed = seed * 1664525u + 1013904223u;
                const float w = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
                // Two smoothing steps in a row take the hiss off the white noise; lp and lp2 carry
                // over from sample to sample.
                lp += (w - lp) * 0.35f;
                lp2 += (lp - lp2) * 0.5f;
                v = lp2 * 0.5f;
                // Hits about one sample in 2400, some 18 a second. Added after the smoothing, so
                // the tick stays sharp.
                if ((seed >> 4) % 2400 == 0) v += 0.25f;  // a drop close by
            }
            std::vector<float> out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
            for (std::size_t i = 0; i < fade; ++i) {
                const float a = static_cast<float>(i) / fade;
                // At i = 0 this is raw[n] alone, the sample that follows the loop's last one, so
                // the wrap is continuous. By the end of the fade the loop is back on its own
                // samples.
                out[i] = out[i] * a + raw[n + i] * (1 - a);
            }
            return out;
        }
        case Sound::Engine:
            return {};
    }
    return {};
}

}  // namespace engine::audio
