#pragma once
// A loosely typed value: what the scenario runner, scene data and controls
// pass to fields and operations addressed by name.
#include <stdexcept>
#include <string>
#include <variant>

namespace engine {

class GameObject;
class Component;

using Value = std::variant<std::monostate, bool, int, float, std::string, GameObject*, Component*>;

/// Thrown when a value cannot become the type a field or operation wants.
struct ValueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Renders a value as the runner prints it (floats without trailing zeros).
std::string toText(const Value& v);
/// Formats a float the way the runner and dumps print it.
std::string floatText(double f);

}  // namespace engine
