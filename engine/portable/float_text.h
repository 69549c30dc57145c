#pragma once
// The shortest text that reads back as exactly the same float, in the form
// std::to_chars(first, last, value) gives it (fixed or scientific, whichever
// is shorter; fixed on a tie). Saved progress stores floats this way, so the
// text must not depend on which standard library built the game.
#include <string>

namespace engine {

std::string floatText(float value);

/// The same made without std::to_chars (what floatText uses where the
/// standard library lacks it); public so tests hold the two to each other.
std::string floatTextFallback(float value);

}  // namespace engine
