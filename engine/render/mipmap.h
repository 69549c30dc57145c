#pragma once
// Mipmap levels made on the CPU: a software GL draws each level of
// glGenerateMipmap with a shader, which costs more than the averaging itself.
#include <cstdint>
#include <vector>

namespace engine {

/// The next smaller mipmap level of RGBA8 pixels `width` x `height`, into
/// `to`: half the size (at least 1 a side), each pixel the rounded mean of a
/// 2 x 2 block (the last row or column repeated where a side is odd).
void halvePixels(const std::vector<std::uint8_t>& from, int width, int height,
                 std::vector<std::uint8_t>& to);

}  // namespace engine
