#pragma once
// Sounds from files: OGG Vorbis and WAV, decoded to mono floats at the
// mixer's rate. A file that is missing or does not decode is one error line
// and silence (an empty sound), never a stop.
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

inline constexpr int SampleRate = 44100;

/// The samples of an OGG Vorbis or WAV file's bytes (told apart by their
/// header), or empty and one error line naming `name`.
std::vector<float> decodeSound(std::string_view bytes, const std::string& name);
/// assets/<relative>, decoded; empty and one error line if it cannot be read.
std::vector<float> loadSound(const std::string& relative);

}  // namespace engine::audio
