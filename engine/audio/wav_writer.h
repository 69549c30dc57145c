#pragma once
// A 32-bit float WAV file written as it grows: the header's sizes are kept
// right after every write, so a run that is killed leaves a file that plays.
#include <cstdio>
#include <string>

namespace engine::audio {

class WavWriter {
  public:
    /// Creates (or replaces) `path`; ok() says whether it could. `note` goes
    /// into the file's comment (a LIST/INFO ICMT chunk).
    WavWriter(const std::string& path, int channels, int rate, const std::string& note);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool ok() const { return file_ != nullptr; }
    /// Appends `frames` frames of interleaved samples; false once a write fails.
    bool write(const float* samples, std::size_t frames);

  private:
    std::FILE* file_ = nullptr;
    int channels_;
    long riffSizeAt_ = 4, dataSizeAt_ = 0;
    unsigned long long dataBytes_ = 0;
};

}  // namespace engine::audio
