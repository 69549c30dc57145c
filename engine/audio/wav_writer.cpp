/*
 * Builds a float WAV header in memory, writes it in one call, then appends raw samples and goes
 * back to patch two size fields. The RIFF size sits at a fixed offset, while the data size's
 * offset depends on the note's length, so the constructor records it. A null file_ is the single
 * failure state, reached by a failed open or a failed write.
 */
#include "engine/audio/wav_writer.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::audio {

namespace {
// Lowest byte first, as RIFF wants: 16 over 4 bytes becomes 10 00 00 00 in hex.
void put(std::vector<unsigned char>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void put(std::vector<unsigned char>& b, const char* text) {
    b.insert(b.end(), text, text + std::strlen(text));
}
}  // namespace

WavWriter::WavWriter(const std::string& path, int channels, int rate, const std::string& note)
    : channels_(channels) {
    std::vector<unsigned char> h;
    put(h, "RIFF");
    put(h, 0, 4);  // patched as the data grows
    put(h, "WAVE");
    put(h, "fmt ");
    put(h, 16, 4);
    put(h, 3, 2);  // IEEE float
    put(h, static_cast<std::uint32_t>(channels), 2);
    put(h, static_cast<std::uint32_t>(rate), 4);
    put(h, static_cast<std::uint32_t>(rate * channels * 4), 4);
    put(h, static_cast<std::uint32_t>(channels * 4), 2);
    put(h, 32, 2);
    std::string text = note;
    text.push_back('\0');
    // RIFF chunks are word-aligned: "ab" with its NUL is 3 bytes, so a second NUL makes it 4.
    if (text.size() & 1) text.push_back('\0');
    put(h, "LIST");
    // Counts the INFO tag (4), the ICMT id and size (8) and the padded text.
    put(h, static_cast<std::uint32_t>(4 + 8 + text.size()), 4);
    put(h, "INFO");
    put(h, "ICMT");
    put(h, static_cast<std::uint32_t>(text.size()), 4);
    h.insert(h.end(), text.begin(), text.end());
    put(h, "data");
    dataSizeAt_ = static_cast<long>(h.size());
    put(h, 0, 4);
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ && std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

WavWriter::~WavWriter() {
    if (file_) std::fclose(file_);
}

bool WavWriter::write(const float* samples, std::size_t frames) {
    if (!file_) return false;
    const std::size_t n = frames * static_cast<std::size_t>(channels_);
    bool ok = std::fwrite(samples, sizeof(float), n, file_) == n;
    dataBytes_ += n * sizeof(float);
    const long end = std::ftell(file_);
    // A WAV's sizes are 32-bit; past 4 GB they stay at their last true value.
    if (ok && dataBytes_ + static_cast<unsigned long long>(dataSizeAt_) < 0xffffffffull) {
        std::vector<unsigned char> size;
        // The RIFF size leaves out the 8 bytes of its own id and size field.
        put(size, static_cast<std::uint32_t>(end - 8), 4);
        ok = std::fseek(file_, riffSizeAt_, SEEK_SET) == 0 &&
             std::fwrite(size.data(), 1, 4, file_) == 4;
        size.clear();
        put(size, static_cast<std::uint32_t>(dataBytes_), 4);
        // The last seek returns to the end, or the next append would overwrite samples.
        ok = ok && std::fseek(file_, dataSizeAt_, SEEK_SET) == 0 &&
             std::fwrite(size.data(), 1, 4, file_) == 4 && std::fseek(file_, end, SEEK_SET) == 0;
    }
    if (!ok) {
        std::fclose(file_);
        file_ = nullptr;
    }
    return ok;
}

}  // namespace engine::audio
